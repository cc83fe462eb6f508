// Loading and saving the settings block from and to the settings key.
#pragma once

#include <string>

namespace platform {
struct RegKey;
}

// The settings key below "software\".
extern const char* const kSettingsSubKey;  // "Tandrell\brevalon_t"

// 1, or 0 when the settings key cannot be opened.
int LoadSettings();
// Writes the saved fields back; returns 1, or 0 when the key was open but
// could not be stored (the file on disk is then the old one).
int SaveSettings();
// Opens "software\" + subKey, creating it when it cannot be opened; *key is
// null when both fail.
void OpenSettingsKey(const char* subKey, platform::RegKey** key);
// "software\" followed by the sub-key.
std::string BuildSettingsKeyPath(const char* subKey);
// Closes the key, storing what was written to it.
void CloseSettingsKey(platform::RegKey* key);
// The text speed step in force: 2 while the script's input lock is set.
int GetMessageSpeed();
// Copies a NUL-terminated name into "FontName"; returns the position behind
// its terminator.
const char* SetFontName(const char* name);
