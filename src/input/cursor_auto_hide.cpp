/*
 * Picks the pointer's shape from what lies under it and hides the pointer after an idle spell.
 * Each pass compares the client position with the one saved at the end of the pass before, so
 * UpdateCursorAutoHide must run once per pass for the idle time to add up correctly.
 */
#include "input/cursor_auto_hide.h"

#include "app/main_window.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/cursor_screen_conditions.h"
#include "input/hit_regions.h"
#include "input/pointer_position.h"
#include "platform/cursor.h"
#include "platform/window.h"

uint32_t CursorIdleTime = 0;

namespace {

constexpr int32_t kArrowShape = 0;
constexpr int32_t kHandShape = 1;

// The idle time after which the pointer hides, by "CursorTime"; 0 never.
uint32_t HideDelay(int32_t cursorTime) {
  switch (cursorTime) {
    case 0: return 5000;
    case 1: return 10000;
    case 2: return 15000;
    default: return 0;
  }
}

bool OutsideClientArea(Point32 p) { return p.x < 0 || p.x >= ClientWidth || p.y < 0 || p.y >= ClientHeight; }

}  // namespace

void SetCursorShape(int32_t shape) {
  if (shape == CursorShape) return;
  CursorShape = shape;
  // A shape outside the table is still recorded, but the pointer keeps its last picture.
  if (shape >= 0 && shape < 2) platform::SetCursor(CursorTable[shape]);
}

void UpdateCursorForMouse() {
  bool arrow = FindHitRegion(PictureCursorPos.x, PictureCursorPos.y) == -1 || CursorMustStayArrow();
  SetCursorShape(arrow ? kArrowShape : kHandShape);
}

void UpdateCursorAutoHide(uint32_t elapsedMs, int32_t inputHappened) {
  UpdateCursorForMouse();
  bool moved = ClientCursorPos.x != LastClientCursorPos.x || ClientCursorPos.y != LastClientCursorPos.y;
  if (OutsideClientArea(ClientCursorPos) || moved || inputHappened) {
    CursorIdleTime = 0;
    // A hidden pointer comes back on movement, on input or on leaving the client area.
    if (!CursorVisible) {
      platform::ShowSystemCursor(true);
      CursorVisible = 1;
    }
  } else if (CursorVisible) {
    CursorIdleTime += elapsedMs;
    uint32_t delay = HideDelay(gSettingsBlock.cursorTime);
    // The comparison is strict: with cursorTime 0 the pointer hides once more than 5000 ms have
    // added up. The time also grows while hiding is switched off.
    if (gSettingsBlock.cursorHide == 0 && delay != 0 && CursorIdleTime > delay) {
      platform::ShowSystemCursor(false);
      CursorVisible = 0;
    }
  }
  LastClientCursorPos = ClientCursorPos;
}
