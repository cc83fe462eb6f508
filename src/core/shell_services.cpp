/*
 * Serves texts, message boxes and close requests to the rest of the shell. ShowMessage formats
 * into a fixed buffer and relies on CutAtCharBoundary to shorten it without splitting a character.
 */
#include "core/shell_services.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/shell_globals.h"
#include "platform/message_box.h"
#include "platform/string_resources.h"
#include "platform/text_codec.h"
#include "platform/window.h"

namespace {

constexpr int kResourceTextCount = 17;
constexpr size_t kResourceTextSize = 8192;

struct ResourceTextCacheRecord {
  char texts[kResourceTextCount][kResourceTextSize];
  int loaded = 0;
};

ResourceTextCacheRecord gResourceTextCache;

}  // namespace

const char* LoadResourceText(int id) {
  if (!gResourceTextCache.loaded) {
    // The first call loads all the texts, whatever id was asked for. Resource ids start at 1, so
    // id 7 is kept in slot 6.
    for (int i = 0; i < kResourceTextCount; ++i) {
      std::memset(gResourceTextCache.texts[i], 0, kResourceTextSize);
      platform::LoadStringResource(i + 1, gResourceTextCache.texts[i], kResourceTextSize);
    }
    gResourceTextCache.loaded = 1;
  }
  if (id < 1 || id > kResourceTextCount) return "";
  return gResourceTextCache.texts[id - 1];
}

size_t CutAtCharBoundary(char* text, size_t maxBytes) {
  size_t len = std::strlen(text);
  if (len <= maxBytes) return len;
  size_t i = 0;
  // Walks from the start because a trail byte can look like a lead byte. With a limit of 2, a
  // one-byte character followed by a two-byte one is cut to length 1.
  while (i < maxBytes) {
    size_t step = platform::IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  text[i] = '\0';
  return i;
}

int ShowMessage(platform::Window* owner, unsigned type, const char* caption, const char* format, ...) {
  char buffer[kShowMessageBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Leave room for the line break and the terminator.
  size_t len = CutAtCharBoundary(buffer, sizeof buffer - 3);
  std::memcpy(buffer + len, "\r\n", 3);
  return platform::ShowMessageBox(owner, buffer, caption ? caption : "", type);
}

void PostConfirmedClose(platform::Window* window) {
  WindowCloseState.CloseConfirmed = 1;
  platform::PostCloseMessage(window);
}

void PostFatalClose(platform::Window* window) {
  ExitStatus = 1;
  PostConfirmedClose(window);
}

int RoundUpTo8(void* const* rawCell, void** alignedCell) {
  // Address 13 becomes 16, and 16 stays 16. The result can lie 7 bytes further on, so the block
  // needs that much spare room.
  auto raw = reinterpret_cast<uintptr_t>(*rawCell);
  *alignedCell = reinterpret_cast<void*>((raw + 7) & ~static_cast<uintptr_t>(7));
  return 1;
}
