/*
 * Runs the message history as a screen on top of the game: it loads surfaces and lines, paints
 * them, and turns keys, pointer and wheel into scrolling, voice replay or closing. All of it works
 * on gBacklogScreen, shared with the scrolling code, where `top` is the first visible line and
 * `hovered` the control under the pointer or key focus. Input sets `hovered` first, and
 * HandleBacklogInput then acts on it. A changed `top` raises SystemScreenFullRedraw, on which the
 * next draw renders the text surface again; other changes request a plain redraw that reuses it.
 */
#include "screens/backlog_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/hit_regions.h"
#include "input/input_dispatcher.h"
#include "input/key_pass.h"
#include "input/system_sound.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_to_slot.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "resources/image_container.h"
#include "scene/scene_redraw.h"
#include "screens/backlog_screen_layout.h"
#include "screens/backlog_scroll.h"
#include "screens/screen_descriptors.h"
#include "screens/screens_entry_points.h"
#include "screens/system_screen_redraw.h"
#include "script/frame_driver.h"
#include "sound/voices.h"
#include "text/glyph_renderer.h"
#include "text/message_face.h"
#include "text/message_typing.h"

namespace {

constexpr int32_t kTextWidth = 1005;
constexpr int32_t kTextHeight = 700;
constexpr int32_t kTextScreenX = 159;  // where the text surface lies on the screen
// Row positions are inside the text surface, so a row starts at 159 + 164 = 323 on the screen. The
// last of the 17 rows has its text at y 87 + 16 * 33 = 615, within the surface's 700.
constexpr int32_t kRowX = 164;
constexpr int32_t kRowTextY = 87;
constexpr int32_t kRowRubyY = 79;
constexpr int32_t kRowPitch = 33;
// Also the width of one byte of text: DrawRowRuby turns byte offsets into pixels with it.
constexpr int32_t kGlyphWidth = 12;
constexpr int32_t kGlyphHeight = 24;

// Frames of "blog.vip" (1-based): the scroll buttons' looks, the track and
// the thumb's place.
constexpr int32_t kHoveredButtonShift = 5;
constexpr int32_t kFirstDisabledButton = 11;
constexpr int32_t kTrackFrame = 16;
constexpr int32_t kThumbFrame = 17;

// The name plate picture: the thumb at (0, 318), (40, 318) while dragged,
// and the highlights of a voiced run of rows at x 0, 936 pixels wide.
constexpr const char* kPlatePicture = "NmBase.vip";
constexpr const char* kPlateMask = "NmBase.msk";
constexpr int32_t kThumbSourceY = 318;
constexpr int32_t kDraggedThumbSourceX = 40;
constexpr int32_t kRunWidth = 936;
constexpr int32_t kRunX = 146;
constexpr int32_t kRunY = 46;

BacklogScreenState& S() { return gBacklogScreen; }

// Both tests are needed: the flag alone doesn't tell whether the system screen state now belongs
// to another screen.
bool Open() { return gScreenModeFlags.BacklogOpen != 0 && gSystemScreen.screen == &kBacklogScreenDescriptor; }

const ImageInfo* Frame(int32_t frame) {
  const SystemScreenState& s = gSystemScreen;
  if (frame < 1 || frame > s.frameCount) return nullptr;
  return &s.frames[frame - 1];
}

// A part copied from its slot to its place (keyed when its frame is).
void PutFrame(int32_t slot, int32_t frame) {
  const ImageInfo* f = Frame(frame);
  if (!f) return;
  CopySlotRect(slot, f->offsetX, f->offsetY, ScreenFrameSlot(frame),
               Rect32{0, 0, static_cast<int32_t>(f->width), static_cast<int32_t>(f->height)}, f->colorKeyed != 0);
}

// A rectangle of the name plate picture drawn through its mask.
void PutPlate(int32_t slot, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) {
  const BacklogScreenState& s = S();
  if (s.plateMask.empty()) return;
  width = std::min(width, s.plateWidth - sourceX);
  height = std::min(height, s.plateHeight - sourceY);
  if (width <= 0 || height <= 0 || sourceX < 0 || sourceY < 0) return;
  BlendSurfaceRect(slot, slot, BacklogNamePlateSlot, x, y, x, y, sourceX, sourceY, width, height, 0,
                   s.plateMask.data(), kBlendMask);
}

const BacklogLine* LineAt(int32_t line) {
  if (line < 0 || line >= BacklogLineCount()) return nullptr;
  return &S().lines[static_cast<size_t>(line)];
}

// The entry of a line whose voice can be replayed, or null.
const BacklogEntry* VoicedEntry(const BacklogLine* line) {
  // Line entries index the ring's fixed array, hence the bounds test. Entries of choices count as
  // unvoiced even when their voice flag is set.
  if (!line || line->entry < 0 || line->entry >= kBacklogEntries) return nullptr;
  const BacklogEntry& e = gBacklogRing.entries[line->entry];
  return e.voicePresent && !e.choiceEntry ? &e : nullptr;
}

// Which voice part of its entry a line belongs to: 0 the entry's own
// voices, n the sub-voice n - 1.
int32_t VoicePart(const BacklogEntry& e, const BacklogLine& line) { return SubVoiceForLine(e, line.lineNumber) + 1; }

// Null or unvoiced `a` gives false, so two unvoiced lines never match. Only `b` needs its own null
// test, as VoicedEntry already covers `a`.
bool SamePart(const BacklogLine* a, const BacklogLine* b) {
  const BacklogEntry* e = VoicedEntry(a);
  return e && b && a->entry == b->entry && VoicePart(*e, *a) == VoicePart(*e, *b);
}

void Redraw() { SystemScreenRedraw = 1; }

// ---- Drawing ----

void DrawScrollButtons(int32_t slot) {
  const BacklogScreenState& s = S();
  for (int32_t id = kBacklogPageUp; id <= kBacklogPageDown; ++id) {
    // `k` is one less than the frame number. Ids 1 to 4 take frames 2 to 5 normally, 7 to 10
    // hovered and 12 to 15 disabled. The disabled look is chosen last and so wins over the hovered
    // one.
    int32_t k = s.hovered == id ? id + kHoveredButtonShift : id;
    const bool up = id <= kBacklogLineUp;
    if (up && s.top == 0) k = kFirstDisabledButton + id - kBacklogPageUp;
    if (!up && !CanScrollBacklogDown()) k = kFirstDisabledButton + id - kBacklogPageUp;
    PutFrame(slot, k + 1);
  }
}

void DrawThumb(int32_t slot) {
  const BacklogScreenState& s = S();
  const ImageInfo* f = Frame(kThumbFrame);
  if (!f) return;
  PutPlate(slot, f->offsetX, BacklogThumbTop(), s.thumbDragged ? kDraggedThumbSourceX : 0, kThumbSourceY,
           static_cast<int32_t>(f->width), static_cast<int32_t>(f->height));
}

// The text calls get null when antialiasing is off. PutText must test the same flag, since it
// decides whether the coverage or the colour key shapes the text.
uint8_t* Coverage() { return AntialiasedText ? S().coverage.data() : nullptr; }

// The readings over a row: those whose base ends inside the row's span.
void DrawRowRuby(const BacklogLine& line, int32_t row) {
  if (line.entry < 0 || line.entry >= kBacklogEntries) return;
  const BacklogEntry& e = gBacklogRing.entries[line.entry];
  const int32_t count = std::clamp(e.rubyCount, 0, kRubyEntryCount);
  for (int32_t i = 0; i < count; ++i) {
    const RubyEntry& r = e.ruby[i];
    const int32_t end = r.start + r.baseBytes;
    // Offsets are bytes in the message, and `end` lies one past the base. With spans 0..54 and
    // 54..108, a base at 50..58 is skipped on the first row, as 58 > 54, and gets its whole
    // reading on the second.
    if (r.baseBytes <= 0 || end <= line.spanStart || end > line.spanEnd) continue;
    // A base broken over two rows has its reading over the part on this row.
    const int32_t from = std::max(r.start, line.spanStart);
    char reading[kRubyReadingBytes + 1];
    // The stored reading may fill its array without a terminator, so it is copied into a buffer
    // one byte longer.
    std::memcpy(reading, r.reading, kRubyReadingBytes);
    reading[kRubyReadingBytes] = '\0';
    Rect32 drawn{};
    DrawTextLineWithRuby(kGlyphWidth * (end - from), &drawn, BacklogTextSlot, line.colour,
                         kRowX + kGlyphWidth * (from - line.spanStart), kRowRubyY + kRowPitch * row,
                         std::clamp(r.readingChars, 0, kRubyReadingBytes), reading, Coverage(), kTextWidth);
  }
}

// A header line holds the name between its reversed markers; it is shown
// between the markers the right way round, and not at all without a name.
void DrawHeader(const BacklogLine& line, int32_t y) {
  const size_t length = strnlen(line.text, sizeof line.text);
  // Each marker is one two-byte character, so four bytes or fewer hold no name. A 12-byte line
  // leaves 8 bytes of name.
  if (length <= 4) return;
  const std::string shown = "\x81\x79" + std::string(line.text + 2, length - 4) + "\x81\x7a";
  DrawTextToSlot(BacklogTextSlot, line.colour, kRowX, y, kGlyphWidth, kGlyphHeight, GetMessageFace(line.specialFont),
                 shown.c_str(), Coverage(), nullptr);
}

void RebuildText() {
  BacklogScreenState& s = S();
  // Regions and pixels of the previous rows go first; ClickRow looks up keywords among these
  // regions, and stale ones would answer for text that has scrolled away.
  ClearHitRegions();
  FillSurfaceSlot(BacklogTextSlot, 0);
  std::fill(s.coverage.begin(), s.coverage.end(), 0);
  for (int32_t r = 0; r < kBacklogVisibleRows; ++r) {
    const BacklogLine* line = LineAt(s.top + r);
    // Lines are contiguous, so the first missing one ends the list.
    if (!line) break;
    DrawRowRuby(*line, r);
    if (line->text[0] == '\0') continue;
    const int32_t y = kRowTextY + kRowPitch * r;
    if (IsBacklogHeaderLine(*line)) {
      DrawHeader(*line, y);
    } else {
      DrawAttributedText(BacklogTextSlot, line->colour, kRowX, y, kGlyphWidth, kGlyphHeight, line->specialFont,
                         line->text, Coverage(), nullptr, line->glossary, kTextScreenX);
    }
  }
  // Cleared once the surface matches `top`, so later draws, such as those for a hover change, skip
  // this work.
  SystemScreenFullRedraw = 0;
}

// The hovered voiced message: its run of visible rows of the same voice
// part gets a highlight as tall as the run.
void DrawVoicedRun(int32_t slot) {
  const BacklogScreenState& s = S();
  // Controls below kBacklogFirstRow, the scroll buttons among them, give a negative row and no
  // highlight.
  const int32_t row = s.hovered - kBacklogFirstRow;
  if (row < 0 || row >= kBacklogVisibleRows) return;
  const BacklogLine* hovered = LineAt(s.top + row);
  if (!VoicedEntry(hovered)) return;
  int32_t first = -1, length = 0;
  for (int32_t r = 0; r < kBacklogVisibleRows; ++r) {
    const bool same = SamePart(hovered, LineAt(s.top + r));
    if (first < 0 && same) first = r;
    // Rows before the run are passed over, and the first differing row after it ends it. A run
    // scrolled partly out of view is measured by its visible rows.
    if (first >= 0) {
      if (!same) break;
      ++length;
    }
  }
  if (first < 0) return;
  // The picture holds three highlights: 72 pixels tall at y 246 for one row, 106 at y 140 for two
  // and 140 at y 0 for three. A run starting at row 2 is placed at y 46 + 33 * 2 = 112.
  int32_t sourceY = 246, height = 72;
  if (length == 2) {
    sourceY = 140;
    height = 106;
  } else if (length == 3) {
    sourceY = 0;
    height = 140;
  }
  PutPlate(slot, kRunX, kRunY + kRowPitch * first, 0, sourceY, kRunWidth, height);
}

void PutText(int32_t slot) {
  const Rect32 whole{0, 0, kTextWidth, kTextHeight};
  // With antialiasing the coverage is the mask for blending. Otherwise a keyed copy leaves out the
  // ground that RebuildText filled with 0.
  if (AntialiasedText) {
    BlendSurfaceRect(slot, slot, BacklogTextSlot, kTextScreenX, 0, kTextScreenX, 0, 0, 0, kTextWidth, kTextHeight, 0,
                     S().coverage.data(), kBlendMask);
  } else {
    CopySlotRect(slot, kTextScreenX, 0, BacklogTextSlot, whole, true);
  }
}

// ---- Input ----

// The wheel: one line on the first pass of a turn, two on every pass it
// keeps turning. Turned towards the reader with nothing more below, it
// closes the history.
void Wheel(int32_t wheel) {
  BacklogScreenState& s = S();
  if (wheel == 0) {
    s.wheelPasses = 0;
    return;
  }
  const int32_t direction = wheel > 0 ? 1 : -1;
  // The product is positive only when the stored sign agrees with this turn. Passes of 1, 1, -1
  // scroll by 1, 2 and 1 lines, leaving wheelPasses at 1, 2 and -1; a pass with 0 makes the next
  // turn start afresh.
  const bool turning = s.wheelPasses * direction > 0;
  s.wheelPasses = turning ? s.wheelPasses + direction : direction;
  const int32_t step = turning ? 2 : 1;
  if (direction > 0) {
    if (s.top > 0) SetBacklogTop(s.top - step);
  } else if (CanScrollBacklogDown()) {
    SetBacklogTop(s.top + step);
  } else if (s.mode == kBacklogHistoryMode && !gScreenModeFlags.TransitionActive) {
    CloseBacklogScreen();
  }
}

bool ButtonCanScroll(int32_t id) {
  if (id == kBacklogPageUp || id == kBacklogLineUp) return S().top > 0;
  if (id == kBacklogLineDown || id == kBacklogPageDown) return CanScrollBacklogDown() != 0;
  return false;
}

// Tab: the focus goes to the next visible row below (wrapping) that has a
// voice and is not part of the focused row's voice.
bool FocusNextVoicedRow() {
  BacklogScreenState& s = S();
  const int32_t focused = s.hovered >= kBacklogFirstRow ? s.hovered - kBacklogFirstRow : -1;
  const BacklogLine* current = focused >= 0 ? LineAt(s.top + focused) : nullptr;
  for (int32_t k = 1; k <= kBacklogVisibleRows; ++k) {
    // With no row focused, `focused` is -1 and the search starts at row 0. From row 16 the first
    // step gives (16 + 1 + 17) % 17 = 0.
    const int32_t r = (focused + k + kBacklogVisibleRows) % kBacklogVisibleRows;
    const BacklogLine* line = LineAt(s.top + r);
    if (!VoicedEntry(line) || SamePart(current, line)) continue;
    if (r == focused) return false;
    s.hovered = kBacklogFirstRow + r;
    Redraw();
    return true;
  }
  return false;
}

// A held key presses a scroll button, silently.
void PressButton(int32_t id) {
  S().hovered = id;
  HandleBacklogInput(0, 0, MouseMode, 1);
  Redraw();
}

}  // namespace

// The steps spread over 0 to 255, cut to whole numbers: 1 gives 0, 6 gives 127 and 11 gives 255.
// Settings outside 1 to 11 are bounded first.
int32_t BacklogBaseAlpha() {
  const int32_t step = std::clamp(gSettingsBlock.logAlpha, 1, 11);
  return static_cast<int32_t>((step - 1) * 25.5);
}

int32_t LoadBacklogScreenExtras() {
  BacklogScreenState& s = S();
  // The frames must be loaded by now, as the thumb's range and height, needed for pointer tests on
  // the track, come from one of them. Each failure returns 0 at once and leaves what was loaded so
  // far in place; FreeBacklogScreen is what releases it.
  const ImageInfo* thumb = Frame(kThumbFrame);
  if (!thumb) return 0;
  s.thumbLeft = thumb->offsetX;
  s.thumbWidth = static_cast<int32_t>(thumb->width);
  s.thumbHeight = static_cast<int32_t>(thumb->height);
  if (!CreateSurfaceSlot(BacklogTextSlot, kTextWidth, kTextHeight)) return 0;
  s.coverage.assign(static_cast<size_t>(kTextWidth) * kTextHeight, 0);

  const char* archive = ResolveImageArchive(kPlatePicture);
  ImageInfo plate{};
  if (!LoadImageToSlotWithInfo(kPlatePicture, BacklogNamePlateSlot, 1, archive, &plate, nullptr)) return 0;
  uint8_t* raw = nullptr;
  uint8_t* mask = nullptr;
  int32_t w = 0, h = 0;
  const char* maskArchive = ResolveImageArchive(kPlateMask);
  if (!LoadMaskImage(1, maskArchive, kPlateMask, &raw, &mask, &w, &h)) return 0;
  // PutPlate uses the same source coordinates for picture and mask, so the two sizes must agree.
  // The mask is copied before its buffer is freed, and that buffer is freed on a mismatch too.
  const bool fits = w == static_cast<int32_t>(plate.width) && h == static_cast<int32_t>(plate.height);
  if (fits) s.plateMask.assign(mask, mask + static_cast<size_t>(w) * static_cast<size_t>(h));
  std::free(raw);
  if (!fits) return 0;
  s.plateWidth = w;
  s.plateHeight = h;

  s.lines = BuildBacklogLines(gBacklogRing);
  s.top = std::max(BacklogLineCount() - kBacklogVisibleRows, 0);
  return 1;
}

// `top`, `hovered`, `mode` and `voiceReplayed` are left alone; the next opening sets them. An
// interrupted drag or wheel turn is forgotten here, so it can't carry over.
void FreeBacklogScreen() {
  BacklogScreenState& s = S();
  ReleaseSurfaceSlot(BacklogTextSlot);
  ReleaseSurfaceSlot(BacklogNamePlateSlot);
  s.coverage = {};
  s.plateMask = {};
  s.plateWidth = s.plateHeight = 0;
  s.lines = {};
  s.thumbDragged = 0;
  s.wheelPasses = 0;
}

int32_t OpenBacklogScreen(int32_t mode) {
  // The script's mode would list lines from a table that nothing fills:
  // it fails before anything is stopped or shown.
  if (mode != kBacklogHistoryMode) return 0;
  BacklogScreenState& s = S();
  // Set before the opening, because LoadBacklogScreenExtras moves `top` to the newest lines during
  // it; a reset afterwards would show the oldest.
  s.top = 0;
  s.hovered = kBacklogNone;
  s.mode = mode;
  if (!OpenSystemScreen(kBacklogScreenDescriptor)) return 0;
  SystemScreenRedraw = 1;
  s.voiceReplayed = 0;
  return 1;
}

int32_t TryOpenBacklog() {
  if (gBacklogRing.count == 0 || gScreenModeFlags.BacklogOpen) return 0;
  return OpenBacklogScreen(kBacklogHistoryMode);
}

void CloseBacklogScreen() {
  const int32_t replayed = S().voiceReplayed;
  // The pattern frees the frames and, through the extras, the rest.
  CloseSystemScreen(1);
  // From here Open() is false, so the draw and the hit test do nothing.
  gScreenModeFlags.BacklogOpen = 0;
  gScreenModeFlags.backlogOpenedByScript = 0;
  // A voice is faded only when a row was replayed here, so closing an unused history leaves other
  // voices to play on.
  if (replayed) FadeOutVoiceAndSwitchBank(-1);
  S().voiceReplayed = 0;
  RedrawMessageText(0);
  TransitionBackToScene();
}

// The order is the stacking: the highlight goes over the base and under the text. The track and
// thumb appear only with more lines than rows, while the buttons are drawn regardless and take
// their disabled look.
void DrawBacklogScreen(int32_t slot) {
  if (!Open()) return;
  DrawScreenBase(slot);
  const bool scrolls = BacklogLineCount() > kBacklogVisibleRows;
  if (scrolls) PutFrame(slot, kTrackFrame);
  DrawScrollButtons(slot);
  if (scrolls) DrawThumb(slot);
  if (SystemScreenFullRedraw) RebuildText();
  DrawVoicedRun(slot);
  PutText(slot);
}

int32_t HitTestBacklogScreen(int32_t x, int32_t y) {
  // 0 is also the id of kBacklogTrack, so a press on no control reaches the track's case, where
  // ComputeBacklogScrollFromMouse rejects points off the track.
  if (!Open() || S().thumbDragged) return 0;
  return HitTestSystemScreen(x, y);
}

void EndBacklogThumbDrag() {
  if (!S().thumbDragged) return;
  S().thumbDragged = 0;
  Redraw();
}

// `acted` lets at most one action through per pass, in the order direction keys, Home or End, Tab,
// decide, cancel. The direction keys need MouseMode off; the others work in both modes.
void BacklogScreenKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard,
                       const JoystickStateRecord* joystick) {
  BacklogScreenState& s = S();
  const KeyPass keys{*keyboard, *joystick};
  bool acted = false;
  if (!MouseMode) {
    int32_t id = kBacklogNone;
    // Up and down move by a page, left and right by a line, and the first match wins. Held keys
    // scroll again on each pass.
    if (keys.UpHeld()) id = kBacklogPageUp;
    else if (keys.DownHeld()) id = kBacklogPageDown;
    else if (keys.LeftHeld() || keys.PadHeld(kPad12, 14) || keys.KeyPressed(kKeyPageUp)) id = kBacklogLineUp;
    else if (keys.RightHeld() || keys.PadHeld(kPadSkip, 15) || keys.KeyPressed(kKeyPageDown)) id = kBacklogLineDown;
    if (id != kBacklogNone) {
      PressButton(id);
      acted = true;
    }
  }
  if (!acted && keys.KeyPressed(kKeyHome) && s.top > 0) {
    SetBacklogTop(0);
    acted = true;
  } else if (!acted && keys.KeyPressed(kKeyEnd) && CanScrollBacklogDown()) {
    SetBacklogTop(BacklogLineCount() - kBacklogVisibleRows);
    acted = true;
  }
  if (!acted && (keys.KeyPressed(kKeyTab) || keys.PadPressed(kPad9))) acted = FocusNextVoicedRow();
  if (!acted && keys.Decide() && s.hovered >= kBacklogFirstRow) {
    // buttonDown is 0 because there is no pointer position: ClickRow then skips the keyword lookup
    // and goes straight to the row's voice.
    HandleBacklogInput(0, 0, 0, 1);
    acted = true;
  } else if (!acted && (keys.Cancel() || keys.PadPressed(kPad7))) {
    PlaySystemSound(kSoundCancel);
    CloseBacklogScreen();
    return;
  }
  // A pass without an action takes the focus off a button, so its hovered look ends when the key
  // is let go. A focused row stays, since decide and Tab work from it.
  if (!acted && !MouseMode && s.hovered >= kBacklogPageUp && s.hovered <= kBacklogClose) {
    s.hovered = kBacklogTrack;
    Redraw();
  }
}

void BacklogScreenHover(int32_t x, int32_t y, int32_t wheel) {
  BacklogScreenState& s = S();
  if (s.thumbDragged) {
    const int32_t top = ComputeBacklogScrollFromMouse(x, y);
    // -1 means the pointer has left the track; the list then stays where it is and the drag goes
    // on.
    if (top >= 0) {
      SetBacklogTop(top);
      Redraw();
    }
  } else {
    const int32_t id = HitTestBacklogScreen(x, y);
    if (id != s.hovered) {
      s.hovered = id;
      Redraw();
      // The sound is for scroll buttons that can move the list; rows, the close button and
      // disabled buttons are entered silently.
      if (ButtonCanScroll(id)) PlaySystemSound(kSoundMove);
    }
  }
  // Called on every pass, also with 0, which is how a resting wheel is noticed. It comes last
  // because it may close the screen.
  Wheel(wheel);
}

void BacklogScreenClick(platform::Window*, int32_t x, int32_t y) {
  // The control pressed is the one stored by the last hover; the point serves the track and the
  // keywords in a row.
  HandleBacklogInput(x, y, 1, 0);
  Redraw();
}

void BacklogScreenRightClick() {
  PlaySystemSound(kSoundCancel);
  CloseBacklogScreen();
}

void InstallBacklogScreen() {
  // The hook has no use for the result, so the lambda drops it.
  gScreensEntryPoints.tryOpenBacklog = [] { TryOpenBacklog(); };
  gScreensEntryPoints.layOutNewestBacklogEntry = LayOutNewestBacklogEntry;
  gFrameDriverHooks.drawBacklogScreen = [](const FramePass&) -> int32_t {
    DrawBacklogScreen(gTransitionState.composeSlot);
    return 1;
  };
}
