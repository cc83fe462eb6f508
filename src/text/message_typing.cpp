/*
 * Types the message out, draws it into an off-screen text image and composes that over the window
 * background for the frame. DrawMessageWindowText runs the steps once a frame:
 * AdvanceMessageTyping yields the new byte count for revealedBytes, DrawTextRange draws from
 * drawnBytes up to it, and FinishTypedOutMessage decides when the message may end. Positions are
 * byte offsets into gMessageState.text and index its per-byte arrays alike. The line cursor in
 * lastLineIndex and lastLineBytes lives on between calls, so code that draws again from byte 0
 * must reset it first.
 */
#include "text/message_typing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "input/hit_regions.h"
#include "platform/clock.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "scene/scene_entry_points.h"
#include "screens/screens_entry_points.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "script/tick_timers.h"
#include "sound/voices.h"
#include "text/choice_panel.h"
#include "text/glyph_renderer.h"
#include "text/keyword_states.h"
#include "text/message_face.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/sjis.h"
#include "text/text_entry_points.h"
#include "text/text_fade_queue.h"
#include "text/text_layout.h"
#include "text/window_frame_list.h"

// Progress that is kept between frames but stays out of gMessageState, whose layout is fixed for
// the slot saves.
MessageTypingState gMessageTypingState;

namespace {

constexpr size_t kCoverageBytes = static_cast<size_t>(kMessageTextPitch) * kMessageTextRows;
uint8_t gOwnCoverage[kCoverageBytes];

uint8_t* Coverage() { return GetMessageTextCoverage(); }

constexpr int32_t kTextLeft = 73;
constexpr int32_t kTextTop = 64;
constexpr int32_t kLineGap = 9;
constexpr int32_t kSlowPace = 6;
// A mark in charWait and not a time while typing: CountTextUntilWait walks over it, and
// AdvanceMessageTyping answers it with kSlowPace.
constexpr int32_t kSlowPaceWait = 999;

// At most 1023, so the position just behind the text is still a valid index; FinishTypedOutMessage
// reads the closing wait there.
int32_t TextLength() { return static_cast<int32_t>(strnlen(gMessageState.text, kMessageTextMaxLength)); }

// Offset of a pointer into the message text, or -1 for other texts.
int32_t MessageIndexOf(const char* text) {
  // CountTextUntilWait relies on the -1 to walk other texts without touching the message's waits.
  const char* base = gMessageState.text;
  if (text < base || text >= base + kMessageTextBytes) return -1;
  return static_cast<int32_t>(text - base);
}

int32_t WaitAt(int32_t index) {
  if (index < 0 || index >= kMessageTextBytes) return 0;
  return gMessageState.charWait[index];
}

// The line break "\n", walked as one character.
bool IsBreakChar(const char* text) { return text[0] == '\\' && text[1] == 'n'; }

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }

// Blends (or, without antialiased text, key-copies) a rectangle of the text
// image onto the composed window.
void ComposeTextRect(const Rect32& rect) {
  // Edge growth and ruby placement can reach past the image, so the rectangle is clipped before
  // any pixel is touched.
  Rect32 r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, kMessageTextPitch),
           std::min(rect.bottom, kMessageTextRows)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (AntialiasedText) {
    BlendSurfaceRect(MessageWindowSlot, MessageWindowSlot, MessageTextSlot, r.left, r.top, r.left, r.top, r.left,
                     r.top, r.right - r.left, r.bottom - r.top, 0, Coverage(), kBlendMask);
  } else {
    CopySlotRect(MessageWindowSlot, r.left, r.top, MessageTextSlot, r, true);
  }
}

// The font edge adds one pixel on each side of the glyphs; a rectangle without it would leave the
// outline uncomposed.
Rect32 GrowForEdge(Rect32 r) {
  if (gSettingsBlock.fontEdge) {
    --r.left;
    --r.top;
    ++r.right;
    ++r.bottom;
  }
  return r;
}

// Creates only the slots that are missing, so existing images survive. All three share one size,
// which lets a rectangle mean the same place in each.
void EnsureWindowSlots() {
  const int32_t slots[3] = {MessageWindowSlot, MessageTextSlot, MessageWindowBaseSlot};
  for (int32_t slot : slots) {
    if (!SlotSurface(slot)) CreateSurfaceSlot(slot, kMessageTextPitch, kMessageTextRows);
  }
}

// Composes the window background: the frame under the window blended with
// the window frame through its mask dimmed by the window alpha.
void ComposeWindowBackground() {
  const MessageWindowStyle& st = gMessageWindowStyle;
  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  int32_t alpha = std::clamp(static_cast<int32_t>(GetMessageWindowAlpha()), 0, 255);
  const bool darkened = gScreenModeFlags.ScreenEffectKind == 7;
  CopyFrameRect(Rect32{px, py, px + kMessageTextPitch, py + kMessageTextRows}, Rect32{0, 0, kMessageTextPitch, kMessageTextRows});
  // An alpha of 200 becomes 100 here, and a full mask byte of 255 then ends as 255 * 100 / 255 =
  // 100.
  if (darkened) alpha /= 2;
  // Without a frame image or its mask the copied picture alone serves as the background.
  if (st.frameCount <= 0 || !st.frameMask[0]) return;
  const int32_t fw = static_cast<int32_t>(st.frames[0].width), fh = static_cast<int32_t>(st.frames[0].height);
  // The dimming works on a copy; done in the style's own mask it would add up with every
  // composition.
  std::vector<uint8_t> mask(st.frameMask[0], st.frameMask[0] + static_cast<size_t>(fw) * fh);
  for (uint8_t& m : mask) m = static_cast<uint8_t>(m * alpha / 255);
  BlendSurfaceRect(MessageWindowBaseSlot, MessageWindowBaseSlot, MessageStyleFirstSlot, 0, 0, 0, 0, 0, 0,
                   std::min(fw, kMessageTextPitch), std::min(fh, kMessageTextRows), 0, mask.data(), kBlendMask);
}

// Image and coverage go together: coverage left from old glyphs would blend the emptied pixels
// over the window.
void ClearTextImage() {
  FillSurfaceSlot(MessageTextSlot, 0);
  std::memset(Coverage(), 0, kCoverageBytes);
}

// Draws the speaker name into the text image; its rectangle.
Rect32 DrawSpeakerName() {
  const MessageState& m = gMessageState;
  const char* face = GetMessageFace(m.useSpecialFont);
  const int32_t h = DrawTextToSlot(MessageTextSlot, m.nameColour & 15, kTextLeft, 28, 12, 24, face, m.speakerName,
                                   Coverage(), nullptr);
  const int32_t bytes = static_cast<int32_t>(strnlen(m.speakerName, kMessageTextMaxLength));
  // A byte takes 12 pixels, a two-byte character 24: a name of 8 bytes spans x 73 to 169 before
  // the edge is added.
  return GrowForEdge(Rect32{kTextLeft, 28, kTextLeft + 12 * bytes, 28 + h});
}

// Where line `line` starts in the text and the y of its top.
void LocateLine(int32_t line, int32_t* start, int32_t* top) {
  const MessageState& m = gMessageState;
  int32_t s = 0, sum = 0;
  for (int32_t k = 0; k < line; ++k) {
    int32_t w = 0, h = 0;
    const int32_t n = MeasureLineRun(m.text + s, k, &w, &h, m.charLayout + s);
    if (n <= 0) break;
    s += n;
    sum += h + kLineGap;
  }
  *start = s;
  *top = sum;
}

int32_t LineX(int32_t line, int32_t width) {
  const int32_t align = (line >= 0 && line < 3) ? gMessageState.lineAlign[line] : 0;
  int32_t x = kTextLeft;
  if (align == 1) x = 385 - width / 2;
  else if (align == 2) x = 697 - width;
  return std::max(x, kTextLeft);
}

void DrawRubyOfRun(int32_t lineStart, int32_t line, int32_t lineX, int32_t lineTop, int32_t runStart, int32_t runEnd,
                   bool compose) {
  const MessageState& m = gMessageState;
  const int32_t count = std::clamp(m.rubyCount, 0, kRubyEntryCount);
  for (int32_t i = 0; i < count; ++i) {
    const RubyEntry& e = m.ruby[i];
    const int32_t end = e.start + e.baseBytes;
    // A reading is drawn with the run that holds the last byte of its base, so typing draws it
    // once, when the base is complete. A base in bytes 10 to 13 has end 14: run 12 to 14 draws it,
    // runs 10 to 12 and 14 to 16 do not.
    if (e.start < 0 || e.baseBytes <= 0 || end <= runStart || end > runEnd || end > kMessageTextBytes) continue;
    // A base broken over lines has its reading on the line where it ends,
    // over the part of it that stands there.
    const int32_t from = std::max(e.start, lineStart);
    // Summed byte by byte, since the size may change within the base.
    int32_t baseWidth = 0;
    for (int32_t b = from; b < end; ++b) baseWidth += ByteWidthAtSize(static_cast<int32_t>(LayoutSize(m.charLayout[b])));
    const int32_t x = lineX + ComputeLineWidth(line, from - lineStart);
    // A reading may fill all 32 bytes of its field without a terminator, hence the extra byte.
    char reading[kRubyReadingBytes + 1];
    std::memcpy(reading, e.reading, kRubyReadingBytes);
    reading[kRubyReadingBytes] = '\0';
    Rect32 out{};
    DrawTextLineWithRuby(baseWidth, &out, MessageTextSlot, m.textColour & 15, x, lineTop - 8, e.readingChars, reading,
                         Coverage(), kMessageTextPitch);
    if (compose) ComposeTextRect(out);
  }
}

// Draws the text bytes [from, to) line by line into the text image. With
// compose set each run is also put onto the window and its fade queued.
void DrawTextRange(int32_t from, int32_t to, bool compose, int32_t instant) {
  MessageState& m = gMessageState;
  const int32_t length = TextLength();
  to = std::min(to, length);
  int32_t pos = from;
  // The guard bounds the loop, as a pass that only moves on to the next line leaves pos unchanged.
  for (int32_t guard = 0; pos < to && guard < kMessageTextBytes; ++guard) {
    const int32_t line = m.lastLineIndex;
    int32_t lineStart = 0, lineTop = 0;
    LocateLine(line, &lineStart, &lineTop);
    if (lineTop >= kMessageTextRows) break;  // the window shows only what fits
    // Keeps pos - lineStart from going negative when the line cursor is ahead of the bytes to
    // draw.
    if (lineStart > pos) lineStart = pos;
    int32_t width = 0, lineHeight = 0;
    // Measures the whole line and not just its revealed part; otherwise centred and right-aligned
    // lines would shift with each new character.
    const int32_t lineBytes = MeasureLineRun(m.text + lineStart, line, &width, &lineHeight, m.charLayout + lineStart);
    if (lineBytes <= 0) break;
    const int32_t lineEnd = lineStart + lineBytes;
    // The line was already drawn to its end, as happens when text is appended after a finished
    // line.
    if (lineEnd <= pos) {
      ++m.lastLineIndex;
      m.lastLineBytes = 0;
      continue;
    }
    // A run stops at the revealed position or at the line end, whichever comes first, so one pass
    // never crosses a line.
    const int32_t runEnd = std::min(to, lineEnd);
    const int32_t lineX = LineX(line, width);
    const int32_t y = kTextTop + lineTop;
    DrawRubyOfRun(lineStart, line, lineX, y, pos, runEnd, compose);
    // The break bytes are not drawn: the run is drawn in the pieces between them.
    for (int32_t k = pos; k < runEnd;) {
      if (IsBreakChar(m.text + k)) {
        k += 2;
        continue;
      }
      int32_t e = k;
      while (e < runEnd && !IsBreakChar(m.text + e)) e += std::max(MessageCharBytes(m.text + e), 1);
      e = std::min(e, runEnd);
      const int32_t x = lineX + ComputeLineWidth(line, k - lineStart);
      Rect32 rect{};
      MeasureAttributedText(m.text + k, e - k, m.charGlossary + k, m.charLayout + k, x, y, m.textColour & 15,
                            Coverage(), m.charColour + k, m.useSpecialFont, &rect);
      // Tested before growing, because an empty {0, 0, 0, 0} would turn into {-1, -1, 1, 1} and no
      // longer look empty.
      if (compose && rect.right > rect.left) {
        const Rect32 r = GrowForEdge(rect);
        ComposeTextRect(r);
        const uint32_t colour = gGlyphColorTables.top[m.charColour[k] & 15];
        // Plain text has no coverage to fade through: it shows at once.
        if (AntialiasedText) {
          QueueTextFadeRect(CurrentMessageSpeed(), r, instant, AreEffectsSkipped(), 0, m.charEffect[k], 0, 0, colour,
                            0);
        }
      }
      k = e;
    }
    m.lastLineBytes += runEnd - pos;
    pos = runEnd;
    // At the very end of the text the cursor stays on the last line, so that appended text can
    // continue it.
    if (pos == lineEnd && pos < length) {
      ++m.lastLineIndex;
      m.lastLineBytes = 0;
    }
  }
  gMessageTypingState.drawnBytes = std::max(gMessageTypingState.drawnBytes, pos);
}

}  // namespace

// Returns the new revealed byte count and leaves storing it to the caller. Frames gather in
// frameAccumulator until the pace is reached, then CountTextUntilWait turns characters into bytes
// and stops at waits.
int32_t AdvanceMessageTyping(int32_t frames, uint32_t elapsedMs) {
  MessageState& m = gMessageState;
  MessageTypingState& t = gMessageTypingState;
  const int32_t length = TextLength();
  int32_t r = std::clamp(m.revealedBytes, 0, length);
  t.frameAccumulator += frames;
  // finishTyping is a one-time request and is used up here, while the skip modes stay on for the
  // messages that follow.
  if (m.finishTyping || m.skipMode || m.readSkipMode) {
    m.finishTyping = 0;
    return length;
  }
  if (m.voiceSync) {
    const int32_t voiceLength = std::max(m.voiceSyncLength, 0);
    // The lower bound r keeps text that is already visible from disappearing when the voice's
    // share comes out smaller.
    return std::clamp(CountRevealedChars(m.text, static_cast<uint32_t>(voiceLength), m.voiceSyncStart, elapsedMs), r,
                      length);
  }
  int32_t pace = 0;
  bool speedPace = false;
  int32_t n = 0;
  // Tested before showAll, so a message of this kind keeps the slow pace even when showAll is set.
  if (m.messageKind == 1) {
    pace = kSlowPace;
  } else if (m.showAll) {
    t.frameAccumulator = 0;
    return length;
  } else if (WaitAt(r) == kSlowPaceWait) {
    pace = kSlowPace;
  } else {
    speedPace = true;
    // Speeds 0 to 2 take a step every 7, 5 or 3 frames. Speed 3 reveals one character a frame, and
    // speed 4 asks for the whole text, though a timed wait still stops it. Other values reveal
    // nothing.
    switch (CurrentMessageSpeed()) {
      case 0: pace = 7; break;
      case 1: pace = 5; break;
      case 2: pace = 3; break;
      case 3: speedPace = false; n = frames; break;
      case 4: speedPace = false; n = length; break;
      default: speedPace = false; n = 0; break;
    }
  }
  if (pace > 0) {
    // With pace 3 and one frame a call, counts 1 and 2 hold and count 3 lets min(1, 3) = 1
    // character through. The first character is not held. At a speed pace a pending wait is not
    // held either, so CountTextUntilWait can run its timer each frame.
    const bool hold = t.frameAccumulator < pace && frames < pace && r > 0 && (!speedPace || WaitAt(r) == 0);
    n = hold ? 0 : std::min(frames, pace);
    // A character's wait counts the time that passes, whatever the pace
    // holds back in between.
    if (hold && t.charWaitTimer.active) AdvanceTween(&t.charWaitTimer, elapsedMs);
  }
  if (n > 0) {
    t.frameAccumulator = 0;
    r += CountTextUntilWait(m.text + r, n, elapsedMs);
  }
  return std::min(r, length);
}

// Called each frame once typing is done. A wait stored behind the last character ends the message
// by itself; without one, the click wait decides.
void FinishTypedOutMessage(int32_t typedAtStart, uint32_t elapsedMs) {
  MessageState& m = gMessageState;
  MessageTypingState& t = gMessageTypingState;
  const int32_t length = TextLength();
  const int32_t wait = WaitAt(length);
  const bool voice = IsVoiceBankPlaying() != 0;
  if (wait != 0) {
    Tween& timer = t.charWaitTimer;
    if (timer.active) {
      // The timer has three states: running, not yet started, and run out with value at total. The
      // middle test keeps a timer that has run out from being started again while a voice or fade
      // is still going on.
      AdvanceTween(&timer, elapsedMs);
    } else if (!(timer.total != 0 && timer.value >= timer.total)) {
      timer = Tween{};
      timer.total = static_cast<uint32_t>(std::max(wait, 0));
      timer.active = timer.total != 0;
      timer.started = 1;
    }
    const bool ranOut = !timer.active && (timer.total == 0 || timer.value >= timer.total);
    if (ranOut && !voice && !IsTextFadeActive() && !m.textFadeOut) {
      // Here messageActive is cleared too; the click path below leaves it set.
      m.messageActive = 0;
      m.clickWait = 0;
      m.typingDone = 0;
    }
    return;
  }
  if (IsTextFadeActive()) return;
  if (!t.typedOutTimeSet) {
    // The auto-advance time of the message runs from here.
    t.typedOutTime = platform::TimeGetTime();
    t.typedOutTimeSet = 1;
    gTickTimerState.autoStart = t.typedOutTime;
    gTickTimerState.autoArmed = 1;
  }
  // typedAtStart is typingDone from before this frame's step, so the frame that reveals the last
  // character cannot also end the click wait. A text with nothing visible need not wait for that,
  // but a playing voice or waitForClick holds back both cases.
  if (!m.waitForClick && ((m.clickWait && typedAtStart) || m.noVisibleText) && !voice) {
    m.clickWait = 0;
    m.typingDone = 0;
  }
}

uint8_t* GetMessageTextCoverage() {
  // The engine's work buffer once it is made; a buffer of our own before.
  return gWorkBuffers.messageTextImage.data ? gWorkBuffers.messageTextImage.data : gOwnCoverage;
}

// InputLock overrides the setting with speed 2, a step every 3 frames.
int32_t CurrentMessageSpeed() { return InputLock ? 2 : gSettingsBlock.msgSpeed; }

// Callers must step from the start of a character: the byte of a backslash can also be the second
// half of a Shift-JIS pair. A backslash as first byte takes the next byte along, which makes "\n"
// one character.
int32_t MessageCharBytes(const char* text) {
  if (!text || text[0] == '\0') return 0;
  // A lone last byte counts as 1 even if it is a lead byte, so a walk cannot step over the
  // terminator.
  if (text[1] == '\0') return 1;
  const uint8_t a = static_cast<uint8_t>(text[0]), b = static_cast<uint8_t>(text[1]);
  if ((IsSjisLeadByte(a) && IsSjisTrailByte(b)) || a == '\\') return 2;
  return 1;
}

// Takes a count of characters and returns bytes. A wait stands before its character: the first
// call to reach it starts the shared timer and stops, later calls advance it and stop, and the
// character passes once value has reached total.
int32_t CountTextUntilWait(const char* text, int32_t n, uint32_t elapsedMs) {
  if (!text) return 0;
  MessageState& m = gMessageState;
  Tween& timer = gMessageTypingState.charWaitTimer;
  const int32_t base = MessageIndexOf(text);
  const int32_t limit = base >= 0 ? kMessageTextBytes - base : kMessageTextBytes;
  int32_t off = 0;
  for (int32_t c = 0; c < n && off < limit; ++c) {
    const int32_t bytes = MessageCharBytes(text + off);
    if (bytes == 0) break;
    if (base >= 0) {
      int32_t& wait = m.charWait[base + off];
      if (wait != 0 && wait != kSlowPaceWait) {
        if (timer.active) {
          AdvanceTween(&timer, elapsedMs);
          break;
        }
        if (timer.total != 0 && timer.value >= timer.total) {
          // Cleared for good, because CountRevealedChars walks from the start of the text each
          // time and would otherwise stop here again.
          wait = 0;
        } else {
          timer = Tween{};
          timer.total = static_cast<uint32_t>(std::max(wait, 0));
          timer.active = 1;
          timer.started = 1;
          break;
        }
      }
    }
    // Each character passed resets the timer, so a finished wait cannot count for the next one.
    timer = Tween{};
    off += bytes;
  }
  return off;
}

// The same walk as CountTextUntilWait but blind to waits. An n beyond the text gives the text's
// length in bytes.
int32_t GetMessageCharOffset(const char* text, int32_t n) {
  if (!text) return 0;
  int32_t off = 0;
  for (int32_t c = 0; c < n && off < kMessageTextBytes; ++c) {
    const int32_t bytes = MessageCharBytes(text + off);
    if (bytes == 0) break;
    off += bytes;
  }
  return off;
}

int32_t CountRevealedChars(const char* text, uint32_t length, uint32_t start, uint32_t elapsedMs) {
  if (!text) return 0;
  const int32_t bytes = static_cast<int32_t>(strnlen(text, kMessageTextMaxLength));
  // Without a voice length there is nothing to follow, so the text shows whole; this also keeps
  // the division below from a zero divisor.
  if (length == 0) return bytes;
  // The unsigned difference stays right when the millisecond clock wraps, and the cap keeps the
  // share at 1 or less.
  const uint32_t t = std::min(length, platform::TimeGetTime() - start);
  const int32_t k = std::min(bytes, static_cast<int32_t>(static_cast<double>(t) / length * bytes) + 1);
  return CountTextUntilWait(text, k, elapsedMs);
}

namespace {

// The glossary words among bytes first..end of a piece drawn at (x, top) in
// the window's text image, as regions in picture coordinates.
void AddGlossaryWordRegions(const int16_t* glossary, int32_t first, int32_t end, int32_t x, int32_t top, int32_t gw,
                            int32_t gh, int32_t windowX, int32_t windowY) {
  // Neighbouring bytes with the same id form one region, each byte gw wide. With gw 12, first 10,
  // x 100 and windowX 20, a word in bytes 14 to 17 spans 20 + 100 + 48 = 168 to 216.
  for (int32_t b = first; b < end;) {
    const int16_t id = glossary[b];
    int32_t e = b + 1;
    while (e < end && glossary[e] == id) ++e;
    if (id >= 0 && id < kKeywordCount) {
      const int32_t left = windowX + x + (b - first) * gw;
      AppendHitRegion(HitRegion{id, left, windowY + top, left + (e - b) * gw, windowY + top + gh});
    }
    b = e;
  }
}

}  // namespace

// Draws as well as measures: the text is split into runs of equal size, each drawn into
// MessageTextSlot. Returns the largest height drawn, while out receives the box around all runs,
// empty if nothing was drawn.
int32_t MeasureAttributedText(const char* text, int32_t length, const int16_t* glossary, const uint32_t* layout,
                              int32_t x, int32_t y, int32_t colourIndex, uint8_t* coverage, const uint8_t* colours,
                              int32_t useSpecialFont, Rect32* out) {
  Rect32 box{0, 0, 0, 0};
  int32_t largest = 0;
  if (!text || !layout || length <= 0) {
    if (out) *out = box;
    return 0;
  }
  // Glossary words are drawn in place like the text around them and become
  // clickable where they lie on the screen.
  int32_t windowX = 0, windowY = 0;
  if (glossary) GetMessageWindowPos(&windowX, &windowY);
  const char* face = GetMessageFace(useSpecialFont);
  std::string piece;
  int32_t i = 0;
  while (i < length) {
    const uint32_t size = LayoutSize(layout[i]);
    int32_t j = i;
    while (j < length && LayoutSize(layout[j]) == size) ++j;
    const int32_t s = static_cast<int32_t>(size);
    // Sizes are percentages of a 12 by 24 cell per byte: 150 gives 18 by 36.
    const int32_t gw = static_cast<int32_t>(s * 0.01 * 12), gh = static_cast<int32_t>(s * 0.01 * 24);
    // A run of size 0 is neither drawn nor given any width.
    if (s != 0) {
      piece.assign(text + i, static_cast<size_t>(j - i));
      const int32_t top = y + static_cast<int32_t>(LayoutOffset(layout[i]));
      const int32_t h = DrawTextToSlot(MessageTextSlot, colourIndex, x, top, gw, gh, face, piece.c_str(), coverage,
                                       colours ? colours + i : nullptr);
      largest = std::max(largest, h);
      if (glossary) AddGlossaryWordRegions(glossary, i, j, x, top, gw, gh, windowX, windowY);
      const Rect32 r{x, top, x + (j - i) * gw, top + std::max(h, gh)};
      // The first run replaces the empty box; a union with it would stretch the result to the
      // corner at 0, 0.
      if (box.right <= box.left) {
        box = r;
      } else {
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
      }
      x += (j - i) * gw;
    }
    i = j;
  }
  if (out) *out = box;
  return largest;
}

// Draws with one fixed cell size, so a run's x follows directly from its byte index. Glossary
// words get their own colour, an underline and a hit region, and ignore the colours array.
int32_t DrawAttributedText(int32_t slot, int32_t colourIndex, int32_t x, int32_t y, int32_t glyphWidth,
                           int32_t glyphHeight, int32_t useSpecialFont, const char* text, uint8_t* coverage,
                           const uint8_t* colours, const int16_t* glossary, int32_t hitOffset) {
  if (!text) return 0;
  const char* face = GetMessageFace(useSpecialFont);
  const int32_t length = static_cast<int32_t>(strnlen(text, kMessageTextMaxLength));
  int32_t largest = 0;
  std::string piece;
  int32_t i = 0;
  while (i < length) {
    const int16_t id = glossary ? glossary[i] : -1;
    int32_t j = i;
    while (j < length && (glossary ? glossary[j] : -1) == id) ++j;
    piece.assign(text + i, static_cast<size_t>(j - i));
    const int32_t runX = x + glyphWidth * i;
    if (id < 0) {
      largest = std::max(largest, DrawTextToSlot(slot, colourIndex, runX, y, glyphWidth, glyphHeight, face,
                                                 piece.c_str(), coverage, colours ? colours + i : nullptr));
    } else {
      const int32_t colour = (id < kKeywordCount && KeywordStates[id] == 2) ? 15 : 7;
      largest = std::max(largest,
                         DrawTextToSlot(slot, colour, runX, y, glyphWidth, glyphHeight, face, piece.c_str(), coverage, nullptr));
      // One underscore per byte gives a line exactly as wide as the word.
      std::string underline(piece.size(), '_');
      DrawTextToSlot(slot, colour, runX, y, glyphWidth, glyphHeight, face, underline.c_str(), coverage, nullptr);
      // hitOffset moves only the clickable region, not the drawn text.
      AppendHitRegion(HitRegion{id, runX + hitOffset, y, runX + hitOffset + glyphWidth * (j - i), y + glyphHeight});
    }
    i = j;
  }
  return largest;
}

// Draws only the reading, in cells of 4 by 8 pixels per byte. A reading at least as wide as its
// base is centred over it, a narrower one is spread out. out is emptied first, so the early
// returns report nothing to compose.
void DrawTextLineWithRuby(int32_t baseWidth, Rect32* out, int32_t slot, int32_t colourIndex, int32_t x, int32_t y,
                          int32_t readingChars, const char* reading, uint8_t* coverage, int32_t pitch) {
  Rect32 box{0, 0, 0, 0};
  if (out) *out = box;
  if (!reading) return;
  const char* face = gSettingsBlock.useDefaultFont ? gSettingsBlock.fontName : LoadResourceText(1);
  const int32_t top = std::max(y, 0);
  const int32_t bytes = static_cast<int32_t>(strnlen(reading, kRubyReadingBytes));
  if (bytes == 0) return;
  const int32_t natural = 4 * bytes;
  if (natural >= baseWidth) {
    if (natural > pitch) return;
    // A reading of 8 bytes is 32 wide; over a base of 24 it starts at x + 12 - 16, 4 pixels left
    // of the base, and is then pushed back inside the image.
    int32_t x0 = std::max(0, x + baseWidth / 2 - natural / 2);
    if (x0 + natural > pitch) x0 = pitch - natural;
    const std::string text(reading, static_cast<size_t>(bytes));
    DrawTextToSlot(slot, colourIndex, x0, top, 4, 8, face, text.c_str(), coverage, nullptr);
    box = {x0, top, x0 + natural, top + 8};
  } else {
    // The spare width is shared among the gaps before, between and after the characters. A base of
    // 48 with two 2-byte characters leaves 32, so the gap is 10 and they start at x + 10 and x +
    // 28.
    const int32_t gap = (baseWidth - natural) / std::max(readingChars + 1, 1);
    int32_t before = 0, i = 0, first = -1, lastEnd = 0;
    for (int32_t off = 0; off < bytes; ++i) {
      const int32_t n = std::max(MessageCharBytes(reading + off), 1);
      const int32_t cx = x + gap * (i + 1) + before;
      const std::string ch(reading + off, static_cast<size_t>(std::min(n, bytes - off)));
      DrawTextToSlot(slot, colourIndex, cx, top, 4, 8, face, ch.c_str(), coverage, nullptr);
      if (first < 0) first = cx;
      lastEnd = cx + 4 * n;
      before += 4 * n;
      off += n;
    }
    box = {first, top, lastEnd, top + 8};
  }
  if (out) *out = box;
}

void PutMessageWindowOnFrame(int32_t frames) {
  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  CopyIntoFrame(px, py, MessageWindowSlot, Rect32{0, 0, kMessageTextPitch, kMessageTextRows}, false);
  // The buttons over the window: in the states the engine gives them, or,
  // while nothing gives them states, in their base state.
  if (gScreensEntryPoints.updateWindowButtons) {
    gScreensEntryPoints.updateWindowButtons(frames);
  } else {
    DrawWindowButtonsInBaseState();
  }
}

// The order of the steps matters: background, name, typing, new text, fades, the end check, and
// only then the copy to the frame.
void DrawMessageWindowText(int32_t frames, int32_t redrawAll, uint32_t elapsedMs) {
  MessageState& m = gMessageState;
  MessageTypingState& t = gMessageTypingState;
  MessageWindowAnimation& a = gMessageWindowAnimation;
  if (a.animating) {
    StepMessageWindowAnimation(frames);
    if (a.zoomDone) gFacePictureState.composed = 0;
    return;
  }
  if (gScreenModeFlags.ChoiceActive) return;
  // redrawAll lets an inactive message be drawn, but not a hidden window or one that is not shown.
  if ((!m.messageActive && !redrawAll) || m.windowHidden || !a.shown) return;
  EnsureWindowSlots();

  // Read before typing advances, as FinishTypedOutMessage needs the state from before this frame.
  const int32_t typedAtStart = m.typingDone;
  const int32_t instant = (m.showAll || m.finishTyping || Skipping()) ? 1 : 0;
  // A message whose text ends at once (nothing visible) keeps the previous
  // text image, so that a fade-out queued for it can run.
  const bool nothingYet = m.revealedBytes == 0 && !m.typingDone;
  if (nothingYet || t.fullRedraw) {
    if (m.windowDirty) {
      ComposeWindowBackground();
      m.windowDirty = 0;
    }
    // Restoring the plain background wipes the old text off the window; the text image itself is
    // cleared only for a new message.
    CopySlotRect(MessageWindowSlot, 0, 0, MessageWindowBaseSlot, Rect32{0, 0, kMessageTextPitch, kMessageTextRows},
                 false);
    if (nothingYet) {
      m.lastLineIndex = 0;
      m.lastLineBytes = 0;
      ClearTextImage();
      t.frameAccumulator = 0;
      t.typedOutTimeSet = 0;
      t.drawnBytes = 0;
      ClearTextFadeQueue();
    }
  }
  if (m.hasSpeakerName && nothingYet) {
    const Rect32 r = DrawSpeakerName();
    // In a full redraw the whole text image is composed further down, and blending the name twice
    // would thicken its soft edges.
    if (!t.fullRedraw) ComposeTextRect(r);
  }

  if (!m.typingDone) {
    // Still typing (a new or an appended text): its typed-out time is to come.
    t.typedOutTimeSet = 0;
    const int32_t r = AdvanceMessageTyping(frames, elapsedMs);
    m.revealedBytes = r;
    if (m.motionTriggerPos >= 0 && r >= m.motionTriggerPos) {
      CallEntry(gSceneEntryPoints.startTextMotion);
      // Set to -1 so the motion starts once per trigger.
      m.motionTriggerPos = -1;
    }
    if (r >= TextLength()) {
      // Cleared so that the closing wait is timed from zero and not from a wait inside the text.
      t.charWaitTimer = Tween{};
      m.typingDone = 1;
      gTickTimerState.blinkCounter = 0;
    }
  }
  // Only bytes not yet drawn are added. In a full redraw they go to the text image alone, which is
  // then composed in one piece.
  if (m.revealedBytes > t.drawnBytes) DrawTextRange(t.drawnBytes, m.revealedBytes, !t.fullRedraw, instant);

  if (t.fullRedraw) {
    ComposeTextRect(Rect32{0, 0, kMessageTextPitch, kMessageTextRows});
    t.fullRedraw = 0;
  }
  if (!AntialiasedText) {
    // Without coverage a fade would wipe the text; what was queued before
    // plain mode took over is simply shown.
    ClearTextFadeQueue();
    m.textFadeQueued = 0;
  } else if (DrawTextFade(MessageWindowSlot, MessageWindowBaseSlot, MessageTextSlot, Coverage(), kMessageTextPitch)) {
    // A faded-out text is gone: the script may go on.
    m.textFadeQueued = 0;
  }
  if (m.typingDone) FinishTypedOutMessage(typedAtStart, elapsedMs);

  PutMessageWindowOnFrame(frames);
  // Advanced after the window is on the frame, so a rectangle queued in this frame is first shown
  // at its starting stage.
  AdvanceTextFade(frames, elapsedMs);
  AdvanceWindowButtonFades(static_cast<uint32_t>(std::max(frames, 0)) * 15u);
}

// Prepares the text image and leaves composing to the next DrawMessageWindowText, which sees
// fullRedraw. With keep set, the existing text image is used as it is.
void RedrawMessageText(int32_t keep) {
  MessageState& m = gMessageState;
  MessageTypingState& t = gMessageTypingState;
  if (m.messageActive) {
    t.fullRedraw = 1;
    if (gNovelPageState.novelMode) {
      if (!keep) CallEntry(gTextEntryPoints.redrawNovelPage);
      m.windowDirty = 1;
    } else if (!keep) {
      EnsureWindowSlots();
      ClearTextImage();
      // Drawing the text again appends its glossary regions anew, so the old ones must go first.
      ClearHitRegions();
      if (m.hasSpeakerName) DrawSpeakerName();
      m.lastLineIndex = 0;
      m.lastLineBytes = 0;
      t.drawnBytes = 0;
      const int32_t revealed = std::clamp(m.revealedBytes, 0, TextLength());
      DrawTextRange(0, revealed, false, 1);
      // Set to the full revealed count even if DrawTextRange stopped early for lack of room.
      t.drawnBytes = revealed;
    }
  }
  gFacePictureState.composed = 0;
  if (gScreenModeFlags.ChoiceActive) MarkChoicePanelRedraw();
}

// Builds the window image in one go, without typing or fades: with redrawText set, the entire text
// is drawn whatever revealedBytes says.
void LayOutMessageWindow(int32_t redrawText) {
  MessageState& m = gMessageState;
  EnsureWindowSlots();
  ComposeWindowBackground();
  CopySlotRect(MessageWindowSlot, 0, 0, MessageWindowBaseSlot, Rect32{0, 0, kMessageTextPitch, kMessageTextRows},
               false);
  if (redrawText) {
    ClearTextImage();
    if (m.hasSpeakerName) DrawSpeakerName();
    m.lastLineIndex = 0;
    m.lastLineBytes = 0;
    gMessageTypingState.drawnBytes = 0;
    DrawTextRange(0, TextLength(), false, 1);
  }
  // 628 pixels at 100 percent: 52 cells of the size's glyph width.
  const int32_t size = std::max(m.sizePercent, 1);
  const int32_t cells = std::max(static_cast<int32_t>(size * 0.24), 1);
  const int32_t width = 4 + (1248 / cells) * static_cast<int32_t>(size * 0.12);
  // Rows 28 to 175 take in the name and three lines of 24-pixel text with tops at 64, 97 and 130.
  ComposeTextRect(Rect32{kTextLeft, 28, kTextLeft + width, 28 + 147});
}

// Resets only the typing progress and the coverage; gMessageState and the image slots keep their
// contents.
void ResetMessageTyping() {
  gMessageTypingState = MessageTypingState{};
  std::memset(Coverage(), 0, kCoverageBytes);
}
