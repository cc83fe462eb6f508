// GTK is started once, on the first window of the GTK module that needs it.
#pragma once

namespace platform {

// Starts GTK on the display, leaving the process's locale alone (the
// engine's own text handling must not follow the user's locale). False
// when no display can be opened.
bool StartGtk();

}  // namespace platform
