#include "app/engine_wiring.h"

#include "app/main_window.h"
#include "input/game_screen_links.h"
#include "input/input_entry_points.h"
#include "movie/movie_entry_points.h"
#include "render/render_entry_points.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "screens/screens_entry_points.h"
#include "screens/system_requests.h"
#include "script/frame_presentation.h"
#include "script/instruction_groups.h"
#include "sound/sound_entry_points.h"
#include "text/message_window_links.h"
#include "text/text_entry_points.h"

// A subsystem that is built installs its own operations; one that is not
// yet built installs an empty table that its own change fills. A hook lives
// only until its owner lands: the owner's change fills it and turns the
// calls inside the owner into direct calls.
void WireEngine() {
  // Entry, window and main loop.
  InstallWindowProcedure();
  // Interpreter core: every group's instruction handlers.
  RegisterInstructionGroups();
  // Frame driver and renderer: the frame's last steps and its presentation.
  InstallFramePresentation();
  // Message window and typing: the window's step of the frame.
  InstallMessageWindowLinks();
  // Game-screen input reactions: the built parts they reach.
  InstallGameScreenLinks();
  // Scene layers, composition, motion and effects.
  InstallSceneEntryPoints();
  // Sound manager, streaming channels, music, voices and effects.
  InstallSoundEntryPoints();
  // Slot saves, the save/load screen and the quick saves.
  InstallSaveEntryPoints();
  // Screen transitions and the 3D chips.
  InstallRenderEntryPoints();
  // Novel page and text labels.
  InstallTextEntryPoints();
  // The system screens' input reactions.
  InstallInputEntryPoints();
  // System screens: settings, menus, backlog, glossary, selection maps,
  // return to title, the screen pattern.
  InstallScreensEntryPoints();
  // System requests and the confirmation dialog, whose reactions go in
  // front of the other screens'.
  InstallSystemRequests();
  // Movie player.
  InstallMovieEntryPoints();
}
