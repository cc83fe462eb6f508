/*
 * Moves the pointer along a straight line in client coordinates, driven by one shared record. A
 * start fills the record, and StepCursorGlide then works out the position from the elapsed time.
 * The step does not test the active flag, so its caller must, or the pointer would be held at the
 * target.
 */
#include "input/cursor_glide.h"

#include "app/main_window.h"
#include "core/settings_block.h"
#include "input/pointer_position.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/window.h"

CursorGlideRecord CursorGlide;

namespace {

constexpr uint32_t kGlideBackMs = 250;

bool GlideSwitchedOff() { return gSettingsBlock.disableCursor != 0 || gSettingsBlock.dialog == 0; }

void BeginGlide(int32_t targetX, int32_t targetY, uint32_t duration) {
  CursorGlide.startX = ClientCursorPos.x;
  CursorGlide.startY = ClientCursorPos.y;
  CursorGlide.targetX = targetX;
  CursorGlide.targetY = targetY;
  CursorGlide.startTime = platform::TimeGetTime();
  CursorGlide.duration = duration;
  CursorGlide.active = 1;
}

}  // namespace

int32_t StartCursorGlide(int32_t x, int32_t y, uint32_t durationMs) {
  if (GlideSwitchedOff()) return 0;
  platform::ShowSystemCursor(true);
  CursorVisible = 1;
  Point32 target = PictureToClientPoint(Point32{x, y});
  BeginGlide(target.x, target.y, durationMs);
  return 1;
}

void StartCursorGlideBack() {
  if (GlideSwitchedOff()) return;
  // The old start is passed by value before BeginGlide overwrites it with the present position.
  BeginGlide(CursorGlide.startX, CursorGlide.startY, kGlideBackMs);
}

void StepCursorGlide(uint32_t now, platform::Window* window) {
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
  uint32_t t = now - CursorGlide.startTime;
  int32_t x = CursorGlide.targetX, y = CursorGlide.targetY;
  // A duration of 0 fails this test, so the pointer jumps to the target without a division by
  // zero.
  if (t < CursorGlide.duration) {
    double f = static_cast<double>(t) / static_cast<double>(CursorGlide.duration);
    // From 100 to 300, 125 of 250 ms give f = 0.5 and x = 200.
    x = CursorGlide.startX + static_cast<int32_t>(f * (CursorGlide.targetX - CursorGlide.startX));
    y = CursorGlide.startY + static_cast<int32_t>(f * (CursorGlide.targetY - CursorGlide.startY));
  } else {
    CursorGlide.active = 0;
  }
  ClientCursorPos = Point32{x, y};
  PictureCursorPos = ClientToPicturePoint(ClientCursorPos);
  platform::WarpPointer(window, x, y);
}
