// The input subsystem's operations that are not built yet: the input
// reactions of the system screens whose own parts are not built (the
// shortcut menu, the glossary screens, the backlog and the system menu).
// Their descriptors (screens/screen_descriptors.h) route the reactions
// here. Each entry stays empty (it does nothing and answers 0) until
// InstallInputEntryPoints fills it.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

// The screens that take the input before the game screen.
enum ReactionScreen : int32_t {
  kScreenConfirmDialog = 1,
  kScreenShortcutMenu,
  kScreenSaveLoad,   // keys, hover and right click of either form
  kScreenSave,       // clicks of the save form
  kScreenLoad,       // clicks of the load form
  kScreenSettings,
  kScreenGlossaryPage,
  kScreenGlossaryList,
  kScreenBacklog,
  kScreenSystemMenu,
};

struct InputEntryPoints {
  // Input inside the confirmation dialog and the system screens.
  void (*screenKeys)(ReactionScreen screen, platform::Window* window, uint32_t now,
                     const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick) = nullptr;
  void (*screenHover)(ReactionScreen screen, int32_t x, int32_t y, int32_t wheel) = nullptr;
  void (*screenClick)(ReactionScreen screen, platform::Window* window, int32_t x, int32_t y) = nullptr;
  void (*screenRightClick)(ReactionScreen screen) = nullptr;
};

extern InputEntryPoints gInputEntryPoints;

// Fills the table with the input operations still to come (none yet).
void InstallInputEntryPoints();
