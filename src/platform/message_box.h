// Message boxes. Texts arrive in code page 932 and are shown in UTF-8. The
// text is always copied to standard error as well, so that a player who
// started the engine from a terminal, and a test, can read it. SDL's box
// comes first, a GTK box where SDL's cannot be shown. Without a display the
// box is not shown and counts as answered with OK; a box that neither could
// show answers 0.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct Window;

enum MessageBoxType : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};

enum MessageBoxResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a box and returns the button pressed (kIdOk without a display, 0
// when the display could not show it).
int ShowMessageBox(Window* owner, std::string_view textCp932, std::string_view captionCp932, unsigned type);

// Tests capture boxes instead of showing them: while a hook is set it is
// called with the UTF-8 texts and its result is returned.
using MessageBoxHook = std::function<int(const std::string& textUtf8, const std::string& captionUtf8, unsigned type)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
