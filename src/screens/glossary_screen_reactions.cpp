/*
 * Turns keys, pointer moves and clicks into actions on the glossary list and page. Keys and
 * pointer set the same focus in gSystemScreen, and a decision on the focused id goes through
 * DecideList or DecidePage. Moving between list and page frees one screen and opens the other; if
 * that fails, or the player leaves, the message text is redrawn and the scene returns.
 */
#include "screens/glossary_screen_reactions.h"

#include "input/hit_regions.h"
#include "input/key_bits.h"
#include "input/key_pass.h"
#include "input/system_screen_reactions.h"
#include "input/system_sound.h"
#include "scene/scene_redraw.h"
#include "screens/confirm_dialog.h"
#include "screens/glossary_screen.h"
#include "screens/glossary_state.h"
#include "screens/screen_pattern.h"
#include "screens/system_requests.h"
#include "screens/system_screen_redraw.h"
#include "screens/tips_table.h"
#include "script/script_links.h"
#include "text/keyword_states.h"
#include "text/message_typing.h"

namespace {

// The glossary screens also cancel with controller button 7.
bool Cancel(const KeyPass& keys) { return keys.Cancel() || keys.PadPressed(kPad7); }

// The four moves of the keys; Page Up and Page Down move left and right.
void MoveFocus(const KeyPass& keys) {
  struct Move {
    bool wanted;
    FocusMove move;
  } moves[] = {{keys.UpHeld(), FocusMove::kUp},
               {keys.DownHeld(), FocusMove::kDown},
               {keys.LeftHeld() || keys.KeyPressed(kKeyPageUp), FocusMove::kLeft},
               {keys.RightHeld() || keys.KeyPressed(kKeyPageDown), FocusMove::kRight}};
  // Directions are handled in this order within one pass, each starting from the focus the last
  // one left. A move that ends on the same control makes no sound and no redraw.
  for (const Move& m : moves) {
    if (!m.wanted) continue;
    ScreenFocus& f = gSystemScreen.focus;
    const int32_t id = MoveSystemScreenFocus(m.move);
    if (id == f.id) continue;
    f.id = id;
    PlaySystemSound(kSoundMove);
    SystemScreenRedraw = 1;
  }
}

// Leaving a control redraws silently; just entering one plays the sound. A pointer report off the
// controls also clears a focus set with the keys.
void Hover(int32_t id) {
  ScreenFocus& f = gSystemScreen.focus;
  if (id == f.id) return;
  SystemScreenRedraw = 1;
  if (id != 0) PlaySystemSound(kSoundMove);
  f.id = id;
}

// The glossary asks for the return to the title or the quit without an
// answer and with the pointer's glide, from the keys too.
void AskToReturnToTitle() {
  gSystemRequestFlags.returnToTitleRequest = 1;
  AskForRequest(kConfirmReturnToTitle, true);
}
void AskToQuit() {
  // AnswerConfirmDialog looks at this flag too: a yes while it is set closes the dialog without a
  // fade.
  gInputLink.quitRequest = 1;
  AskForRequest(kConfirmQuit, true);
}

void RedrawWholeScreen() {
  SystemScreenRedraw = 1;
  SystemScreenFullRedraw = 1;
}

void LeaveList() {
  FreeGlossaryList();
  RedrawMessageText(0);
  TransitionBackToScene();
}

void LeavePage() {
  FreeGlossaryPage();
  RedrawMessageText(0);
  TransitionBackToScene();
}

// Back to the list on the keyword's tab: where the list stood when the page
// was opened from it, else scrolled to the keyword. Should the list not
// open, the scene comes back rather than no screen at all.
void PageBackToList() {
  const GlossaryPageState& p = gGlossaryPage;
  // Tab and scroll are copied before the page is freed, since p refers to the shared page state. A
  // keyword without a tab or row, marked by a negative value, falls back to 0.
  const int32_t tab = p.tab >= 0 ? p.tab : 0;
  const int32_t scroll = p.fromList ? gGlossaryList.scroll : (p.row >= 0 ? p.row : 0);
  FreeGlossaryPage();
  if (!OpenGlossaryList(tab, scroll)) {
    RedrawMessageText(0);
    TransitionBackToScene();
  }
}

void ScrollList(int32_t by) {
  GlossaryListState& l = gGlossaryList;
  const int32_t scroll = l.scroll + by;
  // A tab of 5 keywords scrolls from 0 to 4, and steps to -1 or 5 are ignored. In an empty tab the
  // limit is -1, so nothing scrolls.
  if (scroll < 0 || scroll > GlossaryTabCount(l.tab) - 1) return;
  l.scroll = scroll;
  RedrawWholeScreen();
}

void DecideList(int32_t id) {
  if (id == 0) return;
  PlaySystemSound(kSoundDecide);
  if (id == kGlossaryListBack) {
    LeaveList();
  } else if (id == kGlossaryListTitle) {
    AskToReturnToTitle();
  } else if (id == kGlossaryListQuit) {
    AskToQuit();
  } else if (id == kGlossaryListScrollUp) {
    ScrollList(-1);
  } else if (id == kGlossaryListScrollDown) {
    ScrollList(1);
  } else if (id >= kGlossaryListFirstTab && id < kGlossaryListFirstTab + kGlossaryTabCount) {
    gGlossaryList.tab = id - kGlossaryListFirstTab;
    // The old scroll could lie past the end of the new tab.
    gGlossaryList.scroll = 0;
    RedrawWholeScreen();
  } else if (id >= kGlossaryListFirstRow && id < kGlossaryListFirstRow + kGlossaryListRows) {
    const int32_t keyword = GlossaryListRowKeyword(id - kGlossaryListFirstRow);
    // Rows past the end and keywords not met yet do not open; the decide sound has already played
    // by then.
    if (keyword < 0 || KeywordStates[keyword] == 0) return;
    // gGlossaryList keeps its scroll after this, which PageBackToList uses because the page is
    // opened with fromList set to 1.
    FreeGlossaryList();
    if (!OpenGlossaryPage(keyword, 1)) {
      RedrawMessageText(0);
      TransitionBackToScene();
    }
  }
}

void DecidePage(int32_t id) {
  if (id == 0) return;
  const GlossaryPageState& p = gGlossaryPage;
  PlaySystemSound(kSoundDecide);
  if (id == kGlossaryPageBack) {
    LeavePage();
  } else if (id == kGlossaryPageTitle) {
    AskToReturnToTitle();
  } else if (id == kGlossaryPageQuit) {
    AskToQuit();
  } else if (id == kGlossaryPageList) {
    PageBackToList();
  } else if (id == kGlossaryPagePrevious) {
    // The page bounds are tested here as well, so a turn past the first or last page does nothing.
    if (p.page > 0) TurnGlossaryPage(p.keyword, p.page - 1);
  } else if (id == kGlossaryPageNext) {
    if (p.page < p.pageCount - 1) TurnGlossaryPage(p.keyword, p.page + 1);
  }
}

}  // namespace

void GlossaryListKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard,
                      const JoystickStateRecord* joystick) {
  if (!keyboard || !joystick) return;
  const KeyPass keys{*keyboard, *joystick};
  // The focus moves first, so a decide in the same pass acts on the new control.
  MoveFocus(keys);
  // Without a focus the decide key is passed over and cancel is still tested. The page's handler
  // differs: there a decide without a focus does nothing and cancel waits for another pass.
  if (keys.Decide() && gSystemScreen.focus.id != 0) {
    DecideList(gSystemScreen.focus.id);
  } else if (Cancel(keys)) {
    PlaySystemSound(kSoundCancel);
    LeaveList();
  }
}

void GlossaryListHover(int32_t x, int32_t y, int32_t wheel) {
  Hover(HitTestGlossaryList(x, y));
  // Scrolling goes one row per report, however large the wheel value is.
  if (wheel > 0) ScrollList(-1);
  if (wheel < 0) ScrollList(1);
}

void GlossaryListClick(platform::Window*, int32_t, int32_t) { DecideList(GlossaryListHoveredId()); }

void GlossaryListRightClick() { LeaveList(); }

void GlossaryPageKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard,
                      const JoystickStateRecord* joystick) {
  if (!keyboard || !joystick) return;
  const KeyPass keys{*keyboard, *joystick};
  MoveFocus(keys);
  if (keys.Decide()) {
    DecidePage(gSystemScreen.focus.id);
  } else if (Cancel(keys)) {
    PlaySystemSound(kSoundCancel);
    PageBackToList();
  }
}

void GlossaryPageHover(int32_t x, int32_t y, int32_t) { Hover(HitTestGlossaryPage(x, y)); }

void GlossaryPageClick(platform::Window*, int32_t x, int32_t y) {
  // Keyword hot spots in the text go before the buttons; a negative result means none was hit.
  const int32_t keyword = FindHitRegion(x, y);
  if (keyword >= 0) {
    // The page no longer shows the keyword chosen in the list, so going back scrolls to the new
    // keyword instead of the old list position.
    gGlossaryPage.fromList = 0;
    TurnGlossaryPage(keyword, 0);
    return;
  }
  DecidePage(gSystemScreen.focus.id);
}

void GlossaryPageRightClick() { PageBackToList(); }
