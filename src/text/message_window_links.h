// Puts the message window and its text into the frame update.
#pragma once

#include <cstdint>

struct FramePass;

// The message window's part of a frame: the text (or the open and close
// animation), then the face picture and the click-wait icon; while the
// window is held only a running open or close animation.
int32_t DrawMessageWindowFrame(const FramePass& pass);

void InstallMessageWindowLinks();
