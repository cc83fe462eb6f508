// The start-up display dialog "起動設定".
#pragma once

namespace platform {
struct StartupDialogState;
struct StartupDialogHooks;
}  // namespace platform

// 0 to go on, -1 when the player cancelled.
int RunDisplayDialog();

// The function that shows the dialog (the GTK view unless a test replaces
// it; null puts the GTK view back). It returns the dialog's result, or -1
// when it could not be shown.
using StartupDialogRunner = int (*)(platform::StartupDialogState* state, const platform::StartupDialogHooks& hooks);
void SetStartupDialogRunner(StartupDialogRunner runner);
