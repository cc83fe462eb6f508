/*
 * Creates or replaces the settings key that describes an installation. The folder is first made
 * absolute, checked and converted to code page 932, and only then is the key opened, cleared and
 * filled, so a rejected folder leaves an existing key as it was. The optional display key comes
 * last, after the settings key has been closed successfully. Each way out sets the message, on
 * success too, so the caller must pass a valid pointer.
 */
#include "tools/lib/settings_install.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/display_config_io.h"
#include "app/settings.h"
#include "core/shell_services.h"
#include "platform/registry_store.h"
#include "platform/text_codec.h"

namespace {

// Integers are stored as four raw bytes of binary type, not as a DWORD value.
void PutInt(platform::RegKey* key, const char* name, int32_t v) {
  platform::RegSetValue(key, name, platform::kRegBinary, &v, sizeof v);
}

void PutText(platform::RegKey* key, const char* name, const std::string& cp932) {
  std::vector<uint8_t> data(cp932.begin(), cp932.end());
  // The terminator is part of the stored data and counts in its size, so an empty text is stored
  // as one byte.
  data.push_back(0);
  platform::RegSetValue(key, name, platform::kRegSz, data.data(), data.size());
}

// The values of a freshly reset settings block.
void PutDefaults(platform::RegKey* key) {
  PutInt(key, "EffectSkip", 0);
  PutInt(key, "SimpleWindow", 0);
  PutInt(key, "CursorHide", 0);
  PutInt(key, "RButtonMode", 0);
  PutInt(key, "MsgSpeed", 2);
  PutInt(key, "AutoMsg", 7);
  PutInt(key, "SkipType", 1);
  PutInt(key, "SysVoice", 0);
  PutInt(key, "UseDefaultFont", 0);
  PutText(key, "FontName", LoadResourceText(1));
  PutInt(key, "MsgAlpha", 9);
  PutInt(key, "LogAlpha", 9);
  PutInt(key, "SelSkip", 0);
  PutInt(key, "SelAuto", 0);
  PutInt(key, "CursorTime", 0);
  PutInt(key, "TextColor", 1);
  PutInt(key, "DeactivePlay", 1);
  PutInt(key, "DisablePan", 0);
  int32_t volume[24];
  int32_t mute[24];
  std::memset(mute, 0, sizeof mute);
  volume[0] = 600;   // music
  volume[1] = 1000;  // sound effects
  volume[2] = 500;   // system sounds
  volume[3] = 1000;  // movies
  volume[4] = 1000;  // minor characters' voices
  for (int i = 5; i < 24; ++i) volume[i] = 800;  // every character voice
  // All 24 levels go into one 96-byte value, so a level is found by its index alone; Mute has the
  // same shape.
  platform::RegSetValue(key, "Volume", platform::kRegBinary, volume, sizeof volume);
  platform::RegSetValue(key, "Mute", platform::kRegBinary, mute, sizeof mute);
  PutInt(key, "VoiceSkip", 0);
  PutInt(key, "DisableCursor", 0);
  PutInt(key, "DisableQuick", 0);
  PutInt(key, "SkipIcon", 1);
  PutInt(key, "Dialog", 1);
}

}  // namespace

InstallResult InstallSettingsKey(const std::string& dir, bool force, bool disableDialog, std::string* message) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  // An empty folder name is refused outright and does not come to mean the current folder.
  if (ec || dir.empty()) {
    *message = "cannot make '" + dir + "' absolute";
    return InstallResult::kError;
  }
  abs = abs.lexically_normal();
  std::string text = abs.string();
  // Normalising keeps a trailing slash, so "/games/demo/" becomes "/games/demo"; the length test
  // leaves the root "/" intact.
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  if (!std::filesystem::is_directory(abs, ec)) {
    *message = "'" + text + "' is not a folder";
    return InstallResult::kError;
  }
  std::string cp932 = platform::Utf8ToCp932(text);
  // Converting back and comparing catches characters that code page 932 lacks, which would
  // otherwise end up as a different path in the key.
  if (platform::Cp932ToUtf8(cp932) != text) {
    *message = "'" + text + "' cannot be written in the engine's character set";
    return InstallResult::kError;
  }
  // Counted in code page 932 bytes without the terminator: 259 pass, 260 fail.
  if (cp932.size() >= 260) {
    *message = "'" + text + "' is longer than the 259 bytes the engine reads";
    return InstallResult::kError;
  }

  std::string keyPath = BuildSettingsKeyPath(kSettingsSubKey);
  std::string file = platform::RegKeyFilePath(keyPath);
  if (file.empty()) {
    *message = "no configuration folder (set HOME or XDG_CONFIG_HOME)";
    return InstallResult::kError;
  }
  platform::RegKey* existing = platform::RegOpenKey(keyPath);
  if (existing && !force) {
    // The handle was opened only to see whether the key exists, and has to be closed on this way
    // out as well.
    platform::RegCloseKey(existing);
    *message = "the settings key " + file + " exists already; left alone (use --force to replace it)";
    return InstallResult::kLeftAlone;
  }
  platform::RegKey* key = existing ? existing : platform::RegCreateKey(keyPath);
  if (!key) {
    *message = "cannot create " + file;
    return InstallResult::kError;
  }
  // With force the old key is reused, so its values are removed first; any name not written below
  // would otherwise survive the replacement.
  platform::RegClearKey(key);
  PutInt(key, "InstallType", 2);
  PutText(key, "InstallDir", cp932);
  PutText(key, "InstallSrc", cp932);
  // The message window's home position, which the engine only reads: the
  // 912x175 window centred above the bottom edge of the picture.
  const int32_t msgPos[2] = {184, 525};
  platform::RegSetValue(key, "MsgPos", platform::kRegBinary, msgPos, sizeof msgPos);
  PutDefaults(key);
  // Closing can fail, and a failure here is reported as a failed write; success is announced only
  // after this check.
  if (!platform::RegCloseKey(key)) {
    *message = "cannot write " + file;
    return InstallResult::kError;
  }
  if (disableDialog) {
    // Starts as null so that the test after the call can tell whether a key was opened.
    platform::RegKey* disp = nullptr;
    OpenSettingsKey(kDisplayConfigSubKey, &disp);
    if (!disp) {
      *message = "cannot write the display key";
      return InstallResult::kError;
    }
    platform::RegSetDword(disp, "DisableDialog", 1);
    if (!platform::RegCloseKey(disp)) {
      *message = "cannot write the display key";
      return InstallResult::kError;
    }
  }
  *message = "wrote " + file;
  return InstallResult::kCreated;
}
