/*
 * Collects display sizes and names into a list of records and answers index queries from that list
 * alone, without asking SDL again. The records come from SDL or from the fake displays, and both
 * sources go through the same append step. A query sees the displays as they were when the list
 * was last built.
 */
#include "platform/monitors.h"

#include <SDL.h>

#include <cstring>

#include "platform/text_codec.h"

namespace platform {
namespace {

// Only the pointer is kept, so the caller's vector must stay alive until another one or null is
// set.
const std::vector<FakeMonitor>* gFakeMonitors = nullptr;

void AppendRecord(const Rect& bounds, const Rect& usable, const std::string& nameUtf8, MonitorList* list) {
  MonitorRecord m{};
  m.width = bounds.Width();
  m.height = bounds.Height();
  m.workWidth = usable.Width();
  m.workHeight = usable.Height();
  m.monitorRect = bounds;
  std::string name = Utf8ToCp932(nameUtf8);
  // At most 127 bytes, which leaves room for the terminating NUL.
  size_t n = name.size() < sizeof m.deviceString - 1 ? name.size() : sizeof m.deviceString - 1;
  // Never end on the first byte of a double-byte character.
  size_t cut = 0;
  // Walks from the start because a trail byte can look like a lead byte. With 126 single bytes
  // before a double-byte character, n is 127 and the walk stops at 126.
  while (cut < n) {
    size_t step = IsCp932LeadByte(static_cast<uint8_t>(name[cut])) ? 2 : 1;
    if (cut + step > n) break;
    cut += step;
  }
  std::memcpy(m.deviceString, name.data(), cut);
  m.deviceString[cut] = '\0';
  list->monitors.push_back(m);
}

// SDL gives a position and a size, Rect holds edges: x 1920 with w 1280 becomes left 1920, right
// 3200.
Rect FromSdl(const SDL_Rect& r) { return Rect{r.x, r.y, r.x + r.w, r.y + r.h}; }

}  // namespace

void SetFakeMonitors(const std::vector<FakeMonitor>* monitors) { gFakeMonitors = monitors; }

int AddMonitorRecord(int displayIndex, MonitorList* list) {
  if (!list || displayIndex < 0) return 0;
  if (gFakeMonitors) {
    if (displayIndex >= static_cast<int>(gFakeMonitors->size())) return 0;
    const FakeMonitor& f = (*gFakeMonitors)[static_cast<size_t>(displayIndex)];
    AppendRecord(f.bounds, f.usable, f.nameUtf8, list);
    return 1;
  }
  SDL_Rect bounds{}, usable{};
  if (SDL_GetDisplayBounds(displayIndex, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return 0;
  // Without a usable area the whole display counts as the work area.
  if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = bounds;
  const char* name = SDL_GetDisplayName(displayIndex);
  AppendRecord(FromSdl(bounds), FromSdl(usable), name ? name : "", list);
  return 1;
}

void BuildMonitorList(MonitorList* list) {
  if (!list) return;
  list->monitors.clear();
  int count = 0;
  if (gFakeMonitors) {
    count = static_cast<int>(gFakeMonitors->size());
  } else if (InitVideo()) {
    count = SDL_GetNumVideoDisplays();
  }
  // Stopping at the first unreadable display keeps each list index equal to its display index.
  for (int i = 0; i < count; ++i) {
    if (!AddMonitorRecord(i, list)) break;
  }
  if (list->monitors.empty()) {
    Rect r{0, 0, 1280, 720};
    AppendRecord(r, r, "Display", list);
  }
}

int GetMonitorModeRect(int32_t index, const MonitorList& list, Rect* out) {
  if (index < 0 || index >= list.Count() || !out) return 0;
  const MonitorRecord& m = list.monitors[static_cast<size_t>(index)];
  *out = Rect{0, 0, m.width, m.height};
  return 1;
}

int GetMonitorWorkSize(int32_t index, const MonitorList& list, Rect* out) {
  if (index < 0 || index >= list.Count() || !out) return 0;
  const MonitorRecord& m = list.monitors[static_cast<size_t>(index)];
  *out = Rect{0, 0, m.workWidth, m.workHeight};
  return 1;
}

int GetMonitorRect(int32_t index, const MonitorList& list, Rect* out) {
  if (index < 0 || index >= list.Count() || !out) return 0;
  *out = list.monitors[static_cast<size_t>(index)].monitorRect;
  return 1;
}

void GetWindowSizeForStep(Size2* size, int32_t step) {
  if (!size) return;
  if (step < 0) step = 0;
  // Bounded before the multiplication, so that a huge step cannot overflow. Step 10 gives
  // 1600x900.
  if (step > kMaxWindowSizeStep) step = kMaxWindowSizeStep;
  // 1280:720 reduces to 16:9; scaled so that the width grows by 32.
  size->width = 1280 + 32 * step;
  size->height = 720 + 18 * step;
}

}  // namespace platform
