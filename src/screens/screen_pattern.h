// The one way a full-screen system screen (settings, shortcut menu,
// backlog, glossary list and page, and the save/load screen) opens,
// composes its parts, is drawn, hit-tested, navigated and closed. Each
// screen is described once by a ScreenDescriptor; the machinery here works
// on the descriptor of the screen that is open.
#pragma once

#include <cstdint>

#include "core/screen_mode_flags.h"
#include "input/input_devices.h"
#include "core/surface_roles.h"
#include "resources/image_container.h"
#include "screens/hit_map.h"
#include "screens/navigation_grid.h"

namespace platform {
struct Window;
}

// The four input reactions a screen takes while it is open.
struct ScreenReactions {
  void (*keys)(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
               const JoystickStateRecord* joystick);
  void (*hover)(int32_t x, int32_t y, int32_t wheel);
  void (*click)(platform::Window* window, int32_t x, int32_t y);
  void (*rightClick)();
};

// When an open screen takes a reaction. By default it takes it and acts;
// "idle" takes it and does nothing, "passed" lets the tests of the
// reaction go on to the next screen and at last to the game screen.
enum ReactionGate : uint8_t {
  kGateActs = 0,
  kGateIdleInTransition = 1,
  kGatePassedInTransition = 2,
  kGateIdleWhileBusy = 4,     // busy: the system menu slides
  kGatePassedWhileBusy = 8,
};

enum class Reaction : int32_t { kKeys, kHover, kClick, kRightClick };

// Frame n (1..) of the open screen's picture lies in slot 922 + n.
constexpr int32_t kMaxScreenFrames = MessageStyleFirstSlot - SystemScreenFrameSlot;
constexpr int32_t ScreenFrameSlot(int32_t frame) { return SystemScreenFrameSlot - 1 + frame; }

constexpr int32_t kScreenTransitionType = 142;
constexpr int32_t kScreenTransitionMs = 300;

struct ScreenDescriptor {
  const char* name;
  int32_t ScreenModeFlags::*openFlag;
  // The picture whose frames are the screen's parts, their 8-bit masks and
  // the hit map. A screen without a fixed hit map (the settings pages load
  // theirs by page) leaves it null and loads it among its extras.
  const char* picture;
  const char* mask;
  const char* hitMap;
  HitMapKind hitMapKind;
  // The part composed into the base when it is built (k: frame k + 1; 0
  // none), and the base's alpha at the opening (null: 255, opaque).
  int32_t highlight;
  int32_t (*baseAlpha)();
  // The grid the focus moves on now (the settings screen's depends on its
  // page); null for a screen without one.
  const NavigationGrid* (*grid)();
  GridRules rules;
  // What the hit test answers off the map: -1 or 0.
  int32_t outsideValue;
  // The opening also asks for a draw (the backlog and the shortcut menu).
  int32_t redrawOnOpen;
  // Only the base is composed with its mask; the other frames stay as
  // loaded (the settings screen cuts its controls out of them).
  int32_t firstMaskOnly;
  // Step 6's other surfaces and buffers (1 loaded), and their freeing; the
  // draw of the whole screen into a screen slot (null: the base alone).
  int32_t (*loadExtras)();
  void (*freeExtras)();
  void (*draw)(int32_t slot);
  // After the display was made anew: the extras that hold drawn pictures
  // with no file to reload them from (the save/load screen's thumbnails
  // and texts) are made again before the screen is drawn. Null when the
  // draw itself repaints everything on a full redraw.
  void (*restoreExtras)();

  // Input: the reactions, their gates (by Reaction), what makes the screen
  // busy, and for the clicks an open test of its own (the save/load screen
  // takes clicks only while one of its forms is shown); its close.
  ScreenReactions reactions;
  uint8_t gates[4];
  int32_t (*busy)();
  int32_t (*openForClicks)();
  void (*close)(int32_t ms);
};

// The full-screen screen that is open (only one at a time).
struct SystemScreenState {
  const ScreenDescriptor* screen;
  int32_t frameCount;
  ImageInfo frames[kMaxScreenFrames];
  HitMap hitMap;
  ScreenFocus focus;
};

extern SystemScreenState gSystemScreen;

// Opens the screen: the picture the player sees is kept, the clocks stop,
// the scene is composed without the window, the frames are loaded and
// composed with their masks, the hit map and the extras are loaded, the
// open flag is set, the screen is drawn once and transition 142 over 300 ms
// blends into it. 1 when open; 0 when something could not be loaded:
// nothing is shown, what was loaded is released and the clocks run again.
int32_t OpenSystemScreen(const ScreenDescriptor& screen);

// Composes the loaded frames (info[0..frameCount-1] in slots 923..) with the
// mask file: the base through mask 1 over the frame surface (mask 1 scaled
// by baseAlpha / 256 first unless it is 255), the highlighted frame
// (highlight k: frame k + 1; 0 none), and unless firstMaskOnly every other
// part composed over the base into its own slot. 1 on success; 0 when the
// mask file has no frames or a mask cannot be read, is not 8 bits deep or
// does not have its frame's size.
int32_t BuildSystemScreen(const ImageInfo* info, int32_t frameCount, const char* maskFile, int32_t highlight,
                          int32_t firstMaskOnly, int32_t baseAlpha);

// A screen's draw: the composed base over the whole slot, then a part (its
// frame's slot copied to its rectangle).
void DrawScreenBase(int32_t slot);
void DrawScreenPart(int32_t slot, int32_t frame);
// The open screen's draw into the current screen slot.
void DrawOpenSystemScreen();
// After the display device was made anew: the open screen's frames are
// loaded again, its base is built again over a fresh frame (the scene
// without the window), its drawn extras are made again and the screen
// draws itself whole into the current screen slot. A screen without a
// picture of its own (the system menu, the dialog) draws every pass and
// has nothing to rebuild.
void RedrawOpenSystemScreen();

// Frees the open screen (frame slots, hit map, extras, open flag) and,
// unless it hands over to another screen, returns to the scene with
// transition 142 over 300 ms; the clocks run again when it has ended.
void CloseSystemScreen(int32_t handsOver);

// The enabled control under a screen point: 0 where none is, the screen's
// outside value off its map.
int32_t HitTestSystemScreen(int32_t x, int32_t y);

// The focus moves on the open screen's grid; each returns the id that
// should have the focus now (the caller stores it in the focus id).
enum class FocusMove : int32_t { kSelectFirst, kUp, kLeft, kDown, kRight };
int32_t MoveSystemScreenFocus(FocusMove move);

void ResetSystemScreen();
