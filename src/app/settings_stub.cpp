// Temporary stand-ins so that the shell links before the settings and the
// display record are read from their keys.
#include <cstring>

#include "app/display_config_io.h"
#include "app/display_dialog.h"
#include "app/settings.h"
#include "core/settings_block.h"

// Reports success without touching the block, so the settings keep the values they already have.
int LoadSettings() { return 1; }
int SaveSettings() { return 1; }
std::string BuildSettingsKeyPath(const char* subKey) { return std::string("software\\") + subKey; }
int GetMessageSpeed() { return gSettingsBlock.msgSpeed; }
const char* SetFontName(const char* name) {
  std::strcpy(gSettingsBlock.fontName, name);
  return name + std::strlen(name) + 1;
}
// Fills in the same fixed record on each call, 1280 x 720 for window and full screen alike;
// nothing passed to SaveDisplayConfig comes back.
int LoadDisplayConfig(DisplayConfig* c) {
  *c = {};
  c->sizeWindowWidth = 1280;
  c->sizeWindowHeight = 720;
  c->sizeFullWidth = 1280;
  c->sizeFullHeight = 720;
  c->backBufferWidth = 2048;
  c->backBufferHeight = 2048;
  c->vSync = 1;
  return 1;
}
void SaveDisplayConfig(const DisplayConfig&) {}
void BuildMonitorList(MonitorList* list) {
  // Clearing first keeps repeated calls at one monitor, so index 0 is the one that the lookups
  // below accept.
  list->monitors.clear();
  MonitorRecord m{};
  m.width = 1920;
  m.height = 1080;
  m.workWidth = 1920;
  m.workHeight = 1080;
  m.monitorRect = {0, 0, 1920, 1080};
  list->monitors.push_back(m);
}
int GetMonitorModeRect(int32_t i, const MonitorList& l, platform::Rect* out) {
  // A rejected index leaves *out as it was.
  if (i < 0 || i >= l.Count()) return 0;
  *out = {0, 0, l.monitors[i].width, l.monitors[i].height};
  return 1;
}
int GetMonitorWorkSize(int32_t i, const MonitorList& l, platform::Rect* out) {
  if (i < 0 || i >= l.Count()) return 0;
  *out = {0, 0, l.monitors[i].workWidth, l.monitors[i].workHeight};
  return 1;
}
int GetMonitorRect(int32_t i, const MonitorList& l, platform::Rect* out) {
  if (i < 0 || i >= l.Count()) return 0;
  *out = l.monitors[i].monitorRect;
  return 1;
}
void GetWindowSizeForStep(Size2* s, int32_t step) {
  // Both sides grow in 16:9: step 0 gives 1280 x 720, step 1 gives 1312 x 738, step -10 gives 960
  // x 540.
  s->width = 1280 + 32 * step;
  s->height = 720 + 18 * step;
}
int RunDisplayDialog() { return 0; }
