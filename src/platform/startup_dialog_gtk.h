// The start-up display dialog "起動設定" drawn with GTK 3. It only shows
// the state it is given and reports what the player changed; the dialog's
// logic lives with its caller. Every text here is UTF-8.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct StartupDialogState {
  std::vector<std::string> adapters;  // 1001: one entry per monitor
  int adapterSelection = 0;
  bool fullScreen = false;            // 1004 checked, else 1005
  int trackMin = 0, trackMax = 0, trackPos = 0;  // 1006
  std::string windowSizeLabel;        // 1007
  std::string ratioLabel;             // 1008
  std::string deviceInfo;             // 1011
  int aspectSelection = -1;           // 1009, -1 no entry
  int joyPadSelection = -1;           // 1013
  bool vSync = false;                 // 1010
  bool disableDialog = false;         // 1012
  bool useCV = false;                 // 1014
  bool okEnabled = true;              // button 1
};

struct StartupDialogHooks {
  void* context = nullptr;
  // A new selection in 1001 or a new track-bar position: the hook updates
  // the dialog's logic and writes the state to show into `state`.
  void (*onAdapterChanged)(void* context, int selection, StartupDialogState* state) = nullptr;
  void (*onTrackBarMoved)(void* context, int position, StartupDialogState* state) = nullptr;
  // A button was pressed (1 OK, 2 cancel, 4 safe mode); returns the
  // dialog's result, or -1 when the dialog stays open.
  int (*onButton)(void* context, int id) = nullptr;
  // Polled while the dialog is open: true cancels it (a termination signal).
  bool (*cancelRequested)() = nullptr;
};

// Runs the dialog modally. Returns the dialog's result (from onButton;
// closing the window counts as cancel), or -1 when it could not be shown
// (no display). On return `state` holds the final values of the controls.
int RunStartupDialogGtk(StartupDialogState* state, const StartupDialogHooks& hooks);

}  // namespace platform
