/*
 * Loads the GTK module on first use and forwards the start-up dialog and the message box through
 * the function table it returns. If the module or its function is missing, the dialog call gives
 * -1 and the message box call gives 0.
 */
#include "platform/gtk_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/message_box_gtk.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr const char* kModuleName = "brevalon_gtk.so";

// The folder of the running executable, with its trailing '/'.
std::string ExecutableFolder() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string p(path, static_cast<size_t>(n));
  // Cuts after the last slash: "/opt/game/run" gives "/opt/game/".
  return p.substr(0, p.rfind('/') + 1);
}

}  // namespace

const GtkModule* LoadGtkModule() {
  // The static is initialised once, so a failed load is remembered and not tried again. The handle
  // is never closed, because the table and its functions live in the module.
  static const GtkModule* module = [] () -> const GtkModule* {
    // Beside the executable, else where the build made it.
    void* handle = dlopen((ExecutableFolder() + kModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
#ifdef BREVALON_GTK_MODULE_BUILT
    if (!handle) handle = dlopen(BREVALON_GTK_MODULE_BUILT, RTLD_NOW | RTLD_LOCAL);
#endif
    if (!handle) {
      std::fprintf(stderr, "brevalon: the GTK module cannot be loaded: %s\n", dlerror());
      return nullptr;
    }
    using Entry = const GtkModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "BrevalonGtkModule"));
    return entry ? entry() : nullptr;
  }();
  return module;
}

int RunStartupDialogGtk(StartupDialogState* state, const StartupDialogHooks& hooks) {
  const GtkModule* module = LoadGtkModule();
  if (!module || !module->runStartupDialog) return -1;
  // The module cannot reach the pump's signal note; it asks through this.
  StartupDialogHooks withSignals = hooks;
  // Set on a copy, since the caller's hooks are const; it replaces any cancelRequested they
  // carried.
  withSignals.cancelRequested = TakeTerminateSignal;
  return module->runStartupDialog(state, withSignals);
}

int ShowMessageBoxGtk(const std::string& textUtf8, const std::string& captionUtf8, unsigned type) {
  const GtkModule* module = LoadGtkModule();
  return module && module->showMessageBox ? module->showMessageBox(textUtf8, captionUtf8, type) : 0;
}

}  // namespace platform
