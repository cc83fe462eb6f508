#include "screens/screens_entry_points.h"

#include "scene/scene_draw_hooks.h"
#include "scene/scene_redraw.h"
#include "screens/backlog_ring.h"
#include "screens/backlog_screen.h"
#include "screens/glossary_screen.h"
#include "screens/screen_pattern.h"
#include "screens/settings_screen.h"
#include "screens/return_to_title.h"
#include "screens/shortcut_menu.h"
#include "screens/system_buttons.h"
#include "screens/system_menu.h"

ScreensEntryPoints gScreensEntryPoints;

void InstallScreensEntryPoints() {
  gScreensEntryPoints = ScreensEntryPoints{};
  // The backdrop the screens open over is the scene's picture.
  gScreensEntryPoints.drawSystemBackdrop = DrawSystemBackdrop;
  gScreensEntryPoints.markSystemBackdropStale = MarkSystemBackdropStale;
  // After a display re-creation the open screen builds and draws itself again.
  gSceneDrawHooks.redrawOpenScreen = RedrawOpenSystemScreen;
  InstallBacklogEntryPoints();
  InstallBacklogScreen();
  InstallSettingsScreen();
  InstallSystemMenu();
  InstallSystemButtons();
  InstallShortcutMenu();
  InstallReturnToTitle();
  InstallGlossaryScreenEntryPoints();
}
