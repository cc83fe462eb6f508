// The windows drawn with GTK 3 live in a module of their own
// ("brevalon_gtk.so", beside the executable), loaded only when such a
// window is to be shown, so that a start without them does not load GTK.
#pragma once

#include <string>

#include "platform/startup_dialog_gtk.h"

namespace platform {

// What the module offers.
struct GtkModule {
  int (*runStartupDialog)(StartupDialogState* state, const StartupDialogHooks& hooks);
  int (*showMessageBox)(const std::string& textUtf8, const std::string& captionUtf8, unsigned type);
};

// Loads the module the first time; null when it cannot be loaded.
const GtkModule* LoadGtkModule();

// Inside the module: the start-up dialog (see RunStartupDialogGtk).
int RunStartupDialogWithGtk(StartupDialogState* state, const StartupDialogHooks& hooks);
// Inside the module: the message box (see ShowMessageBoxGtk).
int ShowMessageBoxWithGtk(const std::string& textUtf8, const std::string& captionUtf8, unsigned type);

}  // namespace platform
