// What the text pipeline reaches in the subsystems around it. Each hook does
// nothing (or answers 0) while its subsystem has not installed it.
#pragma once

#include <cstdint>

struct TextLinks {
  // Total length in PCM bytes of the first voice of the backlog entry being
  // filled, when its character is not muted and it plays on a voice channel
  // of the current voice bank; 0 otherwise.
  int64_t (*voiceLengthBytes)();
  // Clears the per-character wait timer of the typing.
  void (*clearCharWaitTimer)();
};

extern TextLinks gTextLinks;
