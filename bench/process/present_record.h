// What the present probe reports for each SDL_RenderPresent of the program
// it is loaded into, one record per present through a pipe.
#pragma once

#include <cstdint>

struct PresentRecord {
  int64_t monotonicNs;   // CLOCK_MONOTONIC when the present returned
  int64_t residentKiB;   // resident memory at the first present, else 0
  int32_t count;         // presents so far, this one included
  int32_t width, height; // the renderer's output size
  char renderer[20];     // SDL's name of the renderer ("software", "opengl")
};

// The environment variable that names the pipe's write end to the probe.
constexpr const char* kPresentProbeFdVariable = "BREVALON_PRESENT_PROBE_FD";
