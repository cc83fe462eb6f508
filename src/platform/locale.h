// The system's default locale, as the engine's start-up checks it.
#pragma once

namespace platform {

// Japanese when LC_ALL, else LC_MESSAGES, else LANG (the first of them that
// is set and not empty) begins with "ja".
bool IsJapaneseLocale();

}  // namespace platform
