/*
 * Defines the names and the shared state of the application shell, with the values in force before
 * a window exists. Other code reads and writes these variables directly.
 */
#include "core/shell_globals.h"

// "ブレヴァロン～体験版" in code page 932.
const char* const kWindowTitle =
    "\x83\x75\x83\x8C\x83\x94\x83\x40\x83\x8D\x83\x93\x81\x60\x91\xCC\x8C\xB1\x94\xC5";
const char* const kWindowTitleUtf8 = "ブレヴァロン～体験版";
const char* const kWindowClassName = "brevalon_t";
const char* const kMakerName = "Tandrell";

platform::Window* MainWindow = nullptr;
int WindowActive = 1;
int RunWhileInactive = 0;
int RedrawRequested = 0;
int FullScreenMode = 0;
int ExclusiveMode = 0;
WindowCloseStateRecord WindowCloseState;
int PlatformKind = 0;
int AntialiasedText = 1;
int ForceDisplayDialog = 0;
int IgnoreMouseWheel = 0;
int ExitStatus = 0;
int32_t ClientWidth = 0;
int32_t ClientHeight = 0;
int32_t CursorShape = 0;

// Repeats the initial values above, so a change to one must be made in both. WindowActive and
// AntialiasedText start at 1, not 0.
void ResetShellGlobals() {
  MainWindow = nullptr;
  WindowActive = 1;
  RunWhileInactive = 0;
  RedrawRequested = 0;
  FullScreenMode = 0;
  ExclusiveMode = 0;
  WindowCloseState = {};
  PlatformKind = 0;
  AntialiasedText = 1;
  ForceDisplayDialog = 0;
  IgnoreMouseWheel = 0;
  ExitStatus = 0;
  ClientWidth = 0;
  ClientHeight = 0;
  CursorShape = 0;
}
