// The one top-level window and its event pump (SDL2). The shell's window
// procedure is a set of plain handlers that the pump calls with the event
// each one stands for.
#pragma once

#include <cstdint>

namespace platform {

struct Window;

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

enum class WindowStyle {
  kWindowed,             // captioned, not resizable, minimise box
  kFullScreenBorderless, // borderless over one monitor, on top
  kFullScreenExclusive,  // exclusive 1280x720 display mode
};

// SIGTERM, SIGINT and SIGHUP are noted and handed to the window
// procedure's onTerminate by the next pump (or end the start-up dialog);
// SIGPIPE is ignored. Installed once at program start.
void InstallTerminationSignals();
// Whether a termination signal arrived since the last call.
bool TakeTerminateSignal();

// The class name the window carries (WM_CLASS on X11); set before the
// video starts.
void SetWindowClass(const char* className);

// Starts and stops SDL's video and event subsystems. InitVideo is safe to
// call more than once.
bool InitVideo();
void QuitVideo();

// Grows a client rectangle to the outer rectangle of a window of the style.
// The frame of the windowed style is the decoration measured on the last
// window shown, or a typical frame before any window exists.
Rect AdjustWindowRect(Rect client, WindowStyle style);

// Creates a window with its client area at (x, y) and the given client size.
// The title is UTF-8. Null on failure.
Window* CreateWindow(const char* titleUtf8, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight,
                     WindowStyle style);
void DestroyWindow(Window* window);

// Changes the style, position and client size of an existing window.
void SetWindowStyle(Window* window, WindowStyle style, int32_t x, int32_t y, int32_t clientWidth,
                    int32_t clientHeight);
void ShowWindow(Window* window);
void RestoreWindow(Window* window);
void RaiseWindow(Window* window);
// Shows the window as an icon on the task bar.
void MinimiseWindow(Window* window);
bool IsWindowMinimised(const Window* window);
// Keeps the window above all others (the borderless full screen while it
// has the focus), or lets others cover it. IsWindowTopmost answers what the
// window was last asked for.
void SetWindowTopmost(Window* window, bool topmost);
bool IsWindowTopmost(const Window* window);
bool IsWindowFocused(const Window* window);
// Outer top-left corner of the window, as the window position setting keeps it.
void GetWindowOuterPosition(const Window* window, int32_t* x, int32_t* y);
void GetClientSize(const Window* window, int32_t* width, int32_t* height);

// Pointer in client coordinates (may lie outside the client area; taken from
// the window's own events while it has the pointer), and the
// pointer buttons held anywhere on the screen.
void GetCursorClientPos(const Window* window, int32_t* x, int32_t* y);
uint32_t GetGlobalMouseButtons();
void SetCursorClientPos(Window* window, int32_t x, int32_t y);
void ShowSystemCursor(bool show);

// Colour depth of the desktop (bits per pixel).
int DesktopBitsPerPixel();

// The window procedure: the pump calls these for the events they stand for.
enum ActivateState { kWaInactive = 0, kWaActive = 1, kWaClickActive = 2 };

struct WindowEventHandlers {
  void (*onActivate)(int state, bool minimised) = nullptr;
  void (*onClose)() = nullptr;          // close box, taskbar, posted close
  void (*onTerminate)() = nullptr;      // SIGINT, SIGTERM, SIGHUP: close as confirmed
  void (*onMove)() = nullptr;
  void (*onDisplayChange)(int bitsPerPixel) = nullptr;
  void (*onSurfacesLost)() = nullptr;   // the renderer lost its textures
  void (*onCommand)(int id) = nullptr;  // accelerators: 40001 F5, 40002 C
  void (*onExposed)() = nullptr;        // the window needs painting
  void (*onRaiseRequest)() = nullptr;   // a second instance asked for us
};

constexpr int kCommandToggleFullScreen = 40001;
constexpr int kCommandCopyScriptInfo = 40002;

void SetWindowEventHandlers(const WindowEventHandlers& handlers);

// Posts a close request for the window, handled by the next pump.
void PostCloseMessage(Window* window);
// Ends the message loop: the next pump returns false with this exit code.
void PostQuitMessage(int exitCode);
int QuitExitCode();

// Dispatches every waiting event; returns false once the quit message was
// taken.
bool PumpMessages();

// Extra event sources polled by the pump (the single-instance listener).
using PumpPoller = void (*)();
void AddPumpPoller(PumpPoller poller);

// The pump as it starts: no posted quit or exit code, no pending events, no
// handlers and no pollers. The window and the video stay as they are.
void ResetPumpState();

}  // namespace platform
