/*
 * Wraps one SDL window and turns SDL's event queue into calls on a set of plain handlers. Window
 * functions act on the window passed in, while the pump dispatches window events for the current
 * one only. Close and quit requests travel through the same queue as two registered event types,
 * so they keep their order among other events; quit is also kept as a flag, which works without
 * video. Signals are only noted when they arrive and are acted on by the next pump.
 */
#include "platform/window.h"

#include <SDL.h>
#include <signal.h>

#include <vector>

#include "platform/input_source_internal.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

// The window created last; CreateWindow sets it and DestroyWindow clears it if it still points to
// the window destroyed.
Window* gWindow = nullptr;
WindowEventHandlers gHandlers;
std::vector<PumpPoller> gPollers;
// Posted means a quit was asked for; taken means the pump has reported it, after which
// PumpMessages keeps returning false until the flags are reset.
bool gQuitPosted = false;
bool gQuitTaken = false;
int gQuitCode = 0;
Uint32 gCloseEventType = 0;
Uint32 gQuitEventType = 0;
bool gVideoUp = false;
// What the window was last asked for: some video drivers keep no stacking.
bool gTopmost = false;

// A termination signal waiting for the pump (or the start-up dialog).
volatile sig_atomic_t gTerminateSignal = 0;

// Only sets a flag, because little else may be done inside a signal handler.
void NoteTerminateSignal(int) { gTerminateSignal = 1; }

// Decoration of a captioned window before one has been measured.
int gFrameLeft = 1, gFrameTop = 30, gFrameRight = 1, gFrameBottom = 1;

void MeasureFrame(Window* w) {
  if (!w || w->style != WindowStyle::kWindowed) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  // A failed or all-zero answer is ignored, so the last useful measurement, or the initial guess,
  // stays in force.
  if (SDL_GetWindowBordersSize(w->sdl, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0) {
    gFrameLeft = left;
    gFrameTop = top;
    gFrameRight = right;
    gFrameBottom = bottom;
  }
}

Uint32 StyleFlags(WindowStyle style) {
  switch (style) {
    case WindowStyle::kWindowed: return 0;
    case WindowStyle::kFullScreenBorderless: return SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    case WindowStyle::kFullScreenExclusive: return SDL_WINDOW_FULLSCREEN;
  }
  return 0;
}

// Selects the nearest mode the display offers for later use by exclusive full screen; when none is
// found the window's mode is left alone.
void ApplyExclusiveMode(SDL_Window* sdl, int32_t w, int32_t h) {
  SDL_DisplayMode want{};
  want.w = w;
  want.h = h;
  SDL_DisplayMode closest{};
  if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(sdl), &want, &closest)) {
    SDL_SetWindowDisplayMode(sdl, &closest);
  }
}

// SDL falls back to a driver without a display when none can be reached;
// the engine would then run unseen. Such a driver serves only when
// SDL_VIDEODRIVER names it.
bool DisplayDriverWanted(const char* driver) {
  if (!driver) return false;
  if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) return true;
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (!wanted) return false;
  // The variable may list several drivers, separated by commas.
  const size_t n = SDL_strlen(driver);
  // Compares whole entries: for driver "dummy" and the list "x11,dummy", the first entry fails on
  // length (3 against 5) and the second matches.
  for (const char* p = wanted; *p;) {
    const char* end = SDL_strchr(p, ',');
    size_t len = end ? size_t(end - p) : SDL_strlen(p);
    if (len == n && SDL_strncasecmp(p, driver, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

}  // namespace

Window* CurrentWindow() { return gWindow; }

// The final 0 keeps a value the user's environment already holds.
void SetWindowClass(const char* className) {
  // The X11 driver reads the class from the environment when it starts.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
}

void InstallTerminationSignals() {
  struct sigaction sa {};
  sa.sa_handler = NoteTerminateSignal;
  sigemptyset(&sa.sa_mask);
  // No restart flag is set, so a blocking system call may return early with EINTR when one of
  // these arrives.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  // A write to a closed pipe or socket fails with EPIPE instead.
  signal(SIGPIPE, SIG_IGN);
}

// Reading clears the flag, so several signals between two calls count as one.
bool TakeTerminateSignal() {
  if (!gTerminateSignal) return false;
  gTerminateSignal = 0;
  return true;
}

bool InitVideo() {
  if (gVideoUp) return true;
  // The termination signals are ours (InstallTerminationSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  // The driver is known only after the subsystems start, so a refused one has to be shut down
  // again here.
  if (!DisplayDriverWanted(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  // Reserves two consecutive event numbers, the first for close and the second for quit.
  gCloseEventType = SDL_RegisterEvents(2);
  gQuitEventType = gCloseEventType + 1;
  gVideoUp = true;
  // A fresh start of the video forgets an earlier quit; the early return above leaves the flags
  // alone when video is already up.
  gQuitPosted = gQuitTaken = false;
  return true;
}

void QuitVideo() {
  if (!gVideoUp) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  gVideoUp = false;
}

Rect AdjustWindowRect(Rect client, WindowStyle style) {
  if (style != WindowStyle::kWindowed) return client;
  // With the initial frame, a client of (0, 0, 1280, 720) becomes (-1, -30, 1281, 721).
  return Rect{client.left - gFrameLeft, client.top - gFrameTop, client.right + gFrameRight,
              client.bottom + gFrameBottom};
}

Window* CreateWindow(const char* titleUtf8, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight,
                     WindowStyle style) {
  if (!InitVideo()) return nullptr;
  // Created hidden, so nothing appears until ShowWindow or SetWindowStyle shows it.
  SDL_Window* sdl = SDL_CreateWindow(titleUtf8, x, y, clientWidth, clientHeight, SDL_WINDOW_HIDDEN | StyleFlags(style));
  if (!sdl) return nullptr;
  if (style == WindowStyle::kFullScreenExclusive) ApplyExclusiveMode(sdl, clientWidth, clientHeight);
  // The caller owns the result and gives it back through DestroyWindow.
  auto* w = new Window{sdl, style};
  gWindow = w;
  // Matches the always-on-top flag that StyleFlags passed at creation, as SetWindowTopmost is not
  // called here.
  gTopmost = style == WindowStyle::kFullScreenBorderless;
  return w;
}

void DestroyWindow(Window* window) {
  if (!window) return;
  if (gWindow == window) gWindow = nullptr;
  // Runs while the SDL window and the Window object both still exist.
  ReleasePresenterOf(window);
  SDL_DestroyWindow(window->sdl);
  delete window;
}

void SetWindowStyle(Window* window, WindowStyle style, int32_t x, int32_t y, int32_t clientWidth,
                    int32_t clientHeight) {
  if (!window) return;
  SDL_Window* sdl = window->sdl;
  // Leaves exclusive mode first, so the size and position set below apply to an ordinary window.
  if (window->style == WindowStyle::kFullScreenExclusive && style != WindowStyle::kFullScreenExclusive) {
    SDL_SetWindowFullscreen(sdl, 0);
  }
  SDL_SetWindowBordered(sdl, style == WindowStyle::kWindowed ? SDL_TRUE : SDL_FALSE);
  SetWindowTopmost(window, style == WindowStyle::kFullScreenBorderless);
  if (style == WindowStyle::kFullScreenExclusive) {
    // Size and display mode are set before the switch, since SDL uses the window's chosen mode
    // when it enters full screen.
    SDL_SetWindowSize(sdl, clientWidth, clientHeight);
    ApplyExclusiveMode(sdl, clientWidth, clientHeight);
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowSize(sdl, clientWidth, clientHeight);
    SDL_SetWindowPosition(sdl, x, y);
  }
  // Stored only now, because the check at the top needs the old style.
  window->style = style;
  SDL_ShowWindow(sdl);
}

void ShowWindow(Window* window) {
  if (!window) return;
  SDL_ShowWindow(window->sdl);
  // Lets the window system's answers arrive before the frame is measured; the events gathered stay
  // queued for PumpMessages.
  SDL_PumpEvents();
  MeasureFrame(window);
}

void RestoreWindow(Window* window) {
  if (window && IsWindowMinimised(window)) SDL_RestoreWindow(window->sdl);
}

void RaiseWindow(Window* window) {
  if (window) SDL_RaiseWindow(window->sdl);
}

void MinimiseWindow(Window* window) {
  if (window) SDL_MinimizeWindow(window->sdl);
}

bool IsWindowMinimised(const Window* window) {
  return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void SetWindowTopmost(Window* window, bool topmost) {
  if (!window) return;
  SDL_SetWindowAlwaysOnTop(window->sdl, topmost ? SDL_TRUE : SDL_FALSE);
  // One flag serves the current window only; for another window the request goes to SDL but is not
  // remembered.
  if (window == gWindow) gTopmost = topmost;
}

bool IsWindowTopmost(const Window* window) { return window && window == gWindow && gTopmost; }

bool IsWindowFocused(const Window* window) {
  return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void GetWindowOuterPosition(const Window* window, int32_t* x, int32_t* y) {
  // SDL reports the client area's corner, so the frame is subtracted: a client at (100, 130) with
  // a frame of 1 and 30 gives (99, 100). Other styles subtract nothing, and a null window gives
  // (0, 0).
  int cx = 0, cy = 0;
  if (window) SDL_GetWindowPosition(window->sdl, &cx, &cy);
  int top = 0, left = 0;
  if (window && window->style == WindowStyle::kWindowed) {
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, nullptr, nullptr) != 0) {
      top = gFrameTop;
      left = gFrameLeft;
    }
  }
  *x = cx - left;
  *y = cy - top;
}

void GetClientSize(const Window* window, int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window->sdl, &w, &h);
  *width = w;
  *height = h;
}

void GetCursorClientPos(const Window* window, int32_t* x, int32_t* y) {
  // While the window has the pointer, the position its own motion events
  // gave; the screen-wide position is not kept up to date by every display
  // server (virtual X servers, Wayland, remote desktops).
  if (window && SDL_GetMouseFocus() == window->sdl) {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    *x = wx;
    *y = wy;
    return;
  }
  // Otherwise the screen position minus the client origin: pointer 90 and window 100 give -10,
  // left of the client area.
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  int wx = 0, wy = 0;
  if (window) SDL_GetWindowPosition(window->sdl, &wx, &wy);
  *x = gx - wx;
  *y = gy - wy;
}

uint32_t GetGlobalMouseButtons() { return SDL_GetGlobalMouseState(nullptr, nullptr); }

void SetCursorClientPos(Window* window, int32_t x, int32_t y) {
  if (window) SDL_WarpMouseInWindow(window->sdl, x, y);
}

void ShowSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

int DesktopBitsPerPixel() {
  SDL_DisplayMode mode{};
  // Asks the first display only, and assumes 32 when it gives no answer.
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
  int bpp = SDL_BITSPERPIXEL(mode.format);
  // A format with 24 colour bits stored in 4 bytes counts as 32.
  return bpp == 24 && SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : bpp;
}

void SetWindowEventHandlers(const WindowEventHandlers& handlers) { gHandlers = handlers; }

void PostCloseMessage(Window* window) {
  (void)window;
  // Without video there is no queue to post to, so the request is dropped.
  if (!gVideoUp) return;
  SDL_Event e{};
  e.type = gCloseEventType;
  SDL_PushEvent(&e);
}

void PostQuitMessage(int exitCode) {
  // Code and flag are recorded before the video check, so a quit posted without video still
  // reaches the pump.
  gQuitCode = exitCode;
  gQuitPosted = true;
  if (!gVideoUp) return;
  SDL_Event e{};
  e.type = gQuitEventType;
  SDL_PushEvent(&e);
}

int QuitExitCode() { return gQuitCode; }

void AddPumpPoller(PumpPoller poller) { gPollers.push_back(poller); }

void ResetPumpState() {
  gQuitPosted = gQuitTaken = false;
  gQuitCode = 0;
  gHandlers = {};
  gPollers.clear();
  if (!gVideoUp) return;
  // Collects what the system is still holding first, so that the flush discards those events too.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

namespace {

void HandleWindowEvent(const SDL_WindowEvent& we) {
  // Drops events of any window but the current one, including late ones after it was destroyed.
  if (!gWindow || we.windowID != SDL_GetWindowID(gWindow->sdl)) return;
  switch (we.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      if (!gHandlers.onActivate) break;
      // A focus gained while a pointer button is held came from a click.
      bool click = (GetGlobalMouseButtons() & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) != 0;
      gHandlers.onActivate(click ? kWaClickActive : kWaActive, IsWindowMinimised(gWindow));
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (gHandlers.onActivate) gHandlers.onActivate(kWaInactive, IsWindowMinimised(gWindow));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // Reports inactive and minimised explicitly; onActivate can run twice for one minimise if
      // the loss of focus is reported as well.
      if (gHandlers.onActivate) gHandlers.onActivate(kWaInactive, true);
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (gHandlers.onMove) gHandlers.onMove();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (gHandlers.onClose) gHandlers.onClose();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      if (gHandlers.onExposed) gHandlers.onExposed();
      break;
    default: break;
  }
}

}  // namespace

bool PumpMessages() {
  if (gQuitTaken) return false;
  // A poller must not add pollers or reset the pump, since that would change the vector during
  // this walk.
  for (PumpPoller p : gPollers) p();
  // The signal is taken first, so it is used up even when no onTerminate handler is set.
  if (TakeTerminateSignal() && gHandlers.onTerminate) gHandlers.onTerminate();
  // Without video the pollers and the signal have still been served, and the flag alone decides
  // about quitting.
  if (!gVideoUp) {
    if (gQuitPosted) {
      gQuitTaken = true;
      return false;
    }
    return true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Stops at once; events queued behind the quit stay unread.
    if (e.type == gQuitEventType) {
      gQuitTaken = true;
      return false;
    }
    if (e.type == gCloseEventType) {
      // If the handler posts a quit, its event joins this same queue and this loop can still take
      // it.
      if (gHandlers.onClose) gHandlers.onClose();
      continue;
    }
    // Input sees each SDL event before the handlers below do; the two posted event types never get
    // this far.
    FeedInputSource(e);
    switch (e.type) {
      case SDL_QUIT:
        if (gHandlers.onTerminate) gHandlers.onTerminate();
        break;
      case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
      case SDL_DISPLAYEVENT:
        if (gHandlers.onDisplayChange) gHandlers.onDisplayChange(DesktopBitsPerPixel());
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (gHandlers.onSurfacesLost) gHandlers.onSurfacesLost();
        break;
      case SDL_KEYDOWN:
        // Key repeats are ignored, so holding F5 toggles full screen once.
        if (e.key.repeat || !gHandlers.onCommand) break;
        // F5 works with any modifier; C is refused while Ctrl, Alt or the GUI key is held, but
        // Shift is allowed.
        if (e.key.keysym.scancode == SDL_SCANCODE_F5) gHandlers.onCommand(kCommandToggleFullScreen);
        else if (e.key.keysym.scancode == SDL_SCANCODE_C && (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0)
          gHandlers.onCommand(kCommandCopyScriptInfo);
        break;
      default: break;
    }
  }
  // Catches a quit whose event did not come out of the queue, for example because pushing it
  // failed.
  if (gQuitPosted) {
    gQuitTaken = true;
    return false;
  }
  return true;
}

}  // namespace platform
