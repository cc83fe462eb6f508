// Globals of the application shell that every subsystem reads directly:
// the main window, whether game passes run, the display form and the close
// protocol flags. The window procedure writes most of them.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

// The window title: mutex name, window title and caption of every message
// box, in code page 932 like every engine text.
extern const char* const kWindowTitle;
// The same title in UTF-8, for the platform layer's edges.
extern const char* const kWindowTitleUtf8;
extern const char* const kWindowClassName;  // "brevalon_t"
extern const char* const kMakerName;        // "Tandrell"

struct WindowCloseStateRecord {
  int CloseConfirmed = 0;
  int CloseRequested = 0;
  int WindowDestroyed = 0;
};

extern platform::Window* MainWindow;
extern int WindowActive;
extern int RunWhileInactive;
extern int RedrawRequested;
extern int FullScreenMode;
extern int ExclusiveMode;
extern WindowCloseStateRecord WindowCloseState;
extern int PlatformKind;
extern int AntialiasedText;
extern int ForceDisplayDialog;
extern int IgnoreMouseWheel;
// The process's exit status once the window has closed: 1 after a fatal
// error, as after a failed start, else 0.
extern int ExitStatus;

// Size of the area the picture is presented in: the client size of the
// window, or the monitor size in full screen.
extern int32_t ClientWidth;
extern int32_t ClientHeight;
// Index into the cursor table used for the window's cursor.
extern int32_t CursorShape;

// Resets every shell global to its start value (tests use it).
void ResetShellGlobals();
