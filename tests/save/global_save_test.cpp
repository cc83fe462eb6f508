/*
 * Writes and reads the global save in a temporary folder and checks its byte layout, its handling
 * of bad files and the map of read messages. ReadGlobalSave returns 1 when a file was applied and
 * 0 otherwise, and its outcome is remembered: after finding something it could neither use nor
 * move aside, WriteGlobalSave refuses to write. WriteGlobalSave returns 1 for a written file, 0
 * for a refusal and -1 for a failed attempt.
 */
#include "save/global_save.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <vector>

#include "app/save_folder.h"
#include "core/variable_table.h"
#include "platform/files.h"
#include "text/keyword_states.h"
#include "script/read_message_map.h"
#include "test_support.h"

namespace {

// The members redirect the data folder before SetUp runs. Variables, read map and keyword states
// are globals that SetUp does not clear, so tests set or clear what they check.
class GlobalSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
    // A read in the fresh folder finds no file and forgets a file kept by
    // an earlier test.
    ASSERT_EQ(ReadGlobalSave(), 0);
  }
  testing_support::TempDir dir;
  testing_support::ScopedEnv data{"XDG_DATA_HOME", dir.path().c_str()};
};

// Returns 0 for a missing file as well as for an empty one; the tests use it to see that a name is
// free.
size_t FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

TEST_F(GlobalSaveTest, SaveFolderIsTheTitleInsideTheMaker) {
  EXPECT_EQ(gSaveFolderPath.folder, dir.path() + "/Tandrell/ブレヴァロン～体験版");
  EXPECT_EQ(gSaveFolderPath.saveName, "ブレヴァロン～体験版Save-Tandrell");
  EXPECT_EQ(GlobalSavePath(), gSaveFolderPath.folder + "/save000");
}

TEST_F(GlobalSaveTest, RoundTripOfEveryBlockAtItsOffset) {
  SetVariable(1000, -2);
  SetVariable(2999, 0x1234);
  SetVariable(999, 77);  // a game variable: not in the global file
  gReadMapScene = 2;
  MarkMessageRead(8, 0);
  MarkMessageRead(9, 1);
  KeywordStates[256] = 3;
  ASSERT_EQ(WriteGlobalSave(), 1);

  std::string image = testing_support::ReadFile(GlobalSavePath());
  ASSERT_EQ(image.size(), kGlobalSaveSize);
  // -2 is 0xFFFE in 16 bits, low byte first. Variables take 2 bytes each from offset 4, so number
  // 2999 lies at 4 + 1999 * 2 = 4002.
  EXPECT_EQ(static_cast<uint8_t>(image[4]), 0xFE);  // variable 1000, little-endian
  EXPECT_EQ(static_cast<uint8_t>(image[5]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(image[4002]), 0x34);  // variable 2999
  // Each scene has 1000 bytes of bits: scene 2 starts at 2000, and numbers 8 and 9 are bits 0 and
  // 1 of its byte 1, giving 3.
  EXPECT_EQ(static_cast<uint8_t>(image[4004 + 2001]), 0x03);  // scene 2, numbers 8 and 9
  EXPECT_EQ(static_cast<uint8_t>(image[1004004 + 2 * 4]), 1);  // one message read in scene 2
  EXPECT_EQ(static_cast<uint8_t>(image[1008004 + 2 * 4]), 1);  // one choice option read
  EXPECT_EQ(static_cast<uint8_t>(image[1012004 + 256]), 3);

  // Wipes the state in memory, so what is checked after the read comes from the file. Variable 999
  // stays 0 because the file does not hold it.
  ClearAllVariables();
  ClearReadMessageMap();
  KeywordStates[256] = 0;
  ASSERT_EQ(ReadGlobalSave(), 1);
  EXPECT_EQ(GetVariable(1000), -2);
  EXPECT_EQ(GetVariable(2999), 0x1234);
  EXPECT_EQ(GetVariable(999), 0);
  EXPECT_EQ(IsMessageRead(8, 1), 1);
  EXPECT_EQ(gReadMessageMap.messageCounters[2], 1);
  EXPECT_EQ(KeywordStates[256], 3);
}

TEST_F(GlobalSaveTest, MissingFileChangesNothing) {
  SetVariable(1500, 9);
  EXPECT_EQ(ReadGlobalSave(), 0);
  EXPECT_EQ(GetVariable(1500), 9);
}

TEST_F(GlobalSaveTest, FileOfTheWrongSizeIsMovedAsideAndNotApplied) {
  // Each bad file takes the next free name; the earlier ones are kept.
  const char* names[] = {".bad", ".bad2", ".bad3"};
  // One byte too few and one too many are refused like a stub of 10 bytes: the size must match
  // exactly.
  size_t sizes[] = {10, kGlobalSaveSize - 1, kGlobalSaveSize + 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(sizes[i]);
    testing_support::WriteFile(GlobalSavePath(), std::string(sizes[i], '\x7F'));
    // Made anew in each round, so the count of one message applies to this file alone.
    testing_support::MessageCapture capture;
    SetVariable(1000, 5);
    EXPECT_EQ(ReadGlobalSave(), 0);
    EXPECT_EQ(GetVariable(1000), 5) << "nothing of a bad file is applied";
    for (int k = 0; k <= i; ++k) EXPECT_EQ(FileSize(GlobalSavePath() + names[k]), sizes[k]);
    EXPECT_EQ(FileSize(GlobalSavePath()), 0u);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_NE(capture.messages()[0].text.find(std::string("save000") + names[i]), std::string::npos);
    EXPECT_EQ(WriteGlobalSave(), 1) << "a file moved aside leaves the name free";
    // Frees the name again, so the next round starts with nothing but its own bad file there.
    ASSERT_EQ(unlink(GlobalSavePath().c_str()), 0);
  }
}

TEST_F(GlobalSaveTest, BadFileThatCannotBeMovedIsNeverOverwritten) {
  std::string bad(10, '\x7F');
  testing_support::WriteFile(GlobalSavePath(), bad);
  platform::gFailFileMoves = true;
  testing_support::MessageCapture capture;
  EXPECT_EQ(ReadGlobalSave(), 0);
  // The switch is global and has to be turned off again, or file moves in later tests would fail
  // too.
  platform::gFailFileMoves = false;
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].text.find("save000.bad"), std::string::npos);
  // 0 and not -1: the write is refused because of the earlier read, so the only copy of the
  // player's data stays as it is.
  EXPECT_EQ(WriteGlobalSave(), 0);
  EXPECT_EQ(testing_support::ReadFile(GlobalSavePath()), bad);
}

TEST_F(GlobalSaveTest, SaveThatExistsButCannotBeReadIsNeverOverwritten) {
  struct Case {
    const char* name;
    int (*make)(const char* path);
  } cases[] = {
      {"a folder in its place", [](const char* p) { return mkdir(p, 0700); }},
      {"a named pipe in its place", [](const char* p) { return mkfifo(p, 0600); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.make(GlobalSavePath().c_str()), 0);
    testing_support::MessageCapture capture;
    SetVariable(1000, 5);
    EXPECT_EQ(ReadGlobalSave(), 0);
    EXPECT_EQ(GetVariable(1000), 5);
    EXPECT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(WriteGlobalSave(), 0);
    struct stat st;
    ASSERT_EQ(lstat(GlobalSavePath().c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << "the thing in its place is still there";
    EXPECT_NE(stat((GlobalSavePath() + ".bad").c_str(), &st), 0) << "and was not moved aside";
    // Removes the empty folder as well as the pipe; unlink would not remove a folder.
    std::filesystem::remove(GlobalSavePath());
  }
  // The next start finds the name free again and writes.
  EXPECT_EQ(ReadGlobalSave(), 0);
  EXPECT_EQ(WriteGlobalSave(), 1);
}

TEST_F(GlobalSaveTest, FailedWriteKeepsTheOldFile) {
  ASSERT_EQ(WriteGlobalSave(), 1);
  std::string before = testing_support::ReadFile(GlobalSavePath());
  // A folder where the temporary file would go makes the write fail.
  ASSERT_EQ(mkdir((GlobalSavePath() + ".tmp").c_str(), 0700), 0);
  SetVariable(1000, 42);
  // Here the write was tried and failed, hence -1. Since the new data goes to a temporary name
  // first, the old file is still whole.
  EXPECT_EQ(WriteGlobalSave(), -1);
  EXPECT_EQ(testing_support::ReadFile(GlobalSavePath()), before);
  rmdir((GlobalSavePath() + ".tmp").c_str());
}

TEST(SaveFolder, UncreatableFolderIsReportedAndNothingIsSaved) {
  testing_support::TempDir dir;
  // An ordinary file stands where the data folder should be, so no folder can be created below it.
  std::string blocker = dir.File("file");
  testing_support::WriteFile(blocker, "x");
  testing_support::ScopedEnv data("XDG_DATA_HOME", blocker.c_str());
  testing_support::MessageCapture capture;
  CreateSaveFolder();
  EXPECT_FALSE(gSaveFolderPath.usable);
  EXPECT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(WriteGlobalSave(), 0);
}

TEST(ReadMessageMap, BitsAndCounters) {
  gReadMapScene = 2;
  MarkMessageRead(8, 0);
  MarkMessageRead(8, 0);
  EXPECT_EQ(gReadMessageMap.bits[2001], 1);
  EXPECT_EQ(gReadMessageMap.messageCounters[2], 1) << "marking twice counts once";
  // A choice option of the same number shares the bit; no counter moves.
  MarkMessageRead(8, 1);
  EXPECT_EQ(gReadMessageMap.choiceCounters[2], 0);

  // The setting makes messages count as unread but leaves choice options, asked for with 1, as
  // they were.
  SetVariable(kVarTreatAsUnread, 1);
  EXPECT_EQ(IsMessageRead(8, 0), 0);
  EXPECT_EQ(IsMessageRead(8, 1), 1);
  SetVariable(kVarTreatAsUnread, 0);

  // Numbers beyond the scene's bits and scenes out of range are never read.
  MarkMessageRead(8000, 0);
  // A scene's 1000 bytes hold numbers 0 to 7999. Without the limit, 8000 in scene 2 would land on
  // byte 3000, the first of scene 3.
  EXPECT_EQ(IsMessageRead(8000, 1), 0);
  gReadMapScene = 1000;
  MarkMessageRead(1, 0);
  EXPECT_EQ(IsMessageRead(1, 1), 0);
  gReadMapScene = 0;
}

}  // namespace
