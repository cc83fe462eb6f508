// The system clipboard.
#pragma once

#include <string_view>

namespace platform {

// Puts code page 932 text on the clipboard (as UTF-8); false on failure.
bool SetClipboardText(std::string_view textCp932);

}  // namespace platform
