// The settings screen's picture: the page, its controls in their states,
// the gauges, the opacity previews and page 1's sample text typed at the
// chosen speed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "screens/screen_pattern.h"
#include "screens/settings_controls.h"
#include "screens/settings_screen.h"
#include "text/glyph_renderer.h"
#include "text/message_face.h"
#include "text/message_typing.h"

namespace {

// Frame indexes (frame - 1) of "cfgbg.vip".
enum : int32_t {
  // Frame() and Mask() take these indexes as they stand; ScreenFrameSlot and DrawScreenPart count
  // frames from 1, so calls to them add 1.
  kPage1Background = 1,
  kLogPreview = 2,
  kWindowPreview = 3,
  kPage1Gauge = 5,
  kPage1States = 8,  // normal, focused, selected (8, 9, 10)
  kPage2Background = 11,
  kPage2States = 12,  // 12, 13, 14
  kPage2Gauge = 15,
  kLockedCharacter = 19,
  kCharacterStates = 20,  // 20, 21, 22
  kCharacterGauge = 23,
  // One portrait for each character, in character order: character 0 is index 27, character 9
  // index 36.
  kPortraitFirst = 27,
  kLogPreviewOverlay = 45,
  kButtonFirst = 47,  // 47 + 2i normal, 48 + 2i focused, for button 101 + i
  kCloseDisabledButton = 65,
};
// Added to the first index of a state group, so the three pictures of a group must stay in this
// order: a selected control of kCharacterStates is index 20 + 2 = 22.
enum StateOffset : int32_t { kNormal = 0, kFocused = 1, kSelected = 2 };

// Where the text surface lands on the screen. Text positions are relative to it, so a label at
// (99, 132) appears at (593, 467).
constexpr int32_t kTextX = 494;
constexpr int32_t kTextY = 335;
constexpr int32_t kGlyphWidth = 10;
constexpr int32_t kGlyphHeight = 20;
constexpr int32_t kLineBytes = 28;
constexpr int32_t kLineStep = 28;
constexpr int32_t kFaceNameBytes = 22;
// Frames the finished sample stays up before it is typed again, counted by AdvanceSample.
constexpr int32_t kSampleHold = 300;
constexpr int32_t kInstantSpeed = 4;

struct Sample {
  const char* label;
  const char* text;
  // Positions on the text surface, not on the screen.
  int32_t x, labelY, linesY;
};
// The speakers' lines of page 1: the first is typed at the chosen speed.
const Sample kSamples[2] = {
    {"\x81\x79\x83\x7E\x83\x69\x81\x7A",
     "\x95\xB6\x8E\x9A\x82\xCC\x91\xAC\x82\xB3\x82\xCD\x82\xB1\x82\xCC\x82\xAD\x82\xE7\x82\xA2", 99, 132, 168},
    {"\x81\x79\x83\x41\x83\x8A\x83\x54\x81\x7A",
     "\x91\x8B\x82\xCC\x94\x5A\x82\xB3\x82\xE0\x91\x49\x82\xD7\x82\xDC\x82\xB7\x81\x42\x0A\x8D\x44\x82\xAB\x82\xC8"
     "\x94\x5A\x82\xB3\x82\xC9\x82\xB5\x82\xC4\x82\xCB\x21",
     412, 70, 106},
};

// A control's rectangle (left, top, right, bottom) inside the state
// pictures `states` (normal; focused and selected follow).
struct ControlRect {
  int32_t id;
  int32_t states;
  // Pixels of the state picture, right and bottom exclusive. DrawState cuts the same rectangle out
  // of whichever state picture applies, so the pictures of a group need the same layout.
  int32_t left, top, right, bottom;
};

// Ids are only unique within a page: 14 is a check on page 1 but an ordinary control on page 2.
// The helpers therefore take the page along with the id.
const ControlRect kPage1Rects[] = {
    {1, kPage1States, 0, 0, 160, 27},      {2, kPage1States, 170, 0, 330, 27},
    {3, kPage1States, 400, 0, 461, 27},    {4, kPage1States, 468, 0, 529, 27},
    {5, kPage1States, 536, 0, 597, 27},    {6, kPage1States, 604, 0, 665, 27},
    {7, kPage1States, 672, 0, 733, 27},    {8, kPage1States, 760, 0, 920, 27},
    {9, kPage1States, 930, 0, 1090, 27},   {10, kPage1States, 0, 66, 160, 92},
    {11, kPage1States, 170, 66, 330, 92},  {12, kPage1States, 400, 70, 560, 96},
    {13, kPage1States, 569, 70, 730, 96},  {14, kPage1States, 499, 99, 529, 126},
    {26, kPage1States, 825, 99, 855, 126}, {27, kPage1States, 0, 132, 160, 158},
    {28, kPage1States, 170, 132, 330, 158}, {29, kPage1States, 0, 198, 160, 224},
    {30, kPage1States, 170, 198, 330, 224}, {31, kPage1States, 0, 264, 160, 290},
    {32, kPage1States, 170, 264, 330, 290}, {33, kPage1States, 92, 294, 121, 321},
    {34, kPage1States, 172, 294, 201, 321}, {35, kPage1States, 262, 294, 291, 321},
    {36, kPage1States, 0, 360, 160, 386},  {37, kPage1States, 170, 360, 330, 386},
    {60, kPage1States, 0, 426, 160, 452},  {61, kPage1States, 170, 426, 330, 452},
    {62, kPage1States, 0, 455, 160, 482},  {63, kPage1States, 170, 455, 330, 482},
    {64, kPage1States, 400, 452, 560, 478}, {65, kPage1States, 569, 452, 740, 478},
};

// Ids 75..84 stand for characters 0..9, which Selected and DrawControl get by subtracting 75. The
// entries from 85 on are cut from the character pictures instead of the page's own.
const ControlRect kPage2Rects[] = {
    {1, kPage2States, 0, 0, 90, 26},          {2, kPage2States, 100, 0, 190, 26},
    {14, kPage2States, 560, 0, 650, 26},      {15, kPage2States, 660, 0, 750, 26},
    {27, kPage2States, 0, 65, 90, 91},        {28, kPage2States, 100, 65, 190, 91},
    {41, kPage2States, 560, 65, 650, 91},     {42, kPage2States, 660, 65, 750, 91},
    {55, kPage2States, 0, 131, 90, 157},      {56, kPage2States, 100, 131, 190, 157},
    {69, kPage2States, 560, 130, 636, 157},   {70, kPage2States, 646, 130, 722, 157},
    {71, kPage2States, 745, 130, 821, 157},   {72, kPage2States, 831, 130, 907, 157},
    {73, kPage2States, 930, 130, 1006, 157},  {74, kPage2States, 1016, 130, 1092, 157},
    {40, kPage2States, 478, 39, 528, 58},     {54, kPage2States, 1038, 39, 1088, 58},
    {68, kPage2States, 478, 105, 528, 124},   {75, kPage2States, 0, 258, 108, 366},
    {76, kPage2States, 114, 258, 222, 366},   {77, kPage2States, 228, 258, 336, 366},
    {78, kPage2States, 342, 258, 450, 366},   {79, kPage2States, 456, 258, 564, 366},
    {80, kPage2States, 0, 372, 108, 480},     {81, kPage2States, 114, 372, 222, 480},
    {82, kPage2States, 228, 372, 336, 480},   {83, kPage2States, 342, 372, 450, 480},
    {84, kPage2States, 456, 372, 564, 480},   {85, kCharacterStates, 0, 0, 160, 26},
    {86, kCharacterStates, 170, 0, 330, 26},  {98, kCharacterStates, 0, 60, 100, 86},
    {99, kCharacterStates, 115, 60, 215, 86}, {100, kCharacterStates, 230, 60, 330, 86},
};

// The slot the drawing helpers below paint into. Paint and DrawSettingGauge set it first; a helper
// called without that would paint into the slot of an earlier draw.
int32_t gPaintSlot = 0;

// Null for an index the loaded picture file does not reach; callers then draw nothing.
const ImageInfo* Frame(int32_t index) {
  if (index < 0 || index >= gSystemScreen.frameCount) return nullptr;
  return &gSystemScreen.frames[index];
}

const uint8_t* Mask(int32_t index) {
  return index >= 0 && index < kSettingsMaxFrames ? gSettingsScreenState.mask[index] : nullptr;
}

int32_t W(const ImageInfo& f) { return static_cast<int32_t>(f.width); }
int32_t H(const ImageInfo& f) { return static_cast<int32_t>(f.height); }

// A rectangle of frame `index` (in its own pixels) drawn at its place on the
// screen, through its mask scaled by alpha / 255 when it has one.
void DrawFramePiece(int32_t index, Rect32 r, int32_t alpha) {
  const ImageInfo* f = Frame(index);
  if (!f) return;
  // Clipping happens in picture pixels before the screen position is worked out, so a piece cut at
  // its left or top edge still lands where its remaining pixels belong.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, W(*f));
  r.bottom = std::min(r.bottom, H(*f));
  if (r.right <= r.left || r.bottom <= r.top) return;
  const int32_t x = f->offsetX + r.left, y = f->offsetY + r.top;
  const uint8_t* mask = Mask(index);
  // Without a mask the piece is simply copied and alpha has no effect, so a picture can only fade
  // if it has one.
  if (!mask) {
    CopySlotRect(gPaintSlot, x, y, ScreenFrameSlot(index + 1), r, false);
    return;
  }
  if (alpha >= 255) {
    BlendSurfaceRect(gPaintSlot, gPaintSlot, ScreenFrameSlot(index + 1), x, y, x, y, r.left, r.top,
                     r.right - r.left, r.bottom - r.top, 0, mask, kBlendMask);
    return;
  }
  // The stored mask serves later draws too, so the scaling works on a copy. The copy keeps the
  // full picture size because the blend is given the same source position as with the stored mask.
  // At alpha 127 a mask value of 200 becomes 99.
  std::vector<uint8_t> scaled(mask, mask + static_cast<size_t>(W(*f)) * H(*f));
  for (uint8_t& m : scaled) m = static_cast<uint8_t>(m * alpha / 255);
  BlendSurfaceRect(gPaintSlot, gPaintSlot, ScreenFrameSlot(index + 1), x, y, x, y, r.left, r.top,
                   r.right - r.left, r.bottom - r.top, 0, scaled.data(), kBlendMask);
}

void DrawWholeFrame(int32_t index, int32_t alpha) {
  const ImageInfo* f = Frame(index);
  if (f) DrawFramePiece(index, Rect32{0, 0, W(*f), H(*f)}, alpha);
}

// A state picture's rectangle, copied as it is.
void DrawState(int32_t index, const ControlRect& c) {
  // Only the right and bottom edges are clipped here; the left and top edges must not be negative,
  // which holds for the tables above.
  const ImageInfo* f = Frame(index);
  if (!f) return;
  const Rect32 r{c.left, c.top, std::min(c.right, W(*f)), std::min(c.bottom, H(*f))};
  if (r.right <= r.left || r.bottom <= r.top) return;
  CopySlotRect(gPaintSlot, f->offsetX + c.left, f->offsetY + c.top, ScreenFrameSlot(index + 1), r, false);
}

// Turns an opacity step into a blend alpha: step 1 gives 0, step 5 gives 102 and step 11 gives
// 255. Steps outside that range are clamped.
int32_t OpacityAlpha(int32_t step) { return std::clamp(static_cast<int32_t>((step - 1) * 25.5), 0, 255); }

bool Focused(int32_t id) { return gSystemScreen.focus.id == id; }

// A control that holds the value in force: a choice of its page, the
// chosen character, and the voice switches whose state is already in force.
bool Selected(int32_t page, int32_t id) {
  if (IsSettingsChoiceSelected(page, id)) return true;
  if (page == 1 && id >= 75 && id <= 84) return id - 75 == gSettingsScreenState.character;
  // The enable rule turns off the switch whose state already applies, so a disabled switch is
  // shown as the selected one. A change to that rule also changes this picture.
  if (page == 1 && (id == 55 || id == 56 || (id >= 69 && id <= 72))) return !IsSettingsControlEnabled(id);
  return false;
}

bool IsCheck(int32_t page, int32_t id) { return page == 0 && (id == 14 || id == 26 || (id >= 33 && id <= 35)); }

void DrawControl(int32_t page, const ControlRect& c) {
  // Characters 8 and 9 can be locked. This is tested before focus and selection, so a locked
  // button looks the same in either case.
  if (page == 1 && (c.id == 83 || c.id == 84) && !SettingsCharacterUnlocked(c.id - 75)) {
    DrawState(kLockedCharacter, c);
    return;
  }
  if (IsCheck(page, c.id)) {
    // A check can be focused and set at once, so the two are not alternatives as they are below:
    // the set picture is drawn second, over the same rectangle.
    DrawState(c.states + (Focused(c.id) ? kFocused : kNormal), c);
    if (IsSettingsCheckSet(c.id)) DrawState(c.states + kSelected, c);
    return;
  }
  // Selection wins over focus, so a focused control that is already selected does not change its
  // look.
  const int32_t state = Selected(page, c.id) ? kSelected : Focused(c.id) ? kFocused : kNormal;
  DrawState(c.states + state, c);
}

void DrawButtons(int32_t page) {
  for (int32_t i = 0; i < 9; ++i) {
    const int32_t id = 101 + i;
    // The button of the page being shown gets no picture here: 101 on page 1, 102 on page 2.
    if (id == 101 + page) continue;
    if (id == 107 && gSettingsScreenState.closeDisabled) {
      DrawWholeFrame(kCloseDisabledButton, 255);
      continue;
    }
    DrawWholeFrame(kButtonFirst + 2 * i + (Focused(id) ? 1 : 0), 255);
  }
}

// Draws one line per "\n", cutting a longer line after at most 28 bytes at
// a character boundary.
void DrawSampleLines(const char* text, int32_t length, int32_t x, int32_t y, const char* face) {
  SettingsScreenState& s = gSettingsScreenState;
  uint8_t* coverage = AntialiasedText ? s.coverage : nullptr;
  int32_t at = 0;
  while (at < length) {
    int32_t bytes = 0;
    while (at + bytes < length && text[at + bytes] != '\n') {
      // At least one byte is taken, so a reported size of zero cannot stall the loop.
      const int32_t n = std::max(MessageCharBytes(text + at + bytes), 1);
      // With 27 bytes taken, a two-byte character would make 29, so it moves whole to the next
      // line. This also keeps the line within its buffer.
      if (bytes + n > kLineBytes) break;
      bytes += n;
    }
    char line[kLineBytes + 1];
    std::memcpy(line, text + at, static_cast<size_t>(bytes));
    line[bytes] = '\0';
    DrawTextToSlot(SettingsTextSlot, 0, x, y, kGlyphWidth, kGlyphHeight, face, line, coverage, nullptr);
    at += bytes;
    // The break after a line is consumed with it, so a line of exactly 28 bytes followed by a
    // break does not add an empty one.
    if (at < length && text[at] == '\n') ++at;
    y += kLineStep;
  }
}

void DrawPage1Text() {
  SettingsScreenState& s = gSettingsScreenState;
  // Surface and coverage are both cleared, or glyphs of the previous draw would show through the
  // new text.
  FillSurfaceSlot(SettingsTextSlot, 0);
  if (s.coverage) std::memset(s.coverage, 0, size_t{kSettingsTextWidth} * kSettingsTextHeight);
  uint8_t* coverage = AntialiasedText ? s.coverage : nullptr;

  char name[sizeof gSettingsBlock.fontName];
  // The name is cut in place, so this works on a copy and leaves the setting whole.
  std::snprintf(name, sizeof name, "%s", gSettingsBlock.fontName);
  TruncateFaceName(name);
  DrawTextToSlot(SettingsTextSlot, 0, 354, 291, kGlyphWidth, kGlyphHeight, name, name, coverage, nullptr);

  const char* face = GetMessageFace(0);
  for (int32_t i = 0; i < 2; ++i) {
    const Sample& sample = kSamples[i];
    const int32_t whole = static_cast<int32_t>(std::strlen(sample.text));
    // Only the first sample follows the typing; the second is shown in full from the start.
    const int32_t shown = i == 0 ? std::clamp(s.sample.revealedBytes, 0, whole) : whole;
    DrawTextToSlot(SettingsTextSlot, 0, sample.x, sample.labelY, kGlyphWidth, kGlyphHeight, face, sample.label,
                   coverage, nullptr);
    DrawSampleLines(sample.text, shown, sample.x, sample.linesY, face);
  }
  const Rect32 all{0, 0, kSettingsTextWidth, kSettingsTextHeight};
  // With antialiasing the coverage gathered by the text calls above serves as the blend mask, so
  // all text must be drawn before this point.
  if (coverage) {
    BlendSurfaceRect(gPaintSlot, gPaintSlot, SettingsTextSlot, kTextX, kTextY, kTextX, kTextY, 0, 0,
                     kSettingsTextWidth, kSettingsTextHeight, 0, coverage, kBlendMask);
  } else {
    CopySlotRect(gPaintSlot, kTextX, kTextY, SettingsTextSlot, all, true);
  }
}

// Draws a bar of 24 pixels per level, 20 high, then five one-pixel columns as its tip. x and y are
// positions inside the gauge picture, whose own offset places it on the screen. Level 4 at x 360
// fills 360..455 and puts the tip at 456..460. Level 0 or less draws nothing, not even the tip.
void DrawGauge(int32_t level, int32_t index, int32_t x, int32_t y) {
  if (level <= 0) return;
  level = std::min(level, 11);
  const int32_t width = level * 24;
  DrawFramePiece(index, Rect32{x, y, x + width, y + 20}, 255);
  // The tapered end.
  static constexpr int32_t kHeight[5] = {14, 10, 8, 6, 5};
  static constexpr int32_t kTop[5] = {2, 4, 5, 6, 7};
  for (int32_t j = 0; j < 5; ++j) {
    const int32_t cx = x + width + j;
    DrawFramePiece(index, Rect32{cx, y + kTop[j], cx + 1, y + kTop[j] + kHeight[j]}, 255);
  }
}

// Rounds down to steps of 100: a volume of 950 gives level 9, and anything below 100 gives an
// empty gauge.
int32_t VolumeLevel(int32_t entry) { return std::clamp(gSettingsBlock.volume[entry], 0, 1000) / 100; }

void DrawGauges(int32_t page) {
  const SettingsBlock& b = gSettingsBlock;
  if (page == 0) {
    // These settings count their steps from 1, so the lowest step shows an empty gauge.
    DrawGauge(b.autoMsg - 1, kPage1Gauge, 360, 0);
    DrawGauge(b.msgAlpha - 1, kPage1Gauge, 0, 308);
    DrawGauge(b.logAlpha - 1, kPage1Gauge, 360, 308);
    return;
  }
  DrawGauge(VolumeLevel(0), kPage2Gauge, 0, 0);
  DrawGauge(VolumeLevel(3), kPage2Gauge, 560, 0);
  DrawGauge(VolumeLevel(1), kPage2Gauge, 0, 65);
  DrawGauge(VolumeLevel(2), kPage2Gauge, 560, 65);
  DrawGauge(VolumeLevel(kSettingsAllVoicesEntry), kPage2Gauge, 0, 130);
  // Clamped because it becomes part of an index into the volume table.
  const int32_t c = std::clamp(gSettingsScreenState.character, 0, kSettingsCharacterButtons - 1);
  DrawGauge(VolumeLevel(kSettingsVoiceEntry + c), kCharacterGauge, 0, 0);
}

// Paints from back to front: base, page background, previews or portrait, buttons, controls, text,
// gauges. Later layers cover earlier ones, so the order matters.
void Paint(int32_t slot) {
  const SettingsScreenState& s = gSettingsScreenState;
  const int32_t page = std::clamp(s.page, 0, 1);
  gPaintSlot = slot;
  DrawScreenBase(slot);
  DrawScreenPart(slot, (page == 0 ? kPage1Background : kPage2Background) + 1);
  if (page == 0) {
    DrawWholeFrame(kWindowPreview, OpacityAlpha(gSettingsBlock.msgAlpha));
    DrawWholeFrame(kLogPreview, OpacityAlpha(gSettingsBlock.logAlpha));
    DrawWholeFrame(kLogPreviewOverlay, 255);
  } else {
    DrawWholeFrame(kPortraitFirst + std::clamp(s.character, 0, kSettingsCharacterButtons - 1), 255);
  }
  DrawButtons(page);
  if (page == 0) {
    for (const ControlRect& c : kPage1Rects) DrawControl(page, c);
    DrawPage1Text();
  } else {
    for (const ControlRect& c : kPage2Rects) DrawControl(page, c);
  }
  DrawGauges(page);
}

// Page 1's sample typing for the frames of a pass; true when it advanced.
bool AdvanceSample(int32_t frames) {
  SettingsSampleTyping& t = gSettingsScreenState.sample;
  const char* text = kSamples[0].text;
  const int32_t whole = static_cast<int32_t>(std::strlen(text));
  const int32_t speed = GetMessageSpeed();
  frames = std::max(frames, 0);
  if (t.done) {
    t.holdCounter += frames;
    if (t.holdCounter > kSampleHold && speed != kInstantSpeed) {
      RestartSettingsSample();
      return true;
    }
    return false;
  }
  t.frameCounter += frames;
  bool advanced = false;
  if (t.revealedBytes < whole) {
    int32_t chars = 0;
    switch (speed) {
      // The three slow speeds reveal at most one character per call. The counter then returns to
      // zero and surplus frames are dropped, so a call with 20 frames still adds a single
      // character.
      case 0: chars = t.frameCounter >= 7 ? 1 : 0; break;
      case 1: chars = t.frameCounter >= 5 ? 1 : 0; break;
      case 2: chars = t.frameCounter >= 3 ? 1 : 0; break;
      // One character for each frame of the pass, and none for a pass of zero frames.
      case 3: chars = frames; break;
      // A text never has more characters than bytes, so its byte count is enough to reveal it all
      // at once.
      default: chars = whole; break;
    }
    if (chars > 0) {
      // Characters are converted to bytes from the current position, which keeps the cut on a
      // character boundary.
      t.revealedBytes = std::min(whole, t.revealedBytes + GetMessageCharOffset(text + t.revealedBytes, chars));
      t.frameCounter = 0;
      advanced = true;
    }
  }
  if (t.revealedBytes >= whole) {
    t.done = 1;
    t.holdCounter = 0;
  }
  return advanced;
}

}  // namespace

void RestartSettingsSample() { gSettingsScreenState.sample = SettingsSampleTyping{}; }

void TruncateFaceName(char* name) {
  if (name) CutAtCharBoundary(name, kFaceNameBytes);
}

void DrawSettingGauge(int32_t level, int32_t frameIndex, int32_t x, int32_t y) {
  // This can be called outside Paint, so it has to choose the slot itself.
  gPaintSlot = gTransitionState.composeSlot;
  DrawGauge(level, frameIndex, x, y);
}

void DrawSettingsScreenInto(int32_t slot) {
  SettingsScreenState& s = gSettingsScreenState;
  Paint(slot);
  // Remembered so that DrawSettingsScreen can tell whether the focus has moved since this picture.
  s.drawnFocus = gSystemScreen.focus.id;
}

int32_t DrawSettingsScreen(int32_t frames, int32_t full) {
  SettingsScreenState& s = gSettingsScreenState;
  if (!gScreenModeFlags.SettingsScreenOpen && !gSystemScreen.screen) return 0;
  // Comes before the early return below, so typing time is counted even in passes that draw
  // nothing. On page 2 the sample stands still.
  const bool typed = s.page == 0 && AdvanceSample(frames);
  const int32_t focus = gSystemScreen.focus.id;
  // Any negative id means no focus, so a change from one negative value to another needs no
  // redraw.
  const bool sameFocus = focus == s.drawnFocus || (focus < 0 && s.drawnFocus < 0);
  if (!s.changed && !full && !typed && sameFocus) return 0;
  DrawSettingsScreenInto(gTransitionState.composeSlot);
  return 1;
}
