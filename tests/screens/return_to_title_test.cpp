// The return to the title: the running game torn down to a clean state
// (an empty backlog, menu set 1, no choice, no map, no waits) and the
// script "title" started; without that script it answers 0.
#include "screens/return_to_title.h"

#include <cstring>
#include <vector>

#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "input/game_screen_reactions.h"
#include "core/surface_roles.h"
#include "scene/fairy.h"
#include "scene/fog.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"
#include "scene/overlays.h"
#include "scene/mat_animation.h"
#include "scene/point_markers.h"
#include "scene/ticker.h"
#include "screens/backlog_ring.h"
#include "screens/selection_map.h"
#include "screens/system_menu.h"
#include "script/call_stack.h"
#include "script/script_state.h"
#include "script/tick_timers.h"
#include "tests/scene/mat_fixture.h"
#include "tests/scene/scene_script_fixture.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"

namespace {

using ReturnToTitleTest = SceneScriptTest;

// Writes the state of a game in progress straight into the globals, without a script that would
// lead there. The flags, counts and variables that the tests later expect at 0 are set to
// something else first, so a reset that is left out is noticed.
void MakeAGameRun() {
  MessageState& m = gMessageState;
  m.messageActive = m.clickWait = m.skipMode = m.readSkipMode = m.voiceSync = m.textFadeOut = 1;
  m.windowHidden = 1;
  m.sizePercent = 150;
  gScreenModeFlags.ChoiceActive = 1;
  gScreenModeFlags.LayerMotionWait = gScreenModeFlags.CameraWait = 1;
  gScreenModeFlags.ScreenEffectKind = 3;
  gBacklogRing.count = 12;
  gBacklogRing.next = 12;
  TickTimerState& t = gTickTimerState;
  t.AutoMode = t.autoArmed = t.ClickOrTimeWait = t.timedWaitRunning = 1;
  SetVariable(kVarSceneFilter, 4);
  SetVariable(kVarVoiceSyncLength, 300);
  // The window position differs from its home, 5 against 184, because the teardown has to copy the
  // home value back and not just clear the field.
  gSettingsBlock.msgPos[0] = 5;
  MsgPosHome[0] = 184;
  FreeScrollEnabled = 1;
  CursorShape = 1;
  gPointMarkers[1].shown = 1;
  gNovelPageState.novelMode = 0;
  gMessageWindowAnimation.shown = 1;
}

TEST_F(ReturnToTitleTest, TearsTheGameDownAndStartsTheTitleScript) {
  WriteScript("title", {"YIELD"});
  WriteScript("inner", {"YIELD"});
  // The first step runs up to the YIELD inside "inner", so "story" is waiting on the call stack.
  // The depth of 1 asserted below proves that there is a frame to drop; a frame left behind would
  // let the title script return into the old game.
  Start("story", {"CALL-SCRIPT \"inner\"", "YIELD"});
  Step();
  ASSERT_EQ(gScriptCallStack.depth, 1);
  MakeAGameRun();
  // Another menu set than 1 is noted as loaded, so finding 1 afterwards shows that the return
  // switched it.
  gSystemMenuSet.loadedSet = 2;
  ASSERT_EQ(ReturnToTitle(0), 1);

  EXPECT_STREQ(gScriptState.name, "title");
  EXPECT_EQ(gScriptCallStack.depth, 0);
  const MessageState& m = gMessageState;
  EXPECT_EQ(m.messageActive + m.clickWait + m.skipMode + m.readSkipMode + m.voiceSync + m.textFadeOut, 0);
  EXPECT_EQ(m.windowHidden, 0);
  EXPECT_EQ(m.sizePercent, 100);
  EXPECT_EQ(gMessageWindowAnimation.shown, 0);
  EXPECT_EQ(gScreenModeFlags.ChoiceActive, 0);
  EXPECT_EQ(gScreenModeFlags.LayerMotionWait + gScreenModeFlags.CameraWait, 0);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, 0);
  EXPECT_EQ(gBacklogRing.count, 0);
  EXPECT_EQ(gSelectMap.loaded, 0);
  EXPECT_EQ(gSystemMenuSet.loadedSet, 1);
  const TickTimerState& t = gTickTimerState;
  EXPECT_EQ(t.AutoMode + t.autoArmed + t.ClickOrTimeWait + t.timedWaitRunning, 0);
  EXPECT_EQ(GetVariable(kVarSceneFilter), 0);
  EXPECT_EQ(GetVariable(kVarVoiceSyncLength), 0);
  EXPECT_EQ(gSettingsBlock.msgPos[0], 184);
  EXPECT_EQ(FreeScrollEnabled, 0);
  EXPECT_EQ(CursorShape, 0);
  EXPECT_EQ(gPointMarkers[1].shown, 0);
  // The return leaves a transition running, so the title does not simply replace the old picture.
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 1);
}

// Both effects are started by script commands, and the asserts after the step make sure that they
// run and that the ticker has its surface. Without them, a width of -1 later could also mean that
// the surface was never made.
TEST_F(ReturnToTitleTest, TheTickerAndTheFogStop) {
  WriteScript("title", {"YIELD"});
  Start("story", {"TICKER 40, 600, 16, 18, 3, 2, 0, 500, \"news\"", "FOG 1, 2, 3, 10, 20, 1000, 30, 2000, 40, 3000",
                  "YIELD"});
  Step();
  ASSERT_EQ(gTicker.active, 1);
  ASSERT_GT(Width(TickerSlot), 0);
  ASSERT_EQ(gFogEffect.active, 1);
  ASSERT_EQ(ReturnToTitle(0), 1);

  EXPECT_EQ(gTicker.active, 0);
  EXPECT_TRUE(gTicker.coverage.empty());
  EXPECT_EQ(Width(TickerSlot), -1);  // released
  // A stopped ticker answers 0 even when all its arguments are null.
  EXPECT_EQ(DrawTicker(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(gFogEffect.active, 0);
  // The three tweens of the fog have active flags of their own, apart from the effect's flag, so
  // each is checked.
  const Tween* cycles[] = {&gFogEffect.xTween, &gFogEffect.yTween, &gFogEffect.alphaTween};
  for (const Tween* cycle : cycles) EXPECT_EQ(cycle->active, 0);
}

TEST_F(ReturnToTitleTest, TheGamesPicturesAreReleasedAndTheFrameStays) {
  WriteScript("title", {"YIELD"});
  // The slots a game may fill are collected first: two for each layer, the scene pictures and the
  // inset panel. Each gets a small surface, so the loop after the return finds any that was passed
  // over. The frame slot is not in the list because it has to survive.
  std::vector<int32_t> pictures;
  for (int32_t l = 0; l < kLayerCount; ++l) {
    pictures.push_back(LayerBaseSlot(l));
    pictures.push_back(LayerTransformSlot(l));
  }
  for (int32_t i = 0; i < kScenePictureCount; ++i) pictures.push_back(ScenePictureFirstSlot + i);
  pictures.push_back(InsetPanelSlot);
  for (int32_t slot : pictures) ASSERT_EQ(CreateSurfaceSlot(slot, 16, 8), 1) << slot;
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  ASSERT_EQ(ReturnToTitle(0), 1);
  for (int32_t slot : pictures) {
    SCOPED_TRACE(slot);
    // A release has two sides, the surface itself and the Used mark in the size record, and both
    // must be cleared.
    EXPECT_EQ(SlotSurface(slot), nullptr);
    EXPECT_EQ(gSurfaceSlotSize[slot].Used, 0);
  }
  EXPECT_NE(SlotSurface(FrameSlot), nullptr);
}

TEST_F(ReturnToTitleTest, TheFairysParticlesGo) {
  WriteScript("title", {"YIELD"});
  // The effect is put together by hand, with count equal to the number of particles. The teardown
  // has to clear both, or count would index an empty vector.
  FairyEffect& f = gFairyEffect;
  f.status = 0;
  f.active = 1;
  f.count = 2;
  f.particles.resize(2);
  ASSERT_EQ(ReturnToTitle(0), 1);
  EXPECT_EQ(f.active, 0);
  EXPECT_EQ(f.count, 0);
  EXPECT_TRUE(f.particles.empty());
}

TEST_F(ReturnToTitleTest, TheFrameAnimationSetsAreUnloaded) {
  // The archive has to exist before the step, since MAT-LOAD reads "spark" from it into set 2 and
  // MAT-START runs instance 5 from that set. Unloading must therefore stop the instance too, which
  // would otherwise be left with no set, and release the surface.
  mat_testing::SetFiles set;
  set.file = mat_testing::Steps({100});
  mat_testing::WriteEffectArchive(dir_.path(), {{"spark", set}});
  WriteScript("title", {"YIELD"});
  Start("story", {"MAT-LOAD 2, \"spark\"", "MAT-START 5, 2, 0, 0, 0, 0", "YIELD"});
  Step();
  ASSERT_NE(LoadedMatAnimSet(2), nullptr);
  ASSERT_EQ(ReturnToTitle(0), 1);

  EXPECT_EQ(LoadedMatAnimSet(2), nullptr);
  EXPECT_EQ(gMatAnimManager.instances[5].active, 0);
  EXPECT_EQ(Width(MatAnimFirstSlot + 60), -1);  // released
}

TEST_F(ReturnToTitleTest, TheWindowClosesAnimatedUnlessAScreenWasOpen) {
  WriteScript("title", {"YIELD"});
  // The argument decides only how the window goes: with 0 it closes animated, with 1 at once, and
  // shown is 0 either way. The scene is reset for each round, so the second does not start from
  // what the first return left.
  for (int32_t keep : {0, 1}) {
    SCOPED_TRACE(keep);
    ResetScene();
    gSettingsBlock.effectSkip = 0;
    MakeAGameRun();
    ASSERT_EQ(ReturnToTitle(keep), 1);
    EXPECT_EQ(gMessageWindowAnimation.animating, keep ? 0 : 1);
    EXPECT_EQ(gMessageWindowAnimation.shown, 0);
  }
}

// No title script is written here. The teardown comes before the script is looked for, so an
// answer of 0 does not mean that the old game is still intact: its backlog and message state are
// already gone.
TEST_F(ReturnToTitleTest, WithoutTheTitleScriptItAnswersZeroAfterTheTeardown) {
  MakeAGameRun();
  EXPECT_EQ(ReturnToTitle(0), 0);
  EXPECT_EQ(gBacklogRing.count, 0);
  EXPECT_EQ(gMessageState.messageActive, 0);
}

}  // namespace
