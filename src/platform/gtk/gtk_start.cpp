/*
 * Initialises GTK for the module's windows and reports whether a display could be opened.
 */
#include "platform/gtk/gtk_start.h"

#include <gtk/gtk.h>

namespace platform {

bool StartGtk() {
  static bool localeLeftAlone = false;
  if (!localeLeftAlone) {
    // Only has effect before GTK is initialised.
    gtk_disable_setlocale();
    localeLeftAlone = true;
  }
  return gtk_init_check(nullptr, nullptr);
}

}  // namespace platform
