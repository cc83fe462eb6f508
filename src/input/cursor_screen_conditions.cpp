/*
 * Joins message, window and screen flags into one read-only test, which UpdateCursorForMouse asks
 * before it shows the hand.
 */
#include "input/cursor_screen_conditions.h"

#include "core/screen_mode_flags.h"
#include "text/message_state.h"
#include "text/message_window.h"

bool CursorMustStayArrow() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return gMessageState.windowHidden || gMessageWindowAnimation.animating || f.SaveLoadScreenOpen || f.TransitionActive || f.ConfirmDialogOpen ||
         f.ShortcutMenuOpen || f.SettingsScreenOpen;
}
