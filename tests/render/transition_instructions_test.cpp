/*
 * Runs short scripts through the interpreter and checks what the transition and rule mask
 * instructions leave in the global state. Each test prepares that state, starts a script, advances
 * it with one Step and then reads the records that the renderer works from. The mask tests also
 * write a small archive to disk, so loading goes the whole way from the script's name to the
 * decoded bytes.
 */
#include <gtest/gtest.h>

#include "../script/script_fixture.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "render/render_entry_points.h"
#include "render/transition_state.h"
#include "scene/layer_records.h"
#include "text/message_window.h"
#include "tests/resources/archive_fixture.h"
#include "tools/lib/image_writer.h"
#include "script/script_state.h"
#include "text/message_state.h"

namespace {

using TransitionInstructions = ScriptTest;

// An 8-bit mask container of one frame whose byte at (x, y) is (x + y) & 255.
std::string MaskFile(uint32_t w, uint32_t h) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.planes.resize(static_cast<size_t>(w) * h);
  // The cast keeps the low byte of the sum, which gives neighbouring columns and rows different
  // values and exposes a wrong row pitch.
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) f.planes[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(x + y);
  std::string out, error;
  // A function that returns a value can't use ASSERT, which returns without one. A failure is
  // recorded here and the string is still handed back.
  EXPECT_TRUE(BuildImageContainer(ImageContainerKind::kIndexed8, {f}, &out, &error)) << error;
  return out;
}

TEST_F(TransitionInstructions, TransitionStartsWithItsDurationAndCutOff) {
  struct Row {
    const char* name;
    const char* line;
    int32_t skipMode, skippable;
    int32_t wantType;
  };
  // A type of 0 is expected when messages are being skipped in a script not marked skippable, or
  // when the duration is 0. Marking the script skippable keeps the given type even while skipping,
  // and a negative type passes through with its sign.
  const Row rows[] = {
      {"as given", "TRANSITION 25, 500, 40", 0, 0, 25},
      {"a signed type", "TRANSITION -3, 500, 40", 0, 0, -3},
      {"skipping in an ordinary script", "TRANSITION 25, 500, 40", 1, 0, 0},
      {"skipping in the skippable script", "TRANSITION 25, 500, 40", 1, 1, 25},
      {"duration 0", "TRANSITION 25, 0, 40", 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The state is global, so each row resets it first; otherwise a type or flag from the row
    // before could satisfy the checks.
    ResetAll();
    Start("s", {r.line, "YIELD"});
    gMessageState.skipMode = r.skipMode;
    ScriptSkippable = r.skippable;
    Step();
    // The transition is marked active even when its type became 0, so that case still goes through
    // the transition state instead of being dropped.
    EXPECT_EQ(gScreenModeFlags.TransitionActive, 1);
    EXPECT_EQ(gTransitionState.type, r.wantType);
    EXPECT_EQ(gTransitionState.cutOffTime, 40u);
    EXPECT_EQ(gTransitionState.holdLayers, 1);
    EXPECT_EQ(gTransitionState.step, 0);
  }
  // This reads what the last table row left behind, the one with duration 0, so that row has to
  // stay last.
  EXPECT_EQ(gTransitionState.duration, 0u);
}

TEST_F(TransitionInstructions, TransitionStartsTheStagedLayerChanges) {
  // Every layer is marked, not just one, so the loop after the step shows that the staged changes
  // are taken over for the full range of layers.
  for (LayerRecord& layer : layers) layer.pending = 1;
  layerAnimations[3].forceRedraw = 1;
  gRenderEntryPoints.isChipModeOn = [] { return 1; };
  // The variable and both window fields are set to 1 beforehand, because the checks expect 0 and
  // would otherwise prove nothing.
  SetVariable(kVarKeepWindowShown, 1);
  gMessageWindowAnimation.shown = 1;
  gMessageWindowAnimation.animating = 1;
  Start("s", {"TRANSITION 25, 500, 0", "YIELD"});
  Step();
  for (int32_t i = 0; i < kLayerCount; ++i) EXPECT_EQ(layers[i].pending, 0) << "layer " << i;
  EXPECT_EQ(layerAnimations[3].forceRedraw, 0);  // the animations were stepped
  EXPECT_EQ(GetVariable(kVarKeepWindowShown), 0);
  EXPECT_EQ(gMessageWindowAnimation.shown, 0);
  EXPECT_EQ(gMessageWindowAnimation.animating, 0);
}

TEST_F(TransitionInstructions, RuleMaskLoadsFromTheImageArchive) {
  archive_testing::WriteArchive(dir_.File("CHIP.ARC"), {{"wipe.msk", MaskFile(1280, 720)},
                                                        {"small.msk", MaskFile(64, 36)}});
  // The archive has only just been written, so a folder listing kept from before would not contain
  // it.
  ClearFolderListingCache();
  gSettingsBlock.installType = 1;
  Start("s", {"RULE-MASK \"wipe\"", "YIELD"});
  Step();
  const ScriptRuleMask& r = gScriptRuleMask;
  ASSERT_NE(r.mask.data, nullptr);
  EXPECT_STREQ(r.name, "wipe");
  EXPECT_EQ(r.mask.width, 1280);
  EXPECT_EQ(r.mask.height, 720);
  // The lookup hands out the loaded buffer itself, not a copy, so the pointer is good only until
  // the mask is replaced or freed.
  EXPECT_EQ(RuleMask(0), r.mask.data);
  struct Pixel {
    int32_t x, y;
  };
  // The expected bytes are 0, 300 & 255 = 44 and 1998 & 255 = 206, so the first, an inner and the
  // last pixel are covered, two of them past the wrap at 256.
  for (const Pixel p : {Pixel{0, 0}, Pixel{200, 100}, Pixel{1279, 719}}) {
    SCOPED_TRACE(p.x);
    EXPECT_EQ(r.mask.data[static_cast<size_t>(p.y) * 1280 + p.x], static_cast<uint8_t>(p.x + p.y));
  }

  // A missing mask or one of another size is fatal and leaves none loaded.
  for (const char* name : {"absent", "small"}) {
    SCOPED_TRACE(name);
    testing_support::MessageCapture capture;
    // A good mask is loaded first in the same script, so an empty record afterwards shows that the
    // failed load also dropped the earlier mask. The script gives the name without its extension,
    // while the message must contain it with ".msk".
    Start("s", {"RULE-MASK \"wipe\"", std::string("RULE-MASK \"") + name + "\"", "YIELD"});
    Step();
    EXPECT_EQ(gScriptRuleMask.mask.data, nullptr);
    EXPECT_EQ(gScriptRuleMask.name[0], '\0');
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_NE(capture.messages()[0].text.find(std::string(name) + ".msk"), std::string::npos);
    // The close state is put back so that the second name doesn't start from what the first fatal
    // error left.
    WindowCloseState = {};
  }
}

TEST_F(TransitionInstructions, RuleMaskFreeClearsTheRecord) {
  // The record is filled by hand, without an archive, since only the clearing of both the buffer
  // and the name matters here.
  ASSERT_TRUE(AllocateAlignedBuffer(&gScriptRuleMask.mask, 16, true));
  gScriptRuleMask.name[0] = 'a';
  Start("s", {"RULE-MASK-FREE", "YIELD"});
  Step();
  EXPECT_EQ(gScriptRuleMask.mask.data, nullptr);
  EXPECT_EQ(gScriptRuleMask.name[0], '\0');
}

}  // namespace
