// The frame animations in a slot save: the block's layout, a game saved and
// loaded with its sets and running instances, a set that no longer loads,
// and the values a corrupt block is refused for.
#include "save/mat_anim_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/save_folder.h"
#include "core/byte_order.h"
#include "save/save_sync.h"
#include "save/slot_load.h"
#include "save/slot_save.h"
#include "save/slot_save_blocks.h"
#include "save/slot_save_file.h"
#include "scene/mat_animation.h"
#include "tests/scene/mat_fixture.h"
#include "tests/scene/scene_script_fixture.h"

namespace {

// The tests reach fields by byte offset. A set takes a 4-byte present flag and its name, 17 bytes
// together, so set 1 starts at 17, its name at 21, and the instances at 51.
constexpr size_t kInstancesAt = 3 * (4 + kMatSavedNameSize);  // after the three sets
// In bytes; instance 2 therefore starts at 51 + 2 * 60 = 171.
constexpr size_t kInstanceSize = 60;

class MatAnimSaveTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
    WriteImageArchive("bg.vip", {{"bg.vip", Picture(40, 30)}});
    mat_testing::SetFiles set;
    // Steps of 100, 100 and 200 ms make one pass of 400 ms.
    set.file = mat_testing::Steps({100, 100, 200});
    set.file.playCount = -1;
    mat_testing::WriteEffectArchive(dir_.path(), {{"spark", set}});
  }
  // Set 1 "spark", instance 2 at (-5, 9) 150 ms into its pass, instance 7
  // waiting for its delay.
  void RunTwoInstances() {
    ASSERT_EQ(LoadMatAnimSet(1, "spark"), 1);
    StartMatAnimation(2, 1, -5, 9, 0, 0);
    // 150 ms lies in the second step, 100 to 200, so the draw moves instance 2 to step 1. Instance
    // 7 is started after the draw and is still waiting when the state is saved.
    clock.Advance(150);
    DrawMatAnimations(nullptr, nullptr, nullptr);
    StartMatAnimation(7, 1, 0, 0, 800, 0);
  }
  // Writes the present state into a new block. The time passed to the sync is 0, yet the elapsed
  // time comes out as 150, so writing does not take it from that argument.
  static std::vector<uint8_t> Block() {
    std::vector<uint8_t> block(kMatAnimStateSize);
    SaveSync s(block.data(), block.size());
    SyncMatAnimState(s, 0);
    EXPECT_FALSE(s.Failed());
    return block;
  }
  static const MatAnimInstance& Instance(int32_t i) { return gMatAnimManager.instances[i]; }

  // Built from dir_ of the base class, which exists by then, so the variable is set before SetUp
  // creates the save folder.
  testing_support::ScopedEnv data{"XDG_DATA_HOME", dir_.path().c_str()};
  testing_support::ManualClock clock{50000};
};

TEST_F(MatAnimSaveTest, TheBlockHoldsTheSetNamesAndTheInstancesFieldByField) {
  RunTwoInstances();
  const std::vector<uint8_t> block = Block();
  ByteReader r(block.data(), block.size());
  EXPECT_EQ(r.ReadI32(), 0);  // set 0: none
  r.Seek(17);
  EXPECT_EQ(r.ReadI32(), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 21), "spark");
  // Reads instance 2 in the order its fields lie. The reader moves on with every read, so the
  // skips must match the sizes of the fields passed over.
  r.Seek(kInstancesAt + 2 * kInstanceSize);
  const int32_t head[] = {1, -1, 1, -5, 9, 0};  // set, loops left, active, x, y, waiting
  for (int32_t v : head) EXPECT_EQ(r.ReadI32(), v);
  EXPECT_EQ(r.ReadU32(), 0u);  // delay
  EXPECT_EQ(r.ReadI32(), 0);   // holding
  EXPECT_EQ(r.ReadI32(), 1);   // step
  r.Skip(8);                   // blend
  EXPECT_EQ(r.ReadU32(), 150u);  // elapsed
  r.Skip(8);
  EXPECT_EQ(r.ReadU32(), 400u);  // total
  EXPECT_EQ(FindMatAnimStateFault(block.data()), nullptr);
}

TEST_F(MatAnimSaveTest, AGameLoadedAgainPlaysItsAnimationsOnFromWhereTheyWere) {
  Start("s", {"BACKGROUND 0, 0, 0, 0, \"bg\"", "YIELD", "YIELD"});
  Step();
  RunTwoInstances();
  // A copy, since the load below writes into the same instance.
  const MatAnimInstance saved = Instance(2);
  ASSERT_EQ(SaveGame(4, 0), 1);

  // Changes the live state after the save, so that the values checked below come from the file.
  // The 10 seconds that pass must not count towards the animation.
  UnloadMatAnimSet(1);
  StartMatAnimation(2, 1, 0, 0, 0, 0);
  clock.Advance(10000);
  ASSERT_EQ(LoadGame(4, 0), 1);
  ASSERT_NE(LoadedMatAnimSet(1), nullptr);
  EXPECT_STREQ(LoadedMatAnimSet(1)->name, "spark");
  EXPECT_EQ(LoadedMatAnimSet(0), nullptr);
  const MatAnimInstance& in = Instance(2);
  EXPECT_EQ(in.active, 1);
  EXPECT_EQ(in.x, -5);
  EXPECT_EQ(in.y, 9);
  EXPECT_EQ(in.step, saved.step);
  EXPECT_EQ(in.blend, saved.blend);
  EXPECT_EQ(in.erasePending, 0);
  // The start time is worked out anew from the clock at loading: now less the 150 ms already
  // played. A stored clock value would be 10 seconds too old here.
  EXPECT_EQ(in.startTime, clock.Now() - 150);
  EXPECT_EQ(Instance(7).waiting, 1);
  EXPECT_EQ(Instance(7).delay, 800u);
  EXPECT_EQ(Instance(0).startTime, 0u);  // idle
  // 150 + 100 = 250 ms is past the first two steps, 200 ms together, so the draw reaches step 2.
  clock.Advance(100);
  DrawMatAnimations(nullptr, nullptr, nullptr);
  EXPECT_EQ(in.step, 2);
}

TEST_F(MatAnimSaveTest, ASetThatNoLongerLoadsStaysEmptyAndItsInstancesStop) {
  RunTwoInstances();
  const std::vector<uint8_t> block = Block();
  mat_testing::WriteEffectArchive(dir_.path(), {});
  SaveSync s(block.data(), block.size());
  SyncMatAnimState(s, clock.Now());
  // The sync has restored names and instances; this call then loads the sets by name, finds no
  // spark and stops the instances that use it.
  ReloadMatAnimSets();
  EXPECT_EQ(LoadedMatAnimSet(1), nullptr);
  EXPECT_EQ(gMatAnimManager.sets[1], nullptr);
  EXPECT_EQ(Instance(2).active, 0);
  EXPECT_EQ(Instance(7).active, 0);
  EXPECT_EQ(DrawMatAnimations(nullptr, nullptr, nullptr), 0);
}

TEST_F(MatAnimSaveTest, CorruptValuesAreRefused) {
  RunTwoInstances();
  const std::vector<uint8_t> good = Block();
  const size_t i2 = kInstancesAt + 2 * kInstanceSize;
  // Three sets make 0 to 2 the valid set numbers, and a position must fit a signed 16-bit value:
  // 40000 is above 32767 and -40000 below -32768.
  struct Row {
    const char* what;
    size_t at;
    int32_t value;
  } rows[] = {
      {"present flag 2", 0, 2},
      {"a present set without a name", 0, 1},
      {"set 3", i2, 3},
      {"set -1", i2, -1},
      {"active 2", i2 + 8, 2},
      {"x past 16 bits", i2 + 12, 40000},
      {"y past 16 bits", i2 + 16, -40000},
      {"waiting -1", i2 + 20, -1},
      {"holding 5", i2 + 28, 5},
      {"step 100", i2 + 32, 100},
      {"step -1", i2 + 32, -1},
      {"fading out 3", i2 + 48, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new copy for each row keeps the faults apart, so a refusal is due to this one value.
    std::vector<uint8_t> bad = good;
    ByteWriter w(bad.data(), bad.size());
    w.Seek(row.at);
    w.WriteI32(row.value);
    EXPECT_NE(FindMatAnimStateFault(bad.data()), nullptr);
  }
  // NaN has a row of its own because it compares false with everything: a plain test for below 0
  // or above 1 would let it pass.
  const struct {
    const char* what;
    double blend;
  } blends[] = {{"blend 1.5", 1.5}, {"blend -0.1", -0.1}, {"blend NaN", std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& row : blends) {
    SCOPED_TRACE(row.what);
    std::vector<uint8_t> bad = good;
    uint64_t bits = 0;
    // The double is written as its bits in two 32-bit halves, the low half first.
    std::memcpy(&bits, &row.blend, sizeof bits);
    ByteWriter w(bad.data(), bad.size());
    w.Seek(i2 + 36);
    w.WriteU32(static_cast<uint32_t>(bits));
    w.WriteU32(static_cast<uint32_t>(bits >> 32));
    EXPECT_NE(FindMatAnimStateFault(bad.data()), nullptr);
  }
  // Fills the whole name field of set 1, which leaves no byte for the terminator.
  std::vector<uint8_t> unterminated = good;
  std::memset(unterminated.data() + 21, 'a', kMatSavedNameSize);
  EXPECT_NE(FindMatAnimStateFault(unterminated.data()), nullptr);
}

TEST_F(MatAnimSaveTest, ALoadOfACorruptBlockIsRefusedAndTheGameGoesOn) {
  Start("s", {"BACKGROUND 0, 0, 0, 0, \"bg\"", "YIELD", "YIELD"});
  Step();
  RunTwoInstances();
  ASSERT_EQ(SaveGame(4, 0), 1);
  std::string file = testing_support::ReadFile(SlotSavePath(4, 0));
  // Counts back from the end of the file, where the body lies, so whatever stands before the body
  // does not matter.
  const size_t at = file.size() - kSlotSaveBodySize + kSavedMatAnimOffset + kInstancesAt + 2 * kInstanceSize;
  file[at] = 9;  // instance 2 of set 9
  testing_support::WriteFile(SlotSavePath(4, 0), file);
  // Makes the running game differ from the file, where instance 7 is still active. A load that
  // applied the block before refusing it would start 7 again.
  StopMatAnimation(7, 0, 0);
  testing_support::MessageCapture capture;
  EXPECT_EQ(LoadGame(4, 0), 0);
  EXPECT_EQ(capture.messages().size(), 1u);
  // The running animations are as they were.
  EXPECT_NE(LoadedMatAnimSet(1), nullptr);
  EXPECT_EQ(Instance(2).active, 1);
  EXPECT_EQ(Instance(7).active, 0);
}

}  // namespace
