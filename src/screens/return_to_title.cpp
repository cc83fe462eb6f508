#include "screens/return_to_title.h"

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "input/cursor_auto_hide.h"
#include "input/game_screen_reactions.h"
#include "input/hit_regions.h"
#include "movie/movie_player.h"
#include "render/screen_transitions.h"
#include "render/surface_slots.h"
#include "scene/fairy.h"
#include "scene/fog.h"
#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/mat_animation.h"
#include "scene/overlays.h"
#include "scene/point_markers.h"
#include "scene/scene_composition.h"
#include "scene/screen_effects.h"
#include "scene/ticker.h"
#include "scene/weather.h"
#include "screens/backlog_ring.h"
#include "screens/screens_entry_points.h"
#include "screens/selection_map.h"
#include "screens/system_buttons.h"
#include "screens/system_menu.h"
#include "script/call_stack.h"
#include "script/script_loader.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_system.h"
#include "sound/voices.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/text_labels.h"

namespace {

constexpr uint32_t kMusicFadeMs = 1000;
constexpr int32_t kTitleTransition = 25;
constexpr int32_t kTitleTransitionMs = 500;
constexpr char kTitleScript[] = "title";

void StopMovieAndSounds() {
  if (MovieMode != 0) StopAndCloseMovie();
  MovieMode = 0;
  FadeOutVoiceAndSwitchBank(-1);
  StopSoundEffectChannels();
  FadeOutBgm(0, kMusicFadeMs);
  FadeOutBgm(1, kMusicFadeMs);
  gBgmState.playing = 0;
}

// The pictures the game loaded into the scene's own surfaces: every
// layer's picture (and its zoomed rendering), the six scene pictures and
// the inset panel. The title starts on empty surfaces, and a game's
// pictures do not stay in memory behind it.
void ReleaseScenePictureSurfaces() {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    ReleaseSurfaceSlot(LayerBaseSlot(l));
    ReleaseSurfaceSlot(LayerTransformSlot(l));
  }
  for (int32_t i = 0; i < kScenePictureCount; ++i) ReleaseSurfaceSlot(ScenePictureFirstSlot + i);
  ReleaseSurfaceSlot(InsetPanelSlot);
}

// The scene's pictures, animations and motion, and the records the script
// set up around them.
void ClearScene() {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    if (layers[l].animated || layerAnimations[l].name[0]) UnloadLayerAnimation(l, 0);
  }
  ReleaseScenePictureSurfaces();
  FreeOverlayPicture();
  ReleaseMaskedPicture();
  ResetOverlayRecords();
  FreeWeatherClipMask();
  // The ticker gives up its picture, the fog stops and the fairy's
  // particles go; none of them runs over the title.
  StopTicker();
  StopFogEffect();
  ClearFairyParticles();
  for (int32_t set = 0; set < kMatSetCount; ++set) UnloadMatAnimSet(set);
  ResetPointMarkers();
  ResetCallStack();
  ResetScreenEffects();
  gScreenModeFlags.ScreenEffectKind = 0;
  gScreenModeFlags.ScreenEffectCount = 0;
  gSettingsBlock.msgPos[0] = MsgPosHome[0];
  gSettingsBlock.msgPos[1] = MsgPosHome[1];
  ScreenModeFlags& f = gScreenModeFlags;
  f.LayerMotionWait = f.layerMotionWhitelist = 0;
  f.CameraWait = f.cameraWhitelist = 0;
  f.insetPanelMoving = f.insetPanelPanning = 0;
  // Every layer hidden with its motion and zoom cleared, the camera back at
  // the centre.
  ResetLayerRecords();
  ResetLayerMotion();
}

void ClearMessageAndRecords() {
  MessageState& m = gMessageState;
  m.sizePercent = 100;
  m.textFadeOut = m.voiceSync = m.readSkipSuspended = m.windowHidden = 0;
  m.messageActive = m.skipMode = m.readSkipMode = m.clickWait = 0;

  gChoiceBlock = ChoiceBlock{};
  gScreenModeFlags.ChoiceActive = 0;
  ResetWeatherState();
  ResetBacklogRing();
  TickTimerState& t = gTickTimerState;
  t.ClickOrTimeWait = 0;
  t.timedWaitRunning = t.timedWaitExpired = 0;
  t.timedWaitStart = t.timedWaitDeadline = 0;
  for (VoicePlayState& voice : gVoicePlayStates) voice = {};
  t.AutoMode = t.autoArmed = t.autoTextLength = 0;
  t.autoStart = 0;
  ResetSoundEffectRecords();
  FreeSelectMap();
  FreeFacePicture();
  gFacePictureState = {};
}

}  // namespace

int32_t ReturnToTitle(int32_t keepWindow) {
  StopMovieAndSounds();
  ClearScene();
  ResetWindowButtons();
  const bool novel = gNovelPageState.novelMode != 0;
  ClearMessageAndRecords();

  // The window closes with its animation unless it was behind a screen (or
  // the page of novel mode); either way it ends hidden.
  HideMessageWindow(novel || keepWindow ? 1 : 0);
  gMessageWindowAnimation.shown = 0;
  gNovelPageState.novelMode = 0;
  ClearHitRegions();
  SetCursorShape(0);  // no glossary word lies under the pointer now
  SetVariable(kVarVoiceSyncLength, 0);
  FreeScrollEnabled = 0;

  // A shown screen frame fades out with the title's transition.
  if (gScreenFrame.index != 0) SetScreenFrame(0);
  SetVariable(kVarSceneFilter, 0);
  ResetTextLabels();

  LoadSystemMenuSet(1);
  if (!LoadScript(kTitleScript)) return 0;
  ComposeScene(0);
  StartScreenTransition(kTitleTransition, kTitleTransitionMs);
  return 1;
}

void InstallReturnToTitle() {
  gScreensEntryPoints.returnToTitle = ReturnToTitle;
  gScreensEntryPoints.resetSettingsToDefaults = ResetSettingsToDefaults;
}
