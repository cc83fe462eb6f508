/*
 * Starts the engine on the demo game and checks what a start resets, loads and seeds, and what a
 * shutdown gives back. The fixture goes through the program's own order: settings, video, main
 * window, devices, and then the engine when a test calls Start. The records under test are
 * globals, so several tests put stale values in them before the start. A test that shuts the
 * engine down itself clears started_, which keeps TearDown from doing it again. The tests are
 * compiled only when BREVALON_DEMO_DIR is defined.
 */
#include "app/engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/settings.h"
#include "app/win_main.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/pointer_position.h"
#include "platform/random.h"
#include "platform/window.h"
#include "save/save_entry_points.h"
#include "screens/confirm_dialog.h"
#include "screens/system_requests.h"
#include "script/interpreter.h"
#include "script/text_instructions.h"
#include "platform/sound_buffer.h"
#include "sound/bgm.h"
#include "sound/pan_table.h"
#include "sound/sound_effects.h"
#include "sound/sound_system.h"
#include "sound/voice_instructions.h"
#include "test_support.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/novel_page_state.h"
#include "text/text_fade_queue.h"
#include "tools/lib/settings_install.h"

#ifdef BREVALON_DEMO_DIR

namespace {

// The engine started on the demo game, with its settings and saves in a
// temporary folder.
class EngineStartTest : public ::testing::Test {
 protected:
  // The settings must be installed before they can be loaded, and the window must exist before the
  // devices are set up. The working directory is noted first so that TearDown can return to it.
  void SetUp() override {
    cwd_ = std::filesystem::current_path().string();
    std::string error;
    ASSERT_NE(InstallSettingsKey(BREVALON_DEMO_DIR, true, true, &error), InstallResult::kError) << error;
    ASSERT_TRUE(LoadSettings());
    ASSERT_TRUE(platform::InitVideo());
    ASSERT_EQ(CreateMainWindow(), 1);
    ASSERT_EQ(InitDevices(0), 0);
  }
  // GoogleTest runs this even when an ASSERT in SetUp failed, hence the checks on started_ and
  // MainWindow. Teardown goes in reverse: engine, devices, window.
  void TearDown() override {
    if (started_) ShutdownEngine();
    ReleaseDevices();
    if (MainWindow) platform::DestroyWindow(MainWindow);
    MainWindow = nullptr;
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
  }
  void Start() {
    started_ = InitializeEngine(MainWindow, "START", 0) != 0;
    ASSERT_TRUE(started_);
  }

  // Declared ahead of the two variables, whose values are built from its path.
  testing_support::TempDir home_;
  testing_support::ScopedEnv config_{"XDG_CONFIG_HOME", (home_.path() + "/config").c_str()};
  testing_support::ScopedEnv data_{"XDG_DATA_HOME", (home_.path() + "/data").c_str()};
  std::string cwd_;
  bool started_ = false;
};

TEST_F(EngineStartTest, StartResetsTheStateRecordsOfTheEngine) {
  // Values a previous run could have left behind.
  gMessageTypingState.frameAccumulator = 9;
  gTextFadeQueue.count = 3;
  gChoiceBlock.rowCount = 4;
  std::strcpy(ChapterTitle, "old");
  gScreenModeFlags.CameraWait = 1;
  gScreenModeFlags.ChoiceActive = 1;
  gScreenModeFlags.TransitionActive = 1;
  gConfirmDialogState.type = 5;
  gSystemRequestFlags.saveRequest = 1;
  gNovelPageState.novelMode = 1;
  gBgmState.playing = 1;
  // Record 2 and not the first, so the reset has to reach into the array.
  gSoundEffectRecords[2].waitEnd = 1;
  InputLock = 1;

  Start();
  EXPECT_EQ(gMessageTypingState.frameAccumulator, 0);
  EXPECT_EQ(gTextFadeQueue.count, 0);
  EXPECT_EQ(gChoiceBlock.rowCount, 0);
  EXPECT_STREQ(ChapterTitle, "");
  EXPECT_EQ(gScreenModeFlags.CameraWait, 0);
  EXPECT_EQ(gScreenModeFlags.ChoiceActive, 0);
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 0);
  EXPECT_EQ(gConfirmDialogState.type, 0);
  EXPECT_EQ(gSystemRequestFlags.saveRequest, 0);
  EXPECT_EQ(gNovelPageState.novelMode, 0);
  EXPECT_EQ(gBgmState.playing, 0);
  EXPECT_EQ(gSoundEffectRecords[2].waitEnd, 0);
  EXPECT_EQ(InputLock, 0);
  // These two start values are not zero, so clearing the message state to zero bytes would not be
  // enough.
  EXPECT_EQ(gMessageState.sizePercent, 100);
  EXPECT_EQ(gMessageState.windowDirty, 1);
}

TEST_F(EngineStartTest, TheSoundStartsInTheWindowsStateAndEndsWithTheDevices) {
  // The sound system already exists here: InitDevices makes it, not the engine start.
  ASSERT_NE(gSoundSystem, nullptr);
  EXPECT_EQ(gSoundSystem->status, 0);
  // Set before Start, because the start is what passes the window's state on to the sound output.
  WindowActive = 0;
  Start();
  // A sound without global focus is silent while the window is inactive.
  platform::SetSoundClock(platform::SoundClock::kManual);
  platform::SoundBufferFormat format;
  format.bytes = 4096;
  platform::SoundBuffer* buffer = platform::CreateSoundBuffer(format);
  void *part1, *part2;
  uint32_t bytes1, bytes2;
  ASSERT_TRUE(platform::LockSoundBuffer(buffer, 0, format.bytes, &part1, &bytes1, &part2, &bytes2));
  // A constant non-zero level, so any mixed frame of this buffer shows up as a peak above 0
  // wherever the play position is.
  std::vector<int16_t> level(bytes1 / 2, 8000);
  std::memcpy(part1, level.data(), bytes1);
  platform::PlaySoundBuffer(buffer, true);
  // Room for 32 frames of two channels.
  int16_t out[64] = {};
  platform::MixSoundFrames(out, 32);
  EXPECT_EQ(*std::max_element(out, out + 64), 0);
  platform::SetSoundWindowActive(true);
  platform::MixSoundFrames(out, 32);
  EXPECT_GT(*std::max_element(out, out + 64), 0);
  // The test's own buffer has to go first, or the count of 0 at the end could not be reached.
  platform::ReleaseSoundBuffer(buffer);

  // The demo's music opens from its installation; the devices' release
  // stops it.
  EXPECT_EQ(PlayBgm("bgm01.ogg", 0, 600, 0, 0, -1, 0), 1);
  // The engine goes before the devices, as in TearDown. The music is still playing at this point.
  ShutdownEngine();
  started_ = false;
  ReleaseDevices();
  EXPECT_EQ(gSoundSystem, nullptr);
  EXPECT_EQ(platform::SoundBufferCount(), 0u);
}

// The stale voice name is cleared and the pan table filled by the start; the shutdown empties the
// table again.
TEST_F(EngineStartTest, TheVoicePanTableLivesFromStartToShutdown) {
  std::strcpy(LastVoiceFile, "old.ogg");
  Start();
  EXPECT_STREQ(LastVoiceFile, "");
  ASSERT_EQ(gPanTable.count, 2u);  // the demo's two speakers
  EXPECT_STREQ(gPanTable.entries[0].voicePrefix, "aris");
  ShutdownEngine();
  started_ = false;
  EXPECT_EQ(gPanTable.count, 0u);
}

TEST_F(EngineStartTest, EachStartDrawsOtherRandomNumbers) {
  // Each start begins from the state a fresh process has.
  auto draws = [this]() {
    // The same seed before both starts: if Start did not seed anew, the two lists of eight numbers
    // would be equal.
    platform::SeedRandom(1);
    Start();
    std::vector<int32_t> out;
    for (int i = 0; i < 8; ++i) out.push_back(platform::Random());
    ShutdownEngine();
    started_ = false;
    return out;
  };
  std::vector<int32_t> first = draws();
  EXPECT_NE(first, draws());
}

TEST_F(EngineStartTest, DisplaySwitchCentresThePointerRecords) {
  Start();
  // A point away from the centre, so the switch has to move it.
  ClientCursorPos = Point32{3, 4};
  ToggleFullScreen();
  EXPECT_EQ(FullScreenMode, 1);
  EXPECT_EQ(gSettingsBlock.displayMode, 1);
  EXPECT_EQ(ClientCursorPos.x, ClientWidth / 2);
  EXPECT_EQ(ClientCursorPos.y, ClientHeight / 2);
  // Rules out an empty client area, where half the size would be 0 and the checks above would say
  // little.
  EXPECT_GT(ClientWidth, 0);

  ToggleFullScreen();
  EXPECT_EQ(FullScreenMode, 0);
  EXPECT_EQ(gSettingsBlock.displayMode, 0);
  EXPECT_EQ(ClientCursorPos.x, ClientWidth / 2);
  EXPECT_EQ(ClientCursorPos.y, ClientHeight / 2);
}

TEST_F(EngineStartTest, SafeModeSwitchBackToAWindowRecordsMovesAgain) {
  Start();
  // Stays set for both switches, into full screen and back.
  ExclusiveMode = 1;
  ToggleFullScreen();
  ASSERT_EQ(FullScreenMode, 1);
  ToggleFullScreen();
  ASSERT_EQ(FullScreenMode, 0);
  // A marker no real window position would match. OnMove must replace it with the actual position.
  gSettingsBlock.wndPos[0] = -12345;
  OnMove();
  EXPECT_NE(gSettingsBlock.wndPos[0], -12345) << "the move after the switch back is recorded";
  ExclusiveMode = 0;
}

// -1 in these two means that the loader was not called.
int32_t gLoadedSlot = -1;
int32_t gLoadedAutosave = -1;
// Notes the slot and returns 1, the loader's success value, by way of the comma operator.
int32_t LoadSlot(int32_t n) { return gLoadedSlot = n, 1; }
int32_t LoadAutosave(int32_t n) { return gLoadedAutosave = n, 1; }

// The number is taken from the file name: SAVE012.dat gives slot 12 despite the folder, the
// capitals and the leading zeros, and asave3 gives autosave 3. A name without a number, or with
// another prefix, makes the start return 0 and calls no loader.
TEST_F(EngineStartTest, TheSaveNamedOnTheCommandLineStartsTheGame) {
  struct Case {
    const char* name;
    int result;
    int32_t slot, autosave;
  } cases[] = {
      {"/somewhere/SAVE012.dat", 1, 12, -1},
      {"asave3", 1, -1, 3},
      {"save", 0, -1, -1},
      {"/x/savex.dat", 0, -1, -1},
      {"quick1.dat", 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSaveEntryPoints.loadGameFromSlot = LoadSlot;
    gSaveEntryPoints.loadGameFromAutosave = LoadAutosave;
    gLoadedSlot = gLoadedAutosave = -1;
    EXPECT_EQ(InitializeEngine(MainWindow, c.name, 1), c.result);
    EXPECT_EQ(gLoadedSlot, c.slot);
    EXPECT_EQ(gLoadedAutosave, c.autosave);
    // Called after failed starts too. started_ stays false because the test bypasses Start, so
    // TearDown does not shut down again.
    ShutdownEngine();
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
  }
}

}  // namespace

#endif
