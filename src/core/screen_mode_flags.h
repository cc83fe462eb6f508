// The flags that say which screen, wait or effect holds the script. Each
// flag is set and cleared by the subsystem that owns its screen or effect;
// the interpreter tests them in a fixed order before it runs a step.
#pragma once

#include <cstdint>

struct ScreenModeFlags {
  int32_t SettingsScreenOpen;
  int32_t SaveLoadScreenOpen;
  int32_t ConfirmDialogOpen;
  int32_t ShortcutMenuOpen;
  int32_t SystemMenuOpen;  // not a hold of the script; read by the timers
  int32_t BacklogOpen;
  int32_t backlogOpenedByScript;
  int32_t GlossaryListOpen;
  int32_t GlossaryPageOpen;
  int32_t ChoiceActive;
  int32_t TransitionActive;
  int32_t returnToSceneTransition;
  // Layer moves and zooms: running, and whether whitelisted instructions
  // may still run meanwhile.
  int32_t LayerMotionWait;
  int32_t layerMotionWhitelist;
  int32_t CameraWait;
  int32_t cameraWhitelist;
  int32_t ScreenEffectKind;
  int32_t ScreenEffectCount;
  int32_t insetPanelMoving;
  int32_t insetPanelPanning;
  // The message window changes and its open or close animation runs.
  int32_t windowChange;
  int32_t windowAnimation;
};

extern ScreenModeFlags gScreenModeFlags;

void ResetScreenModeFlags();
