// The list of display monitors (SDL displays): their sizes, work areas,
// rectangles in virtual-screen coordinates and names, and the window-size
// steps of the start-up dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform {

struct MonitorRecord {
  int32_t reserved0[2];
  int32_t width, height;        // the monitor rectangle's size
  int32_t reserved1[2];
  int32_t workWidth, workHeight;  // the work area's size
  Rect monitorRect;             // virtual-screen coordinates
  char deviceString[128];       // the display's name, code page 932, NUL-terminated
};

struct MonitorList {
  std::vector<MonitorRecord> monitors;
  int32_t Count() const { return static_cast<int32_t>(monitors.size()); }
};

// Fills the list with every display in enumeration order. Starts SDL's
// video subsystem when it is not running yet. When no display can be found
// the list holds one 1280x720 monitor at (0, 0), so that the start-up can go
// on.
void BuildMonitorList(MonitorList* list);
// Appends the record of display `displayIndex`; 1 to go on with the next
// display, 0 when the display cannot be read.
int AddMonitorRecord(int displayIndex, MonitorList* list);

// (0, 0, width, height) of monitor `index`; 0 when the index is out of range
// (the output is then left unchanged).
int GetMonitorModeRect(int32_t index, const MonitorList& list, Rect* out);
// (0, 0, work width, work height); 0 when out of range.
int GetMonitorWorkSize(int32_t index, const MonitorList& list, Rect* out);
// The monitor rectangle; 0 when out of range.
int GetMonitorRect(int32_t index, const MonitorList& list, Rect* out);

struct Size2 {
  int32_t width, height;
};
// The client size of window-size step n: (1280 + 32n) x (720 + 18n). Steps
// are bounded to 0..kMaxWindowSizeStep.
constexpr int32_t kMaxWindowSizeStep = 4096;
void GetWindowSizeForStep(Size2* size, int32_t step);

// Test hook: while set, BuildMonitorList reports these displays instead of
// SDL's (null goes back to SDL).
struct FakeMonitor {
  Rect bounds;
  Rect usable;
  std::string nameUtf8;
};
void SetFakeMonitors(const std::vector<FakeMonitor>* monitors);

}  // namespace platform
