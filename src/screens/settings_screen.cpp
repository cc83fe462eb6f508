/*
 * Opens, switches and closes the two-page settings screen, decides which of its controls can be
 * used, and holds the buffers it draws with. Opening puts the page state in place before
 * OpenSystemScreen is called, and a failed opening or page switch ends in CloseSettingsScreen. The
 * extras, which are the text surface, coverage buffer, frame masks and hit map, are loaded by one
 * function that may stop half way and released by another that copes with that.
 * InstallSettingsScreen hands the functions to the shared entry points through which other modules
 * reach the screen.
 */
#include "screens/settings_screen.h"

#include <cstdio>
#include <cstdlib>

#include "app/clock_pause.h"
#include "app/settings.h"
#include "core/call_entry.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "core/shell_globals.h"
#include "input/system_sound.h"
#include "render/draw_list.h"
#include "render/image_to_slot.h"
#include "render/render_entry_points.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "resources/image_container.h"
#include "save/save_entry_points.h"
#include "screens/screen_descriptors.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/settings_controls.h"
#include "screens/system_screen_redraw.h"
#include "script/frame_driver.h"
#include "script/interpreter.h"
#include "text/message_typing.h"

SettingsScreenState gSettingsScreenState = {};

namespace {

constexpr int32_t kCloseButton = 109;
constexpr int32_t kSaveButton = 103;
constexpr int32_t kLoadButton = 104;
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

void FormatHitMapName(int32_t page, char* out, size_t size) {
  // Pages count from 0 in the state and from 1 in the file names, so page 0 loads "cfg_p1m.msk".
  std::snprintf(out, size, "cfg_p%dm.msk", static_cast<int>(page + 1));
}

int32_t LoadPageHitMap(int32_t page) {
  char name[32];
  FormatHitMapName(page, name, sizeof name);
  return LoadHitMap(name, HitMapKind::kFullScreen, kScreenWidth, kScreenHeight, &gSystemScreen.hitMap);
}

void FreeMasks() {
  SettingsScreenState& s = gSettingsScreenState;
  for (int32_t i = 0; i < kSettingsMaxFrames; ++i) {
    // Only the raw pointer is freed; the aligned one comes from the same load and is just cleared.
    // Null pointers afterwards make a repeated call harmless.
    std::free(s.maskRaw[i]);
    s.maskRaw[i] = nullptr;
    s.mask[i] = nullptr;
  }
}

// Masks 2 onward of "cfgbg.msk", each checked against its frame's size so
// that the draws may index them by the frame's width and height.
bool LoadMasks() {
  SettingsScreenState& s = gSettingsScreenState;
  const char* file = kSettingsScreenDescriptor.mask;
  const char* archive = ResolveImageArchive(file);
  int32_t count = GetImageCount(archive, file);
  // The limit keeps frames[g - 1] within the frames that are loaded. Image 2 goes to index 1, and
  // index 0 stays null, so the first frame has no mask.
  if (count > gSystemScreen.frameCount) count = gSystemScreen.frameCount;
  for (int32_t g = 2; g <= count; ++g) {
    uint8_t* raw = nullptr;
    uint8_t* aligned = nullptr;
    int32_t w = 0, h = 0;
    if (!LoadMaskImage(g, archive, file, &raw, &aligned, &w, &h)) return false;
    const ImageInfo& info = gSystemScreen.frames[g - 1];
    if (w != static_cast<int32_t>(info.width) || h != static_cast<int32_t>(info.height)) {
      // This block is not yet recorded in the state, so FreeMasks could not reach it. Masks stored
      // in earlier rounds remain there for it.
      std::free(raw);
      return false;
    }
    s.maskRaw[g - 1] = raw;
    s.mask[g - 1] = aligned;
  }
  return true;
}

void BeginPage() {
  SettingsScreenState& s = gSettingsScreenState;
  // The same id means another control on the other page, so the focus cannot be carried over.
  gSystemScreen.focus = ScreenFocus{};
  s.drawnFocus = -1;
  SystemScreenFullRedraw = 1;
  RestartSettingsSample();
}

bool MutedOrNot(int32_t character, bool muted) {
  return (gSettingsBlock.mute[kSettingsVoiceEntry + character] != 0) == muted;
}

// Some of characters 1..13 (or the characters outside the table) is muted
// (or is not).
bool SomeVoiceMuted(bool muted) {
  for (int32_t c = 1; c <= 13; ++c)
    if (MutedOrNot(c, muted)) return true;
  return MutedOrNot(kSettingsOtherCharacter, muted);
}

bool SomeClassMuted(int32_t characterClass, bool muted) {
  for (int32_t c = 1; c <= 13; ++c)
    if (SettingsCharacterClass(c) == characterClass && MutedOrNot(c, muted)) return true;
  // Unlike the test over all voices, this one leaves out the entry for characters outside the
  // table.
  return false;
}

bool Page2Enabled(int32_t id) {
  const SettingsBlock& b = gSettingsBlock;
  const int32_t c = gSettingsScreenState.character;
  switch (id) {
    // Id 55 unmutes all voices, so it is offered only while one is muted; 56 mutes them and needs
    // one that is not. The class pairs below work the same way.
    case 55: return SomeVoiceMuted(true);
    case 56: return SomeVoiceMuted(false);
    case 69: return SomeClassMuted(0, true);
    case 70: return SomeClassMuted(0, false);
    case 71: return SomeClassMuted(1, true);
    case 72: return SomeClassMuted(1, false);
    default: break;
  }
  if (id >= 75 && id <= 84) {
    if (id - 75 == c) return false;
    // Ids 83 and 84 are characters 8 and 9, which have to be unlocked.
    if (id >= 83) return SettingsCharacterUnlocked(id - 75);
    return true;
  }
  // The voice samples are not offered while the selected character is muted.
  if (id >= 98 && id <= 100) return b.mute[kSettingsVoiceEntry + c] == 0;
  // Gauges and test buttons belong to no choice group, so they come out as enabled.
  return !IsSettingsChoiceSelected(1, id);
}

}  // namespace

int32_t IsSettingsControlEnabled(int32_t id) {
  const bool restricted = CallEntry(gScreensEntryPoints.isSystemMenuRestricted) != 0;
  // Saving is refused when the screens were opened from the title; loading is not, but it needs an
  // existing save.
  if (id == kSaveButton) return !restricted && GetVariable(kVarScreensAsFromTitle) == 0;
  if (id == kLoadButton) return !restricted && CallEntry(gSaveEntryPoints.anySaveExists) != 0;
  // This includes the close button: closeDisabled is applied in the hit test and not here.
  if (id > 100) return 1;
  if (gSettingsScreenState.page == 0) return !IsSettingsChoiceSelected(0, id);
  return Page2Enabled(id) ? 1 : 0;
}

int32_t HitTestSettingsScreen(int32_t x, int32_t y) {
  // Outside the screen the answer is -1, while 0 means a point inside it without a usable control.
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return -1;
  const int32_t id = HitMapIdAt(gSystemScreen.hitMap, x, y, 0);
  if (id == kCloseButton && gSettingsScreenState.closeDisabled) return 0;
  return IsSettingsControlEnabled(id) ? id : 0;
}

int32_t LoadSettingsScreenExtras() {
  SettingsScreenState& s = gSettingsScreenState;
  // A failure at any step returns at once and leaves the earlier pieces for
  // FreeSettingsScreenExtras. Extras already loaded must be freed before another call, as the
  // coverage pointer is overwritten.
  if (!CreateSurfaceSlot(SettingsTextSlot, kSettingsTextWidth, kSettingsTextHeight)) return 0;
  s.coverage = static_cast<uint8_t*>(std::calloc(size_t{kSettingsTextWidth} * kSettingsTextHeight, 1));
  if (!s.coverage) return 0;
  if (!LoadMasks()) return 0;
  return LoadPageHitMap(s.page);
}

void FreeSettingsScreenExtras() {
  SettingsScreenState& s = gSettingsScreenState;
  // Every slot the screen may have used, the text surface among them.
  for (int32_t slot = SystemScreenFrameSlot; slot < MessageStyleFirstSlot; ++slot) ReleaseSurfaceSlot(slot);
  FreeMasks();
  std::free(s.coverage);
  s.coverage = nullptr;
}

int32_t OpenSettingsScreen(int32_t page, int32_t closeDisabled) {
  SettingsScreenState& s = gSettingsScreenState;
  // Any other page number opens page 1, whereas SwitchSettingsPage refuses it.
  if (page != 1 && page != 2) page = 1;
  s.page = page - 1;
  s.closeDisabled = closeDisabled ? 1 : 0;
  s.changed = 0;
  BeginPage();
  if (!OpenSystemScreen(kSettingsScreenDescriptor)) {
    CloseSettingsScreen(0);
    return 0;
  }
  return 1;
}

void CloseSettingsScreen(int32_t keepPaused) {
  SettingsScreenState& s = gSettingsScreenState;
  // The system screen is closed only if it is this one; the steps after it run in any case, so
  // this also serves after a failed opening.
  if (gSystemScreen.screen == &kSettingsScreenDescriptor) CloseSystemScreen(1);
  gScreenModeFlags.SettingsScreenOpen = 0;
  s.closeDisabled = 0;
  s.changed = 0;
  if (!keepPaused) ResumeClocks(0);
  RedrawMessageText(0);
}

int32_t SwitchSettingsPage(int32_t page) {
  SettingsScreenState& s = gSettingsScreenState;
  if (page != 1 && page != 2) return 0;
  PlaySystemSound(kSoundDecide);
  // The hit map has to match the page, so the old one is freed before the new page's map is loaded
  // into the same place.
  FreeHitMap(&gSystemScreen.hitMap);
  s.page = page - 1;
  if (!LoadPageHitMap(s.page)) {
    CloseSettingsScreen(0);
    return 0;
  }
  // Asks for a full redraw and clears the focus, so it comes before the new page is drawn.
  BeginPage();
  // The old page's picture stays in the shown slot for the transition.
  DrawSettingsScreen(0, 1);
  CallEntry(gRenderEntryPoints.startTransition, kScreenTransitionType, kScreenTransitionMs);
  return 1;
}

void ResetSettingsScreen() {
  // The surface slots are released only while this screen is the open one. The buffers are freed
  // again below in either case, which does nothing once their pointers are null.
  if (gSystemScreen.screen == &kSettingsScreenDescriptor) FreeSettingsScreenExtras();
  FreeMasks();
  std::free(gSettingsScreenState.coverage);
  gSettingsScreenState = SettingsScreenState{};
  // Clearing the state leaves 0 here, but -1 is the value for no focus drawn yet, as in BeginPage.
  gSettingsScreenState.drawnFocus = -1;
}

namespace {

int32_t SettingsPage() { return gSettingsScreenState.page; }
void RedrawSettings() { gSettingsScreenState.changed = 1; }
void ClearCloseDisabled() { gSettingsScreenState.closeDisabled = 0; }
int32_t CloseDisabled() { return gSettingsScreenState.closeDisabled; }
// The entry point returns nothing, so a caller going through it does not learn whether the screen
// opened.
void OpenFromEntry(int32_t page, int32_t closeDisabled) { OpenSettingsScreen(page, closeDisabled); }
void ApplyFromEntry(int32_t id, int32_t byKeys) { ApplySettingsControl(id, byKeys, MainWindow); }

// The frame update's settings step: the draw, then the changed flag is
// cleared for the next pass.
int32_t DrawStep(const FramePass& pass, int32_t full) {
  const int32_t drew = DrawSettingsScreen(pass.cappedFrames, full);
  gSettingsScreenState.changed = 0;
  return drew;
}

}  // namespace

void InstallSettingsScreen() {
  ScreensEntryPoints& e = gScreensEntryPoints;
  e.openSettingsScreen = OpenFromEntry;
  e.settingsScreenPage = SettingsPage;
  e.redrawSettingsScreen = RedrawSettings;
  e.clearSettingsCloseDisabled = ClearCloseDisabled;
  e.closeSettingsScreen = CloseSettingsScreen;
  e.isSettingsCloseDisabled = CloseDisabled;
  e.applySettingsControl = ApplyFromEntry;
  gFrameDriverHooks.drawSettingsScreen = DrawStep;
}
