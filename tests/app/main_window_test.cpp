/*
 * Drives the main window's handlers for activation, display change, moving and closing by calling
 * them directly on an offscreen window. Time comes from a manual clock, and an observer records
 * how far the game clocks are shifted after a pause, so pause lengths can be checked exactly.
 * Where a handler posts a message, the test installs the window procedure and pumps until it is
 * handled. The last tests check the script information line and the clock pause by themselves,
 * without a window. Settings and window states are globals shared between the handlers and the
 * tests.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include <cstring>
#include <vector>

#include "app/clock_pause.h"
#include "app/save_folder.h"
#include "app/settings.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/cursor_auto_hide.h"
#include "input/pointer_position.h"
#include "input/skip_key.h"
#include "script/tick_timers.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/script_state.h"
#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "sound/voice_instructions.h"
#include "tests/sound/ogg_fixture.h"
#include "text/message_state.h"
#include "test_support.h"

namespace {

std::vector<uint32_t> gShifts;
// Stores the sum of both parts, so a test sees one figure for each shift.
void RecordShift(uint32_t interval, uint32_t extra) { gShifts.push_back(interval + extra); }

// A real (offscreen) window placed away from the pointer, which the offscreen
// driver keeps at (0, 0): the pointer is outside the client area.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gShifts.clear();
    SetClockShiftObserver(RecordShift);
    // A fresh start of the video forgets a quit an earlier test took.
    platform::QuitVideo();
    ASSERT_TRUE(platform::InitVideo());
    MainWindow = platform::CreateWindow("test", 200, 200, 320, 180, platform::WindowStyle::kWindowed);
    ASSERT_NE(MainWindow, nullptr);
    // The window is made directly through the platform layer, so the test fills in the client size
    // that the handlers read.
    ClientWidth = 320;
    ClientHeight = 180;
  }
  void TearDown() override {
    SetClockShiftObserver(nullptr);
    // The closing tests destroy the window themselves and leave a null pointer here.
    if (MainWindow) platform::DestroyWindow(MainWindow);
    MainWindow = nullptr;
  }
  // Starts at 50000 and moves on when a test calls Advance.
  testing_support::ManualClock clock{50000};
};

TEST_F(MainWindowTest, DeactivationAndActivationShiftTheClocksOnce) {
  OnActivate(platform::kWaInactive, false);
  EXPECT_EQ(WindowActive, 0);
  // The pause begins at 50000 and ends at 50600, which gives the one shift of 600.
  EXPECT_EQ(PauseStartTime, 50000u);
  clock.Advance(600);
  OnActivate(platform::kWaActive, false);
  EXPECT_EQ(WindowActive, 1);
  ASSERT_EQ(gShifts.size(), 1u);
  EXPECT_EQ(gShifts[0], 600u);

  // A second activation without a pause in between shifts nothing.
  OnActivate(platform::kWaActive, false);
  EXPECT_EQ(gShifts.size(), 1u);
}

TEST_F(MainWindowTest, SoundsPauseWithTheWindowUnlessTheyMayPlayOn) {
  // Names a driver SDL does not have, so no real audio device opens; the test looks at the
  // channel's paused flag instead.
  testing_support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  testing_support::TempDir dir;
  testing_support::WriteFile(dir.File("se.arc"), sound_testing::Archive({{"e.ogg", sound_testing::Ogg(4410)}}));
  std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir.path().c_str());
  gSettingsBlock.installType = 2;
  gSoundSystem = CreateSoundSystem(nullptr, 0);
  // Destroys the sound system on each way out, including a failed ASSERT. Being declared last of
  // the locals, it runs before the folder and the environment variable are given up.
  struct Release {
    ~Release() {
      DestroySoundSystem(gSoundSystem);
      gSoundSystem = nullptr;
    }
  } release;
  struct Row {
    const char* name;
    int32_t deactivePlay, inputLock, paused;
  };
  // Sound plays on in the background when DeactivePlay is on and input is not locked; either
  // condition missing pauses it.
  for (const Row& row : {Row{"DeactivePlay off", 0, 0, 1}, Row{"DeactivePlay on", 1, 0, 0},
                         Row{"DeactivePlay on, input locked", 1, 1, 1}}) {
    SCOPED_TRACE(row.name);
    gSettingsBlock.deactivePlay = row.deactivePlay;
    InputLock = row.inputLock;
    ASSERT_EQ(PlaySoundEffectOrVoice(0, "e.ogg", 0, 500, -1, 0, 0, 0, 0, 0), 1);
    OnActivate(platform::kWaInactive, false);
    EXPECT_EQ(SoundSlotChannel(0)->paused.load(), row.paused);
    OnActivate(platform::kWaActive, false);
    // After activation the channel runs in each row, whether or not it had been paused.
    EXPECT_EQ(SoundSlotChannel(0)->paused.load(), 0);
  }
}

TEST_F(MainWindowTest, MinimisedBeforeLosingFocusStillShiftsByTheWholePause) {
  OnActivate(platform::kWaInactive, true);  // minimised
  clock.Advance(300);
  // The second notice must not restart the pause: it counts from the first one, 300 + 700 = 1000.
  OnActivate(platform::kWaInactive, true);  // the focus goes too
  clock.Advance(700);
  OnActivate(platform::kWaActive, false);
  ASSERT_EQ(gShifts.size(), 1u);
  EXPECT_EQ(gShifts[0], 1000u);
}

TEST_F(MainWindowTest, LosingTheGameStopsSkipping) {
  gMessageState.skipMode = 1;
  OnActivate(platform::kWaInactive, false);
  EXPECT_EQ(gMessageState.skipMode, 0);
  // Set again because the first call cleared it. The second call covers the minimised case.
  gMessageState.skipMode = 1;
  OnActivate(platform::kWaInactive, true);
  EXPECT_EQ(gMessageState.skipMode, 0);
}

// An activation by click with the pointer outside the client area counts as a click on the frame.
// The window becomes active, but the 400 of the pause are not added to the clocks.
TEST_F(MainWindowTest, CaptionClickDoesNotShiftTheClocks) {
  OnActivate(platform::kWaInactive, false);
  clock.Advance(400);
  OnActivate(platform::kWaClickActive, false);  // pointer outside the client area
  EXPECT_EQ(WindowActive, 1);
  EXPECT_TRUE(gShifts.empty());
}

TEST_F(MainWindowTest, ActivationInsideThePictureRestartsTheCursorIdleTime) {
  // A caption click leaves the cursor alone; any other activation shows it
  // with a fresh idle time.
  CursorIdleTime = 4000;
  CursorVisible = 0;
  OnActivate(platform::kWaClickActive, false);  // pointer outside the client area
  EXPECT_EQ(CursorIdleTime, 4000u);
  EXPECT_EQ(CursorVisible, 0);
  OnActivate(platform::kWaActive, false);
  EXPECT_EQ(CursorIdleTime, 0u);
  EXPECT_EQ(CursorVisible, 1);
}

TEST_F(MainWindowTest, ExclusiveActivationPutsThePointerOnTheCentre) {
  FullScreenMode = 1;
  ExclusiveMode = 1;
  // Starts outside the picture, so both points have to be moved to the middle of 320x180, which is
  // (160, 90).
  ClientCursorPos = Point32{-5, -5};
  PictureCursorPos = Point32{-5, -5};
  OnActivate(platform::kWaActive, false);  // pointer outside the client area
  EXPECT_EQ(ClientCursorPos.x, 160);
  EXPECT_EQ(ClientCursorPos.y, 90);
  // Without a viewport the picture point is the client point.
  EXPECT_EQ(PictureCursorPos.x, 160);
  EXPECT_EQ(PictureCursorPos.y, 90);
}

// The caption click has to end the first pause although it shifts nothing. The second pause then
// starts at 50000 + 400 + 1000 = 51400 and lasts 200; counted from the first deactivation the
// shift would be 1600.
TEST_F(MainWindowTest, APauseAfterACaptionClickShiftsOnlyByItsOwnLength) {
  OnActivate(platform::kWaInactive, false);
  clock.Advance(400);
  OnActivate(platform::kWaClickActive, false);  // the game runs again, unshifted
  clock.Advance(1000);
  OnActivate(platform::kWaInactive, false);
  EXPECT_EQ(PauseStartTime, 51400u);
  clock.Advance(200);
  OnActivate(platform::kWaActive, false);
  ASSERT_EQ(gShifts.size(), 1u);
  EXPECT_EQ(gShifts[0], 200u);
}

TEST_F(MainWindowTest, DeactivationAsksTheSkipTestEvenWithoutDeactivePlay) {
  // The skip key is marked as held. Losing the window must clear it along with skip mode, so
  // neither remains as a reason to keep running.
  SkipKeyDown = 1;
  gMessageState.skipMode = 1;
  OnActivate(platform::kWaInactive, false);
  EXPECT_EQ(SkipKeyDown, 0);
  EXPECT_EQ(RunWhileInactive, 0);

  // With auto-advance and "DeactivePlay" the game keeps running.
  OnActivate(platform::kWaActive, false);
  gSettingsBlock.deactivePlay = 1;
  gTickTimerState.AutoMode = 1;
  OnActivate(platform::kWaInactive, false);
  EXPECT_EQ(RunWhileInactive, 1);
  // A global that would otherwise keep the game running in the background in later tests.
  gTickTimerState.AutoMode = 0;
}

// In borderless full screen, deactivation takes the window off the top so that other windows can
// cover it, and activation puts it back. In windowed mode activation must not raise it.
TEST_F(MainWindowTest, BorderlessFullScreenIsOnTopOnlyWhileActive) {
  FullScreenMode = 1;
  platform::SetWindowTopmost(MainWindow, true);
  OnActivate(platform::kWaInactive, false);
  EXPECT_FALSE(platform::IsWindowTopmost(MainWindow));
  OnActivate(platform::kWaActive, false);
  EXPECT_TRUE(platform::IsWindowTopmost(MainWindow));

  // A window keeps its place in the stack.
  FullScreenMode = 0;
  platform::SetWindowTopmost(MainWindow, false);
  OnActivate(platform::kWaInactive, false);
  OnActivate(platform::kWaActive, false);
  EXPECT_FALSE(platform::IsWindowTopmost(MainWindow));
}

TEST_F(MainWindowTest, DisplayChangeBelow16BitsAsksToQuitUnlessItIsOurOwn) {
  testing_support::TempDir home;
  testing_support::ScopedEnv config("XDG_CONFIG_HOME", home.path().c_str());
  // The close is posted as a message, so it reaches the handler only through the installed
  // procedure and a pump.
  InstallWindowProcedure();
  // Marks the next display change as the program's own. The first call uses the mark up, so the
  // same call with 8 bits further down counts as a foreign change.
  OwnDisplaySwitch = 1;
  OnDisplayChange(8);
  EXPECT_EQ(OwnDisplaySwitch, 0);
  EXPECT_TRUE(platform::PumpMessages());
  EXPECT_EQ(WindowCloseState.CloseRequested, 0);

  OnDisplayChange(8);
  EXPECT_TRUE(platform::PumpMessages());
  EXPECT_EQ(WindowCloseState.CloseRequested, 1) << "the posted close raises the quit question";
  EXPECT_EQ(WindowCloseState.WindowDestroyed, 0);
}

TEST_F(MainWindowTest, RunWhileInactiveNeedsDeactivePlayAndNoInputLock) {
  // Without skip or auto-advance, only a playing movie keeps the game running.
  gSettingsBlock.deactivePlay = 1;
  OnActivate(platform::kWaInactive, false);
  EXPECT_EQ(RunWhileInactive, 0);
  OnActivate(platform::kWaActive, false);
  // The clock has not moved, yet the pause and its end still report one shift, of length 0.
  EXPECT_EQ(gShifts.size(), 1u);
}

// The first OnClose stands for the player's click and raises a request that leaves the window
// alive. Once CloseConfirmed is set, the same call destroys the window, and PumpMessages returns
// false from then on as the sign to quit.
TEST_F(MainWindowTest, CloseProtocol) {
  // The close box only raises the request while the window is shown.
  OnClose();
  EXPECT_EQ(WindowCloseState.CloseRequested, 1);
  EXPECT_EQ(WindowCloseState.WindowDestroyed, 0);
  EXPECT_NE(MainWindow, nullptr);

  // A confirmed close shuts down and destroys the window for good.
  WindowCloseState.CloseConfirmed = 1;
  OnClose();
  EXPECT_EQ(WindowCloseState.WindowDestroyed, 1);
  EXPECT_EQ(MainWindow, nullptr);
  EXPECT_FALSE(platform::PumpMessages()) << "the quit message follows the destruction";
}

TEST_F(MainWindowTest, AFatalScriptErrorEndsWithStatusOne) {
  testing_support::TempDir home;
  testing_support::ScopedEnv config("XDG_CONFIG_HOME", home.path().c_str());
  testing_support::MessageCapture boxes;
  InstallWindowProcedure();
  // The report does not end the program on the spot: the window goes away while messages are
  // pumped, and the loop ends when the quit message arrives with status 1.
  ReportFatalScriptError(2, "missing.vsc");
  while (platform::PumpMessages()) {
  }
  EXPECT_EQ(WindowCloseState.WindowDestroyed, 1);
  EXPECT_EQ(platform::QuitExitCode(), 1);
  EXPECT_EQ(boxes.messages().size(), 1u);
  // Removes the handlers that InstallWindowProcedure set, so they do not act on a later test's
  // window.
  platform::SetWindowEventHandlers({});
}

TEST_F(MainWindowTest, AFailedWriteAtTheCloseIsReportedOnceAndKeepsTheOldFiles) {
  testing_support::TempDir home;
  testing_support::ScopedEnv config("XDG_CONFIG_HOME", (home.path() + "/config").c_str());
  testing_support::ScopedEnv data("XDG_DATA_HOME", (home.path() + "/data").c_str());
  const std::string keyFile = home.path() + "/config/Tandrell/brevalon_t.reg";
  std::filesystem::create_directories(home.path() + "/config/Tandrell");
  // The header and key lines alone are longer than 64 bytes, so writing this key again must hit
  // the limit set below.
  const std::string before =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\software\\Tandrell\\brevalon_t]\n"
      "\"InstallDir\"=\"/nowhere\"\n";
  testing_support::WriteFile(keyFile, before);
  ASSERT_EQ(LoadSettings(), 1);
  // The folder must exist before the limit is set, so that the close fails on the writes and not
  // on a missing folder.
  CreateSaveFolder();
  ASSERT_TRUE(gSaveFolderPath.usable);
  testing_support::MessageCapture boxes;

  // Files may grow to 64 bytes only, as on a full disk (this binds root too).
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when a write passes the limit; ignored, the write
  // returns an error instead.
  signal(SIGXFSZ, SIG_IGN);
  // Lowers the soft limit and keeps the hard one, so the old value can be put back without special
  // rights.
  rlimit small{64, old.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  WindowCloseState.CloseConfirmed = 1;
  OnClose();
  // Restored before the checks, because the limit would also cut off test output that goes to a
  // file.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(WindowCloseState.WindowDestroyed, 1);
  EXPECT_EQ(boxes.messages().size(), 1u) << "one box for both failed writes";
  // The old text must survive whole, which a write that first emptied the file would not allow.
  EXPECT_EQ(testing_support::ReadFile(keyFile), before);
  EXPECT_FALSE(std::filesystem::exists(gSaveFolderPath.folder + "/save000"));
}

// OnMove copies the stored position to PreviousWndPos before it records the new one, so 10 and 20
// must turn up there.
TEST_F(MainWindowTest, MoveKeepsThePreviousPosition) {
  gSettingsBlock.wndPos[0] = 10;
  gSettingsBlock.wndPos[1] = 20;
  OnMove();
  EXPECT_EQ(PreviousWndPos[0], 10);
  EXPECT_EQ(PreviousWndPos[1], 20);

  // Full screen leaves the window position alone.
  FullScreenMode = 1;
  // 77 is a marker: in full screen OnMove must return without recording a position.
  gSettingsBlock.wndPos[0] = 77;
  OnMove();
  EXPECT_EQ(gSettingsBlock.wndPos[0], 77);
}

TEST(ScriptInfo, NameVoiceAndTextSeparatedByTabs) {
  std::strcpy(gScriptState.name, "START");
  std::strcpy(gMessageState.text, "\x82\xA0\x82\xA2");  // "あい"
  char out[4096];
  // 5 letters, 2 tabs, 4 bytes for two double-byte characters and the line break make 12; the
  // ending null is not counted.
  EXPECT_EQ(FormatScriptInfo(out, sizeof out), 12u);
  EXPECT_STREQ(out, "START\t\t\x82\xA0\x82\xA2\n");

  // A small buffer keeps the line break and never splits a character.
  char small[10];
  FormatScriptInfo(small, sizeof small);
  EXPECT_STREQ(small, "START\t\t\n");

  // The last voice the script started stands between them.
  std::strcpy(LastVoiceFile, "aris0001.ogg");
  FormatScriptInfo(out, sizeof out);
  EXPECT_STREQ(out, "START\taris0001.ogg\t\x82\xA0\x82\xA2\n");
}

TEST(ClockPause, TwoPausesOneResumeShiftOnceFromTheFirstPause) {
  testing_support::ManualClock clock(1000);
  gShifts.clear();
  SetClockShiftObserver(RecordShift);
  PauseClocks();
  clock.Advance(100);
  PauseClocks();
  clock.Advance(250);
  // The first pause began at 1000 and the clock now reads 1350, so the shift is 350 plus the extra
  // 5. The second PauseClocks did not move the start, and the second resume finds nothing paused
  // and reports nothing.
  ResumeClocks(5);
  ResumeClocks(0);
  SetClockShiftObserver(nullptr);
  ASSERT_EQ(gShifts.size(), 1u);
  EXPECT_EQ(gShifts[0], 355u);
  EXPECT_EQ(ClocksPaused, 0);
}

}  // namespace
