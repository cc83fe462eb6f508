/*
 * Starts the program, runs its passes and takes it down again. Start-up claims the instance and
 * save-folder locks, then goes through command line, display dialog, settings, video, window and
 * devices before it initialises the engine. A failure after the window exists is unwound in one
 * shared place. The main loop hands one time stamp per pass to input, timers, script and frame
 * update, in that order. At the end the devices are released before the cursors and video.
 */
#include "app/win_main.h"

#include <cstring>

#include "app/command_line.h"
#include "app/display_config_io.h"
#include "app/display_dialog.h"
#include "app/engine.h"
#include "app/engine_wiring.h"
#include "app/main_window.h"
#include "app/save_folder.h"
#include "app/settings.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "input/input_devices.h"
#include "input/input_dispatcher.h"
#include "movie/movie_player.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/locale.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "render/deferred_pictures.h"
#include "render/renderer_device.h"
#include "save/autosave.h"
#include "script/frame_driver.h"
#include "script/interpreter.h"
#include "sound/sound_system.h"

namespace {

constexpr int kExitFailure = 1;

// The text goes in as an argument to "%s", so a percent sign inside it is printed and not read as
// a format.
void ShowStartupError(platform::Window* owner, int stringId) {
  ShowMessage(owner, platform::kMbIconError, kWindowTitle, "%s", LoadResourceText(stringId));
}

void PollRaiseRequests() {
  while (platform::TakeRaiseRequest()) OnRaiseRequest();
}

// Keyboard and controller lose their state while the window is inactive:
// what was down is reported released.
void ResetInactiveInput() {
  // The copy must come before the clearing. With down at 5, the first inactive pass gives released
  // 5 and the next one copies 0, so a release lasts one pass.
  KeyboardState.released = KeyboardState.down;
  KeyboardState.down = 0;
  KeyboardState.pressed = 0;
  JoystickState.released = JoystickState.down;
  JoystickState.down = 0;
  JoystickState.pressed = 0;
  DiscardInputSamples();
}

// Undoes a start-up that got as far as the window and the devices.
int FailAfterWindow(int stringId) {
  // The devices go first, while the window they were created on still exists. The message needs
  // that window as its owner, so it is destroyed only afterwards.
  ReleaseDevices();
  ShowStartupError(MainWindow, stringId);
  ReleaseInputMethodRecord();
  platform::DestroyWindow(MainWindow);
  MainWindow = nullptr;
  platform::QuitVideo();
  return kExitFailure;
}

}  // namespace

int CheckSystemRequirements() {
  // The graphics and sound libraries this engine needs are part of its
  // build; the version probes of older systems always pass here.
  PlatformKind = 2;
  return 1;
}

// Creates input, renderer and sound in that order and stops at the first failure. What was already
// made stays for the caller to release through ReleaseDevices.
int InitDevices(int forceFeedbackPad) {
  if (!CreateInputDevices(MainWindow, forceFeedbackPad)) return 3;
  if (FullScreenMode && ExclusiveMode) {
    int bpp = platform::DesktopBitsPerPixel();
    // A desktop of 8 bits asks for 16 here, while one of 32 is passed on unchanged.
    if (!InitRendererFullScreen(MainWindow, bpp < 16 ? 16 : bpp, 0)) return 1;
    platform::SleepMs(1000);
  } else if (!InitRendererWindowed(MainWindow, 0)) {
    return 1;
  }
  // A nonzero InputLock passes 0 whatever the deactivePlay setting says.
  gSoundSystem = CreateSoundSystem(MainWindow, InputLock ? 0 : gSettingsBlock.deactivePlay);
  // An object can come back and still have failed, so its status is tested as well as the pointer.
  if (!gSoundSystem || gSoundSystem->status != 0) return 2;
  return 0;
}

// FailAfterWindow also calls this when InitDevices stopped halfway, so a step added here must cope
// with a device that was not created.
void ReleaseDevices() {
  CloseMovie();
  ReleaseInputDevices();
  ShutdownRenderer();
  DestroySoundSystem(gSoundSystem);
  gSoundSystem = nullptr;
}

bool RunMainLoopIteration(uint32_t* prevPassTime) {
  if (!WindowCloseState.WindowDestroyed) {
    uint32_t passTime = platform::TimeGetTime();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF8 to 8 it gives 16.
    uint32_t elapsed = passTime - *prevPassTime;
    if (WindowActive) SampleInput(&KeyboardState, &JoystickState);
    else ResetInactiveInput();

    // A requested redraw gets an inactive window one pass, because the flag is cleared at the end
    // of this block.
    if (RunWhileInactive || WindowActive || RedrawRequested) {
      int32_t skipKeyHeld = 0;
      int32_t inputHappened = DispatchInput(&KeyboardState, &JoystickState, passTime, &skipKeyHeld);
      UpdateTickTimers(elapsed, passTime);
      StepScript(static_cast<int32_t>(passTime), skipKeyHeld);
      // The window may have been destroyed since the pass began, so the flag is read again before
      // the frame update.
      if (!WindowCloseState.WindowDestroyed) RunFrameUpdate(elapsed, passTime, skipKeyHeld);
      UpdateCursorAutoHide(elapsed, inputHappened);
      RedrawRequested = 0;
    }
    // An inactive window is still presented, except in exclusive full screen without
    // RunWhileInactive.
    if (MainWindow && (RunWhileInactive || WindowActive || !(FullScreenMode && ExclusiveMode))) {
      PresentFrame(MainWindow);
    }
    // Pictures whose decoding start-up left for later: one a pass.
    LoadNextDeferredPicture();
    RunAutosave();

    // Messages are pumped at least once, even in a slow pass, and again after each sleep until 15
    // ms have gone by since the pass began. With 4 ms spent, it sleeps 11.
    for (;;) {
      if (!platform::PumpMessages()) return false;
      uint32_t spent = platform::TimeGetTime() - passTime;
      if (spent >= 15) break;
      platform::SleepMs(15 - spent);
    }
    *prevPassTime = passTime;
    return true;
  }
  return platform::PumpMessages();
}

int WinMain(const char* commandLine) {
  char startName[kStartNameSize];
  std::memset(startName, 0, sizeof startName);
  int startFromSave = 0;

  platform::InstallTerminationSignals();
  platform::SetWindowClass(kWindowClassName);
  if (platform::AcquireSingleInstance(kWindowTitleUtf8) == platform::InstanceResult::kAnother) return 0;
  // A copy started with another runtime folder still shares the saves.
  if (!platform::AcquireFolderLock(SaveFolderName())) return 0;
  platform::AddPumpPoller(PollRaiseRequests);

  if (ParseCommandLine(commandLine, startName, &startFromSave) == -1) return kExitFailure;
  if (!CheckSystemRequirements()) return kExitFailure;
  if (RunDisplayDialog() == -1) return 0;

  if (!LoadSettings()) {
    ShowStartupError(nullptr, 11);
    return kExitFailure;
  }
  if (!platform::InitVideo()) {
    ShowStartupError(nullptr, 7);
    return kExitFailure;
  }
  CursorTable[0] = platform::CreateSystemCursor(platform::CursorKind::kArrow);
  CursorTable[1] = platform::CreateSystemCursor(platform::CursorKind::kHand);

  DisplayConfig config;
  LoadDisplayConfig(&config);
  // This must follow LoadSettings so that the display record has the last word. Any nonzero value
  // becomes 1.
  gSettingsBlock.displayMode = config.fullScreen != 0 ? 1 : 0;
  WireEngine();
  if (!CreateMainWindow()) {
    platform::QuitVideo();
    return kExitFailure;
  }
  platform::ShowWindow(MainWindow);
  CreateInputMethodRecord(MainWindow);

  // The results 1, 2 and 3 become text ids 7, 8 and 9. Id 7 is also the text for a failed
  // InitVideo.
  if (int failure = InitDevices(config.joyPad == 3 ? 1 : 0)) return FailAfterWindow(failure + 6);
  if (!platform::IsJapaneseLocale() || !InitializeEngine(MainWindow, startName, startFromSave)) {
    return FailAfterWindow(10);
  }

  MouseState = {};
  platform::ShowSystemCursor(true);
  CursorVisible = 1;
  StartInputTimer();
  // Taken after the engine has started, so the first pass does not count start-up as elapsed time.
  uint32_t prevPassTime = platform::TimeGetTime();
  while (RunMainLoopIteration(&prevPassTime)) {
  }

  ReleaseDevices();
  platform::DestroyCursor(CursorTable[1]);
  platform::DestroyCursor(CursorTable[0]);
  CursorTable[0] = CursorTable[1] = nullptr;
  platform::QuitVideo();
  return platform::QuitExitCode();
}
