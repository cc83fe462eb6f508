// Puts the message window and its text into the frame driver and the script
// engine's hooks.
#pragma once

#include <cstdint>

// The message window's part of a frame: the text (or the open and close
// animation), then the face picture and the click-wait icon; while `held`
// only a running open or close animation.
int32_t DrawMessageWindowFrame(int32_t cappedFrames, int32_t frames, int32_t elapsedMs, int32_t held);

void InstallMessageWindowLinks();
