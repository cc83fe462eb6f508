// The ticker's, fog's and fairy's share of the frame update, and their
// pictures drawn again after the display was made anew.
#include "scene/ambient_effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/call_entry.h"
#include "core/surface_roles.h"
#include "render/renderer_device.h"
#include "render/surface_slots.h"
#include "scene/fairy.h"
#include "scene/fog.h"
#include "scene/overlays.h"
#include "scene/scene_composition.h"
#include "scene/scene_draw_hooks.h"
#include "scene/ticker.h"
#include "scene_script_fixture.h"
#include "script/frame_driver.h"

namespace {

using render_test::GetPixel;

constexpr int32_t kPath[8] = {400, 300, 400, 300, 400, 300, 400, 300};

class AmbientEffectsTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    InstallAmbientEffects();
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0);
    // A white 8x8 fairy seen in full, a fog mask of one value.
    archive_testing::WriteArchive(dir_.File("effect.arc"),
                                  {{"fairy.vip", WhitePicture(8, 8)}, {"fairy.msk", Mask(8, 8, 255)}});
    WriteImageArchive("chip.arc", {{"fog.msk", Mask(kFogWidth, kFogHeight, 255)}});
  }
  static std::string WhitePicture(uint32_t w, uint32_t h) {
    ImageWriterFrame f;
    f.width = w;
    f.height = h;
    f.planes.assign(static_cast<size_t>(w) * h * 3, 0xFF);
    return Container(ImageContainerKind::kColour24, {f});
  }
  static uint32_t At(int32_t slot, int32_t x, int32_t y) { return GetPixel(slot, x, y) & 0xFFFFFF; }
  // A colour blended over black through mask value 255 scaled by alpha.
  static uint32_t Over(uint32_t rgb, int32_t alpha) {
    const int32_t m = (255 * alpha) >> 8;
    const uint32_t a = m > 0 ? m + 1 : 0;
    return (((rgb >> 16 & 0xFF) * a >> 8) << 16) | (((rgb >> 8 & 0xFF) * a >> 8) << 8) | ((rgb & 0xFF) * a >> 8);
  }
};

TEST_F(AmbientEffectsTest, TheFrameUpdateDrawsTheFairyAndAdvancesItByTheTick) {
  CreateFairyEffect();
  ASSERT_EQ(StartFairyEffect(0, 15, 15, kPath, 0), 1);
  FairyParticle& p = gFairyEffect.particles[0];
  p.x = 400;
  p.y = 300;
  FramePass pass{};
  pass.elapsedMs = 40;
  StepEffectsBeforeWeather(pass);
  EXPECT_EQ(At(FrameSlot, 400, 300), Over(0xFFFFFF, 255));
  EXPECT_EQ(p.tween.value, 40u);
  // The whole-frame composition draws it where it is now, without moving it.
  FillSurfaceSlot(FrameSlot, 0);
  CallEntry(gSceneDrawHooks.drawFairy);
  EXPECT_EQ(p.tween.value, 40u);
  // 40 ms on: 2 left, 6 down, alpha (1 - 0.02) x 255.
  EXPECT_EQ(At(FrameSlot, 398, 306), Over(0xFFFFFF, 249));
  EXPECT_EQ(At(FrameSlot, 405, 300), 0u);
  // Once stopped, the frame update leaves it alone.
  ClearFairyParticles();
  StepEffectsBeforeWeather(pass);
  EXPECT_TRUE(gFairyEffect.particles.empty());
}

TEST_F(AmbientEffectsTest, TheSceneIsComposedWhileTheFogRunsAndOnceAfterItStopped) {
  InstallSceneComposition();
  const FramePass pass{};
  const auto changes = [&pass] { return CallEntry(gFrameDriverHooks.sceneChangesEveryFrame, pass); };
  EXPECT_EQ(changes(), 0);
  StartFogEffect(100, 100, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(changes(), 1);
  StopFogEffect();
  EXPECT_EQ(changes(), 1);  // the picture composed with the fog is replaced
  EXPECT_EQ(changes(), 0);
  StopFogEffect();
  EXPECT_EQ(changes(), 0);
}

TEST_F(AmbientEffectsTest, AfterTheDisplayIsMadeAnewTheEffectsPicturesAreDrawnAgain) {
  CreateFogEffect();
  CreateFairyEffect();
  ASSERT_EQ(gFairyEffect.status, 0);
  StartFogEffect(255, 255, 0, 0x10, 0x80, 0xF0, 0, 0, 0, 0);
  DrawFogEffect(FrameSlot);
  ASSERT_EQ(gFogEffect.colorPending, 0);
  gTicker.x = 0;
  gTicker.y = 0;
  ASSERT_EQ(SetTickerText("AB", 16, 16, 0, 0, 1, 0, 200), 1);
  DrawTicker(nullptr, nullptr, nullptr);
  ASSERT_EQ(gTicker.renderPending, 0);
  // The new surfaces hold nothing of the drawn pictures.
  for (int32_t slot : {FogSlot, TickerSlot, FairySpriteSlot}) FillSurfaceSlot(slot, 0x00FFFFFF);

  // The composition after the re-creation draws the fog with its colour
  // filled in again.
  ASSERT_EQ(RecreateSurfaces(), 1);
  EXPECT_EQ(gTicker.renderPending, 1);
  EXPECT_EQ(gFogEffect.colorPending, 0);
  FillSurfaceSlot(FrameSlot, 0);
  DrawFogEffect(FrameSlot);
  EXPECT_EQ(At(FrameSlot, 640, 360), Over(0x1080F0, 255));
  DrawTicker(nullptr, nullptr, nullptr);
  EXPECT_EQ(gTicker.renderPending, 0);
  EXPECT_EQ(At(TickerSlot, 0, 0), 0u);  // the strip rendered anew over black
  // The fairy's picture comes back from its file.
  EXPECT_EQ(At(FairySpriteSlot, 0, 0), 0xFFFFFFu);
  FillSurfaceSlot(FairySpriteSlot, 0);
  ASSERT_EQ(RecreateSurfaces(), 1);
  EXPECT_EQ(At(FairySpriteSlot, 7, 7), 0xFFFFFFu);
}

TEST_F(AmbientEffectsTest, TheInsetPanelsPictureComesBackWithItsSlot) {
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(20, 10)}, {"pan.msk", Mask(20, 10)}});
  std::snprintf(gInsetPanel.name, sizeof gInsetPanel.name, "pan");
  ASSERT_EQ(LoadInsetPicture(), 1);
  const uint32_t shown = At(InsetPanelSlot, 5, 5);
  FillSurfaceSlot(InsetPanelSlot, 0);
  ASSERT_EQ(RecreateSurfaces(), 1);
  EXPECT_EQ(At(InsetPanelSlot, 5, 5), shown);
  EXPECT_NE(shown, 0u);
}

}  // namespace
