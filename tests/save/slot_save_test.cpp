/*
 * Tests how save files are named, written and looked up. A save is first written under its name
 * with .tmp added, so a write that fails or is cut off leaves the old file whole; two tests use a
 * child process to check this. The lookups for the newest save go by file time and then by the
 * tick at the start of the body, which is why tests set both. Quick saves use slots 101 to 105,
 * and autosaves count separately from 1 to 5.
 */
#include "save/slot_save.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/save_folder.h"
#include "core/byte_order.h"
#include "core/screen_mode_flags.h"
#include "save/save_finding.h"
#include "save/slot_save_file.h"
#include "scene/layer_records.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "sound/voices.h"
#include "text/message_state.h"
#include "test_support.h"

namespace {

class SlotSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
  }
  std::vector<uint8_t> Read(int32_t number, int32_t autosave = 0) {
    std::string text = testing_support::ReadFile(SlotSavePath(number, autosave));
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  // Sets a save's file time, whole seconds.
  void SetFileTime(int32_t number, int32_t autosave, time_t seconds) {
    // Both times get the same whole second, so a test can make two files equally old instead of
    // leaving that to the speed of the run.
    struct utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(SlotSavePath(number, autosave).c_str(), &times), 0);
  }
  // The order of these members matters: the directory must exist when the variable takes its path,
  // and destruction in reverse order releases the variable before the directory.
  testing_support::TempDir dir;
  testing_support::ScopedEnv data{"XDG_DATA_HOME", dir.path().c_str()};
  testing_support::ManualClock clock;
};

// Numbers out of range give an empty path. 106 is missing from that list because the test for the
// newest save puts a stray file there, although SaveGame refuses the number.
TEST_F(SlotSaveTest, FileNamesCarryTheSaveName) {
  EXPECT_EQ(SlotSavePath(7, 0), gSaveFolderPath.folder + "/save007." + gSaveFolderPath.saveName);
  EXPECT_EQ(SlotSavePath(105, 0), gSaveFolderPath.folder + "/save105." + gSaveFolderPath.saveName);
  EXPECT_EQ(SlotSavePath(3, 1), gSaveFolderPath.folder + "/asave3." + gSaveFolderPath.saveName);
  for (auto [number, autosave] : {std::pair{0, 0}, {107, 0}, {-1, 0}, {0, 1}, {6, 1}}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(SlotSavePath(number, autosave), "");
  }
}

TEST_F(SlotSaveTest, SaveWritesTheBodyOrTheThumbnailAndTheBody) {
  clock.Set(4321);
  std::strcpy(ChapterTitle, "chapter");
  ASSERT_EQ(SaveGame(3, 0), 1);
  std::vector<uint8_t> plain = Read(3);
  ASSERT_EQ(plain.size(), kSlotSaveBodySize);
  EXPECT_EQ(ByteReader(plain.data(), 4).ReadU32(), 4321u);
  EXPECT_EQ(SlotSaveCaption(plain.data(), plain.size()), "chapter");
  EXPECT_TRUE(std::filesystem::exists(gSaveFolderPath.folder + "/save000"));  // the global save first
  EXPECT_EQ(gSlotSaveState.anySaveExists, 1);
  EXPECT_EQ(gSlotSaveState.newestSave, 3);

  // A thumbnail buffer is what makes SaveGame put a chunk before the body. The buffer must outlast
  // the save, as it is compared with the file afterwards.
  gSlotSaveState.thumbnail = static_cast<uint8_t*>(std::malloc(kThumbnailPlaneBytes));
  for (size_t i = 0; i < kThumbnailPlaneBytes; ++i) gSlotSaveState.thumbnail[i] = static_cast<uint8_t>(i / 90);
  ASSERT_EQ(SaveGame(1, 1), 1);
  std::vector<uint8_t> withChunk = Read(1, 1);
  ASSERT_GT(withChunk.size(), kSlotSaveBodySize);
  std::vector<uint8_t> planes(kThumbnailPlaneBytes);
  ASSERT_TRUE(ReadSlotSaveThumbnail(withChunk.data(), withChunk.size(), planes.data()));
  EXPECT_EQ(std::memcmp(planes.data(), gSlotSaveState.thumbnail, kThumbnailPlaneBytes), 0);
  EXPECT_EQ(gSlotSaveState.quickSaveExists, 0);
}

// The track named by the playing voice, layer 2 track 4, is stopped in the file but stays active
// in memory. A save made during play must not halt the mouth on the screen.
TEST_F(SlotSaveTest, LipTracksOfPlayingVoicesAreSavedStoppedAndKeepRunning) {
  gVoicePlayStates[1].started = 1;
  gVoicePlayStates[1].lipActive = 1;
  gVoicePlayStates[1].lipLayer = 2;
  gVoicePlayStates[1].lipTrack = 4;
  layerAnimations[2].states[4].active = 1;
  layerAnimations[2].states[5].active = 1;  // not a lip track
  ASSERT_EQ(SaveGame(101, 0), 1);
  EXPECT_EQ(layerAnimations[2].states[4].active, 1);
  std::vector<uint8_t> image = Read(101);
  // Start of layer 2's tracks: 22521, two layers of 127168 bytes, the layer's own 336 and 122832
  // bytes of its animation, 400025 in all. A track takes 40 bytes with its active mark at 20, so
  // the mark of track 4 is at 400205. This counts from the start of the file, which is right for a
  // save without a chunk.
  size_t states = 22521 + 2 * (336 + 126832) + 336 + 122832;
  ByteReader r(image.data(), image.size());
  r.Seek(states + 4 * 40 + 20);
  EXPECT_EQ(r.ReadI32(), 0);
  r.Seek(states + 5 * 40 + 20);
  EXPECT_EQ(r.ReadI32(), 1);
}

// The existence mark is set by the save itself, but the indicator needs something on the screen:
// slot 101 without a message leaves it at 0, slot 102 over one sets it.
TEST_F(SlotSaveTest, QuickSaveSetsItsFlagsAndTheIndicatorOverAMessage) {
  ASSERT_EQ(SaveGame(101, 0), 1);
  EXPECT_EQ(gSlotSaveState.quickSaveExists, 1);
  EXPECT_EQ(gSlotSaveState.quickSaveIndicator, 0);
  EXPECT_EQ(gSlotSaveState.newestSave, -1);  // only manual saves refresh the mark
  gMessageState.messageActive = 1;
  ASSERT_EQ(SaveGame(102, 0), 1);
  EXPECT_EQ(gSlotSaveState.quickSaveIndicator, 1);
}

TEST_F(SlotSaveTest, QuickSaveSetsTheIndicatorOverAChoiceOnTheScreenOnly) {
  // A choice made earlier leaves its block set: it is not on the screen.
  gChoiceBlock.active = 1;
  ASSERT_EQ(SaveGame(101, 0), 1);
  EXPECT_EQ(gSlotSaveState.quickSaveIndicator, 0);
  gScreenModeFlags.ChoiceActive = 1;
  ASSERT_EQ(SaveGame(102, 0), 1);
  EXPECT_EQ(gSlotSaveState.quickSaveIndicator, 1);
}

TEST_F(SlotSaveTest, AFailedWriteKeepsTheOldSaveAndSaysSo) {
  std::strcpy(ChapterTitle, "old");
  ASSERT_EQ(SaveGame(5, 0), 1);
  // The temporary file's place is taken, so the new save cannot be written.
  std::filesystem::create_directory(SlotSavePath(5, 0) + ".tmp");
  std::strcpy(ChapterTitle, "new");
  testing_support::MessageCapture capture;
  EXPECT_EQ(SaveGame(5, 0), 0);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].text.find("save005"), std::string::npos);
  std::vector<uint8_t> image = Read(5);
  EXPECT_EQ(SlotSaveCaption(image.data(), image.size()), "old");
}

// 106 and autosave 6 are one past the last slots and 0 is before the first. The final check shows
// that the refused calls left no save behind.
TEST_F(SlotSaveTest, NumbersOutsideTheSlotsAreNotSaved) {
  for (auto [number, autosave] : {std::pair{0, 0}, {106, 0}, {6, 1}, {0, 1}}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(SaveGame(number, autosave), 0);
  }
  EXPECT_EQ(AnySaveExists(), 0);
}

TEST_F(SlotSaveTest, SaveKilledHalfWayLeavesTheOldSaveWhole) {
  std::strcpy(ChapterTitle, "old");
  ASSERT_EQ(SaveGame(9, 0), 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::strcpy(ChapterTitle, "new");
    // The endless loop keeps the child out of the parent's checks and out of the cleanup of the
    // directory they share. The kill ends it during one of many saves.
    for (;;) SaveGame(9, 0);
  }
  // Let the child get into its writes, then end it wherever it stands.
  std::string temp = SlotSavePath(9, 0) + ".tmp";
  // Waits about two seconds at most. If the temporary file is not seen, the test still goes on,
  // and its checks hold for a kill at another moment.
  for (int i = 0; i < 2000 && !std::filesystem::exists(temp); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGKILL);
  // The child must be gone before the file is read, or it could still replace it.
  waitpid(child, nullptr, 0);
  std::vector<uint8_t> image = Read(9);
  ASSERT_EQ(image.size(), kSlotSaveBodySize);
  std::string caption = SlotSaveCaption(image.data(), image.size());
  EXPECT_TRUE(caption == "old" || caption == "new") << caption;
}

// A disk that fills up in the middle of the save: a child process whose
// files may not grow past 1 MB, so that the body's write fails half-way.
TEST_F(SlotSaveTest, AWriteThatFailsHalfWayKeepsTheOldSave) {
  std::strcpy(ChapterTitle, "old");
  ASSERT_EQ(SaveGame(9, 0), 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Passing the size limit raises SIGXFSZ, which ends a process by default. With the signal
    // ignored the write returns an error that SaveGame can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::strcpy(ChapterTitle, "new");
    testing_support::MessageCapture capture;
    const int32_t saved = SaveGame(9, 0);
    // Captured messages stay in the child's memory, so the result travels as the exit status.
    // _exit skips destructors and exit handlers, which could remove the directory the parent still
    // needs.
    _exit(saved == 0 && capture.messages().size() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // refused and said so
  std::vector<uint8_t> image = Read(9);
  ASSERT_EQ(image.size(), kSlotSaveBodySize);
  EXPECT_EQ(SlotSaveCaption(image.data(), image.size()), "old");
  EXPECT_FALSE(std::filesystem::exists(SlotSavePath(9, 0) + ".tmp"));
}

// File time comes first: 102 at 2000 with tick 1 beats 101 at 1000 with tick 9. Within one second
// the greater tick wins, so ticks 5, 7 and 6 give 102. A later file numbered 106 is passed over,
// and no save at all gives -1.
TEST_F(SlotSaveTest, NewestSaveIsTheLatestFileThenTheGreaterTick) {
  struct Save {
    int32_t number;
    time_t seconds;
    uint32_t tick;
  };
  struct Row {
    const char* name;
    std::vector<Save> saves;
    int32_t quick;
    int32_t newest;
  } rows[] = {
      {"none", {}, 1, -1},
      {"later file", {{101, 1000, 9}, {102, 2000, 1}}, 1, 102},
      {"earlier file", {{101, 2000, 1}, {104, 1000, 9}}, 1, 101},
      {"same second, greater tick", {{101, 1000, 5}, {102, 1000, 7}, {103, 1000, 6}}, 1, 102},
      {"a stray 106 counts for nothing", {{101, 1000, 1}, {106, 3000, 1}}, 1, 101},
      {"manual and quick together", {{12, 3000, 1}, {103, 2000, 1}}, 0, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts each row with an empty folder, or files of the row before would take part.
    std::filesystem::remove_all(gSaveFolderPath.folder);
    CreateSaveFolder();
    for (const Save& save : row.saves) {
      clock.Set(save.tick);
      std::vector<uint8_t> body;
      // Builds the file directly because SaveGame refuses 106. The file time is set after the
      // write, which would otherwise stamp the current time.
      ASSERT_TRUE(BuildSlotSaveImage(nullptr, SlotSaveAside{save.tick, {}, 0, 0}, 0, &body));
      testing_support::WriteFile(SlotSavePath(save.number, 0), std::string(body.begin(), body.end()));
      SetFileTime(save.number, 0, save.seconds);
    }
    EXPECT_EQ(FindNewestSave(row.quick, 0), row.newest);
  }
}

// The next slot follows the newest quick save, and 105 is followed by 101. The files share one
// time, so the rising ticks decide which is newest.
TEST_F(SlotSaveTest, QuickSavesRotateOverTheirFiveSlots) {
  // Asking does not use the slot up: the first pass of the loop gets 101 again.
  EXPECT_EQ(ChooseNextQuickSaveSlot(), 101);
  EXPECT_EQ(FindNewestQuickSave(), -1);
  for (int32_t expected : {101, 102, 103, 104, 105, 101, 102}) {
    SCOPED_TRACE(expected);
    clock.Advance(10);  // same second, rising ticks
    int32_t slot = ChooseNextQuickSaveSlot();
    EXPECT_EQ(slot, expected);
    ASSERT_EQ(SaveGame(slot, 0), 1);
    SetFileTime(slot, 0, 5000);
    EXPECT_EQ(FindNewestQuickSave(), expected);
  }
}

// Autosave 2 counts for AnySaveExists but does not fill manual slot 2.
TEST_F(SlotSaveTest, AutosavePositionAndAnySave) {
  EXPECT_EQ(AnySaveExists(), 0);
  std::strcpy(gScriptState.name, "scene3");
  ASSERT_EQ(SaveGame(2, 1), 1);
  EXPECT_EQ(AnySaveExists(), 1);
  EXPECT_EQ(SaveSlotExists(2), 0);
  char name[17];
  // Starts at 99 so that the 0 read from the save can be told from a variable left untouched.
  uint32_t position = 99;
  ASSERT_EQ(ReadAutosavePosition(2, name, &position), 1);
  EXPECT_STREQ(name, "scene3");
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(ReadAutosavePosition(3, name, &position), 0);
  // A missing file returns 0 and also clears the tick, so a stale value does not stay behind.
  uint32_t tick = 1;
  EXPECT_EQ(ReadSaveTick(4, 0, &tick), 0);
  EXPECT_EQ(tick, 0u);
}

}  // namespace
