/*
 * Opens, draws and closes the two glossary screens, which share gSystemScreen and replace one
 * another. Text is rendered into a full-screen slot of its own only when SystemScreenFullRedraw is
 * set; an ordinary redraw rebuilds base and buttons and lays the kept text on top. A change of
 * tab, scroll or page must therefore ask for a full redraw, while a focus change needs just a
 * plain one. The state is chosen before OpenSystemScreen is called.
 */
#include "screens/glossary_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "input/hit_regions.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/surface_slots.h"
#include "screens/glossary_state.h"
#include "screens/screen_descriptors.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/system_screen_redraw.h"
#include "screens/tips_table.h"
#include "text/glyph_renderer.h"
#include "text/keyword_states.h"
#include "text/message_face.h"
#include "text/message_typing.h"
#include "text/sjis.h"

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int32_t kGlyphWidth = 12;
constexpr int32_t kGlyphHeight = 24;
constexpr int32_t kTitleColour = 15;
// The "new" badge: the part at (0, 18) of its picture.
constexpr int32_t kBadgeLeft = 0, kBadgeTop = 18, kBadgeWidth = 18, kBadgeHeight = 15;
constexpr int32_t kTitleBytes = 256;

// Frames of the list's picture by index (frame = index + 1).
constexpr int32_t kListFocusedButtonIndex = 3;   // buttons 1..3: index 1..3, focused 4..6
constexpr int32_t kListScrollIndex = 3;          // scroll 4, 5: index 7, 8, focused 9, 10
constexpr int32_t kListFocusedTabIndex = 16;     // tab ids 6..15: index id + 16
constexpr int32_t kListFocusedRowIndex = -5;     // row ids 16..26: index id - 5
constexpr int32_t kListCurrentTabIndex = 32;     // the current tab t: index t + 32
// Frames of the page's picture: buttons 1..4 index 1..4, focused 5..8;
// buttons 5 and 6 index 9 and 10, focused 11 and 12.

bool Open(const ScreenDescriptor& d) { return gSystemScreen.screen == &d; }

int32_t FocusId() { return gSystemScreen.focus.id; }

void DrawIndex(int32_t slot, int32_t index) { DrawScreenPart(slot, index + 1); }

// Decides the text mode for both drawing and blitting: a null result means plain mode. The two
// must agree, or text drawn one way would be put on the screen the other way.
uint8_t* TextCoverage(std::vector<uint8_t>& coverage) {
  return AntialiasedText && !coverage.empty() ? coverage.data() : nullptr;
}

// Slot and coverage are cleared together; coverage left from the last text would let its old
// shapes blend in.
void ClearText(int32_t textSlot, std::vector<uint8_t>& coverage) {
  FillSurfaceSlot(textSlot, 0);
  std::fill(coverage.begin(), coverage.end(), uint8_t{0});
}

// The text slot over the whole screen: blended through its coverage, or
// key-copied in plain mode.
void PutText(int32_t slot, int32_t textSlot, std::vector<uint8_t>& coverage) {
  if (uint8_t* c = TextCoverage(coverage)) {
    BlendSurfaceRect(slot, slot, textSlot, 0, 0, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 0, c, kBlendMask);
  } else {
    CopySlotRect(slot, 0, 0, textSlot, Rect32{0, 0, kScreenWidth, kScreenHeight}, true);
  }
}

int32_t LoadText(int32_t textSlot, std::vector<uint8_t>* coverage) {
  // The slot comes first, so when it fails no coverage is allocated. The coverage holds one byte
  // per pixel, 1280 * 720 = 921600, and is allocated in plain mode too.
  if (!CreateSurfaceSlot(textSlot, kScreenWidth, kScreenHeight)) return 0;
  coverage->assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  return 1;
}

void FreeText(int32_t textSlot, std::vector<uint8_t>* coverage) {
  ReleaseSurfaceSlot(textSlot);
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(*coverage);
}

void DrawTitle(int32_t x, int32_t y, const char* text, std::vector<uint8_t>& coverage, int32_t textSlot) {
  DrawTextToSlot(textSlot, kTitleColour, x, y, kGlyphWidth, kGlyphHeight, GetMessageFace(0), text,
                 TextCoverage(coverage), nullptr);
}

// The "new" badge of a row whose keyword is met but not read yet.
void DrawBadge(int32_t slot, int32_t row) {
  const AlignedBuffer& mask = gStartupMasks.newBadge;
  int32_t w = 0, h = 0;
  // Picture and mask are addressed with the same left and top, so they must have the same size.
  // Without a loaded mask or picture the badge is left out.
  if (!mask.data || !GetSurfaceSize(NewBadgeSlot, &w, &h) || mask.width != w || mask.height != h) return;
  // The part must lie inside the picture, which therefore has to be at least 18 wide and 18 + 15 =
  // 33 high.
  if (w < kBadgeLeft + kBadgeWidth || h < kBadgeTop + kBadgeHeight) return;
  // Shares the row grid with the titles: row 3 lies at 48 + 42 * 3 = 174.
  const int32_t y = kGlossaryRowTop + kGlossaryRowPitch * row;
  BlendSurfaceRect(slot, slot, NewBadgeSlot, kGlossaryBadgeX, y, kGlossaryBadgeX, y, kBadgeLeft, kBadgeTop,
                   kBadgeWidth, kBadgeHeight, 0, mask.data, kBlendMask);
}

void DrawListTexts() {
  GlossaryListState& l = gGlossaryList;
  ClearText(GlossaryListTextSlot, l.coverage);
  for (int32_t row = 0; row < kGlossaryListRows; ++row) {
    const int32_t keyword = GlossaryListRowKeyword(row);
    // The first row without a keyword ends the list, so no row below it is looked at.
    if (keyword < 0) break;
    char title[kTitleBytes];
    GlossaryRowTitle(GetKeywordTitle(keyword), KeywordStates[keyword], title, sizeof title);
    DrawTitle(kGlossaryRowTitleX, kGlossaryRowTop + kGlossaryRowPitch * row, title, l.coverage, GlossaryListTextSlot);
  }
}

// The length of the page line starting at `text` (`length` bytes left): up
// to a "\n" and at most 52 bytes, never ending inside a double-byte
// character.
int32_t PageLineBytes(const char* text, int32_t length) {
  int32_t n = 0;
  while (n < length && text[n] != '\n') {
    const int32_t step = IsDoubleByteAt(text, static_cast<size_t>(n), static_cast<size_t>(length)) ? 2 : 1;
    // A double-byte character that would cross the limit moves to the next line whole: after 51
    // single bytes, 51 + 2 exceeds 52 and the line ends at 51.
    if (n + step > kGlossaryLineBytes) break;
    n += step;
  }
  return n;
}

void DrawPageTexts() {
  GlossaryPageState& p = gGlossaryPage;
  ClearText(GlossaryPageTextSlot, p.coverage);
  uint8_t* coverage = TextCoverage(p.coverage);
  if (const char* source = GetKeywordTitle(p.keyword)) {
    char title[kTitleBytes];
    // Works on a copy because NarrowGlossaryText rewrites its buffer in place; a title longer than
    // 255 bytes is cut.
    std::snprintf(title, sizeof title, "%s", source);
    NarrowGlossaryText(title, sizeof title);
    DrawTitle(kGlossaryPageTitleX, kGlossaryPageTitleY, title, p.coverage, GlossaryPageTextSlot);
  }
  char counter[32];
  FormatGlossaryPageCounter(counter, sizeof counter);
  // Right-aligned at 12 pixels per character: a counter of five characters starts at 700 - 60 =
  // 640.
  const int32_t counterX = kGlossaryCounterRight - kGlyphWidth * static_cast<int32_t>(std::strlen(counter));
  DrawTitle(counterX, kGlossaryPageTitleY, counter, p.coverage, GlossaryPageTextSlot);

  // Regions of the previous page would otherwise still be found by FindHitRegion when the page is
  // clicked.
  ClearHitRegions();
  const GlossaryPageText& t = p.text;
  const int32_t length = static_cast<int32_t>(strnlen(t.text, kGlossaryPageTextBytes - 1));
  int32_t at = 0;
  // Draws at most 11 lines, at y 138 to 438, since the next would start at 468, past the limit of
  // 467. Text left over after that is not drawn.
  for (int32_t y = kGlossaryLineTop; y <= kGlossaryLineLastTop && at < length; y += kGlossaryLinePitch) {
    const int32_t bytes = PageLineBytes(t.text + at, length - at);
    char line[kGlossaryLineBytes + 1] = {};
    std::memcpy(line, t.text + at, static_cast<size_t>(bytes));
    // Colours and keyword ids run parallel to the text, one entry per byte, so all three advance
    // by the same offset.
    DrawAttributedText(GlossaryPageTextSlot, kTitleColour, kGlossaryLineX, y, kGlyphWidth, kGlyphHeight, 0, line,
                       coverage, t.colours + at, t.keywordIds + at, 0);
    at += bytes;
    // Takes the newline that ended the line. A full 52-byte line followed by one gives no extra
    // blank line, while a second newline in a row gives an empty line of zero bytes.
    if (at < length && t.text[at] == '\n') ++at;
  }
}

// Frees the other glossary screen before one opens: they are alternatives.
void FreeOpenGlossaryScreens() {
  if (gScreenModeFlags.GlossaryPageOpen) FreeGlossaryPage();
  if (gScreenModeFlags.GlossaryListOpen) FreeGlossaryList();
}

// Only the screen that gSystemScreen currently shows is closed through the screen pattern. For
// another one just its open flag is cleared, so the current screen is not torn down by mistake.
void FreeScreen(const ScreenDescriptor& d) {
  if (Open(d)) {
    CloseSystemScreen(1);
  } else {
    gScreenModeFlags.*d.openFlag = 0;
  }
}

// Drops the result, because the entry in the screens' table returns nothing.
void OpenGlossaryPageEntry(int32_t keyword, int32_t fromList) { OpenGlossaryPage(keyword, fromList); }

}  // namespace

int32_t OpenGlossaryList(int32_t tab, int32_t scroll) {
  FreeOpenGlossaryScreens();
  GlossaryListState& l = gGlossaryList;
  l.tab = std::clamp(tab, 0, kGlossaryTabCount - 1);
  // The tab is clamped first, as its count sets the scroll limit. With 20 keywords the scroll may
  // be 0 to 19, so the last one can stand alone in the top row; an empty tab gives 0.
  l.scroll = std::clamp(scroll, 0, std::max(GlossaryTabCount(l.tab) - 1, 0));
  return OpenSystemScreen(kGlossaryListDescriptor);
}

void FreeGlossaryList() { FreeScreen(kGlossaryListDescriptor); }

void DrawGlossaryList(int32_t slot) {
  GlossaryListState& l = gGlossaryList;
  const int32_t focus = FocusId();
  DrawScreenBase(slot);
  // Ids map to picture indexes by fixed offsets: button 2 draws index 2, or 5 when focused. Scroll
  // button 4 draws 7 or 9, focused tab id 8 draws 24, and focused row id 16 draws 11.
  for (int32_t id = kGlossaryListBack; id <= kGlossaryListQuit; ++id)
    DrawIndex(slot, id == focus ? id + kListFocusedButtonIndex : id);
  for (int32_t id = kGlossaryListScrollUp; id <= kGlossaryListScrollDown; ++id)
    DrawIndex(slot, id + kListScrollIndex + (id == focus ? 2 : 0));
  if (focus >= kGlossaryListFirstTab && focus < kGlossaryListFirstTab + kGlossaryTabCount)
    DrawIndex(slot, focus + kListFocusedTabIndex);
  if (focus >= kGlossaryListFirstRow && focus < kGlossaryListFirstRow + kGlossaryListRows)
    DrawIndex(slot, focus + kListFocusedRowIndex);
  DrawIndex(slot, l.tab + kListCurrentTabIndex);

  for (int32_t row = 0; row < kGlossaryListRows; ++row) {
    const int32_t keyword = GlossaryListRowKeyword(row);
    if (keyword < 0) break;
    if (KeywordStates[keyword] == 1) DrawBadge(slot, row);
  }
  // Clearing the flag here lets later redraws reuse the text slot until something asks for new
  // text.
  if (SystemScreenFullRedraw) {
    DrawListTexts();
    SystemScreenFullRedraw = 0;
  }
  PutText(slot, GlossaryListTextSlot, l.coverage);
}

int32_t HitTestGlossaryList(int32_t x, int32_t y) {
  return Open(kGlossaryListDescriptor) ? HitTestSystemScreen(x, y) : 0;
}

// Reads the shared focus, which the keys move as well, so the id need not be under the pointer.
int32_t GlossaryListHoveredId() { return Open(kGlossaryListDescriptor) ? FocusId() : 0; }

int32_t OpenGlossaryPage(int32_t keyword, int32_t fromList) {
  // Checked before anything is freed, so a bad keyword leaves the open screen as it was.
  if (keyword < 0 || keyword >= kKeywordCount) return 0;
  FreeOpenGlossaryScreens();
  SetGlossaryPage(keyword, 0);
  gGlossaryPage.fromList = fromList;
  return OpenSystemScreen(kGlossaryPageDescriptor);
}

void TurnGlossaryPage(int32_t keyword, int32_t page) {
  if (!SetGlossaryPage(keyword, page)) return;
  // The focused button may be disabled on the new page, as the next button is on the last one, so
  // the focus is dropped.
  gSystemScreen.focus = ScreenFocus{};
  SystemScreenRedraw = 1;
  SystemScreenFullRedraw = 1;
}

void FreeGlossaryPage() {
  // The page's hot spots must not outlive it, or they could still be found once the page is gone.
  ClearHitRegions();
  FreeScreen(kGlossaryPageDescriptor);
}

void DrawGlossaryPage(int32_t slot) {
  const int32_t focus = FocusId();
  DrawScreenBase(slot);
  // The first four buttons have their focused frames 4 further on. The previous and next buttons
  // come after those eight, so id 5 draws index 9, or 11 when focused.
  for (int32_t id = kGlossaryPageBack; id <= kGlossaryPageList; ++id) DrawIndex(slot, id == focus ? id + 4 : id);
  for (int32_t id = kGlossaryPagePrevious; id <= kGlossaryPageNext; ++id)
    DrawIndex(slot, id == focus ? id + 6 : id + 4);
  if (SystemScreenFullRedraw) {
    DrawPageTexts();
    SystemScreenFullRedraw = 0;
  }
  PutText(slot, GlossaryPageTextSlot, gGlossaryPage.coverage);
}

int32_t HitTestGlossaryPage(int32_t x, int32_t y) {
  return Open(kGlossaryPageDescriptor) ? HitTestSystemScreen(x, y) : 0;
}

int32_t IsGlossaryPageItemEnabled(int32_t id) { return FilterGlossaryPageHit(id) != 0 ? 1 : 0; }

int32_t LoadGlossaryListText() { return LoadText(GlossaryListTextSlot, &gGlossaryList.coverage); }
void FreeGlossaryListText() { FreeText(GlossaryListTextSlot, &gGlossaryList.coverage); }
int32_t LoadGlossaryPageText() { return LoadText(GlossaryPageTextSlot, &gGlossaryPage.coverage); }
void FreeGlossaryPageText() { FreeText(GlossaryPageTextSlot, &gGlossaryPage.coverage); }

// Until this has run, calls through these four entries of the table do not reach the glossary.
void InstallGlossaryScreenEntryPoints() {
  ScreensEntryPoints& e = gScreensEntryPoints;
  e.openGlossaryPage = OpenGlossaryPageEntry;
  e.glossaryListHoveredId = GlossaryListHoveredId;
  e.freeGlossaryList = FreeGlossaryList;
  e.freeGlossaryPage = FreeGlossaryPage;
}
