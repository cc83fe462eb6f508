// The backlog screen: its opening on the screen pattern (the text surface,
// the name plate picture and the display lines), its draw, its hit test,
// what the keys, the pointer and the buttons do on it, and its close.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

// The opening modes: the reader's history, and the script's list of fixed
// lines, which nothing fills.
constexpr int32_t kBacklogHistoryMode = 0;
constexpr int32_t kBacklogScriptMode = 1;
// The part of "blog.vip" composed into the base: frame 19.
constexpr int32_t kBacklogHighlightPart = 18;

// 1 when the screen opened. The script's mode always fails; the game goes
// on as it was.
int32_t OpenBacklogScreen(int32_t mode);
// 0 when the ring is empty or the screen is open already.
int32_t TryOpenBacklog();
// Frees the screen, fades out a voice it replayed, redraws the message and
// returns to the scene.
void CloseBacklogScreen();
// What the opening loaded: the surfaces, the buffers and the lines.
void FreeBacklogScreen();

// Step 6 of the opening: the text surface and its coverage, the name plate
// picture with its mask, the lines with the newest at the bottom.
int32_t LoadBacklogScreenExtras();
// The screen's base alpha from the "LogAlpha" step (1 clear .. 11 opaque).
int32_t BacklogBaseAlpha();

// Paints the whole screen into a screen slot.
void DrawBacklogScreen(int32_t slot);

// The control under the point; 0 off the map and while the thumb is
// dragged.
int32_t HitTestBacklogScreen(int32_t x, int32_t y);
// The left button went up: a drag of the scroll thumb ends, with a redraw.
void EndBacklogThumbDrag();

void BacklogScreenKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                       const JoystickStateRecord* joystick);
void BacklogScreenHover(int32_t x, int32_t y, int32_t wheel);
void BacklogScreenClick(platform::Window* window, int32_t x, int32_t y);
void BacklogScreenRightClick();

// Fills the backlog screen's entries and its frame step.
void InstallBacklogScreen();
