// Reading and writing the display record, and the list of monitors.
#pragma once

#include <cstdint>
#include <vector>

#include "core/display_config.h"
#include "platform/window.h"

// 1 when the key holds "Adapter" as a DWORD, else 0; the record is filled
// with defaults for every missing value either way.
int LoadDisplayConfig(DisplayConfig* config);
void SaveDisplayConfig(const DisplayConfig& config);

struct MonitorRecord {
  int32_t reserved0[2];
  int32_t width, height;
  int32_t reserved1[2];
  int32_t workWidth, workHeight;
  platform::Rect monitorRect;
  char deviceString[128];
};

struct MonitorList {
  std::vector<MonitorRecord> monitors;
  int32_t Count() const { return static_cast<int32_t>(monitors.size()); }
};

void BuildMonitorList(MonitorList* list);
// (0, 0, width, height) of monitor `index`; 0 when the index is out of range.
int GetMonitorModeRect(int32_t index, const MonitorList& list, platform::Rect* out);
int GetMonitorWorkSize(int32_t index, const MonitorList& list, platform::Rect* out);
int GetMonitorRect(int32_t index, const MonitorList& list, platform::Rect* out);

struct Size2 {
  int32_t width, height;
};
void GetWindowSizeForStep(Size2* size, int32_t step);
