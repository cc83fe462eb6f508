/*
 * Loads and stores the display record as DWORD values under one settings key. Loading starts from
 * a zeroed record, overwrites each field the key holds and then replaces missing sizes, so the
 * caller gets a complete record even when no key could be opened. Safe mode (ExclusiveMode) acts
 * on both directions: loading forces fixed sizes and no pad, and saving does nothing.
 */
#include "app/display_config_io.h"

#include <vector>

#include "app/settings.h"
#include "core/byte_order.h"
#include "core/shell_globals.h"
#include "platform/registry_store.h"

const char* const kDisplayConfigSubKey = "Tandrell\\brevalon_t_Disp";

namespace {

// A value reads only when it is a 32-bit DWORD; anything else is its default.
bool ReadDword(const platform::RegKey* key, const char* name, int32_t* out) {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // On failure out is left untouched, so the value the caller put there beforehand is the default.
  if (!platform::RegQueryValue(key, name, &type, &data)) return false;
  if (type != platform::kRegDword || data.size() != 4) return false;
  *out = ByteReader(data.data(), data.size()).ReadI32();
  return true;
}

// Sizes the key does not hold read as OK on the record's monitor would have
// written them, so that a record left empty (safe mode, a dialog that could
// not be shown, a first run with the dialog switched off) never gives 0x0.
void FillMissingSizes(DisplayConfig* c) {
  // One bad side replaces both, so a stored 1920x0 does not end up as a mix of two sources.
  if (c->sizeFullWidth <= 0 || c->sizeFullHeight <= 0) {
    MonitorList list;
    BuildMonitorList(&list);
    platform::Rect r{0, 0, 1280, 720};
    // An adapter the lookup refuses falls back to the first monitor.
    if (!GetMonitorModeRect(c->adapter, list, &r)) GetMonitorModeRect(0, list, &r);
    c->sizeFullWidth = r.Width();
    c->sizeFullHeight = r.Height();
  }
  if (c->sizeWindowWidth <= 0 || c->sizeWindowHeight <= 0) {
    Size2 s{};
    GetWindowSizeForStep(&s, c->displayModeWindow);
    c->sizeWindowWidth = s.width;
    c->sizeWindowHeight = s.height;
  }
  if (c->backBufferWidth <= 0 || c->backBufferHeight <= 0) {
    c->backBufferWidth = 2048;
    c->backBufferHeight = 2048;
  }
}

}  // namespace

int LoadDisplayConfig(DisplayConfig* config) {
  DisplayConfig c{};
  // Set before the reads, so a missing "VSync" means on; the other switches default to 0.
  c.vSync = 1;
  platform::RegKey* key = nullptr;
  OpenSettingsKey(kDisplayConfigSubKey, &key);
  bool haveAdapter = false;
  if (key) {
    haveAdapter = ReadDword(key, "Adapter", &c.adapter);
    ReadDword(key, "DisplayMode_Window", &c.displayModeWindow);
    ReadDword(key, "Size_Full.Width", &c.sizeFullWidth);
    ReadDword(key, "Size_Full.Height", &c.sizeFullHeight);
    ReadDword(key, "Size_Window.Width", &c.sizeWindowWidth);
    ReadDword(key, "Size_Window.Height", &c.sizeWindowHeight);
  }
  // Must follow the size reads to override them. Being above zero, these sizes are also left alone
  // by FillMissingSizes.
  if (ExclusiveMode) {
    c.sizeFullWidth = c.sizeWindowWidth = 1280;
    c.sizeFullHeight = c.sizeWindowHeight = 720;
  }
  if (key) {
    ReadDword(key, "FullScreen", &c.fullScreen);
    ReadDword(key, "BackBuffer.Width", &c.backBufferWidth);
    ReadDword(key, "BackBuffer.Height", &c.backBufferHeight);
    ReadDword(key, "KeepAspectRatio", &c.keepAspectRatio);
    ReadDword(key, "VSync", &c.vSync);
    ReadDword(key, "UnDivideTexture", &c.unDivideTexture);
    ReadDword(key, "DisableDialog", &c.disableDialog);
    ReadDword(key, "UseCV", &c.useCV);
    ReadDword(key, "JoyPad", &c.joyPad);
  }
  // After the "JoyPad" read, so that the stored value cannot come back.
  if (ExclusiveMode) c.joyPad = 0;
  CloseSettingsKey(key);
  FillMissingSizes(&c);
  *config = c;
  return haveAdapter ? 1 : 0;
}

void SaveDisplayConfig(const DisplayConfig& c) {
  // Keeps safe mode's forced sizes and pad setting from replacing the stored ones.
  if (ExclusiveMode) return;
  platform::RegKey* key = nullptr;
  OpenSettingsKey(kDisplayConfigSubKey, &key);
  if (!key) return;
  // The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF and ReadDword gives -1 again.
  auto put = [key](const char* name, int32_t v) { platform::RegSetDword(key, name, static_cast<uint32_t>(v)); };
  put("Adapter", c.adapter);
  put("DisplayMode_Window", c.displayModeWindow);
  put("Size_Full.Width", c.sizeFullWidth);
  put("Size_Full.Height", c.sizeFullHeight);
  put("Size_Window.Width", c.sizeWindowWidth);
  put("Size_Window.Height", c.sizeWindowHeight);
  put("FullScreen", c.fullScreen);
  put("BackBuffer.Width", c.backBufferWidth);
  put("BackBuffer.Height", c.backBufferHeight);
  put("KeepAspectRatio", c.keepAspectRatio);
  put("VSync", c.vSync);
  put("UnDivideTexture", c.unDivideTexture);
  put("DisableDialog", c.disableDialog);
  put("UseCV", c.useCV);
  put("JoyPad", c.joyPad);
  CloseSettingsKey(key);
}
