// The save/load screen's picture: the base, the slot panels of the page,
// the tabs and the buttons, then the thumbnails, the newest-save mark and
// the text layer of dates and summaries.
#include <algorithm>
#include <string>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "save/save_entry_points.h"
#include "save/save_finding.h"
#include "save/save_load_screen.h"
#include "save/save_slot_info.h"
#include "save/slot_save.h"
#include "screens/screen_pattern.h"
#include "text/glyph_renderer.h"

namespace {

// Column and row steps are each 6 pixels more than the panel's size, which leaves a gap between
// neighbouring panels.
constexpr int32_t kColumnStep = 530;
constexpr int32_t kRowStep = 120;
constexpr int32_t kPanelWidth = 524;
constexpr int32_t kPanelHeight = 114;
// Each page has two panel frames, plain and focused: page 0 uses 10 and 11, page 9 uses 28 and 29,
// right below the tab frames.
constexpr int32_t kPanelFrameBase = 10;
constexpr int32_t kTabFrame = 30;
constexpr int32_t kTabFocusedFrame = 31;
constexpr int32_t kTabShownFrame = 32;
constexpr int32_t kTabWidth = 56;
constexpr int32_t kTabHeight = 59;
constexpr int32_t kQuitDisabledFrame = 39;
constexpr int32_t kThumbnailX = 182, kThumbnailY = 89, kThumbnailW = 160, kThumbnailH = 89;
constexpr int32_t kMarkX = 166, kMarkY = 147, kMarkW = 56, kMarkH = 38;
constexpr int32_t kDateX = 392, kTimeX = 490, kDateY = 95;
constexpr int32_t kInfoX = 364, kInfoY = 125, kInfoLineStep = 22, kInfoIndent = 4;
constexpr int32_t kTextColour = 8, kGlyphWidth = 9, kGlyphHeight = 18;
const Rect32 kTextClip{344, 78, 1212, 670};
constexpr int32_t kFontFaceText = 1;

// Positions run down the left column and then the right: position 7 is column 1, row 2.
int32_t Column(int32_t position) { return position / 5; }
int32_t Row(int32_t position) { return position % 5; }

// Cuts a rectangle of a frame's picture and draws it at the frame's place
// plus the cut's corner.
void DrawFramePiece(int32_t slot, int32_t frame, int32_t x, int32_t y, int32_t w, int32_t h) {
  const SystemScreenState& s = gSystemScreen;
  // Frame numbers count from 1, hence the index frame - 1 below. Frame 1 is turned away here along
  // with numbers past the loaded count.
  if (frame < 2 || frame > s.frameCount) return;
  const ImageInfo& info = s.frames[frame - 1];
  CopySlotRect(slot, info.offsetX + x, info.offsetY + y, ScreenFrameSlot(frame), Rect32{x, y, x + w, y + h}, false);
}

// Steps alternate between 59 and 60 pixels: tabs 0 to 3 start at 0, 59, 119 and 178, tab 9 at 535.
int32_t TabTop(int32_t j) { return 59 * ((j + 1) / 2) + 60 * (j / 2); }

// The frame of button `id` (21..28) in its normal look; 0 when the form
// does not show it.
int32_t ButtonFrame(int32_t id, int32_t mode) {
  switch (id) {
    case 21: return 2;
    case 22: return 4;
    // Buttons 23 and 24 share frame 6, as each form shows only the one that leads to the other
    // form.
    case 23: return mode == kSaveLoadLoad ? 6 : 0;
    case 24: return mode == kSaveLoadSave ? 6 : 0;
    case 25: return 8;
    case 26: return 33;
    case 27: return 35;
    case 28: return 37;
  }
  return 0;
}

void DrawButtons(int32_t slot) {
  const SaveLoadScreenState& s = gSaveLoadScreen;
  const bool fromTitle = GetVariable(kVarScreensAsFromTitle) != 0;
  for (int32_t id = 21; id <= 28; ++id) {
    int32_t frame = ButtonFrame(id, s.mode);
    if (frame == 0) continue;
    // The same condition under which SaveLoadIdEnabled turns button 23 off, so a locked switch
    // never gets the focused look.
    const bool lockedSwitch = id == kSwitchToSaveId && s.restricted && fromTitle;
    if (id == 26 && fromTitle) {
      frame = kQuitDisabledFrame;
    } else if (s.focus.id == id && !lockedSwitch) {
      // The focused look is the frame right after the normal one: button 22 goes from 4 to 5.
      ++frame;
    }
    DrawScreenPart(slot, frame);
  }
}

const char* FontFace() { return gSettingsBlock.useDefaultFont ? gSettingsBlock.fontName : LoadResourceText(kFontFaceText); }

void DrawText(int32_t x, int32_t y, const std::string& text, uint8_t* coverage, const char* face) {
  DrawTextToSlot(SaveLoadTextSlot, kTextColour, x, y, kGlyphWidth, kGlyphHeight, face, text.c_str(), coverage,
                 nullptr);
}

// Renders the texts of all ten positions anew, so a change to one position costs a full pass;
// textDirty keeps ordinary redraws, such as focus moves, from paying for it.
void RenderTexts() {
  SaveLoadScreenState& s = gSaveLoadScreen;
  FillSurfaceSlot(SaveLoadTextSlot, 0);
  uint8_t* coverage = AntialiasedText ? s.textCoverage.data : nullptr;
  // Cleared along with the text surface; otherwise the shapes of the former page's text would
  // still be blended in.
  if (s.textCoverage.data) std::fill(s.textCoverage.data, s.textCoverage.data + 1280 * 720, uint8_t{0});
  const char* face = FontFace();
  for (int32_t i = 0; i < kSaveLoadPositions; ++i) {
    const int32_t cx = kColumnStep * Column(i), cy = kRowStep * Row(i);
    int32_t number = 0, autosave = 0;
    int64_t seconds = 0;
    // The left side must run first, since it fills in number and autosave. On pages 0 to 8 it is
    // true for empty slots too, so the file time decides there between a date and dashes.
    const bool exists = SaveLoadPositionFile(i, &number, &autosave) && SaveFileTime(number, autosave, &seconds);
    DrawText(kDateX + cx, kDateY + cy, SaveDateText(exists, seconds), coverage, face);
    DrawText(kTimeX + cx, kDateY + cy, SaveTimeText(exists, seconds), coverage, face);
    int32_t y = kInfoY + cy;
    // At most two lines come back, drawn at 125 and 147 below the row's start.
    for (const std::string& line : SaveSlotInfoLines(s.summaries[i])) {
      DrawText(kInfoX + cx + kInfoIndent, y, line, coverage, face);
      y += kInfoLineStep;
    }
  }
  s.textDirty = 0;
}

// The page position of the newest save's mark, -1 when it is not on the
// shown page (a quick save counts as the first place of page 9's right
// column, where the newest quick save stands).
int32_t NewestMarkPosition() {
  const SaveLoadScreenState& s = gSaveLoadScreen;
  if (s.newestSave <= 0) return -1;
  // Tested before the division, which would treat a quick-save number as a manual slot.
  if (s.newestSave >= kFirstQuickSaveSlot) return s.page == kAutosavePage ? 5 : -1;
  if ((s.newestSave - 1) / kSaveLoadPositions != s.page) return -1;
  // Slot 23 is marked on page 2 at position 2, the third place of the left column.
  return (s.newestSave - 1) % kSaveLoadPositions;
}

}  // namespace

void DrawSaveLoadScreenInto(int32_t slot) {
  SaveLoadScreenState& s = gSaveLoadScreen;
  DrawScreenBase(slot);
  for (int32_t i = 0; i < kSaveLoadPositions; ++i) {
    // On page 2 the focused position uses frame 4 + 10 + 1 = 15, the others 14.
    const int32_t frame = 2 * s.page + kPanelFrameBase + (s.focus.id == i + 1 ? 1 : 0);
    DrawFramePiece(slot, frame, kColumnStep * Column(i), kRowStep * Row(i), kPanelWidth, kPanelHeight);
  }
  for (int32_t j = 0; j < kSaveLoadPages; ++j) {
    // The shown page's look wins over the focused one.
    const int32_t frame = j == s.page                         ? kTabShownFrame
                          : s.focus.id == kFirstPageTabId + j ? kTabFocusedFrame
                                                              : kTabFrame;
    DrawFramePiece(slot, frame, 0, TabTop(j), kTabWidth, kTabHeight);
  }
  DrawButtons(slot);
  // Rendering waits until a draw needs it, so whoever changes page or saves has only to set
  // textDirty first.
  if (s.textDirty) RenderTexts();

  for (int32_t i = 0; i < kSaveLoadPositions; ++i) {
    const int32_t thumbnail = SaveThumbnailFirstSlot + i;
    // Places without a picture have no surface; their panel stays visible as drawn.
    if (!SlotSurface(thumbnail)) continue;
    CopySlotRect(slot, kThumbnailX + kColumnStep * Column(i), kThumbnailY + kRowStep * Row(i), thumbnail,
                 Rect32{0, 0, kThumbnailW, kThumbnailH}, false);
  }
  const int32_t mark = NewestMarkPosition();
  // Both the mask and the badge surface are needed; without either the screen is drawn with no
  // mark.
  if (mark >= 0 && gStartupMasks.newBadge.data && SlotSurface(NewBadgeSlot)) {
    const int32_t x = kMarkX + kColumnStep * Column(mark), y = kMarkY + kRowStep * Row(mark);
    BlendSurfaceRect(slot, slot, NewBadgeSlot, x, y, x, y, 0, 0, kMarkW, kMarkH, 0, gStartupMasks.newBadge.data,
                     kBlendMask);
  }
  // The coverage acts as the blend mask for antialiased text; without it the rectangle is copied
  // instead. Either way text outside kTextClip does not reach the screen.
  if (AntialiasedText && s.textCoverage.data) {
    BlendSurfaceRect(slot, slot, SaveLoadTextSlot, kTextClip.left, kTextClip.top, kTextClip.left, kTextClip.top,
                     kTextClip.left, kTextClip.top, kTextClip.right - kTextClip.left, kTextClip.bottom - kTextClip.top,
                     0, s.textCoverage.data, kBlendMask);
  } else {
    CopySlotRect(slot, kTextClip.left, kTextClip.top, SaveLoadTextSlot, kTextClip, true);
  }
}
