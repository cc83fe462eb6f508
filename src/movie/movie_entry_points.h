// The movie player's operations that other subsystems reach through a
// table, so that their tests can watch the calls: filled by
// InstallMovieEntryPoints, which also fills the frame update's movie steps.
#pragma once

#include <cstdint>

struct MovieEntryPoints {
  // The reader ended a mode-2 movie: its frame once more into the shown
  // screen, so that it stays there.
  void (*renderFinalMovieFrame)(int32_t noRewind) = nullptr;
};

extern MovieEntryPoints gMovieEntryPoints;

void InstallMovieEntryPoints();
