// Reading and writing the display record, and the list of monitors.
#pragma once

#include <cstdint>

#include "core/display_config.h"
#include "platform/monitors.h"
#include "platform/window.h"

// 1 when the key holds "Adapter" as a DWORD, else 0; the record is filled
// with defaults for every missing value either way. Sizes that the key does
// not hold (or holds as 0) read as OK on the record's monitor would have
// written them: the monitor's size, the window of the record's step and a
// 2048x2048 back buffer.
int LoadDisplayConfig(DisplayConfig* config);
// Writes the fifteen values, except in safe mode (ExclusiveMode).
void SaveDisplayConfig(const DisplayConfig& config);

// The display key below "software\".
extern const char* const kDisplayConfigSubKey;  // "Tandrell\brevalon_t_Disp"

// The monitor list lives in the platform layer; the shell uses its names.
using platform::BuildMonitorList;
using platform::GetMonitorModeRect;
using platform::GetMonitorRect;
using platform::GetMonitorWorkSize;
using platform::GetWindowSizeForStep;
using platform::MonitorList;
using platform::MonitorRecord;
using platform::Size2;
