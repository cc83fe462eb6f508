/*
 * Converts into a local string first, because SDL takes the text as null-terminated UTF-8.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include <string>

#include "platform/text_codec.h"

namespace platform {

bool SetClipboardText(std::string_view textCp932) {
  std::string utf8 = Cp932ToUtf8(textCp932);
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

}  // namespace platform
