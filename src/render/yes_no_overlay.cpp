/*
 * Loads, fades and draws the Yes/No panel through fixed chip slots, with the fade's direction and
 * tween kept in the chip manager. Opening fills the slots and can start a fade in; closing only
 * starts the fade out. The chips are freed by the draw call that finds that tween no longer
 * active, so drawing must go on after a close.
 */
#include "render/yes_no_overlay.h"

#include <cstdio>

#include "render/chip_manager.h"
#include "render/renderer_state.h"
#include "screens/confirm_dialog.h"

namespace {

constexpr int32_t kPanelY = 270;
// The slots follow the frame order of the loaded member: panel, Yes, No, then the two highlighted
// buttons, so each offset here must match its frame.
constexpr int32_t kPanelSlot = kYesNoFirstChipSlot;
constexpr int32_t kYesSlot = kYesNoFirstChipSlot + 1;
constexpr int32_t kNoSlot = kYesNoFirstChipSlot + 2;
constexpr int32_t kHighlightFirstSlot = kYesNoFirstChipSlot + 3;
constexpr const char* kFilterName = "tdfilt.vap";

// Loads frame `frame` of the member into an empty slot; false when it
// failed (its error box has been shown).
bool LoadIntoSlot(int32_t slot, const char* member, int32_t frame) {
  // A filled slot is kept whatever picture it holds, so a different set is loaded only once the
  // slots are free.
  if (ChipInSlot(slot)) return true;
  Chip* chip = NewChipInSlot(slot);
  if (!chip) return false;
  LoadChip(chip, member, frame);
  if (chip->status == kChipSuccess) return true;
  // A chip that failed is not kept: a later open loads it again.
  FreeChipSlot(slot);
  return false;
}

}  // namespace

int32_t OpenYesNoOverlay(int32_t set, int32_t noFade) {
  ChipManager* m = gChipManager;
  if (!m || !gRendererState.Initialised) return 0;
  if (!LoadIntoSlot(kFilterChipSlot, kFilterName, 0)) return 0;
  char name[32];
  std::snprintf(name, sizeof name, "YesNo%d.vap", set);
  for (int32_t i = 0; i < kYesNoChipCount; ++i)
    if (!LoadIntoSlot(kYesNoFirstChipSlot + i, name, i)) return 0;
  // The panel lies at 270 under the screen's top: a larger one is refused.
  const Chip* panel = ChipInSlot(kPanelSlot);
  if (panel->width > 1280 || panel->height > 720 - kPanelY) {
    ReleaseYesNoChips();
    return 0;
  }
  m->overlayDirection = 1;
  if (!noFade) {
    m->overlayFade = Tween{};
    m->overlayFade.total = kOverlayFadeInMs;
    m->overlayFade.started = 1;
    m->overlayFade.active = 1;
  }
  return 1;
}

void CloseYesNoOverlay() {
  ChipManager* m = gChipManager;
  if (!m) return;
  m->overlayDirection = -1;
  m->overlayFade = Tween{};
  m->overlayFade.total = kOverlayFadeOutMs;
  m->overlayFade.started = 1;
  m->overlayFade.active = 1;
}

void ReleaseYesNoChips() {
  FreeChipSlot(kFilterChipSlot);
  for (int32_t i = 0; i < kYesNoChipCount; ++i) FreeChipSlot(kYesNoFirstChipSlot + i);
}

void DrawYesNoOverlay(platform::SoftSurface* target) {
  ChipManager* m = gChipManager;
  if (!m || !ChipInSlot(kYesSlot) || !ChipInSlot(kNoSlot)) return;
  float a = 1.0f;
  if (m->overlayFade.active) {
    const float p = static_cast<float>(GetTweenProgress(&m->overlayFade));
    // A quarter of the way through, a closing overlay is drawn at 0.75 and an opening one at 0.25.
    a = m->overlayDirection == -1 ? 1.0f - p : p;
  } else if (m->overlayDirection == -1) {
    ReleaseYesNoChips();
    return;
  }
  DrawChipFullScreen(target, ChipInSlot(kFilterChipSlot), a);
  DrawChip(target, ChipInSlot(kPanelSlot), 0, kPanelY, a);
  for (int32_t button = 0; button < 2; ++button) {
    // An answer of 0 highlights Yes and 1 highlights No; another value highlights neither. The
    // highlighted picture replaces the plain one.
    const bool selected = gConfirmDialogState.answer == button;
    const Chip* chip = ChipInSlot(selected ? kHighlightFirstSlot + button : kYesSlot + button);
    if (chip) DrawChip(target, chip, chip->x, chip->y + kPanelY, a);
  }
}
