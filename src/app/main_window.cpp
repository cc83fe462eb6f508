#include "app/main_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/clock_pause.h"
#include "app/display_config_io.h"
#include "app/engine.h"
#include "app/settings.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "input/cursor_auto_hide.h"
#include "input/input_devices.h"
#include "input/pointer_position.h"
#include "movie/movie_player.h"
#include "platform/clipboard.h"
#include "sound/voice_instructions.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/sound_buffer.h"
#include "platform/text_codec.h"
#include "platform/window.h"
#include "render/renderer_device.h"
#include "render/viewport.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "text/message_state.h"
#include "sound/sound_system.h"

uint32_t PauseStartTime = 0;
int32_t InSizeMove = 0;
int32_t OwnDisplaySwitch = 0;
platform::Cursor* CursorTable[2] = {nullptr, nullptr};
int32_t CursorVisible = 0;

namespace {

constexpr const char* kWriteFailedText =
    "設定またはセーブデータを書き込めませんでした。前回までの内容はそのまま残っています";

// The clocks stop when the game stops running; the next activation shifts
// them by exactly that interval, however the window got there (a window
// minimised before it lost the focus included).
bool gClockPauseOpen = false;

void OpenClockPause() {
  if (gClockPauseOpen) return;
  PauseStartTime = platform::TimeGetTime();
  gClockPauseOpen = true;
}

void CloseClockPause() {
  if (!gClockPauseOpen) return;
  gClockPauseOpen = false;
  ShiftRunningClocks(platform::TimeGetTime() - PauseStartTime, 0);
}

// The game runs again without a shift (a click on the caption): the next
// pause starts afresh.
void DropClockPause() { gClockPauseOpen = false; }

bool ExclusiveFullScreen() { return FullScreenMode && ExclusiveMode; }

// The sound pauses with the window unless it is meant to keep playing.
bool SoundFollowsFocus() { return !(gSettingsBlock.deactivePlay && !InputLock); }

// The monitor of the record's "Adapter" index (monitor 0 when it names none).
platform::Rect AdapterMonitorRect(const DisplayConfig& config) {
  MonitorList list;
  BuildMonitorList(&list);
  platform::Rect r{0, 0, 1280, 720};
  if (!GetMonitorRect(config.adapter, list, &r)) GetMonitorRect(0, list, &r);
  return r;
}

// Outer position of the window: "WndPos" when any monitor shows part of the
// window there, else centred on the chosen monitor.
void WindowedPosition(const DisplayConfig& config, const platform::Rect& outer, int32_t* x, int32_t* y) {
  MonitorList list;
  BuildMonitorList(&list);
  int32_t w = outer.Width(), h = outer.Height();
  int32_t px = gSettingsBlock.wndPos[0], py = gSettingsBlock.wndPos[1];
  for (const MonitorRecord& m : list.monitors) {
    const platform::Rect& r = m.monitorRect;
    if (px < r.right && px + w > r.left && py < r.bottom && py + h > r.top) {
      *x = px;
      *y = py;
      return;
    }
  }
  platform::Rect mr = AdapterMonitorRect(config);
  *x = mr.left + mr.Width() / 2 - w / 2;
  *y = mr.top + mr.Height() / 2 - h / 2;
}

// Client origin of a captioned window of the client size, placed as
// WindowedPosition says (the platform places windows by their client area).
void WindowedClientOrigin(const DisplayConfig& config, int32_t width, int32_t height, int32_t* cx, int32_t* cy) {
  platform::Rect outer = platform::AdjustWindowRect({0, 0, width, height}, platform::WindowStyle::kWindowed);
  int32_t x = 0, y = 0;
  WindowedPosition(config, outer, &x, &y);
  *cx = x - outer.left;
  *cy = y - outer.top;
}

// (0, 0) for the exclusive display, else the top-left corner of the
// "Adapter" monitor.
void FullScreenOrigin(const DisplayConfig& config, int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (ExclusiveMode) return;
  platform::Rect r = AdapterMonitorRect(config);
  *x = r.left;
  *y = r.top;
}

platform::Window* CreateWindowedWindow() {
  DisplayConfig config;
  LoadDisplayConfig(&config);
  ClientWidth = config.sizeWindowWidth;
  ClientHeight = config.sizeWindowHeight;
  int32_t cx = 0, cy = 0;
  WindowedClientOrigin(config, ClientWidth, ClientHeight, &cx, &cy);
  return platform::CreateWindow(kWindowTitleUtf8, cx, cy, ClientWidth, ClientHeight,
                                platform::WindowStyle::kWindowed);
}

platform::Window* CreateFullScreenWindow() {
  DisplayConfig config;
  LoadDisplayConfig(&config);
  ClientWidth = config.sizeFullWidth;
  ClientHeight = config.sizeFullHeight;
  int32_t x = 0, y = 0;
  FullScreenOrigin(config, &x, &y);
  return platform::CreateWindow(kWindowTitleUtf8, x, y, ClientWidth, ClientHeight,
                                ExclusiveMode ? platform::WindowStyle::kFullScreenExclusive
                                              : platform::WindowStyle::kFullScreenBorderless);
}

bool gWindowCreated = false;

}  // namespace

int CreateMainWindow() {
  FullScreenMode = gSettingsBlock.displayMode != 0;
  MainWindow = FullScreenMode ? CreateFullScreenWindow() : CreateWindowedWindow();
  gWindowCreated = MainWindow != nullptr;
  return gWindowCreated ? 1 : 0;
}

void ToggleFullScreen() {
  if (!gWindowCreated || !MainWindow) return;
  platform::RestoreWindow(MainWindow);
  OwnDisplaySwitch = 1;
  CloseMovie();
  ClearAndPresent(MainWindow);
  ShutdownRenderer();

  DisplayConfig config;
  LoadDisplayConfig(&config);
  if (FullScreenMode) {
    int32_t cx = 0, cy = 0;
    WindowedClientOrigin(config, config.sizeWindowWidth, config.sizeWindowHeight, &cx, &cy);
    platform::SetWindowStyle(MainWindow, platform::WindowStyle::kWindowed, cx, cy, config.sizeWindowWidth,
                             config.sizeWindowHeight);
    FullScreenMode = 0;
    if (!InitRendererWindowed(MainWindow, 1)) platform::PostCloseMessage(MainWindow);
  } else {
    int32_t x = 0, y = 0;
    FullScreenOrigin(config, &x, &y);
    platform::SetWindowStyle(MainWindow,
                             ExclusiveMode ? platform::WindowStyle::kFullScreenExclusive
                                           : platform::WindowStyle::kFullScreenBorderless,
                             x, y, config.sizeFullWidth, config.sizeFullHeight);
    FullScreenMode = 1;
    if (ExclusiveMode) {
      int bpp = platform::DesktopBitsPerPixel();
      if (!InitRendererFullScreen(MainWindow, bpp < 16 ? 16 : bpp, 1)) platform::PostCloseMessage(MainWindow);
      platform::SleepMs(1000);
    } else if (!InitRendererWindowed(MainWindow, 1)) {
      platform::PostCloseMessage(MainWindow);
    }
  }
  gSettingsBlock.displayMode = FullScreenMode;

  LoadDisplayConfig(&config);
  int32_t w = FullScreenMode ? config.sizeFullWidth : config.sizeWindowWidth;
  int32_t h = FullScreenMode ? config.sizeFullHeight : config.sizeWindowHeight;
  // The pointer's picture position comes from the old viewport; then the
  // viewport takes the new size.
  ClientCursorPos = Point32{w / 2, h / 2};
  PictureCursorPos = ClientCursorPos;
  MapClientPointToPicture(&PictureCursorPos);
  SetViewportScreenSize(w, h);
  ClientWidth = w;
  ClientHeight = h;
  platform::WarpPointer(MainWindow, w / 2, h / 2);
  // Only the exclusive display waits for the display change its mode switch
  // causes; back in a window nothing is awaited, and moves count again.
  if (!ExclusiveFullScreen()) OwnDisplaySwitch = 0;
}

size_t FormatScriptInfo(char* out, size_t outSize) {
  // The running script, the last voice the script started and the current
  // message. A longer text is cut at a character boundary, keeping the line
  // break.
  char message[sizeof gMessageState.text + 1];
  std::memcpy(message, gMessageState.text, sizeof gMessageState.text);
  message[sizeof gMessageState.text] = '\0';
  std::snprintf(out, outSize, "%.*s\t%s\t%s", static_cast<int>(sizeof gScriptState.name), gScriptState.name,
                LastVoiceFile, message);
  size_t len = CutAtCharBoundary(out, outSize - 2);
  std::memcpy(out + len, "\n", 2);
  return len + 1;
}

void CopyScriptInfoToClipboard() {
  char text[4096];
  FormatScriptInfo(text, sizeof text);
  platform::SetClipboardText(text);
}

void OnActivate(int state, bool minimised) {
  bool active = state == platform::kWaActive || state == platform::kWaClickActive;
  int previousRunWhileInactive = RunWhileInactive;
  WindowActive = active ? 1 : 0;
  // Sounds without global focus ("DeactivePlay" off) are silent meanwhile.
  platform::SetSoundWindowActive(active);

  bool moviePlays = MovieMode != 0;
  // The skip test is asked (and clears the skip key flag) whenever the
  // window loses the focus to a shown display without a movie.
  if (!active && !ExclusiveFullScreen() && !moviePlays && IsSkipOrAutoRunning() && !InputLock &&
      gSettingsBlock.deactivePlay) {
    RunWhileInactive = 1;
  } else if (moviePlays && !InputLock && gSettingsBlock.deactivePlay) {
    RunWhileInactive = 1;
  } else {
    RunWhileInactive = 0;
    if (moviePlays) {
      if (active) ResumeMovie();
      else PauseMovie();
    }
  }

  if (minimised) {
    gMessageState.skipMode = 0;
    if (!active && !RunWhileInactive) OpenClockPause();
    return;
  }

  int32_t cx = 0, cy = 0;
  platform::GetCursorClientPos(MainWindow, &cx, &cy);
  bool outside = cx < 0 || cy < 0 || cx >= ClientWidth || cy >= ClientHeight;
  if (state == platform::kWaClickActive && outside) {
    // A click on the caption: surfaces and sound come back, the clocks stay.
    DropClockPause();
    RestoreLostSurfaces();
    if (SoundFollowsFocus()) ResumeSoundOnActivate();
    return;
  }

  platform::ShowSystemCursor(true);
  CursorVisible = 1;
  CursorIdleTime = 0;

  if (active) {
    if (ExclusiveFullScreen() && outside) {
      ClientCursorPos = Point32{ClientWidth / 2, ClientHeight / 2};
      PictureCursorPos = ClientCursorPos;
      MapClientPointToPicture(&PictureCursorPos);
      platform::WarpPointer(MainWindow, ClientWidth / 2, ClientHeight / 2);
    }
    if (!previousRunWhileInactive) CloseClockPause();
    if (FullScreenMode && !ExclusiveMode) platform::SetWindowTopmost(MainWindow, true);
    RestoreLostSurfaces();
    if (SoundFollowsFocus()) ResumeSoundOnActivate();
    return;
  }

  if (!RunWhileInactive) OpenClockPause();
  // The borderless full screen lets the window that took the focus show.
  if (FullScreenMode && !ExclusiveMode) platform::SetWindowTopmost(MainWindow, false);
  if (!RunWhileInactive) gMessageState.skipMode = 0;
  if (SoundFollowsFocus()) PauseSoundOnDeactivate();
}

void OnClose() {
  if (WindowCloseState.WindowDestroyed || !MainWindow) return;
  if (!WindowCloseState.CloseConfirmed) {
    if (!platform::IsWindowMinimised(MainWindow)) {
      WindowCloseState.CloseRequested = 1;
      return;
    }
    WindowCloseState.CloseConfirmed = 1;
  }
  const bool globalSaved = ShutdownEngine() != 0;
  const bool settingsSaved = SaveSettings() != 0;
  // Both writes keep the old file when they fail; the player hears of it
  // once.
  if (!globalSaved || !settingsSaved) {
    const std::string text = platform::Utf8ToCp932(kWriteFailedText);
    ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, "%s", text.c_str());
  }
  ReleaseInputMethodRecord();
  platform::DestroyWindow(MainWindow);
  MainWindow = nullptr;
  WindowCloseState.WindowDestroyed = 1;
  platform::PostQuitMessage(ExitStatus);
}

void OnTerminate() {
  if (WindowCloseState.WindowDestroyed) return;
  PostConfirmedClose(MainWindow);
}

void OnMove() {
  if (FullScreenMode || OwnDisplaySwitch || !MainWindow || platform::IsWindowMinimised(MainWindow)) return;
  PreviousWndPos[0] = gSettingsBlock.wndPos[0];
  PreviousWndPos[1] = gSettingsBlock.wndPos[1];
  platform::GetWindowOuterPosition(MainWindow, &gSettingsBlock.wndPos[0], &gSettingsBlock.wndPos[1]);
}

void OnPaint() {
  if (ExclusiveFullScreen() || !MainWindow) return;
  if (!PresentFrame(MainWindow)) {
    RestoreLostSurfaces();
    RedrawRequested = 1;
  }
}

void OnSurfacesLost() {
  RestoreLostSurfaces();
  RedrawRequested = 1;
}

void OnDisplayChange(int bitsPerPixel) {
  if (ExclusiveFullScreen() || OwnDisplaySwitch) {
    OwnDisplaySwitch = 0;
    return;
  }
  DisplayConfig config;
  LoadDisplayConfig(&config);
  MonitorList list;
  BuildMonitorList(&list);
  platform::Rect r;
  if (GetMonitorModeRect(config.adapter, list, &r)) {
    config.sizeFullWidth = r.Width();
    config.sizeFullHeight = r.Height();
  }
  SaveDisplayConfig(config);
  if (FullScreenMode) {
    ClientWidth = config.sizeFullWidth;
    ClientHeight = config.sizeFullHeight;
    SetViewportScreenSize(ClientWidth, ClientHeight);
  }
  if (bitsPerPixel < 16) {
    platform::PostCloseMessage(MainWindow);
  } else if (MainWindow) {
    platform::RestoreWindow(MainWindow);
    StopAndCloseMovie();
    ClearAndPresent(MainWindow);
    ShutdownRenderer();
    if (!InitRendererWindowed(MainWindow, 1)) platform::PostCloseMessage(MainWindow);
    RedrawRequested = 1;
  }
  OwnDisplaySwitch = 0;
}

void OnCommand(int id) {
  if (id == platform::kCommandToggleFullScreen) ToggleFullScreen();
  else if (id == platform::kCommandCopyScriptInfo) CopyScriptInfoToClipboard();
}

void OnRaiseRequest() {
  if (!MainWindow) return;
  platform::RestoreWindow(MainWindow);
  platform::RaiseWindow(MainWindow);
}

void ResetMainWindowRecords() {
  PauseStartTime = 0;
  InSizeMove = 0;
  OwnDisplaySwitch = 0;
  CursorVisible = 0;
  gClockPauseOpen = false;
  gWindowCreated = false;
}

void InstallWindowProcedure() {
  platform::WindowEventHandlers h;
  h.onActivate = OnActivate;
  h.onClose = OnClose;
  h.onTerminate = OnTerminate;
  h.onMove = OnMove;
  h.onDisplayChange = OnDisplayChange;
  h.onSurfacesLost = OnSurfacesLost;
  h.onCommand = OnCommand;
  h.onExposed = OnPaint;
  h.onRaiseRequest = OnRaiseRequest;
  platform::SetWindowEventHandlers(h);
}
