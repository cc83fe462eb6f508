#include "input/cursor_screen_conditions.h"

#include "core/screen_mode_flags.h"
#include "text/message_state.h"

bool CursorMustStayArrow() {
  const ScreenModeFlags& f = gScreenModeFlags;
  // The message window's own open and close animation joins here with the
  // message window.
  return gMessageState.windowHidden || f.SaveLoadScreenOpen || f.TransitionActive || f.ConfirmDialogOpen ||
         f.ShortcutMenuOpen || f.SettingsScreenOpen;
}
