// A message box drawn with GTK 3, for desktops where SDL's own box cannot
// be shown. Texts are UTF-8.
#pragma once

#include <string>

namespace platform {

// Shows the box modally with the buttons and icon of `type` (the
// MessageBoxType values) and returns the button pressed (kIdOk, kIdCancel,
// kIdYes, kIdNo; closing the box counts as the escape button), or 0 when
// it could not be shown.
int ShowMessageBoxGtk(const std::string& textUtf8, const std::string& captionUtf8, unsigned type);

}  // namespace platform
