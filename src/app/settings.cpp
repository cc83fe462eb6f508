/*
 * Moves the settings block to and from its key through two tables of name, address and size.
 * LoadSettings walks one table to fill the fields, then sets the window position when none was
 * read, the joypad mode and the message home position. SaveSettings walks the shorter table and
 * learns on closing the key whether the store worked. Text fields are told apart by address and
 * kept terminated at a code page 932 character boundary.
 */
#include "app/settings.h"

#include <cstring>
#include <vector>

#include "app/display_config_io.h"
#include "core/settings_block.h"
#include "platform/registry_store.h"
#include "platform/text_codec.h"
#include "platform/window.h"
#include "script/interpreter.h"

const char* const kSettingsSubKey = "Tandrell\\brevalon_t";

namespace {

struct FieldRef {
  const char* name;
  void* field;
  size_t size;
};

SettingsBlock& B() { return gSettingsBlock; }

// Takes the size from the member itself, so an array such as wndPos travels as one value holding
// both coordinates.
#define FIELD(n, f) FieldRef{n, &B().f, sizeof B().f}

// The values LoadSettings reads, in its order.
std::vector<FieldRef> ReadOrder() {
  return {FIELD("InstallType", installType),
          FIELD("AutoSkip", autoSkip),
          FIELD("DisplayMode", displayMode),
          FIELD("WndPos", wndPos),
          FIELD("Volume", volume),
          FIELD("Mute", mute),
          FIELD("MsgPos", msgPos),
          FIELD("MsgSpeed", msgSpeed),
          FIELD("FontEdge", fontEdge),
          FIELD("EffectSkip", effectSkip),
          FIELD("FontName", fontName),
          FIELD("SpecialFontName", specialFontName),
          FIELD("InstallDir", installDir),
          FIELD("InstallSrc", installSrc),
          FIELD("AutoMsg", autoMsg),
          FIELD("SkipType", skipType),
          FIELD("UseFilt", useFilt),
          FIELD("RButtonMode", rButtonMode),
          FIELD("DeactivePlay", deactivePlay),
          FIELD("DisableCursor", disableCursor),
          FIELD("DisableQuick", disableQuick),
          FIELD("D3D.Tex16", d3dTex16),
          FIELD("D3D.DisableTnL", d3dDisableTnL),
          FIELD("DisablePan", disablePan),
          FIELD("MsgAlpha", msgAlpha),
          FIELD("LogAlpha", logAlpha),
          FIELD("SelSkip", selSkip),
          FIELD("SelAuto", selAuto),
          FIELD("UseDefaultFont", useDefaultFont),
          FIELD("VoiceSkip", voiceSkip),
          FIELD("CursorHide", cursorHide),
          FIELD("CursorTime", cursorTime),
          FIELD("SkipIcon", skipIcon),
          FIELD("Dialog", dialog),
          FIELD("SysVoice", sysVoice),
          FIELD("SimpleWindow", simpleWindow),
          FIELD("TextColor", textColor)};
}

// The values SaveSettings writes, in its order.
std::vector<FieldRef> WriteOrder() {
  // InstallType, InstallDir, InstallSrc, MsgPos and the two D3D values are read but not written
  // here, so a save does not update them in the key.
  return {FIELD("AutoSkip", autoSkip),
          FIELD("DisplayMode", displayMode),
          FIELD("WndPos", wndPos),
          FIELD("Volume", volume),
          FIELD("Mute", mute),
          FIELD("MsgSpeed", msgSpeed),
          FIELD("FontEdge", fontEdge),
          FIELD("EffectSkip", effectSkip),
          FIELD("FontName", fontName),
          FIELD("SpecialFontName", specialFontName),
          FIELD("AutoMsg", autoMsg),
          FIELD("SkipType", skipType),
          FIELD("UseFilt", useFilt),
          FIELD("RButtonMode", rButtonMode),
          FIELD("DeactivePlay", deactivePlay),
          FIELD("DisableCursor", disableCursor),
          FIELD("DisableQuick", disableQuick),
          FIELD("DisablePan", disablePan),
          FIELD("UseDefaultFont", useDefaultFont),
          FIELD("MsgAlpha", msgAlpha),
          FIELD("LogAlpha", logAlpha),
          FIELD("SelSkip", selSkip),
          FIELD("SelAuto", selAuto),
          FIELD("VoiceSkip", voiceSkip),
          FIELD("CursorHide", cursorHide),
          FIELD("CursorTime", cursorTime),
          FIELD("SkipIcon", skipIcon),
          FIELD("Dialog", dialog),
          FIELD("SysVoice", sysVoice),
          FIELD("SimpleWindow", simpleWindow),
          FIELD("TextColor", textColor)};
}

#undef FIELD

bool IsTextField(const void* field) {
  // Compares addresses, not names. A text field added to the tables must be added here as well,
  // else it is stored as raw bytes and read without a terminator check.
  return field == B().fontName || field == B().specialFontName || field == B().installDir ||
         field == B().installSrc;
}

// Terminates `text` after at most maxBytes bytes without splitting a
// double-byte character; the bytes need not hold a terminator yet.
void TerminateAtCharBoundary(char* text, size_t maxBytes) {
  size_t i = 0;
  while (i < maxBytes) {
    size_t step = platform::IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    // A double-byte character that would cross the limit is left out whole: with maxBytes 5, four
    // single bytes and then a lead byte, i stays at 4 and the terminator overwrites the lead byte.
    // The buffer needs maxBytes + 1 bytes, as i can reach maxBytes.
    if (i + step > maxBytes) break;
    i += step;
  }
  text[i] = '\0';
}

// Keeps a text field NUL-terminated whatever the value held: a text that
// filled the whole field without a terminator loses its last character.
void TerminateText(char* text, size_t size, size_t readBytes) {
  // Searches just the bytes read, since what follows is left from the field's earlier text. An
  // empty value finds nothing and becomes an empty string below.
  if (std::memchr(text, 0, readBytes) != nullptr) return;
  if (readBytes < size) {
    text[readBytes] = '\0';
    return;
  }
  TerminateAtCharBoundary(text, size - 1);
}

// Reads a value of any type into its field when its data fits the field; a
// shorter value is read as far as it goes. False when it was not read.
bool ReadValue(const platform::RegKey* key, const FieldRef& f) {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (!platform::RegQueryValue(key, f.name, &type, &data)) return false;
  // Refused whole rather than cut, so the field keeps its earlier value.
  if (data.size() > f.size) return false;
  if (!data.empty()) std::memcpy(f.field, data.data(), data.size());
  if (IsTextField(f.field)) TerminateText(static_cast<char*>(f.field), f.size, data.size());
  return true;
}

void WriteValue(platform::RegKey* key, const FieldRef& f) {
  if (IsTextField(f.field)) {
    const char* text = static_cast<const char*>(f.field);
    // Leaves room for the terminator: at most f.size - 1 characters plus the zero make f.size
    // bytes, which ReadValue still accepts.
    size_t len = strnlen(text, f.size - 1);
    std::vector<uint8_t> data(text, text + len);
    data.push_back(0);
    platform::RegSetValue(key, f.name, platform::kRegSz, data.data(), data.size());
  } else {
    platform::RegSetValue(key, f.name, platform::kRegBinary, f.field, f.size);
  }
}

// The window centred on the monitor of the display record's "Adapter"
// (monitor 0 when that index is out of range), kept inside its top-left
// corner.
void CentreWindowPosition() {
  DisplayConfig config{};
  LoadDisplayConfig(&config);
  platform::Rect outer = platform::AdjustWindowRect({0, 0, config.sizeWindowWidth, config.sizeWindowHeight},
                                                    platform::WindowStyle::kWindowed);
  MonitorList list;
  BuildMonitorList(&list);
  int32_t index = config.adapter;
  platform::Rect mode{}, rect{};
  if (!GetMonitorModeRect(index, list, &mode)) index = 0;
  GetMonitorModeRect(index, list, &mode);
  GetMonitorRect(index, list, &rect);
  // A 1296-wide window on a 1920-wide monitor at left 0 gives 960 - 648 = 312; a 2000-wide one
  // gives -40, which the clamp below raises to 0.
  int32_t x = rect.left + mode.Width() / 2 - outer.Width() / 2;
  int32_t y = rect.top + mode.Height() / 2 - outer.Height() / 2;
  B().wndPos[0] = x < rect.left ? rect.left : x;
  B().wndPos[1] = y < rect.top ? rect.top : y;
}

}  // namespace

std::string BuildSettingsKeyPath(const char* subKey) { return std::string("software\\") + (subKey ? subKey : ""); }

void OpenSettingsKey(const char* subKey, platform::RegKey** key) {
  std::string path = BuildSettingsKeyPath(subKey);
  platform::RegKey* k = platform::RegOpenKey(path);
  if (!k) k = platform::RegCreateKey(path);
  *key = k;
}

void CloseSettingsKey(platform::RegKey* key) { platform::RegCloseKey(key); }

int LoadSettings() {
  // Stores cut short by a kill leave their temporary files; start-up clears
  // them away.
  platform::RegRemoveStaleTempFiles(BuildSettingsKeyPath(kSettingsSubKey));
  platform::RegRemoveStaleTempFiles(BuildSettingsKeyPath(kDisplayConfigSubKey));
  platform::RegKey* key = platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey));
  // Without a key no field has been touched yet, so the block and MsgPosHome keep their values.
  if (!key) return 0;
  bool wndPosRead = true;
  for (const FieldRef& f : ReadOrder()) {
    bool read = ReadValue(key, f);
    if (f.field == B().wndPos) wndPosRead = read;
  }
  // Also applies when WndPos was present but too large for its field.
  if (!wndPosRead) CentreWindowPosition();
  DisplayConfig config{};
  LoadDisplayConfig(&config);
  B().joyPadMode = config.joyPad;
  CloseSettingsKey(key);
  MsgPosHome[0] = B().msgPos[0];
  MsgPosHome[1] = B().msgPos[1];
  return 1;
}

int SaveSettings() {
  platform::RegKey* key = platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey));
  // Without a key there is nothing to update, and this counts as success; the key is not created
  // here.
  if (!key) return 1;
  for (const FieldRef& f : WriteOrder()) WriteValue(key, f);
  // Closing stores the key, so its result, not that of the single writes, decides the return
  // value.
  return platform::RegCloseKey(key) ? 1 : 0;
}

int GetMessageSpeed() { return InputLock ? 2 : B().msgSpeed; }

const char* SetFontName(const char* name) {
  size_t len = std::strlen(name);
  size_t keep = len < sizeof B().fontName - 1 ? len : sizeof B().fontName - 1;
  std::memcpy(B().fontName, name, keep);
  // Drops a double-byte character that the limit cut in half, and writes the terminator that the
  // copy left out.
  TerminateAtCharBoundary(B().fontName, keep);
  // Steps by the full length even when the copy was cut, so a caller reading packed names lands
  // behind this one.
  return name + len + 1;
}
