// The settings screen: two pages of controls (page 1 display, text, cursor
// and window; page 2 sound and voices) that edit the settings block live.
// It opens on the screen pattern with "cfgbg.vip"; each page has its own
// hit map "cfg_p1m.msk" / "cfg_p2m.msk", and every control id 1..109 is
// painted into it and listed in the page's navigation grid.
#pragma once

#include <cstdint>

#include "core/surface_roles.h"

namespace platform {
struct Window;
}

constexpr int32_t kSettingsPageCount = 2;
constexpr int32_t kSettingsTextWidth = 690;
constexpr int32_t kSettingsTextHeight = 320;
// Frames 2 onward of "cfgbg.vip" keep their masks while the screen is open.
constexpr int32_t kSettingsMaxFrames = SettingsTextSlot - SystemScreenFrameSlot;

// The sample text of page 1, typed at the chosen speed.
struct SettingsSampleTyping {
  int32_t revealedBytes;
  int32_t done;
  int32_t frameCounter;
  int32_t holdCounter;
};

struct SettingsScreenState {
  int32_t page;             // 0 page 1, 1 page 2
  int32_t character;        // the chosen character of page 2, 0..9
  int32_t closeDisabled;    // the close button 109 is off (opened as from the title, or by the script)
  int32_t changed;          // a change was applied since the last draw
  int32_t drawnFocus;       // the id drawn as focused by the last draw (-1: none yet)
  SettingsSampleTyping sample;
  // Masks of frames 2 onward by frame index (frame - 1); null where the
  // mask file has none of that frame's size.
  uint8_t* maskRaw[kSettingsMaxFrames];
  uint8_t* mask[kSettingsMaxFrames];
  uint8_t* coverage;        // 690 x 320 bytes under the text surface
};

extern SettingsScreenState gSettingsScreenState;

// Opens the screen on a page (1 or 2; any other page opens page 1). 1 when
// open; 0 when something could not be loaded (nothing shown, clocks run).
int32_t OpenSettingsScreen(int32_t page, int32_t closeDisabled);
// Frees the screen; the clocks run again unless keepPaused is set (a
// return to the scene resumes them at the end of its transition).
void CloseSettingsScreen(int32_t keepPaused);
// 1 when the other page is shown; 0 when its hit map is missing (the
// screen is closed then).
int32_t SwitchSettingsPage(int32_t page);

// The screen's enable rule and hit test (-1 off the screen).
int32_t IsSettingsControlEnabled(int32_t id);
int32_t HitTestSettingsScreen(int32_t x, int32_t y);

// Acts on the focused control `id`, chosen with the keys or the mouse.
void ApplySettingsControl(int32_t id, int32_t byKeyboard, platform::Window* window);

// The draw of a pass (1 when it painted the screen into the current screen
// slot) and its parts.
int32_t DrawSettingsScreen(int32_t frames, int32_t full);
void DrawSettingGauge(int32_t level, int32_t frameIndex, int32_t x, int32_t y);
// Cuts a face name in place to at most 22 bytes, whole characters only.
void TruncateFaceName(char* name);

// The sample typing starts again from nothing.
void RestartSettingsSample();

// What the screen's descriptor loads beyond the pattern (the page's hit
// map, the text surface and coverage, the masks) and frees again, and its
// draw into a slot.
int32_t LoadSettingsScreenExtras();
void FreeSettingsScreenExtras();
void DrawSettingsScreenInto(int32_t slot);

// Fills the settings group of the screens' entry points and the frame
// update's settings step.
void InstallSettingsScreen();
void ResetSettingsScreen();
// The SETTINGS instruction.
void RegisterSettingsInstructions();
