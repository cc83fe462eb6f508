// What the keys, the pointer and the buttons do inside the settings and the
// save/load screens; the descriptors of the screens route them here. The
// screens' own operations are reached through their entry points.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

// Opens the confirmation dialog for a request: preselected yes from the
// keys; from the mouse without an answer, with the pointer gliding to yes.
// 1 when the dialog is shown.
int32_t AskForRequest(int32_t type, bool byMouse);

// The gauge group of the settings page (0-based) that holds the id, or -1:
// moving the pointer along one gauge is silent.
int32_t SettingsGaugeGroup(int32_t page, int32_t id);
// The settings screen's close button, refused to the focus moves while the
// screen was opened with it disabled.
int32_t SettingsCloseRefused(int32_t id);

void SettingsScreenKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                        const JoystickStateRecord* joystick);
void SettingsScreenHover(int32_t x, int32_t y, int32_t wheel);
void SettingsScreenClick(platform::Window* window, int32_t x, int32_t y);
void SettingsScreenRightClick();

void SaveLoadScreenKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                        const JoystickStateRecord* joystick);
void SaveLoadScreenHover(int32_t x, int32_t y, int32_t wheel);
// The mouse form: the hovered id decides.
void SaveLoadScreenClick(platform::Window* window, int32_t x, int32_t y);
void SaveLoadScreenRightClick();
