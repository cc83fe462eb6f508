// What the game's installer leaves behind: the settings key with the
// installation folders and the default settings.
#pragma once

#include <string>

enum class InstallResult {
  kCreated,       // the key was written
  kLeftAlone,     // a key exists and was not touched
  kError,         // nothing was written; see the message
};

// Writes the settings key for an installation in `dir` (made absolute): "InstallType" 2, "InstallDir" and
// "InstallSrc" = dir, and every default the settings reset puts back, in the forms the engine writes them. An
// existing key is left alone unless `force`, which replaces it. With `disableDialog` the display key also gets
// "DisableDialog" 1, so that a start needs no start-up dialog.
InstallResult InstallSettingsKey(const std::string& dir, bool force, bool disableDialog, std::string* message);
