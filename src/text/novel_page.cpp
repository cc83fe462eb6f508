#include "text/novel_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "input/hit_regions.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "scene/scene_draw_hooks.h"
#include "scene/scene_entry_points.h"
#include "screens/backlog_ring.h"
#include "script/frame_presentation.h"
#include "script/script_links.h"
#include "script/tick_timers.h"
#include "sound/voices.h"
#include "text/glyph_renderer.h"
#include "text/line_breaking.h"
#include "text/message_face.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/sjis.h"
#include "text/text_entry_points.h"
#include "text/text_fade_queue.h"
#include "text/window_frame_list.h"

NovelPageDrawing gNovelPageDrawing;

namespace {

constexpr size_t kCoverageBytes = static_cast<size_t>(kNovelPageWidth) * kNovelPageHeight;
uint8_t gOwnCoverage[kCoverageBytes];
constexpr Rect32 kWholePage{0, 0, kNovelPageWidth, kNovelPageHeight};
// The most characters a frame reveals of a message whose text fades out.
constexpr int32_t kFadeOutRevealChars = 52;
constexpr int32_t kUnhurriedKind = 3;

// One message's text as the page draws it: the current message's or a
// backlog entry's. The per-byte arrays hold `attributeBytes` entries.
struct PageText {
  const char* text;
  int32_t length;
  const uint8_t* colours;
  const int16_t* glossary;
  const uint8_t* effects;  // null: no fade entries are queued
  int32_t attributeBytes;
  const int32_t* lineAlign;
  int32_t sizePercent;
  int32_t textColour;
  int32_t useSpecialFont;
  const RubyEntry* ruby;
  int32_t rubyCount;
};

int32_t GlyphWidth(int32_t s) { return static_cast<int32_t>(s * 0.01 * 12); }
int32_t GlyphHeight(int32_t s) { return static_cast<int32_t>(s * 0.01 * 24); }
int32_t RowPitch(int32_t s) { return GlyphHeight(s) + kNovelRowGap; }
int32_t SizeOrDefault(int32_t s) { return s > 0 ? s : 100; }

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }

int32_t TextLength() { return static_cast<int32_t>(strnlen(gMessageState.text, kMessageTextMaxLength)); }

bool IsBreakAt(const char* text, int32_t i, int32_t limit) {
  return i + 1 < limit && text[i] == '\\' && text[i + 1] == 'n';
}

Rect32 GrowForEdge(Rect32 r) {
  if (gSettingsBlock.fontEdge) {
    --r.left;
    --r.top;
    ++r.right;
    ++r.bottom;
  }
  return r;
}

void EnsurePageSlots() {
  for (int32_t slot : {NovelPageSlot, NovelTextSlot, NovelBackgroundSlot}) {
    if (!SlotSurface(slot)) CreateSurfaceSlot(slot, kNovelPageWidth, kNovelPageHeight);
  }
}

Rect32 ClipToPage(const Rect32& r) {
  return Rect32{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, kNovelPageWidth),
                std::min(r.bottom, kNovelPageHeight)};
}

// Puts a rectangle of the text colours onto the composed page through the
// coverage (or key-copies it without antialiased text).
void ComposePageRect(const Rect32& rect) {
  const Rect32 r = ClipToPage(rect);
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (AntialiasedText) {
    BlendSurfaceRect(NovelPageSlot, NovelPageSlot, NovelTextSlot, r.left, r.top, r.left, r.top, r.left, r.top,
                     r.right - r.left, r.bottom - r.top, 0, GetNovelPageCoverage(), kBlendMask);
  } else {
    CopySlotRect(NovelPageSlot, r.left, r.top, NovelTextSlot, r, true);
  }
}

// The page's background: the frame as it stands, darkened by the backdrop
// picture through its mask in backdrop mode.
void ComposePageBackground() {
  // A frame kept from the last pass still shows the last page: put the
  // scene back under it first.
  RestoreKeptFrame();
  CopySlotRect(NovelBackgroundSlot, 0, 0, FrameSlot, kWholePage, false);
  if (!gNovelPageState.backdropMode || !SlotSurface(NovelBackdropSlot)) return;
  int32_t w = 0, h = 0;
  GetSurfaceSize(NovelBackdropSlot, &w, &h);
  const AlignedBuffer& mask = gStartupMasks.novel;
  if (!mask.data || mask.width != w || mask.height != h) return;
  BlendSurfaceRect(NovelBackgroundSlot, NovelBackgroundSlot, NovelBackdropSlot, 0, 0, 0, 0, 0, 0,
                   std::min(w, kNovelPageWidth), std::min(h, kNovelPageHeight), 0, mask.data, kBlendMask);
}

void ClearPageText() {
  FillSurfaceSlot(NovelTextSlot, 0);
  ClearNovelPageCoverage();
}

// Draws "【name】" at y; its rectangle.
Rect32 DrawNameRow(const char* name, int32_t nameColour, int32_t sizePercent, int32_t useSpecialFont, int32_t y) {
  char row[kMessageTextBytes + 8];
  const int32_t bytes = FormatNovelSpeakerRow(name, row, sizeof row);
  const int32_t gw = GlyphWidth(sizePercent), gh = GlyphHeight(sizePercent);
  const int32_t h = DrawTextToSlot(NovelTextSlot, nameColour & 15, kNovelTextLeft, y, gw, gh,
                                   GetMessageFace(useSpecialFont), row, GetNovelPageCoverage(), nullptr);
  return GrowForEdge(Rect32{kNovelTextLeft, y, kNovelTextLeft + gw * bytes, y + std::max(h, gh)});
}

int32_t RowX(const PageText& p, int32_t line, int32_t lineBytes) {
  const int32_t s = SizeOrDefault(p.sizePercent);
  const int32_t gw = GlyphWidth(s), columns = ComputeCharsPerLine(s);
  const int32_t align = (line >= 0 && line < kNovelMessageRows && p.lineAlign) ? p.lineAlign[line] : 0;
  int32_t x = kNovelTextLeft;
  if (align == 1) x = gw * columns / 2 - gw * lineBytes / 2 + kNovelTextLeft;
  else if (align == 2) x = (columns - lineBytes) * gw + kNovelTextLeft;
  return std::max(x, kNovelTextLeft);
}

// The readings whose base ends inside [from, to) of a row starting at rowStart.
void DrawRubyOfRun(const PageText& p, int32_t rowStart, int32_t rowX, int32_t rowY, int32_t from, int32_t to,
                   bool compose) {
  const int32_t gw = GlyphWidth(SizeOrDefault(p.sizePercent));
  const int32_t count = std::clamp(p.rubyCount, 0, kRubyEntryCount);
  for (int32_t i = 0; i < count && p.ruby; ++i) {
    const RubyEntry& e = p.ruby[i];
    const int32_t end = e.start + e.baseBytes;
    if (e.start < 0 || e.baseBytes <= 0 || end <= from || end > to) continue;
    const int32_t first = std::max(e.start, rowStart);
    char reading[kRubyReadingBytes + 1];
    std::memcpy(reading, e.reading, kRubyReadingBytes);
    reading[kRubyReadingBytes] = '\0';
    Rect32 out{};
    DrawTextLineWithRuby((end - first) * gw, &out, NovelTextSlot, p.textColour & 15, rowX + (first - rowStart) * gw,
                         rowY - 8, e.readingChars, reading, GetNovelPageCoverage(), kNovelPageWidth);
    if (compose) ComposePageRect(out);
  }
}

// Draws the bytes [from, to) of a message row by row from the row
// *lineIndex (its *lineBytes bytes already drawn), its first row at startY.
// With compose set each run also goes onto the page and fades in.
void DrawPageRows(const PageText& p, int32_t from, int32_t to, int32_t startY, int32_t pageRowsBefore,
                  bool visible, bool compose, int32_t instant, int32_t* lineIndex, int32_t* lineBytes) {
  const int32_t s = SizeOrDefault(p.sizePercent);
  const int32_t gw = GlyphWidth(s), gh = GlyphHeight(s), columns = std::max(ComputeCharsPerLine(s), 1);
  to = std::min(to, p.length);
  int32_t rowStart = 0, line = 0;
  int32_t atLine = -1, atBytes = 0, atX = kNovelTextLeft;
  std::string piece;
  while (rowStart < p.length && line < kNovelMessageRows) {
    if (visible && line + pageRowsBefore > kNovelPageRows - 1) break;
    int32_t next = rowStart;
    const int32_t bytes = NextNovelPageRow(p.text, rowStart, p.length, columns, &next);
    if (next <= rowStart) break;
    const int32_t rowEnd = rowStart + bytes;
    const int32_t runStart = std::max(from, rowStart), runEnd = std::min(to, rowEnd);
    const int32_t x = RowX(p, line, bytes);
    const int32_t y = startY + line * (gh + kNovelRowGap);
    if (runEnd > runStart) {
      DrawRubyOfRun(p, rowStart, x, y, runStart, runEnd, compose);
      piece.assign(p.text + runStart, static_cast<size_t>(runEnd - runStart));
      const bool attributes = runEnd <= p.attributeBytes;
      const int32_t runX = x + (runStart - rowStart) * gw;
      const int32_t h = DrawAttributedText(NovelTextSlot, p.textColour & 15, runX, y, gw, gh, p.useSpecialFont,
                                           piece.c_str(), GetNovelPageCoverage(),
                                           attributes && p.colours ? p.colours + runStart : nullptr,
                                           attributes && p.glossary ? p.glossary + runStart : nullptr, 0);
      if (compose) {
        const Rect32 r = GrowForEdge(Rect32{runX, y, runX + (runEnd - runStart) * gw, y + std::max(h, gh)});
        ComposePageRect(r);
        if (AntialiasedText && p.effects && runStart < p.attributeBytes) {
          const uint32_t colour = gGlyphColorTables.top[(p.colours ? p.colours[runStart] : 0) & 15];
          QueueTextFadeRect(CurrentMessageSpeed(), r, instant, AreEffectsSkipped(), 0, p.effects[runStart], gw, 0,
                            colour, 1);
        }
      }
    }
    atLine = line;
    atBytes = std::clamp(runEnd - rowStart, 0, bytes);
    atX = x;
    // The row that holds the end of what is drawn is where the typing stands.
    if (to < next || next >= p.length) break;
    rowStart = next;
    ++line;
  }
  if (atLine >= 0 && lineIndex) {
    *lineIndex = atLine;
    if (lineBytes) *lineBytes = atBytes;
    gNovelPageState.lineLeft = atX;
  }
}

PageText CurrentPageText() {
  const MessageState& m = gMessageState;
  return PageText{m.text,         TextLength(),     m.charColour,  m.charGlossary, m.charEffect,
                  kMessageTextBytes, m.lineAlign,   m.sizePercent, m.textColour,   m.useSpecialFont,
                  m.ruby,         m.rubyCount};
}

PageText EntryPageText(const BacklogEntry& e) {
  return PageText{e.text,         static_cast<int32_t>(strnlen(e.text, kBacklogTextBytes - 1)),
                  e.charColour,   e.charGlossary,
                  nullptr,        kBacklogCharBytes,
                  e.lineAlign,    e.sizePercent,
                  e.textColour,   e.useSpecialFont,
                  e.ruby,         e.rubyCount};
}

// The backlog entry k places behind the newest one.
const BacklogEntry& EntryBack(int32_t k) {
  const int32_t index = ((gBacklogRing.next - 1 - k) % kBacklogEntries + kBacklogEntries) % kBacklogEntries;
  return gBacklogRing.entries[index];
}

// How many backlog entries are the page's earlier messages, and how many of
// the newest to pass over first (the current message while it types).
int32_t EarlierEntries(int32_t* skip) {
  const MessageState& m = gMessageState;
  const int32_t count = std::clamp(gBacklogRing.count, 0, kBacklogEntries);
  *skip = (m.messageActive && !m.typingDone && !m.noVisibleText && m.messageKind != kUnhurriedKind && count > 0) ? 1 : 0;
  return std::clamp(gNovelPageState.pageMessages, 0, count - *skip);
}

void DrawCurrentRows(int32_t from, int32_t to, bool compose, int32_t instant) {
  MessageState& m = gMessageState;
  DrawPageRows(CurrentPageText(), from, to, ComputeNovelPageHeight(), gNovelPageState.pageRows, !m.noVisibleText,
               compose, instant, &m.lastLineIndex, &m.lastLineBytes);
  gMessageTypingState.drawnBytes = std::max(gMessageTypingState.drawnBytes, to);
}

// A message whose text fades out queues its text area once it is typed out.
void QueueFadeOutOfText() {
  MessageState& m = gMessageState;
  if (!m.textFadeOut || !m.typingDone || (m.waitForClick && m.clickWait)) return;
  if (IsTextFadeActive() || IsVoiceBankPlaying()) return;
  const int32_t s = SizeOrDefault(m.sizePercent);
  const int32_t startY = ComputeNovelPageHeight();
  const int32_t rows = m.lastLineIndex + 1 + (m.endsWithLineBreak ? 0 : 1);
  const Rect32 area{kNovelTextLeft, startY - kNovelRowGap,
                    kNovelTextLeft + ComputeCharsPerLine(s) * GlyphWidth(s),
                    std::min(startY + rows * RowPitch(s), kNovelPageHeight)};
  gNovelPageDrawing.fadeOutRect = area;
  QueueTextFadeRect(CurrentMessageSpeed(), area, Skipping() ? 1 : 0, AreEffectsSkipped(), -1, 0, GlyphWidth(s), 0, 0,
                    1);
  m.textFadeQueued = 1;
  m.textFadeOut = 0;
  if (!m.waitForClick) m.clickWait = 0;
}

// A faded-out text is gone: its area shows the background again.
void EndFadeOut() {
  MessageState& m = gMessageState;
  m.textFadeQueued = 0;
  m.finishTyping = 0;
  m.messageActive = 0;
  Rect32 area = gNovelPageDrawing.fadeOutRect;
  if (m.textFadeStarted) area = Rect32{kNovelTextLeft, kNovelTextTop, kNovelPageWidth, kNovelPageHeight};
  area = ClipToPage(area);
  if (area.right <= area.left || area.bottom <= area.top) return;
  CopySlotRect(NovelPageSlot, area.left, area.top, NovelBackgroundSlot, area, false);
  uint8_t* coverage = GetNovelPageCoverage();
  for (int32_t y = area.top; y < area.bottom; ++y) {
    std::memset(coverage + static_cast<size_t>(y) * kNovelPageWidth + area.left, 0,
                static_cast<size_t>(area.right - area.left));
  }
}

// A message that waits for no click has ended its wait: its rows count on
// the page once.
void CountRowsOfEndedMessage() {
  MessageState& m = gMessageState;
  NovelPageState& np = gNovelPageState;
  if (m.waitForClick || m.clickWait || np.rowsAdded || m.typingDone) return;
  if (m.noVisibleText) {
    np.pageRows += m.lastLineIndex;
    np.rowsAdded = 1;
  } else {
    CountMessageOnNovelPage();
  }
}

void DrawNovelPageStep() { DrawNovelPage(0, 1, 0); }

}  // namespace

uint8_t* GetNovelPageCoverage() {
  // The engine's work buffer once it is made; a buffer of our own before.
  return gWorkBuffers.novelPageImage.data ? gWorkBuffers.novelPageImage.data : gOwnCoverage;
}

void ClearNovelPageCoverage() { std::memset(GetNovelPageCoverage(), 0, kCoverageBytes); }

int32_t FormatNovelSpeakerRow(const char* name, char* out, size_t outSize) {
  if (!out || outSize == 0) return 0;
  const int written = std::snprintf(out, outSize, "\x81\x79%s\x81\x7A", name ? name : "");
  if (written < 0) {
    out[0] = '\0';
    return 0;
  }
  int32_t length = static_cast<int32_t>(std::min(static_cast<size_t>(written), outSize - 1));
  if (static_cast<size_t>(written) >= outSize) {
    // Cut off: end on a whole character.
    int32_t i = 0;
    while (i < length) {
      const int32_t n = (i + 1 < length && IsSjisLeadByte(static_cast<uint8_t>(out[i]))) ? 2 : 1;
      if (i + n > length) break;
      i += n;
    }
    if (i < length && IsSjisLeadByte(static_cast<uint8_t>(out[i]))) length = i;
    out[length] = '\0';
  }
  return length;
}

int32_t NextNovelPageRow(const char* text, int32_t start, int32_t limit, int32_t columns, int32_t* next) {
  int32_t i = start;
  while (i < limit && text[i] != '\0' && !IsBreakAt(text, i, limit)) {
    const int32_t n = (i + 1 < limit && IsSjisLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != '\0') ? 2 : 1;
    if (i - start + n > columns) break;
    i += n;
  }
  *next = IsBreakAt(text, i, limit) ? i + 2 : i;
  return i - start;
}

int32_t ComputeNovelPageHeight() {
  int32_t skip = 0;
  const int32_t earlier = EarlierEntries(&skip);
  int32_t height = kNovelTextTop, rows = 0;
  for (int32_t k = 0; k < earlier; ++k) {
    const BacklogEntry& e = EntryBack(skip + k);
    const int32_t r = std::clamp(e.lineCount, 0, kNovelMessageRows);
    height += RowPitch(SizeOrDefault(e.sizePercent)) * r;
    rows += r;
  }
  return height + RowPitch(100) * (gNovelPageState.pageRows - rows);
}

void DrawNovelPage(int32_t frames, int32_t redrawAll, uint32_t elapsedMs) {
  MessageState& m = gMessageState;
  MessageTypingState& t = gMessageTypingState;
  NovelPageState& np = gNovelPageState;
  NovelPageDrawing& d = gNovelPageDrawing;
  const MessageWindowAnimation& a = gMessageWindowAnimation;
  if (a.animating) {
    StepMessageWindowAnimation(frames);
    return;
  }
  if (m.windowHidden || !a.shown) return;
  EnsurePageSlots();
  if (m.windowDirty) {
    ComposePageBackground();
    m.windowDirty = 0;
    if (np.pageMessages > 0) t.fullRedraw = 1;
  }

  // The composed page is always whole: a redraw of everything only puts it
  // onto the frame again.
  (void)redrawAll;
  if (m.messageActive && !gScreenModeFlags.ChoiceActive) {
    const int32_t typedAtStart = m.typingDone;
    const int32_t instant = (m.showAll || m.finishTyping || Skipping()) ? 1 : 0;
    if (m.revealedBytes == 0 && !m.typingDone) {
      if (np.pageRows == 0 && !d.nameRowTaken) {
        // A new page: no text on it yet.
        ClearPageText();
        CopySlotRect(NovelPageSlot, 0, 0, NovelBackgroundSlot, kWholePage, false);
      }
      m.lastLineIndex = 0;
      m.lastLineBytes = 0;
      t.frameAccumulator = 0;
      t.typedOutTimeSet = 0;
      t.drawnBytes = 0;
      ClearTextFadeQueue();
      if (m.hasSpeakerName && !d.nameRowTaken) {
        const Rect32 r = DrawNameRow(m.speakerName, m.nameColour, SizeOrDefault(m.sizePercent), m.useSpecialFont,
                                     ComputeNovelPageHeight());
        if (!t.fullRedraw) ComposePageRect(r);
        ++np.pageRows;
        d.nameRowTaken = 1;
      }
    }
    if (!m.typingDone) {
      t.typedOutTimeSet = 0;
      const int32_t length = TextLength();
      int32_t r = AdvanceMessageTyping(frames, elapsedMs);
      if (m.textFadeOut) {
        const int32_t from = std::clamp(m.revealedBytes, 0, length);
        r = std::max(r, std::min(length, from + GetMessageCharOffset(m.text + from, kFadeOutRevealChars)));
      }
      m.revealedBytes = r;
      if (m.motionTriggerPos >= 0 && r >= m.motionTriggerPos) {
        CallEntry(gSceneEntryPoints.startTextMotion);
        m.motionTriggerPos = -1;
      }
      if (r >= length) {
        t.charWaitTimer = Tween{};
        m.typingDone = 1;
        gTickTimerState.blinkCounter = 0;
        // A message without visible text is not in the backlog: it does
        // not count among the page's messages taken back from there.
        if (m.messageKind != kUnhurriedKind && !np.rowsAdded && !m.noVisibleText) ++np.pageMessages;
        d.nameRowTaken = 0;
      }
    }
    if (m.revealedBytes > t.drawnBytes) DrawCurrentRows(t.drawnBytes, m.revealedBytes, !t.fullRedraw, instant);
    QueueFadeOutOfText();
    if (m.typingDone) {
      FinishTypedOutMessage(typedAtStart, elapsedMs);
      CountRowsOfEndedMessage();
    }
  }

  if (t.fullRedraw) {
    CopySlotRect(NovelPageSlot, 0, 0, NovelBackgroundSlot, kWholePage, false);
    ComposePageRect(kWholePage);
    t.fullRedraw = 0;
  }
  if (!AntialiasedText) {
    // Plain text stands in the background itself, so that what a fade
    // restores keeps it; there is no coverage to fade through.
    CopySlotRect(NovelBackgroundSlot, 0, 0, NovelTextSlot, kWholePage, true);
    ClearTextFadeQueue();
    m.textFadeQueued = 0;
  } else if (DrawTextFade(NovelPageSlot, NovelBackgroundSlot, NovelTextSlot, GetNovelPageCoverage(),
                          kNovelPageWidth)) {
    EndFadeOut();
  }
  CopyIntoFrame(0, 0, NovelPageSlot, kWholePage, false);
  AdvanceTextFade(frames, elapsedMs);
  AdvanceWindowButtonFades(static_cast<uint32_t>(std::max(frames, 0)) * 15u);
}

void RedrawNovelPage() {
  MessageState& m = gMessageState;
  EnsurePageSlots();
  ClearPageText();
  ClearHitRegions();
  int32_t skip = 0;
  const int32_t earlier = EarlierEntries(&skip);
  int32_t y = kNovelTextTop, row = 0;
  for (int32_t k = earlier - 1; k >= 0; --k) {
    const BacklogEntry& e = EntryBack(skip + k);
    const int32_t s = SizeOrDefault(e.sizePercent);
    for (; row < std::min(e.pageLineCount, kNovelPageRows); ++row) y += RowPitch(100);
    if (e.hasSpeakerName) {
      char name[kBacklogNameBytes + 1];
      std::memcpy(name, e.speakerName, kBacklogNameBytes);
      name[kBacklogNameBytes] = '\0';
      DrawNameRow(name, e.nameColour, s, e.useSpecialFont, y);
      y += RowPitch(s);
      ++row;
    }
    const PageText p = EntryPageText(e);
    DrawPageRows(p, 0, p.length, y, row, true, false, 1, nullptr, nullptr);
    const int32_t rows = std::clamp(e.lineCount, 0, std::max(kNovelPageRows - row, 0));
    y += RowPitch(s) * std::min(rows, kNovelMessageRows);
    row += std::min(rows, kNovelMessageRows);
  }
  // The current message: its name row (once it is on the page) and what
  // of its text is revealed.
  const int32_t start = ComputeNovelPageHeight();
  const int32_t s = SizeOrDefault(m.sizePercent);
  const bool nameShown = gNovelPageDrawing.nameRowTaken || m.revealedBytes > 0 || m.typingDone;
  if (m.messageActive && m.hasSpeakerName && nameShown) {
    DrawNameRow(m.speakerName, m.nameColour, s, m.useSpecialFont, start - RowPitch(s));
  }
  m.lastLineIndex = 0;
  m.lastLineBytes = 0;
  gMessageTypingState.drawnBytes = 0;
  if (m.messageActive) DrawCurrentRows(0, std::clamp(m.revealedBytes, 0, TextLength()), false, 1);
}

void RestoreNovelPageDrawing() {
  const MessageState& m = gMessageState;
  gNovelPageDrawing = NovelPageDrawing{};
  if (!gNovelPageState.novelMode) return;
  // The name row of a message still typing is on the page once a character
  // shows. Before that the backlog tells: a committed message's entry keeps
  // the row it started on, and the name row lies below it.
  if (m.messageActive && m.hasSpeakerName && !m.typingDone) {
    int32_t skip = 0;
    EarlierEntries(&skip);
    gNovelPageDrawing.nameRowTaken =
        m.revealedBytes > 0 || (skip == 1 && gNovelPageState.pageRows > EntryBack(0).pageLineCount) ? 1 : 0;
  }
  RedrawNovelPage();
}

void InstallNovelPage() {
  gTextEntryPoints.redrawNovelPage = RedrawNovelPage;
  gTextEntryPoints.novelPageHeight = ComputeNovelPageHeight;
  gTextEntryPoints.clearNovelPageCoverage = ClearNovelPageCoverage;
  gSceneDrawHooks.drawNovelPage = DrawNovelPageStep;
}

void ResetNovelPageDrawing() { gNovelPageDrawing = NovelPageDrawing{}; }
