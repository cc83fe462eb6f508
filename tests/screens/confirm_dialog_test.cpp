// The confirmation dialog: opening, drawing, the fade and its mask factor,
// the hit map and the answer.
#include "screens/confirm_dialog.h"

#include "dialog_fixture.h"
#include "render/blend_blit.h"

namespace {

using dialog_test::DialogTest;
using namespace dialog_test;
using render_test::GetPixel;

// These tests drive the dialog through opening, drawing and answering, and compare the drawn
// pixels with reference blends made in a scratch slot. Opening loads frames, masks and hit map and
// starts a fade; each draw uses the current fade step and then advances it. Answering clears the
// open flag at once, but the pictures stay loaded until the fade-out ends. Under the 3D effect a
// chip overlay takes the place of the frames, and only the hit map is shared.
constexpr int32_t kRefSlot = 100;

// What FrameSlot holds at (x, y) after a blend of `slot` over black at
// (x0, y0) through a mask of one value.
uint32_t Expected(int32_t slot, int32_t x0, int32_t y0, int32_t w, int32_t h, uint8_t alpha, int32_t x, int32_t y) {
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_EQ(CreateSurfaceSlot(kRefSlot, 1280, 720), 1);
  FillSurfaceSlot(kRefSlot, 0);
  std::vector<uint8_t> mask(size_t(w) * size_t(h), alpha);
  // The reference goes through the same blend routine as the dialog, so its rounding matches and
  // exact pixel comparison works.
  BlendSurfaceRect(kRefSlot, kRefSlot, slot, x0, y0, x0, y0, 0, 0, w, h, 255, mask.data(), kBlendMask);
  uint32_t v = GetPixel(kRefSlot, x, y);
  // Released here because the next call creates the same slot again.
  ReleaseSurfaceSlot(kRefSlot);
  return v;
}

// The yes button blended through `buttonAlpha` over the panel blended
// through `panelAlpha` over black.
uint32_t ExpectedButton(uint8_t panelAlpha, uint8_t buttonAlpha) {
  EXPECT_EQ(CreateSurfaceSlot(kRefSlot, 1280, 720), 1);
  FillSurfaceSlot(kRefSlot, 0);
  std::vector<uint8_t> panel(size_t(kPanelW) * kPanelH, panelAlpha), button(size_t(kButtonW) * kButtonH, buttonAlpha);
  BlendSurfaceRect(kRefSlot, kRefSlot, ConfirmDialogFirstSlot, 0, 270, 0, 270, 0, 0, kPanelW, kPanelH, 255,
                   panel.data(), kBlendMask);
  // The button must come second: it blends over the panel already in the slot, and a partly
  // transparent button lets that result show through.
  BlendSurfaceRect(kRefSlot, kRefSlot, ConfirmDialogFirstSlot + 1, kYesX, 272, kYesX, 272, 0, 0, kButtonW, kButtonH,
                   255, button.data(), kBlendMask);
  uint32_t v = GetPixel(kRefSlot, kYesX, 272);
  ReleaseSurfaceSlot(kRefSlot);
  return v;
}

TEST_F(DialogTest, OpenLoadsFramesMasksAndHitMapAndStartsTheFadeIn) {
  EXPECT_EQ(OpenConfirmDialog(-1, kConfirmQuit), 1);
  const ConfirmDialogState& d = gConfirmDialogState;
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  EXPECT_EQ(d.type, kConfirmQuit);
  EXPECT_EQ(d.answer, -1);
  // Five frames: the panel, the two plain buttons and the two highlighted ones, each with its own
  // mask.
  EXPECT_EQ(d.frameCount, 5);
  EXPECT_EQ(d.maskCount, 5);
  EXPECT_EQ(d.hitMap.width, kPanelW);
  EXPECT_EQ(d.hitMap.height, kPanelH);
  EXPECT_EQ(d.redraw, 1);
  EXPECT_EQ(d.fading, 1);
  EXPECT_EQ(d.fadeDirection, 1);
  // The fade starts at step 1, so the first drawn frame already shows 10 %.
  EXPECT_EQ(d.fadeStep, 1);
  for (int32_t slot = ConfirmDialogFirstSlot; slot < ConfirmDialogFirstSlot + 5; ++slot)
    EXPECT_EQ(gSurfaceSlotSize[slot].Used, 1) << slot;
  EXPECT_EQ(d.answered, 0);
}

// The return value 0 means only that no dialog is open. It is answered = 1 that tells this case
// from a failed load; the starting answer 1 shows that yes is really written.
TEST_F(DialogTest, DialogSettingOffAnswersYesAtOnceWithoutLoading) {
  gSettingsBlock.dialog = 0;
  EXPECT_EQ(OpenConfirmDialog(1, kConfirmOverwrite), 0);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmYes);
  EXPECT_EQ(gConfirmDialogState.answered, 1);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gSurfaceSlotSize[ConfirmDialogFirstSlot].Used, 0);
}

TEST_F(DialogTest, FailedLoadsFreeEverythingAndAnswerNothing) {
  // A mask whose size differs from its picture frame, and a type that has
  // no pictures.
  std::vector<ImageWriterFrame> masks = DialogMasks();
  // The plain no button's mask becomes 9x4 against a picture of 8x4.
  masks[2] = Plane(kButtonW + 1, kButtonH, 255);
  WritePictures(masks);
  EXPECT_EQ(OpenConfirmDialog(0, kConfirmQuit), 0);
  // The fixture writes pictures for types 1 to 7 only.
  EXPECT_EQ(OpenConfirmDialog(0, 9), 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gConfirmDialogState.answered, 0);
  EXPECT_EQ(gConfirmDialogState.frameCount, 0);
  EXPECT_EQ(gConfirmDialogState.hitMap.data, nullptr);
  for (int32_t slot = ConfirmDialogFirstSlot; slot < ConfirmDialogFirstSlot + 5; ++slot)
    EXPECT_EQ(gSurfaceSlotSize[slot].Used, 0) << slot;
}

TEST_F(DialogTest, ADialogWithoutAMaskForEveryFrameDoesNotOpen) {
  std::vector<ImageWriterFrame> masks = DialogMasks();
  // Only the panel's mask remains for five frames.
  masks.resize(1);
  WritePictures(masks);
  EXPECT_EQ(OpenConfirmDialog(0, kConfirmQuit), 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gConfirmDialogState.maskCount, 0);
}

// The caller asks for kConfirmLoad each time, and opening picks the final type from the load slot:
// 101 and 199 give the quick save question, while 100 and 203 keep the plain one.
TEST_F(DialogTest, TypeFollowsTheLoadSlot) {
  struct Case {
    int32_t slot, type;
  } cases[] = {{100, kConfirmLoad}, {101, kConfirmLoadQuickSave}, {199, kConfirmLoadQuickSave}, {203, kConfirmLoad}};
  for (const Case& c : cases) {
    gSystemRequestFlags.loadSlot = c.slot;
    EXPECT_EQ(OpenConfirmDialog(0, kConfirmLoad), 1);
    EXPECT_EQ(gConfirmDialogState.type, c.type) << c.slot;
    CloseConfirmDialog();
  }
}

TEST_F(DialogTest, FadeInDrawsAtTenthStepsAndEndsPastStepTen) {
  ASSERT_EQ(OpenConfirmDialog(-1, kConfirmQuit), 1);
  DrawConfirmDialog(1);
  // 10 %: the panel mask 200 becomes 20; buttons 255 become 25.
  EXPECT_EQ(GetPixel(FrameSlot, 0, 270), Expected(ConfirmDialogFirstSlot, 0, 270, kPanelW, kPanelH, 20, 0, 270));
  // Here the button at 25 lies over the panel at 20, so both blends count.
  EXPECT_EQ(GetPixel(FrameSlot, kYesX, 270 + kButtonY), ExpectedButton(20, 25));
  EXPECT_EQ(gConfirmDialogState.fadeStep, 2);
  EXPECT_EQ(gConfirmDialogState.fading, 1);

  // Blending adds to what the frame already holds, so it is blacked out before each new
  // comparison.
  FillSurfaceSlot(FrameSlot, 0);
  gConfirmDialogState.fadeStep = 3;
  // The argument is the number of steps to advance after drawing: this frame is drawn at step 3,
  // then 3 + 8 = 11 passes 10 and ends the fade.
  DrawConfirmDialog(8);
  // 3 * 0.1 in floating point, truncated.
  EXPECT_EQ(GetPixel(FrameSlot, 0, 270),
            Expected(ConfirmDialogFirstSlot, 0, 270, kPanelW, kPanelH, uint8_t(kPanelAlpha * (3 * 0.1)), 0, 270));
  EXPECT_EQ(gConfirmDialogState.fadeStep, 11);
  EXPECT_EQ(gConfirmDialogState.fading, 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);

  // Steady: the full masks, and the button of the answer highlighted.
  FillSurfaceSlot(FrameSlot, 0);
  gConfirmDialogState.answer = kConfirmNo;
  DrawConfirmDialog(1);
  EXPECT_EQ(gConfirmDialogState.redraw, 0);
  EXPECT_EQ(GetPixel(FrameSlot, 0, 270),
            Expected(ConfirmDialogFirstSlot, 0, 270, kPanelW, kPanelH, kPanelAlpha, 0, 270));
  EXPECT_EQ(GetPixel(FrameSlot, kYesX, 272), render_test::Rgb(255, 0, 0));
  EXPECT_EQ(GetPixel(FrameSlot, kNoX, 272), render_test::Rgb(0, 255, 255));
  // The answer changes without setting redraw, and the next draw still shows it. The button masks
  // are 255, so the new colours fully replace the old ones.
  gConfirmDialogState.answer = kConfirmYes;
  DrawConfirmDialog(1);
  EXPECT_EQ(GetPixel(FrameSlot, kYesX, 272), render_test::Rgb(255, 255, 0));
  EXPECT_EQ(GetPixel(FrameSlot, kNoX, 272), render_test::Rgb(0, 0, 255));
  // Nothing above the panel.
  EXPECT_EQ(GetPixel(FrameSlot, 0, 269), 0u);
}

TEST_F(DialogTest, AnswerFadesOutThenFreesTheDialog) {
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmOverwrite), 1);
  AnswerConfirmDialog();
  // A reference to the global state, so the later checks see what each draw changes.
  const ConfirmDialogState& d = gConfirmDialogState;
  EXPECT_EQ(d.answered, 1);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(d.fading, 1);
  EXPECT_EQ(d.fadeDirection, 0);
  // Answering during the fade-in starts the fade-out from step 1 again; the factor is now 1 minus
  // a tenth of the step, which takes the panel mask from 200 to 180.
  EXPECT_EQ(d.fadeStep, 1);
  DrawConfirmDialog(1);
  // 90 % on the first frame of the fade-out.
  EXPECT_EQ(GetPixel(FrameSlot, 0, 270),
            Expected(ConfirmDialogFirstSlot, 0, 270, kPanelW, kPanelH, uint8_t(kPanelAlpha * (1.0 - 0.1)), 0, 270));
  EXPECT_EQ(gSurfaceSlotSize[ConfirmDialogFirstSlot].Used, 1);
  // The first draw moved the step to 2, so ten more pass the end, and this draw also frees the
  // slots and the hit map.
  DrawConfirmDialog(10);
  EXPECT_EQ(d.fading, 0);
  EXPECT_EQ(gSurfaceSlotSize[ConfirmDialogFirstSlot].Used, 0);
  EXPECT_EQ(d.hitMap.data, nullptr);
  // Closed and not fading: nothing more is drawn.
  FillSurfaceSlot(FrameSlot, 0);
  DrawConfirmDialog(1);
  EXPECT_EQ(GetPixel(FrameSlot, 0, 270), 0u);
}

TEST_F(DialogTest, EffectSkipShowsAndRemovesWithoutFade) {
  gSettingsBlock.effectSkip = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  EXPECT_EQ(gConfirmDialogState.fading, 0);
  AnswerConfirmDialog();
  EXPECT_EQ(gConfirmDialogState.fading, 0);
  // Without a fade the slots are freed inside the answer itself, with no draw needed.
  EXPECT_EQ(gSurfaceSlotSize[ConfirmDialogFirstSlot].Used, 0);

  // While the script holds the input the fade runs even so.
  InputLock = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  EXPECT_EQ(gConfirmDialogState.fading, 1);
}

// EffectSkip is off here, so it is the pending quit request that suppresses the fade-out and frees
// the pictures within the answer.
TEST_F(DialogTest, YesToAPendingQuitClosesAtOnce) {
  gInputLink.quitRequest = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  AnswerConfirmDialog();
  EXPECT_EQ(gConfirmDialogState.fading, 0);
  EXPECT_EQ(gSurfaceSlotSize[ConfirmDialogFirstSlot].Used, 0);
}

TEST_F(DialogTest, InputLockPausesAndResumesSoundsWhenTheyExist) {
  SoundSystem sound;
  InputLock = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  AnswerConfirmDialog();
  EXPECT_TRUE(rec_.soundPauses.empty());  // no sound system
  gSoundSystem = &sound;
  // The previous dialog was answered but never drawn, so this opening comes while its fade-out is
  // still pending.
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  AnswerConfirmDialog();
  // One pause followed by one resume; the earlier round without a sound system left no entry.
  EXPECT_EQ(rec_.soundPauses, (std::vector<int32_t>{1, 0}));
  InputLock = 0;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  AnswerConfirmDialog();
  // Still the two earlier entries: without the lock, neither opening nor answering touches the
  // sounds.
  EXPECT_EQ(rec_.soundPauses.size(), 2u);
}

// The cases probe the borders. The yes button's last pixel is (11, 275), and the first points
// outside the panel are x = 40 and y = 280. A point on the panel between buttons gives no answer,
// and neither does any point once the dialog is closed.
TEST_F(DialogTest, HitMapGivesTheAnswerUnderThePoint) {
  ASSERT_EQ(OpenConfirmDialog(-1, kConfirmQuit), 1);
  struct Case {
    int32_t x, y, answer;
  } cases[] = {
      {kYesX, 270 + kButtonY, kConfirmYes},
      {kYesX + kButtonW - 1, 270 + kButtonY + kButtonH - 1, kConfirmYes},
      {kNoX, 272, kConfirmNo},
      {0, 270, kConfirmNoAnswer},
      {kYesX, 269, kConfirmNoAnswer},
      {kYesX, 270 + kPanelH, kConfirmNoAnswer},
      {kPanelW, 272, kConfirmNoAnswer},
      {-1, 272, kConfirmNoAnswer},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfirmDialogAnswerAt(c.x, c.y), c.answer) << c.x << "," << c.y;
  CloseConfirmDialog();
  EXPECT_EQ(ConfirmDialogAnswerAt(kYesX, 272), kConfirmNoAnswer);
}

// The slots on either side of the dialog's five must stay free.
TEST_F(DialogTest, FramesPastTheDialogRangeAreNotLoaded) {
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  EXPECT_EQ(gSurfaceSlotSize[ConfirmDialogFirstSlot + 5].Used, 0);
  EXPECT_EQ(gSurfaceSlotSize[ConfirmDialogFirstSlot - 1].Used, 0);
}

}  // namespace

namespace {

// Under the 3D effect the dialog opens as the Yes/No overlay of its type,
// with the overlay's fade unless EffectSkip is on, and its answer fades the
// overlay out; the hit map still gives the answers.
TEST_F(DialogTest, UnderThe3DEffectTheDialogIsTheOverlay) {
  for (int32_t effectSkip : {0, 1}) {
    SCOPED_TRACE(effectSkip);
    gSettingsBlock.effectSkip = effectSkip;
    StartShatterWithOverlayPictures(dir_, 1000);
    ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
    const ConfirmDialogState& d = gConfirmDialogState;
    EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
    // No surface frames are loaded and the dialog's own fade stays idle; the chip manager carries
    // the picture and the fade instead.
    EXPECT_EQ(d.frameCount, 0);
    EXPECT_EQ(d.fading, 0);
    EXPECT_EQ(d.redraw, 0);
    EXPECT_EQ(d.hitMap.width, kPanelW);
    for (int32_t slot = kYesNoFirstChipSlot; slot <= kFilterChipSlot; ++slot) EXPECT_NE(ChipInSlot(slot), nullptr) << slot;
    EXPECT_EQ(gChipManager->overlayDirection, 1);
    EXPECT_EQ(gChipManager->overlayFade.active, effectSkip ? 0 : 1);
    AnswerConfirmDialog();
    EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
    EXPECT_EQ(d.answered, 1);
    // The fade-out direction is checked only when the overlay really fades.
    if (!effectSkip) {
      EXPECT_EQ(gChipManager->overlayDirection, -1);
    }
    // Each round starts its own shatter with a new chip manager, so this one is freed first.
    FreeEngineChipManager();
  }
}

// A dialog that opens during the effect and cannot load its overlay is
// fatal, as every chip error is: the box, and the window closes.
TEST_F(DialogTest, AnOverlayThatCannotLoadClosesTheProgram) {
  StartShatterWithOverlayPictures(dir_, 1000);
  testing_support::MessageCapture capture;
  // The 3D archive holds only the quit question's overlay, so this type finds none, although its
  // ordinary pictures are in the install folder.
  EXPECT_EQ(OpenConfirmDialog(0, kConfirmReturnToTitle), 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
}

}  // namespace
