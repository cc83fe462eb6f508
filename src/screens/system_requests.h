// Requests that wait for the player's consent: each is raised by setting
// its flag and opening the confirmation dialog, and carried out once a tick
// after the answer. A pending window close becomes the quit question here.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

// The quit request itself is gInputLink.quitRequest (script/script_links.h),
// which the script and the timers read as well.
struct SystemRequestFlags {
  int32_t returnToTitleRequest;
  int32_t saveRequest;
  int32_t loadRequest;
  int32_t loadSlot;  // a slot save number, or 200 + n for autosave n
  int32_t resetSettingsRequest;
  // The dialog was opened by the mouse from the save/load screen: the
  // pointer glides back where it came from after a "no".
  int32_t cursorGlideBackPending;
};

extern SystemRequestFlags gSystemRequestFlags;

constexpr int32_t kAutosaveSlotBase = 200;

// Once per tick, first thing of the tick timers.
void ProcessSystemRequests(platform::Window* mainWindow);

// Puts the dialog's drawing into the frame update.
void InstallSystemRequests();

void ResetSystemRequests();
