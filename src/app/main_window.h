// The main window: creation in window or full-screen form, the switch
// between them, and the window procedure's handlers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
struct Cursor;
}

extern uint32_t PauseStartTime;
extern int32_t InSizeMove;
extern int32_t OwnDisplaySwitch;
// 0 the arrow cursor, 1 the hand cursor.
extern platform::Cursor* CursorTable[2];
// The cursor is shown (the cursor code hides it after a while).
extern int32_t CursorVisible;

// Returns 1, or 0 when the window could not be created.
int CreateMainWindow();
void ToggleFullScreen();
void CopyScriptInfoToClipboard();
// The clipboard text of the C key: script name, last voice and message
// text, separated by tabs and ended by a line break; returns its length.
size_t FormatScriptInfo(char* out, size_t outSize);
// Installs the handlers below into the platform's event pump.
void InstallWindowProcedure();
// The window's records at their start values (an open clock pause, a size
// move, our own display switch, the shown cursor); the window itself stays.
void ResetMainWindowRecords();

// The window procedure's handlers, called by the pump (and by tests).
void OnActivate(int state, bool minimised);
void OnClose();
void OnTerminate();
void OnMove();
void OnPaint();
void OnDisplayChange(int bitsPerPixel);
void OnSurfacesLost();
void OnCommand(int id);
void OnRaiseRequest();
