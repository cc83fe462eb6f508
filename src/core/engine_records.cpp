/*
 * Puts the engine's global records back to their start values at two depths. ResetGameRecords
 * clears what belongs to a running game, while ResetEngineRecords calls it between the hook tables
 * and the records that outlive a game: shell, settings, global save, text drawing and input. The
 * records are shared by all subsystems, so a new one has to be added to the group with the right
 * lifetime. After the full reset the engine must be wired and its settings loaded again before it
 * can run.
 */
#include "core/engine_records.h"

#include <cstring>

#include "app/clock_pause.h"
#include "app/main_window.h"
#include "app/save_folder.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "input/cursor_auto_hide.h"
#include "input/cursor_glide.h"
#include "input/game_screen_reactions.h"
#include "input/hit_regions.h"
#include "input/input_devices.h"
#include "input/input_dispatcher.h"
#include "input/key_latches.h"
#include "input/pointer_position.h"
#include "input/game_screen_links.h"
#include "input/input_entry_points.h"
#include "movie/movie_entry_points.h"
#include "movie/movie_player.h"
#include "resources/folder_listing.h"
#include "platform/window.h"
#include "render/chip_manager.h"
#include "render/render_entry_points.h"
#include "render/transition_state.h"
#include "save/autosave.h"
#include "save/global_save.h"
#include "save/save_entry_points.h"
#include "save/save_load_screen.h"
#include "save/slot_save.h"
#include "save/slot_save_blocks.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/scene_draw_hooks.h"
#include "scene/scene_effects.h"
#include "scene/scene_entry_points.h"
#include "scene/scene_redraw.h"
#include "screens/backlog_ring.h"
#include "screens/backlog_scroll.h"
#include "screens/confirm_dialog.h"
#include "screens/glossary_state.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/selection_map.h"
#include "screens/settings_screen.h"
#include "screens/system_menu.h"
#include "screens/system_screen_redraw.h"
#include "screens/tips_table.h"
#include "screens/system_requests.h"
#include "script/call_stack.h"
#include "script/frame_driver.h"
#include "script/frame_presentation.h"
#include "script/interpreter.h"
#include "script/read_message_map.h"
#include "script/script_links.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "sound/bgm.h"
#include "sound/pan_table.h"
#include "sound/sound_effects.h"
#include "sound/sound_entry_points.h"
#include "sound/voice_instructions.h"
#include "sound/voices.h"
#include "text/choice_panel.h"
#include "text/keyword_states.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page.h"
#include "text/novel_page_state.h"
#include "text/text_entry_points.h"
#include "text/text_fade_queue.h"
#include "text/text_labels.h"
#include "text/window_frame_list.h"

void ResetGameRecords() {
  ClearAllVariables();
  ClearReadMessageMap();
  // The size covers the whole table only while KeywordStates is declared as an array. Through a
  // pointer it would clear just the first few bytes.
  std::memset(KeywordStates, 0, sizeof KeywordStates);
  ResetTickTimers();

  gMessageState = {};
  // This has to follow the clearing above, which would otherwise leave the size at 0 percent.
  gMessageState.sizePercent = 100;
  ResetTextInstructions();
  // The screen and effect holds: the choice flag, the transition, the
  // camera and layer-motion waits and the screen effect among them.
  ResetScreenModeFlags();
  ResetTransitionState();
  FreeScriptRuleMask();
  ResetLayerRecords();
  ResetLayerMotion();
  ResetSceneRedraw();
  // Resets the effect records that belong to a game. ResetEngineRecords calls ResetEffectRecords
  // separately for the effects, so the two are not interchangeable.
  ResetEffectGameRecords();
  ResetCallStack();
  // Music, sound effects and voices are reset in this function and not in ResetSoundRecords, since
  // they are part of the game's state.
  gBgmState = {};
  ResetSoundEffectRecords();
  ClearKeyLatches();
  ResetConfirmDialog();
  FreeSelectMap();
  ResetGlossaryState();
  ResetSystemScreen();
  ResetSystemRequests();
  ResetSystemScreenRedraw();
  SystemMenuRestricted = 0;

  gNovelPageState = {};
  ResetNovelPageDrawing();
  ResetInterpreter();
  ResetScriptState();
  ResetVoices();
  ResetVoiceInstructions();
  ResetBacklogRing();
  ResetBacklogScreen();
  ResetSlotSaveHeldBlocks();
  ResetSlotSaveState();
  ResetSaveLoadScreen();
  gAutosaveState = {};
}

namespace {

// Clears the pointers and flags of the shell without destroying what they refer to.
// ResetShellGlobals sets MainWindow to null, so a window still open has to be destroyed by its
// owner beforehand.
void ResetShellRecords() {
  platform::ResetPumpState();
  ResetShellGlobals();
  // Every setting becomes zero, the volumes included, and not a user default. LoadSettings has to
  // fill the block again.
  gSettingsBlock = {};
  // These two positions are kept beside the settings block and not in it, so clearing the block
  // does not reach them.
  MsgPosHome[0] = MsgPosHome[1] = 0;
  PreviousWndPos[0] = PreviousWndPos[1] = 0;
  gSaveFolderPath = {};
  ResetMainWindowRecords();
  ClockPauseStart = 0;
  ClocksPaused = 0;
  ResetMovieRecords();
  ClearFolderListingCache();
}

void ResetInputRecords() {
  KeyboardState = {};
  MouseState = {};
  JoystickState = {};
  JoystickXHeldAtStart = 0;
  MouseButtonsSwapped = 0;
  MouseMode = 0;
  CursorGlide = {};
  // All three positions get the same point, so no difference between the current and the last one
  // is left over as movement.
  ClientCursorPos = PictureCursorPos = LastClientCursorPos = Point32{0, 0};
  CursorIdleTime = 0;
  ClearHitRegions();
  ResetGameScreenReactions();
}

// Only the pan table is left for this group, as the playing state is cleared with the game's
// records.
void ResetSoundRecords() { ResetPanTable(); }

void ResetTextRecords() {
  ResetMessageWindow();
  ResetMessageTyping();
  ResetTextFadeQueue();
  ResetChoicePanel();
  ResetWindowFrameList();
  ResetTextLabels();
}

// Each table as the build makes it, before WireEngine fills it.
void ResetHookTables() {
  // A table assigned an empty value holds its members' initial values, so entries without a
  // default are null. CallEntry answers such an entry with zero, but a direct call through it
  // would crash.
  ResetScriptLinks();
  ResetFrameDriverHooks();
  ResetFramePresentation();
  gGameScreenLinks = {};
  gInputEntryPoints = {};
  gSceneEntryPoints = {};
  gSceneDrawHooks = {};
  gSoundEntryPoints = {};
  gSaveEntryPoints = {};
  gRenderEntryPoints = {};
  gTextEntryPoints = {};
  gScreensEntryPoints = {};
  gMovieEntryPoints = {};
}

}  // namespace

void ResetEngineRecords() {
  // The hooks first, so that nothing a reset below calls reaches a test's
  // or a screen's code that is gone.
  ResetHookTables();
  ResetShellRecords();
  ResetGameRecords();
  // Kept out of ResetGameRecords, so clearing the game's records alone leaves the global save's
  // state as it was.
  ResetGlobalSaveState();
  // The chip manager is made at start-up; a test that made one leaves none.
  FreeEngineChipManager();
  ResetEffectRecords();
  ResetTextRecords();
  ResetInputRecords();
  ResetSoundRecords();
  ResetTipsTable(&gTipsTable);
  ResetSettingsScreen();
  // The menu's pictures are loaded at start-up, before the game's records
  // are cleared, so only the whole reset frees them.
  ResetSystemMenu();
}
