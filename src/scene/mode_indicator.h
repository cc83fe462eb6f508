// The skip and auto mode indicators: two small icons beside the message
// window that fade in while their mode runs and out when it stops. The
// icons are frames 36 (skip) and 37 (auto) of the message window style's
// "WinBase%d.vip" with their masks; each frame's offset places it from the
// window's home position.
#pragma once

#include <cstdint>

#include "resources/image_container.h"
#include "scene/tween.h"

constexpr uint32_t kModeIconFadeMs = 15;
constexpr int32_t kSkipIconFrame = 36;
constexpr int32_t kAutoIconFrame = 37;

struct ModeIcon {
  Tween fade;
  uint8_t baseAlpha;
  uint8_t spanAlpha;
  int32_t fadingIn;
  int32_t on;
};

struct ModeIndicator {
  ModeIcon icons[2];  // skip, auto
  int32_t resetRequested;  // both icons go off at the next drawing outside a transition
};

extern ModeIndicator gModeIndicator;

// The icons' pictures as loaded for a window style.
struct ModeIconPictures {
  int32_t style;  // the window style they were loaded for; -1 none tried
  ImageInfo info[2];
  uint8_t* maskRaw[2];
  uint8_t* mask[2];
};
extern ModeIconPictures gModeIconPictures;

// The alpha an icon shows now: its fade's base plus or minus the span's
// share of the fade's progress, 255 while on and not fading, 0 while off.
int32_t ModeIconAlpha(const ModeIcon& icon);
// Per pass while a message is on screen: serves a pending reset, advances
// the fades, follows the skip and auto modes and draws the icons over
// FrameSlot when the "SkipIcon" setting is on. A held skip key counts as
// skipping: the skip mode it starts lasts one pass at a time.
void DrawModeIndicator(uint32_t elapsedMs, int32_t skipKeyHeld);
// The same icons drawn again without advancing anything.
void RedrawModeIndicator();

void ResetModeIndicator();
