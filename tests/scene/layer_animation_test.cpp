// Cell animations of the layers: ".anm" files as they come, loading and
// releasing their pictures, and the per-tick stepping of their tracks.
#include "scene/layer_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "render/surface_slots.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/image_writer.h"

namespace {

// One cell as it lies in the file, 12 bytes in this order. An image of -1 ends the track, and
// percent is the share of the duration spent fading in from the cell before.
struct Frame {
  int32_t image;
  uint32_t durationMs;
  int32_t percent;
};

// The bytes of an ".anm" file: `name` in its 13 bytes, then track 0 with
// `frames` (ended by -1 when fewer than 100), the other tracks empty.
std::vector<uint8_t> AnmFile(const std::string& name, int32_t loop, const std::vector<Frame>& frames) {
  // The buffer starts as zeros and has the full file size, so whatever is not written below,
  // including the rest of a short name, reads as zero.
  std::vector<uint8_t> bytes(kAnimationFileSize);
  ByteWriter w(bytes.data(), bytes.size());
  // A name of 13 characters or more fills the field and leaves no terminator, which is how the
  // test of unterminated names gets its input.
  w.WriteBytes(name.data(), name.size() < kAnimationNameSize ? name.size() : kAnimationNameSize);
  // Goes to the end of the name field however short the name was, so that the loop value lands at
  // its fixed offset.
  w.Seek(kAnimationNameSize);
  w.WriteI32(loop);
  for (size_t i = 0; i < kAnimationFrameCount; ++i) {
    // Slots past the given frames get -1, so the first of them ends the track; a full set of 100
    // leaves no end mark at all.
    const Frame f = i < frames.size() ? frames[i] : Frame{-1, 0, 0};
    w.WriteI32(f.image);
    w.WriteU32(f.durationMs);
    w.WriteI32(f.percent);
  }
  return bytes;
}

// Track 0 of `layer` read from `frames` and started now.
void StartTrack(int32_t layer, int32_t loop, const std::vector<Frame>& frames, uint32_t now) {
  // The track goes through the real reader rather than being filled in directly, so its frame
  // count is derived as it would be from a file.
  std::vector<uint8_t> file = AnmFile("anim", loop, frames);
  ASSERT_EQ(ReadLayerAnimationFile(file.data(), file.size(), &layerAnimations[layer]), 1);
  AnimationTrackState& s = layerAnimations[layer].states[0];
  s.active = 1;
  s.awaited = 1;
  s.startTime = now;
  // The stepping passes over hidden layers, so without this the track would never advance.
  layers[layer].visible = 1;
}

TEST(LayerAnimationFile, CorruptFilesAreReadAsStated) {
  struct Row {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;
    const char* name;
    int32_t frameCount;  // of track 0
    int32_t image1;      // track 0, frame 1
  };
  std::vector<uint8_t> full = AnmFile("abc", 1, {{1, 100, 0}, {2, 100, 0}});
  std::vector<uint8_t> unterminated = AnmFile("ABCDEFGHIJKLMNOP", 0, {{3, 10, 0}});
  // Keeps the name, the loop value, the whole of frame 0 and 2 of the 4 bytes of frame 1's image
  // number.
  std::vector<uint8_t> cut(full.begin(), full.begin() + kAnimationNameSize + 4 + 12 + 2);
  std::vector<uint8_t> tooLong = full;
  tooLong.push_back(0);
  std::vector<uint8_t> noEnd = AnmFile("x", 0, std::vector<Frame>(100, Frame{1, 10, 0}));
  // Short input is accepted and what is lacking reads as zero; as zero is not -1, no end is found
  // and the count becomes 100. A name is held to 12 characters and a terminator. Input longer than
  // the format is refused before the target is touched, so the values set beforehand survive.
  const Row rows[] = {
      {"whole file", full, 1, "abc", 2, 2},
      {"empty file reads as zeros", {}, 1, "", 100, 0},
      {"name without terminator", unterminated, 1, "ABCDEFGHIJKL", 1, -1},
      {"cut inside frame 1", cut, 1, "abc", 100, 0},
      {"no -1 in 100 frames", noEnd, 1, "x", 100, 1},
      {"one byte too many", tooLong, 0, "kept", 7, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LayerAnimation a{};
    // Each field gets a value that no accepted row expects, which tells a field that was read from
    // one that was left alone.
    std::snprintf(a.name, sizeof a.name, "kept");
    a.states[0].frameCount = 7;
    a.tracks[0].image[1] = 5;
    a.x = 9;
    EXPECT_EQ(ReadLayerAnimationFile(row.bytes.data(), row.bytes.size(), &a), row.result);
    EXPECT_STREQ(a.name, row.name);
    EXPECT_EQ(a.states[0].frameCount, row.frameCount);
    EXPECT_EQ(a.tracks[0].image[1], row.image1);
    EXPECT_EQ(a.x, 9);  // only the name and the tracks are read
  }
}

TEST(LayerAnimationFile, FirstImageEndingTheTrackGivesNoFrames) {
  std::vector<uint8_t> file = AnmFile("a", 0, {});
  LayerAnimation a{};
  ASSERT_EQ(ReadLayerAnimationFile(file.data(), file.size(), &a), 1);
  EXPECT_EQ(a.states[0].frameCount, 0);
}

// The four frames last 400 ms, so after 5000 ms all are overdue. Still each step moves on by one
// cell and reports bit 2, for layer 2, so no cell is jumped over: 1, 2, 3, then the end.
TEST(LayerAnimationStep, LateTrackCatchesUpOneFramePerTick) {
  testing_support::ManualClock clock(1000);
  StartTrack(2, 0, {{1, 100, 0}, {2, 100, 0}, {3, 100, 0}, {4, 100, 0}}, clock.Now());
  const AnimationTrackState& s = layerAnimations[2].states[0];
  clock.Advance(5000);
  for (int32_t expected = 1; expected <= 3; ++expected) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(StepLayerAnimations(0), 1 << 2);
    EXPECT_EQ(s.currentFrame, expected);
    EXPECT_EQ(s.active, 1);
  }
  EXPECT_TRUE(IsAnyLayerAnimationActive());
  EXPECT_EQ(StepLayerAnimations(0), 1 << 2);  // past the last frame: a once-only track ends
  EXPECT_EQ(s.finished, 1);
  EXPECT_EQ(s.active, 0);
  EXPECT_FALSE(IsAnyLayerAnimationActive());
  // A finished track reports no change, so its layer is not redrawn for it.
  EXPECT_EQ(StepLayerAnimations(0), 0);
}

TEST(LayerAnimationStep, LoopingTrackRestartsAndStopsAtItsNextWrapWhenAsked) {
  testing_support::ManualClock clock(1000);
  StartTrack(1, 1, {{1, 100, 0}}, clock.Now());
  AnimationTrackState& s = layerAnimations[1].states[0];
  // The single frame lasts 100 ms, so 150 ms is past the wrap. The new round starts at the current
  // time, not at 1100, and the 50 ms of delay are dropped.
  clock.Advance(150);
  EXPECT_EQ(StepLayerAnimations(1), 1 << 1);
  EXPECT_EQ(s.restarted, 1);
  EXPECT_EQ(s.startTime, clock.Now());
  EXPECT_EQ(s.active, 1);
  // A stop request does not cut the round short; the track ends at the wrap it would otherwise
  // have restarted from.
  s.stopRequest = 1;
  clock.Advance(150);
  EXPECT_EQ(StepLayerAnimations(1), 1 << 1);
  EXPECT_EQ(s.finished, 1);
}

TEST(LayerAnimationStep, CrossFadeRunsOverItsShareOfTheFrame) {
  testing_support::ManualClock clock(1000);
  // Frame 1 begins at 100 ms and fades over 50 percent of its 200 ms. At 150 ms the blend is 50 /
  // 100 = 0.5, at 200 ms it reaches 1, and it stays there until the frame ends at 300 ms.
  StartTrack(0, 0, {{1, 100, 0}, {2, 200, 50}, {3, 100, 0}}, clock.Now());
  // The track already stands on frame 1, so a change reported by the steps below comes from the
  // fade and not from a new cell.
  layerAnimations[0].states[0].currentFrame = 1;
  struct Row {
    uint32_t at;
    double blend;
  } rows[] = {{150, 0.5}, {200, 1.0}, {250, 1.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    // A value outside 0 to 1 would show if the call left the blend unwritten.
    double blend = -1;
    EXPECT_EQ(FindAnimationFrame(0, 0, row.at, &blend), 1);
    EXPECT_DOUBLE_EQ(blend, row.blend);
  }
  // The background reports a change every tick while its cell fades in.
  clock.Advance(150);
  EXPECT_EQ(StepLayerAnimations(0), 1);
  EXPECT_EQ(StepLayerAnimations(0), 1);
  // Now 210 ms in: the fade is complete and the frame has time left, so there is nothing to
  // redraw.
  clock.Advance(60);
  EXPECT_EQ(StepLayerAnimations(0), 0);
}

TEST(LayerAnimationStep, HiddenLayersStandStillAndAForcedRedrawReportsSeven) {
  testing_support::ManualClock clock(1000);
  StartTrack(4, 0, {{1, 100, 0}, {2, 100, 0}}, clock.Now());
  layers[4].visible = 0;
  // Well past the first frame's 100 ms, yet the hidden layer keeps its frame.
  clock.Advance(150);
  EXPECT_EQ(StepLayerAnimations(0), 0);
  EXPECT_EQ(layerAnimations[4].states[0].currentFrame, 0);
  // The request is made on layer 3 but reports bits 0 to 2, to which layer 4, visible again, adds
  // its own bit: 7 | 16 = 23. The request is used up by that one step.
  layerAnimations[3].forceRedraw = 1;
  layers[4].visible = 1;
  EXPECT_EQ(StepLayerAnimations(0), 7 | 1 << 4);
  EXPECT_EQ(layerAnimations[3].forceRedraw, 0);
}

// With no cell to wait for, a track is past its end at every step: a looping one restarts at the
// current time each tick, and one that plays once finishes at the first step.
TEST(LayerAnimationStep, TrackWithoutFramesEndsOrRestartsEveryTick) {
  testing_support::ManualClock clock(1000);
  StartTrack(5, 1, {}, clock.Now());
  for (int tick = 0; tick < 2; ++tick) {
    clock.Advance(15);
    EXPECT_EQ(StepLayerAnimations(0), 1 << 5);
    EXPECT_EQ(layerAnimations[5].states[0].startTime, clock.Now());
  }
  layerAnimations[5].tracks[0].loop = 0;
  EXPECT_EQ(StepLayerAnimations(0), 1 << 5);
  EXPECT_EQ(layerAnimations[5].states[0].finished, 1);
}

// Pictures of an animation in the slots of its layer.
class LayerAnimationPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pictures come from archives in the install folder.
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 1;
    render_test::SetUpDevice(32);
  }
  void TearDown() override { render_test::TearDownDevice(); }

  static ImageWriterFrame Solid(uint32_t w, uint32_t h) {
    ImageWriterFrame f;
    f.width = w;
    f.height = h;
    // Three bytes for each pixel; the cast comes first so that the product is computed in size_t
    // rather than in 32 bits.
    f.planes.assign(static_cast<size_t>(w) * h * 3, 0x80);
    return f;
  }
  void WritePictures(const std::string& archive, const std::string& member, uint32_t count) {
    std::vector<ImageWriterFrame> frames;
    // Picture i is 4 + 2i wide, so the width found in a slot tells which picture landed there.
    for (uint32_t i = 0; i < count; ++i) frames.push_back(Solid(4 + 2 * i, 2));
    std::string bytes, error;
    ASSERT_TRUE(BuildImageContainer(ImageContainerKind::kColour24, frames, &bytes, &error)) << error;
    archive_testing::WriteArchive(dir_.File(archive), {{member, bytes}});
  }
  void WriteAnm(const std::string& file, const std::vector<uint8_t>& bytes) {
    // Built from iterators, because the bytes contain zeros at which a C string would end.
    testing_support::WriteFile(dir_.File(file), std::string(bytes.begin(), bytes.end()));
  }

  testing_support::TempDir dir_;
  // Must stay declared after dir_: members are initialised in order of declaration and this one
  // needs the path, and it is destroyed first, before the directory object.
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

TEST_F(LayerAnimationPictures, LoadFillsTheLayersSlotsAndUnloadReleasesThem) {
  WritePictures("Chip_w.arc", "walk.vip", 3);
  WriteAnm("walk.anm", AnmFile("walk", 1, {{1, 100, 0}, {2, 100, 0}}));
  // The pictures are found through the name inside the file, here also walk, and not through the
  // name of the ".anm" file.
  ASSERT_EQ(LoadLayerAnimationFile("walk.anm", "", 2), 1);
  const int32_t base = LayerBaseSlot(2);
  for (int32_t e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    int32_t w = 0, h = 0;
    ASSERT_EQ(GetSurfaceSize(base + e, &w, &h), 1);
    EXPECT_EQ(w, 4 + 2 * e);
    EXPECT_EQ(layerAnimations[2].images[e].width, static_cast<uint32_t>(4 + 2 * e));
  }
  // Cell n lies at base + n, and picture 0 at the base itself. With three pictures the last usable
  // cell is therefore 2.
  EXPECT_EQ(AnimationCellSlot(2, 2), base + 2);
  EXPECT_EQ(AnimationCellSlot(2, 3), -1);  // beyond the file's pictures
  EXPECT_EQ(AnimationCellSlot(2, 0), -1);  // no cell
  EXPECT_EQ(AnimationCellSlot(7, 1), -1);

  // The second argument decides about the name: 1 releases the pictures but keeps it, 0 clears it
  // as well.
  UnloadLayerAnimation(2, 1);
  EXPECT_EQ(SlotSurface(base), nullptr);
  EXPECT_EQ(gSurfaceSlotSize[base + 2].Width, 0);
  EXPECT_STREQ(layerAnimations[2].name, "walk");
  UnloadLayerAnimation(2, 0);
  EXPECT_STREQ(layerAnimations[2].name, "");
}

TEST_F(LayerAnimationPictures, RefusedFilesAndLayersLoadNothing) {
  WritePictures("CHIP.ARC", "bg.vip", 1);
  std::vector<uint8_t> tooLong = AnmFile("bg", 0, {});
  tooLong.push_back(0);
  WriteAnm("long.anm", tooLong);
  std::vector<uint8_t> good = AnmFile("bg", 0, {});
  archive_testing::WriteArchive(dir_.File("anm.arc"), {{"bg.anm", std::string(good.begin(), good.end())},
                                                       {"long.anm", std::string(tooLong.begin(), tooLong.end())}});
  // The overlong file is tried both loose and from an archive, and a good one with layers on both
  // sides of the valid range. The slot check after them shows that no refusal left a picture
  // behind.
  EXPECT_EQ(LoadLayerAnimationFile("long.anm", nullptr, 0), 0);
  EXPECT_EQ(LoadLayerAnimationFile("long.anm", "anm.arc", 0), 0);
  EXPECT_EQ(LoadLayerAnimationFile("missing.anm", nullptr, 0), 0);
  EXPECT_EQ(LoadLayerAnimationFile("bg.anm", "anm.arc", 7), 0);
  EXPECT_EQ(LoadLayerAnimationFile("bg.anm", "anm.arc", -1), 0);
  EXPECT_EQ(SlotSurface(LayerBaseSlot(0)), nullptr);
  // The same file loads for a valid layer, so the two refusals before it were due to the layer
  // number. A track without frames does not keep the pictures from loading.
  EXPECT_EQ(LoadLayerAnimationFile("bg.anm", "anm.arc", 0), 1);
  EXPECT_NE(SlotSurface(LayerBaseSlot(0)), nullptr);
}

}  // namespace
