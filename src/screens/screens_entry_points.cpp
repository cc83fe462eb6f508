#include "screens/screens_entry_points.h"

#include "scene/scene_redraw.h"
#include "screens/backlog_ring.h"
#include "screens/backlog_screen.h"
#include "screens/selection_map.h"
#include "screens/settings_screen.h"

ScreensEntryPoints gScreensEntryPoints;

void InstallScreensEntryPoints() {
  gScreensEntryPoints = ScreensEntryPoints{};
  // The backdrop the screens open over is the scene's picture.
  gScreensEntryPoints.drawSystemBackdrop = DrawSystemBackdrop;
  gScreensEntryPoints.markSystemBackdropStale = MarkSystemBackdropStale;
  InstallSelectMapEntryPoints();
  InstallBacklogEntryPoints();
  InstallBacklogScreen();
  InstallSettingsScreen();
}
