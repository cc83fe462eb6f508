/*
 * Judges the user's language from environment variables alone, never touching the process's C
 * locale.
 */
#include "platform/locale.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace platform {

bool IsJapaneseLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty value decides: LC_ALL=C gives false even with LANG=ja_JP.UTF-8.
    if (value && *value) return std::strncmp(value, "ja", 2) == 0;
  }
  return false;
}

}  // namespace platform
