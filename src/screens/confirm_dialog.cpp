/*
 * Runs a modal yes/no question from opening to answer, sharing one state record,
 * gConfirmDialogState. Opening picks the picture variant, loads pictures, masks and hit map, and
 * sets ConfirmDialogOpen; drawing then blends a panel and two buttons over FrameSlot, through a
 * fade when one is running. Answering clears the open flag at once, but a fade-out keeps the
 * pictures loaded until its last step closes them. In chip mode the renderer's own overlay shows
 * the question, and just the hit map is loaded here.
 */
#include "screens/confirm_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "app/clock_pause.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "input/system_sound.h"
#include "render/blend_blit.h"
#include "render/image_to_slot.h"
#include "render/render_entry_points.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "scene/scene_entry_points.h"
#include "screens/screen_descriptors.h"
#include "screens/screens_entry_points.h"
#include "screens/system_requests.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "sound/sound_entry_points.h"
#include "sound/sound_system.h"
#include "sound/voices.h"

ConfirmDialogState gConfirmDialogState = {};

namespace {

constexpr int32_t kQuickSaveFirst = 101;
constexpr int32_t kQuickSaveLast = 199;
constexpr int32_t kMenuSetWithTitleItem = 2;
constexpr int32_t kMenuTitleItem = 8;
constexpr int32_t kSystemVoiceFadeMs = 75;

ConfirmDialogState& D() { return gConfirmDialogState; }

// Frames count from 1, so frame 1 lands exactly on ConfirmDialogFirstSlot. With the count capped
// at kConfirmMaxFrames, the last frame stays below SystemMenuFirstSlot.
int32_t FrameSlotOf(int32_t frame) { return ConfirmDialogFirstSlot - 1 + frame; }

// The effect-skip setting is ignored while InputLock is set, so the dialog still fades then.
bool NoFade() { return gSettingsBlock.effectSkip && !InputLock; }

// Frees raw because data is the aligned pointer, not the one that was allocated. Clearing the
// record makes a second call harmless, as free accepts null.
void FreeMask(ConfirmDialogMask* m) {
  std::free(m->raw);
  *m = ConfirmDialogMask{};
}

// Loads the type's picture frames into their slots and every frame of its
// mask file; each mask must have the size of its picture frame, because
// the blend reads it with the frame's width and height.
bool LoadDialogPictures(int32_t type) {
  ConfirmDialogState& d = D();
  char picture[32], mask[32];
  std::snprintf(picture, sizeof picture, "yesno%d.vip", type);
  std::snprintf(mask, sizeof mask, "yesno%d.msk", type);

  const char* archive = ResolveImageArchive(picture);
  int32_t count = GetImageCount(archive, picture);
  if (count <= 0) return false;
  if (count > kConfirmMaxFrames) count = kConfirmMaxFrames;
  for (int32_t n = 1; n <= count; ++n) {
    // Counted before the load, so that CloseConfirmDialog also releases the slot of a frame whose
    // load failed.
    d.frameCount = n;
    if (!LoadImageToSlotWithInfo(picture, FrameSlotOf(n), n, archive, &d.frames[n - 1], nullptr)) return false;
  }

  const char* maskArchive = ResolveImageArchive(mask);
  int32_t maskCount = GetImageCount(maskArchive, mask);
  if (maskCount > kConfirmMaxFrames) maskCount = kConfirmMaxFrames;
  // Every picture frame is drawn through its own mask: without them all
  // (the mask file missing, or short) the dialog could not be seen.
  if (maskCount < d.frameCount) return false;
  for (int32_t n = 1; n <= maskCount; ++n) {
    ConfirmDialogMask& m = d.masks[n - 1];
    if (!LoadMaskImage(n, maskArchive, mask, &m.raw, &m.data, &m.width, &m.height)) return false;
    d.maskCount = n;
    // Masks beyond the last picture frame have no partner to compare with and skip the size test.
    if (n <= d.frameCount &&
        (uint32_t(m.width) != d.frames[n - 1].width || uint32_t(m.height) != d.frames[n - 1].height)) {
      return false;
    }
  }
  return true;
}

bool LoadDialogHitMap() {
  HitMap& map = D().hitMap;
  if (!LoadHitMap(kConfirmDialogDescriptor.hitMap, kConfirmDialogDescriptor.hitMapKind, 0, 0, &map)) return false;
  // Moves the map down to the panel's top, so ConfirmDialogAnswerAt can be given points of the
  // whole picture.
  map.originY = kConfirmPanelY;
  return true;
}

// Frame and mask of a part: 1 the panel, then for button i (0 yes, 1 no)
// its plain or highlighted frame.
int32_t PartFrame(int32_t part) {
  // With answer 0 (yes), yes takes frame 4 and no takes frame 3; with answer 1, they take frames 2
  // and 5. With kConfirmNoAnswer neither matches, and both stay plain as frames 2 and 3.
  if (part == 0) return 1;
  const int32_t button = part - 1;
  return D().answer == button ? button + 4 : button + 2;
}

// Blends one part over FrameSlot through `mask` (null: the part's own).
int32_t DrawPart(int32_t part, const uint8_t* mask) {
  const ConfirmDialogState& d = D();
  const int32_t frame = PartFrame(part);
  // A part whose frame or mask is not loaded is left out. This is also why nothing is drawn here
  // in overlay mode, where both counts are 0.
  if (frame > d.frameCount || frame > d.maskCount) return 0;
  const ImageInfo& info = d.frames[frame - 1];
  if (!mask) mask = d.masks[frame - 1].data;
  // The panel ignores its stored offset and sits at x 0, y 270. Button offsets count from that
  // corner, so an offsetY of 40 draws at y 310.
  const int32_t x = part == 0 ? 0 : info.offsetX;
  const int32_t y = kConfirmPanelY + (part == 0 ? 0 : info.offsetY);
  return BlendSurfaceRect(FrameSlot, FrameSlot, FrameSlotOf(frame), x, y, x, y, 0, 0, int32_t(info.width),
                          int32_t(info.height), 255, mask, kBlendMask);
}

}  // namespace

int32_t OpenConfirmDialog(int32_t initialAnswer, int32_t type) {
  ConfirmDialogState& d = D();
  // The type is settled before anything else, so the variant is what gets recorded even when the
  // dialog is turned off below.
  if (type == kConfirmLoad && gSystemRequestFlags.loadSlot >= kQuickSaveFirst &&
      gSystemRequestFlags.loadSlot <= kQuickSaveLast) {
    type = kConfirmLoadQuickSave;
  }
  if (type == kConfirmReturnToTitle && CallEntry(gScreensEntryPoints.loadedSystemMenuSet) == kMenuSetWithTitleItem &&
      CallEntry(gScreensEntryPoints.focusedSystemMenuItem) == kMenuTitleItem) {
    type = kConfirmReturnToTitleFromMenu;
  }

  // With the setting off the question counts as answered yes, whatever initialAnswer says, and the
  // open flag is not touched.
  if (gSettingsBlock.dialog == 0) {
    d.type = type;
    d.answer = kConfirmYes;
    d.answered = 1;
    return 0;
  }

  // What an earlier dialog still holds (a fade-out in progress) goes first.
  CloseConfirmDialog();
  // Under a 3D effect the dialog is shown as the 3D pass's Yes/No overlay.
  const bool overlay = CallEntry(gRenderEntryPoints.isChipModeOn) != 0;
  if (type < kConfirmOverwrite || type > kConfirmResetSettings ||
      !(overlay ? CallEntry(gRenderEntryPoints.openYesNoOverlay, type, NoFade() ? 1 : 0) : LoadDialogPictures(type)) ||
      !LoadDialogHitMap()) {
    CloseConfirmDialog();
    return 0;
  }

  // The record is filled in after loading has succeeded, so a failed open leaves the previous type
  // and answer in place.
  d.type = type;
  d.answer = initialAnswer;
  gScreenModeFlags.ConfirmDialogOpen = 1;
  d.redraw = overlay ? 0 : 1;
  if (NoFade() || overlay) {
    d.fading = 0;
  } else {
    d.fading = 1;
    d.fadeDirection = 1;
    d.fadeStep = 1;
  }
  if (InputLock && gSoundSystem) CallEntry(gSoundEntryPoints.setAllSoundsPaused, 1);
  return 1;
}

void DrawConfirmDialog(int32_t elapsedFrames) {
  ConfirmDialogState& d = D();
  // Tested before the open flag, because a fade-out runs after AnswerConfirmDialog has already
  // cleared that flag.
  if (d.fading) {
    DrawConfirmDialogFade(elapsedFrames);
    return;
  }
  if (!gScreenModeFlags.ConfirmDialogOpen) return;
  for (int32_t part = 0; part < 3; ++part) DrawPart(part, nullptr);
  d.redraw = 0;
}

int32_t DrawConfirmDialogFade(int32_t elapsedFrames) {
  ConfirmDialogState& d = D();
  // Steps 1 to 10 give 0.1 to 1.0 fading in and 0.9 to 0 fading out. At step 2 a mask value of 200
  // becomes 40 fading in and 160 fading out.
  const double factor = d.fadeDirection ? d.fadeStep * 0.1 : 1.0 - d.fadeStep * 0.1;
  for (int32_t part = 0; part < 3; ++part) {
    const int32_t frame = PartFrame(part);
    if (frame > d.frameCount || frame > d.maskCount) continue;
    const ConfirmDialogMask& m = d.masks[frame - 1];
    const size_t bytes = size_t(m.width) * size_t(m.height);
    std::unique_ptr<uint8_t[]> faded(new (std::nothrow) uint8_t[bytes]);
    if (!faded) return 0;
    for (size_t i = 0; i < bytes; ++i) faded[i] = uint8_t(m.data[i] * factor);
    DrawPart(part, faded.get());
  }
  // Late frames skip steps: with 4 elapsed frames the steps drawn are 1, 5 and 9, and 13 ends the
  // fade. A negative count is taken as 0.
  d.fadeStep += elapsedFrames > 0 ? elapsedFrames : 0;
  if (d.fadeStep > kConfirmFadeSteps) {
    d.fading = 0;
    // The fade-out needs the pictures and masks up to its last step, so they are released here and
    // not when the answer is given.
    if (!d.fadeDirection) CloseConfirmDialog();
  }
  return 1;
}

void AnswerConfirmDialog() {
  ConfirmDialogState& d = D();
  if (InputLock && gSoundSystem) CallEntry(gSoundEntryPoints.setAllSoundsPaused, 0);
  FadeOutSystemVoice(kSystemVoiceFadeMs);
  // A confirmed quit closes at once, without waiting for a fade-out.
  if (NoFade() || (gInputLink.quitRequest && d.answer == kConfirmYes)) {
    CloseConfirmDialog();
  } else if (CallEntry(gRenderEntryPoints.isChipModeOn)) {
    CallEntry(gRenderEntryPoints.closeYesNoOverlay);
  } else {
    d.fading = 1;
    d.fadeStep = 1;
    d.fadeDirection = 0;
  }
  // Set while the fade-out may still be running, so the answer can be acted on before the pictures
  // are gone.
  d.answered = 1;
  gScreenModeFlags.ConfirmDialogOpen = 0;

  const ScreenModeFlags& f = gScreenModeFlags;
  // If one of these screens is still open, the clocks stay stopped and backdropComposed stays set.
  if (!f.SaveLoadScreenOpen && !f.SettingsScreenOpen && !f.GlossaryListOpen && d.backdropComposed) {
    d.backdropComposed = 0;
    ResumeClocks(0);
    CallEntry(gScreensEntryPoints.markSystemBackdropStale);
    CallEntry(gSceneEntryPoints.composeFrame, 0, 0);
  }
}

// Leaves type, answer, answered and the open flag alone, so the answer can still be read
// afterwards. Clearing fading keeps a half-finished fade from reading the freed masks.
void CloseConfirmDialog() {
  ConfirmDialogState& d = D();
  for (int32_t n = 1; n <= d.frameCount; ++n) {
    ReleaseSurfaceSlot(FrameSlotOf(n));
    d.frames[n - 1] = ImageInfo{};
  }
  d.frameCount = 0;
  for (int32_t n = 0; n < kConfirmMaxFrames; ++n) FreeMask(&d.masks[n]);
  d.maskCount = 0;
  FreeHitMap(&d.hitMap);
  d.fading = 0;
}

int32_t ConfirmDialogAnswerAt(int32_t x, int32_t y) {
  const int32_t id = HitMapIdAt(D().hitMap, x, y, 0);
  if (id == kConfirmHitYes) return kConfirmYes;
  if (id == kConfirmHitNo) return kConfirmNo;
  return kConfirmNoAnswer;
}

void ResetConfirmDialog() {
  // Must come before the record is cleared, or the mask pointers and the frame count needed for
  // the release would be lost.
  CloseConfirmDialog();
  gConfirmDialogState = ConfirmDialogState{};
  gScreenModeFlags.ConfirmDialogOpen = 0;
}
