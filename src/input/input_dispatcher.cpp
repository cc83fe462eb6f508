/*
 * Runs one pass of input on records that must already be sampled, since the mouse is read from the
 * global MouseState. Key reactions run in either mode; hover and clicks follow only in mouse mode,
 * which lasts across passes until a key or pad press ends it.
 */
#include "input/input_dispatcher.h"

#include <cstdlib>

#include "core/shell_globals.h"
#include "input/cursor_glide.h"
#include "input/game_screen_reactions.h"
#include "input/pointer_position.h"
#include "platform/cursor.h"
#include "screens/backlog_screen.h"
#include "script/script_links.h"

int32_t MouseMode = 0;

namespace {

constexpr int32_t kMouseModeThreshold = 2;
constexpr uint32_t kCtrlKeys = (1u << 6) | (1u << 7);
constexpr uint32_t kPadSkipBit = 1u << 13;
constexpr uint16_t kLeftButton = 1u << 0;
constexpr uint16_t kRightButton = 1u << 1;
constexpr uint16_t kMiddleAndFourth = (1u << 2) | (1u << 3);
constexpr uint32_t kPictureWidth = 1280;
constexpr uint32_t kPictureHeight = 720;

}  // namespace

int32_t DispatchInput(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick, uint32_t now,
                      int32_t* skipKeyHeld) {
  int32_t inputHappened = 0;
  if (keyboard->pressed || joystick->pressed) {
    MouseMode = 0;
    CursorGlide.active = 0;
  }
  const MouseStateRecord& mouse = MouseState;
  // Tested after the keys, so the mouse wins when both act in one pass. A movement of 2 is
  // ignored, 3 switches.
  if (std::abs(mouse.dx) > kMouseModeThreshold || std::abs(mouse.dy) > kMouseModeThreshold ||
      std::abs(mouse.wheel) > kMouseModeThreshold || mouse.pressed) {
    MouseMode = 1;
  }
  gInputLink.MouseMode = MouseMode;
  HandleKeyInput(MainWindow, now, keyboard, joystick);
  // Set ahead of the early returns, so the caller gets it in keyboard mode too.
  if (skipKeyHeld) *skipKeyHeld = (keyboard->down & kCtrlKeys) || (joystick->down & kPadSkipBit) ? 1 : 0;
  if (!MouseMode) return inputHappened;
  if (CursorGlide.active) {
    StepCursorGlide(now, MainWindow);
    return inputHappened;
  }

  Point32 client;
  platform::GetPointerClientPos(MainWindow, &client.x, &client.y);
  ClientCursorPos = client;
  PictureCursorPos = ClientToPicturePoint(client);
  const int32_t x = PictureCursorPos.x, y = PictureCursorPos.y;
  // The unsigned cast turns -1 into 4294967295, so one comparison rejects both sides.
  if (static_cast<uint32_t>(x) >= kPictureWidth || static_cast<uint32_t>(y) >= kPictureHeight) return inputHappened;

  HandleMouseHover(x, y, mouse.wheel);
  // A held left button counts on every pass, the other buttons only when pressed.
  if (mouse.down & kLeftButton) inputHappened = 1;
  if (mouse.pressed & kLeftButton) HandleLeftClick(MainWindow, x, y);
  if (mouse.released & kLeftButton) EndBacklogThumbDrag();
  if (mouse.pressed & kRightButton) {
    HandleRightClick();
    inputHappened = 1;
  }
  if (mouse.pressed & kMiddleAndFourth) inputHappened = 1;
  if (!(mouse.pressed & (kLeftButton | kRightButton | kMiddleAndFourth))) ClearSelectionMapInputEvent();
  return inputHappened;
}
