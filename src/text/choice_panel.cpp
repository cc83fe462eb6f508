#include "text/choice_panel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/surface_slots.h"
#include "screens/screens_entry_points.h"
#include "script/read_message_map.h"
#include "script/interpreter.h"
#include "script/text_instructions.h"
#include "text/glyph_renderer.h"
#include "text/message_face.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/window_frame_list.h"

ChoicePanelSlide gChoicePanelSlide;

namespace {

constexpr int32_t kSlideEndStep = 21;
constexpr double kSlideStepShare = 0.05;
constexpr int32_t kRowPitch = 105;
constexpr int32_t kGlyphWidth = 14;
constexpr int32_t kGlyphHeight = 28;
constexpr int32_t kTextCentre = 462;  // inside the text plane, which lies at x 178
constexpr int32_t kTextDrop = 30;
constexpr int32_t kColourPlain = 0;
constexpr int32_t kColourRead = 1;
constexpr int32_t kColourHovered = 12;
// The side panel: 268x498 at y 222; below the rows' 545 pixels lies its
// lower part from its row 323.
constexpr int32_t kSidePanelWidth = 268;
constexpr int32_t kSidePanelHeight = 498;
constexpr int32_t kSidePanelTop = 222;
constexpr int32_t kSidePanelLowerRow = kChoicePanelHeight - kSidePanelTop;
// The frame pictures of a row: normal and hovered.
constexpr int32_t kRowFrameSlots[2] = {ChoiceFrameSlot3, ChoiceFrameSlot2};
const Rect32 kPanelRect{0, 0, kChoicePanelWidth, kChoicePanelHeight};
const Rect32 kTextRect{0, 0, kChoicePanelWidth - kChoiceRowLeft, kChoicePanelHeight};

int32_t RowTextColour(const ChoiceRow& row) {
  if (row.hovered) return kColourHovered;
  if (gSettingsBlock.textColor && IsMessageRead(row.optionId, 1)) return kColourRead;
  return kColourPlain;
}

// The shown share of the rows while the side panel slides: 1 otherwise.
double SlideShare() {
  const ChoicePanelSlide& s = gChoicePanelSlide;
  if (!s.active) return 1.0;
  const double c = s.step * kSlideStepShare;
  return s.opening ? c : 1.0 - c;
}

// The side panel ("SelExt") from its row `firstRow` down, blended onto the
// frame with that row's left end at (x, y), through its mask scaled by
// alpha / 255; the blend clips what lies off the screen.
void BlendSidePanel(int32_t x, int32_t y, int32_t firstRow, int32_t alpha) {
  const AlignedBuffer& m = gStartupMasks.selExt;
  if (!m.data || m.width != kSidePanelWidth || m.height != kSidePanelHeight) return;
  const uint8_t* mask = m.data;
  std::vector<uint8_t> scaled;
  if (alpha < 255) {
    scaled.assign(mask, mask + kSidePanelWidth * kSidePanelHeight);
    for (uint8_t& a : scaled) a = static_cast<uint8_t>(a * alpha / 255);
    mask = scaled.data();
  }
  BlendSurfaceRect(FrameSlot, FrameSlot, ChoiceSidePanelSlot, x, y, x, y, 0, firstRow, kSidePanelWidth,
                   kSidePanelHeight - firstRow, 0, mask, kBlendMask);
}

// The newest backlog entry is a choice: the window is not shown for it.
bool NewestBacklogIsChoice() {
  return CallEntry(gScreensEntryPoints.backlogEntryCount) > 0 && !CallEntry(gScreensEntryPoints.newestBacklogIsMessage);
}

void DrawRowTexts(const ChoiceBlock& block) {
  uint8_t* coverage = AntialiasedText ? gMessageWindowStyle.work : nullptr;
  FillSurfaceSlot(ChoiceTextSlot, 0);
  if (coverage) std::memset(coverage, 0, kChoicePanelWidth * kChoicePanelHeight);
  const char* face = GetMessageFace(gMessageState.useSpecialFont);
  int32_t k = 0;
  for (const ChoiceRow& row : block.rows) {
    if (!row.shown) continue;
    const int32_t bytes = static_cast<int32_t>(strnlen(row.text, sizeof row.text - 1));
    char text[kChoiceTextBytes] = {};
    std::memcpy(text, row.text, bytes);
    DrawTextToSlot(ChoiceTextSlot, RowTextColour(row), kTextCentre - 7 * bytes,
                   ChoiceRowTop(k++, block.shownRows) + kTextDrop, kGlyphWidth, kGlyphHeight, face, text, coverage,
                   nullptr);
  }
}

// The frame surface's top under the rows, the row frames through their
// masks (scaled by the slide), the texts, then back onto the frame surface.
void ComposeChoiceRows(const ChoiceBlock& block, bool redrawText) {
  CopySlotRect(ChoiceWindowSlot, 0, 0, FrameSlot, kPanelRect, false);
  const double share = SlideShare();
  std::vector<uint8_t> scaled;
  int32_t k = 0;
  for (const ChoiceRow& row : block.rows) {
    if (!row.shown) continue;
    const int32_t hovered = row.hovered ? 1 : 0;
    const uint8_t* mask = gMessageWindowStyle.choiceMask[hovered];
    const int32_t top = ChoiceRowTop(k++, block.shownRows);
    if (!mask) continue;
    if (share < 1.0) {
      scaled.assign(mask, mask + kChoiceRowWidth * kChoiceRowHeight);
      for (uint8_t& a : scaled) a = static_cast<uint8_t>(a * share);
      mask = scaled.data();
    }
    BlendSurfaceRect(ChoiceWindowSlot, ChoiceWindowSlot, kRowFrameSlots[hovered], kChoiceRowLeft, top,
                     kChoiceRowLeft, top, 0, 0, kChoiceRowWidth, kChoiceRowHeight, 0, mask, kBlendMask);
  }
  if (redrawText) DrawRowTexts(block);
  if (AntialiasedText && gMessageWindowStyle.work) {
    BlendSurfaceRect(ChoiceWindowSlot, ChoiceWindowSlot, ChoiceTextSlot, kChoiceRowLeft, 0, kChoiceRowLeft, 0, 0, 0,
                     kTextRect.right, kTextRect.bottom, 0, gMessageWindowStyle.work, kBlendMask);
  } else {
    CopySlotRect(ChoiceWindowSlot, kChoiceRowLeft, 0, ChoiceTextSlot, kTextRect, true);
  }
  CopyIntoFrame(0, 0, ChoiceWindowSlot, kPanelRect, false);
}

bool EffectsSkipped() { return gSettingsBlock.effectSkip && !InputLock; }

void StartSlide(int32_t opening) { gChoicePanelSlide = ChoicePanelSlide{1, opening, 1}; }

}  // namespace

void StartChoicePanelSlideIn() {
  if (gMessageState.skipMode || gMessageState.readSkipMode || EffectsSkipped()) return;
  StartSlide(1);
}

void StartChoicePanelSlideOut() {
  if (EffectsSkipped()) return;
  StartSlide(0);
}

int32_t IsChoiceSidePanelSliding() { return gChoicePanelSlide.active; }

void MarkChoicePanelRedraw() {
  gChoiceBlock.panelRedraw = 1;
  gChoiceBlock.windowRedraw = 1;
}

int32_t ChoiceRowTop(int32_t k, int32_t rows) {
  return kRowPitch * k + (kChoicePanelHeight - rows * kChoiceRowHeight) / 2;
}

void DrawMessageWindowBase(int32_t frames, int32_t redrawText, int32_t redrawWindow) {
  ChoicePanelSlide& s = gChoicePanelSlide;
  const bool sliding = s.active != 0;
  bool slideEnded = false;
  double share = 1.0;
  if (sliding) {
    s.step += frames;
    share = SlideShare();
    if (s.step >= kSlideEndStep) {
      s = ChoicePanelSlide{};
      slideEnded = true;
    }
  }
  ChoiceBlock& block = gChoiceBlock;
  if (!gScreenModeFlags.ChoiceActive || gMessageState.windowHidden) return;
  if (sliding && !slideEnded) {
    share = std::clamp(share, 0.0, 1.0);
    BlendSidePanel(static_cast<int32_t>((1.0 - share) * -kSidePanelWidth), kSidePanelTop, 0,
                   static_cast<int32_t>(share * 255));
    if (!NewestBacklogIsChoice()) ShowMessageWindow();
  }
  if (sliding || slideEnded || block.panelRedraw || redrawText) {
    ComposeChoiceRows(block, redrawText || slideEnded || sliding);
    block.panelRedraw = 0;
  }
  // The frame is painted afresh from the scene every pass: the composed
  // rows go back onto it each time, and are composed again only when
  // something above asked for it.
  CopyIntoFrame(0, 0, ChoiceWindowSlot, kPanelRect, false);

  // The message window keeps the message that led to the choice.
  if (!gMessageWindowAnimation.animating && gMessageWindowAnimation.shown) {
    if (block.windowRedraw && CallEntry(gScreensEntryPoints.backlogEntryCount) > 0) {
      CallEntry(gScreensEntryPoints.layOutNewestBacklogEntry, redrawWindow);
    }
    block.windowRedraw = 0;
    PutMessageWindowOnFrame(frames);
    AdvanceWindowButtonFades(static_cast<uint32_t>(std::max(frames, 0)) * 15u);
  }
  if (!IsChoiceSidePanelSliding()) BlendSidePanel(0, kChoicePanelHeight, kSidePanelLowerRow, 255);
}

void ResetChoicePanel() { gChoicePanelSlide = ChoicePanelSlide{}; }
