/*
 * Builds the constant descriptions by which the system screens are opened, drawn and given input,
 * and picks the screen that gets an input reaction. A builder function per screen fills a zeroed
 * ScreenDescriptor, so a member left out means null, 0 or kGateActs. ScreenTakingReaction walks an
 * order table, tests whether a screen is open, and weighs its gate against the global transition
 * flag and the screen's own busy test. The reaction is then passed on, held without effect, or
 * acted on. The pointers it returns lead to static objects, so a caller may keep them.
 */
#include "screens/screen_descriptors.h"

#include <algorithm>
#include <iterator>

#include "core/call_entry.h"
#include "input/confirm_dialog_reactions.h"
#include "input/input_entry_points.h"
#include "input/shortcut_menu_reactions.h"
#include "input/system_menu_reactions.h"
#include "input/system_screen_reactions.h"
#include "save/save_entry_points.h"
#include "save/save_load_screen.h"
#include "screens/backlog_screen.h"
#include "screens/glossary_screen.h"
#include "screens/glossary_screen_reactions.h"
#include "screens/glossary_state.h"
#include "screens/screens_entry_points.h"
#include "screens/settings_screen.h"
#include "screens/shortcut_menu.h"
#include "screens/system_menu.h"

namespace {

// These index ScreenDescriptor::gates, so the array's layout follows the order of the Reaction
// enum: keys 0, hover 1, click 2, right click 3.
constexpr int kKeys = static_cast<int>(Reaction::kKeys);
constexpr int kHover = static_cast<int>(Reaction::kHover);
constexpr int kClick = static_cast<int>(Reaction::kClick);
constexpr int kRight = static_cast<int>(Reaction::kRightClick);

// The reactions of the screens that are not built yet go to their entry
// points, which the screens' own changes fill.
template <ReactionScreen S>
void ForwardKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                 const JoystickStateRecord* joystick) {
  CallEntry(gInputEntryPoints.screenKeys, S, window, now, keyboard, joystick);
}
template <ReactionScreen S>
void ForwardHover(int32_t x, int32_t y, int32_t wheel) {
  CallEntry(gInputEntryPoints.screenHover, S, x, y, wheel);
}
template <ReactionScreen S>
void ForwardClick(platform::Window* window, int32_t x, int32_t y) {
  CallEntry(gInputEntryPoints.screenClick, S, window, x, y);
}
template <ReactionScreen S>
void ForwardRightClick() {
  CallEntry(gInputEntryPoints.screenRightClick, S);
}
template <ReactionScreen S>
constexpr ScreenReactions Forwarded() {
  return ScreenReactions{ForwardKeys<S>, ForwardHover<S>, ForwardClick<S>, ForwardRightClick<S>};
}

// The save/load screen takes clicks while one of its forms is shown.
int32_t SaveLoadFormShown() {
  return CallEntry(gSaveEntryPoints.isSaveScreenShown) || CallEntry(gSaveEntryPoints.isLoadScreenShown);
}

const NavigationGrid* ShortcutGrid() { return &kShortcutMenuGrid; }
const NavigationGrid* GlossaryPageGrid() { return &kGlossaryPageGrid; }
const NavigationGrid* GlossaryListGrid() { return &kGlossaryListGrid; }
const NavigationGrid* SettingsGrid() {
  // The clamp keeps the index at 0 or 1 whatever page is answered: 3 gives grid 1, -2 gives grid
  // 0. While the entry is empty it answers 0, so the first page's grid is used.
  return &kSettingsGrids[std::clamp(CallEntry(gScreensEntryPoints.settingsScreenPage), 0, 1)];
}

// A null enabled test counts every control as enabled. Glossary copies these rules and then sets
// its own test.
constexpr GridRules kColumnFirstRules{GridVariant::kColumnFirst, false, false, nullptr, nullptr};

// Clicks keep gate 0, so they act even while a transition runs; in that time keys and right clicks
// are taken without effect and hovers go on to the next screen.
ScreenDescriptor Settings() {
  ScreenDescriptor d{};
  d.name = "settings";
  d.openFlag = &ScreenModeFlags::SettingsScreenOpen;
  d.picture = "cfgbg.vip";
  d.mask = "cfgbg.msk";
  d.hitMapKind = HitMapKind::kFullScreen;  // loaded by page
  d.grid = SettingsGrid;
  d.rules = GridRules{GridVariant::kRowByRow, true, true, IsSettingsControlEnabled, SettingsCloseRefused};
  d.outsideValue = -1;
  // One mask is enough, however many frames the picture has. With 0 here BuildSystemScreen would
  // demand a mask for each frame and fail on a shorter mask file.
  d.firstMaskOnly = 1;
  d.loadExtras = LoadSettingsScreenExtras;
  d.freeExtras = FreeSettingsScreenExtras;
  d.draw = DrawSettingsScreenInto;
  d.reactions = ScreenReactions{SettingsScreenKeys, SettingsScreenHover, SettingsScreenClick, SettingsScreenRightClick};
  d.gates[kKeys] = kGateIdleInTransition;
  d.gates[kHover] = kGatePassedInTransition;
  d.gates[kRight] = kGateIdleInTransition;
  d.close = CloseSettingsScreen;
  return d;
}

// Hover has no gate here and acts during a transition, while a click in that time goes on to the
// screens that follow in kKeyOrder.
ScreenDescriptor Shortcut() {
  ScreenDescriptor d{};
  d.name = "shortcut menu";
  d.openFlag = &ScreenModeFlags::ShortcutMenuOpen;
  d.picture = "shortcut.vip";
  d.mask = "shortcut.msk";
  d.hitMap = "shortip.msk";
  d.hitMapKind = HitMapKind::kFullScreen;
  d.grid = ShortcutGrid;
  d.rules = GridRules{GridVariant::kColumnFirst, false, false, IsShortcutItemEnabled, nullptr};
  // With -1 a caller can tell a point off the map from one on a disabled control, for which the
  // hit test answers 0.
  d.outsideValue = -1;
  d.redrawOnOpen = 1;
  d.draw = DrawShortcutMenu;
  d.reactions = ScreenReactions{ShortcutMenuKeys, ShortcutMenuHover, ShortcutMenuClick, ShortcutMenuRightClick};
  d.gates[kKeys] = kGateIdleInTransition;
  d.gates[kClick] = kGatePassedInTransition;
  d.gates[kRight] = kGateIdleInTransition;
  return d;
}

const NavigationGrid* SaveGrid() { return &kSaveLoadGrids[0]; }
const NavigationGrid* LoadGrid() { return &kSaveLoadGrids[1]; }

// Both forms share the open flag, the reactions and the gates; they differ in name, files and
// grid. That lets the order tables list the save form alone and still find the screen when the
// load form is open.
ScreenDescriptor SaveLoad(bool load) {
  ScreenDescriptor d{};
  d.name = load ? "load" : "save";
  d.openFlag = &ScreenModeFlags::SaveLoadScreenOpen;
  d.picture = load ? "load.vip" : "save.vip";
  d.mask = load ? "load.msk" : "save.msk";
  d.hitMap = load ? "loadip.msk" : "saveip.msk";
  d.hitMapKind = HitMapKind::kFrameSized;
  d.grid = load ? LoadGrid : SaveGrid;
  // The focus moves skip the focused control; the switch to the save form
  // takes no focus while the screen is restricted.
  d.rules = GridRules{GridVariant::kColumnFirst, true, true, SaveLoadIdEnabled, SaveLoadIdRefused};
  d.loadExtras = LoadSaveLoadScreenExtras;
  d.freeExtras = FreeSaveLoadScreenExtras;
  d.draw = DrawSaveLoadScreenInto;
  d.restoreExtras = RestoreSaveLoadScreenExtras;
  d.reactions = ScreenReactions{SaveLoadScreenKeys, SaveLoadScreenHover, SaveLoadScreenClick, SaveLoadScreenRightClick};
  d.gates[kKeys] = kGateIdleInTransition;
  d.gates[kHover] = kGatePassedInTransition;
  d.gates[kClick] = kGatePassedInTransition;
  d.gates[kRight] = kGateIdleInTransition;
  // Replaces the open flag for clicks alone; keys, hover and right clicks still go by
  // SaveLoadScreenOpen.
  d.openForClicks = SaveLoadFormShown;
  return d;
}

// The page and the list have an open flag each, so both stand in the order tables, the page first:
// if both are open, the page is asked before the list. outsideValue stays 0, so a point off the
// map reads the same as a disabled control.
ScreenDescriptor Glossary(bool page) {
  ScreenDescriptor d{};
  d.name = page ? "glossary page" : "glossary list";
  d.openFlag = page ? &ScreenModeFlags::GlossaryPageOpen : &ScreenModeFlags::GlossaryListOpen;
  d.picture = page ? "key_d.vip" : "key_w.vip";
  d.mask = page ? "key_d.msk" : "key_w.msk";
  d.hitMap = page ? "key_di.msk" : "key_wi.msk";
  d.hitMapKind = HitMapKind::kFrameSized;
  d.grid = page ? GlossaryPageGrid : GlossaryListGrid;
  d.rules = kColumnFirstRules;
  // Has to follow the copy of the shared rules, which would set the test back to null.
  d.rules.enabled = page ? IsGlossaryPageItemEnabled : IsGlossaryListItemEnabled;
  d.loadExtras = page ? LoadGlossaryPageText : LoadGlossaryListText;
  d.freeExtras = page ? FreeGlossaryPageText : FreeGlossaryListText;
  d.draw = page ? DrawGlossaryPage : DrawGlossaryList;
  d.reactions = page ? ScreenReactions{GlossaryPageKeys, GlossaryPageHover, GlossaryPageClick, GlossaryPageRightClick}
                     : ScreenReactions{GlossaryListKeys, GlossaryListHover, GlossaryListClick, GlossaryListRightClick};
  d.gates[kKeys] = kGateIdleInTransition;
  d.gates[kClick] = kGateIdleInTransition;
  return d;
}

// There is no grid, so MoveSystemScreenFocus answers 0 for this screen and moves nothing.
ScreenDescriptor Backlog() {
  ScreenDescriptor d{};
  d.name = "backlog";
  d.openFlag = &ScreenModeFlags::BacklogOpen;
  d.picture = "blog.vip";
  d.mask = "blog.msk";
  d.hitMap = "blogip.msk";
  d.hitMapKind = HitMapKind::kFrameSized;
  // Takes effect only from 1 up to below the number of masks in use; BuildSystemScreen skips a
  // value outside that range without failing.
  d.highlight = kBacklogHighlightPart;
  // A function and not a number, because the alpha is asked for again at each build, both at the
  // opening and in RedrawOpenSystemScreen.
  d.baseAlpha = BacklogBaseAlpha;
  d.redrawOnOpen = 1;
  d.loadExtras = LoadBacklogScreenExtras;
  d.freeExtras = FreeBacklogScreen;
  d.draw = DrawBacklogScreen;
  d.reactions = ScreenReactions{BacklogScreenKeys, BacklogScreenHover, BacklogScreenClick, BacklogScreenRightClick};
  d.gates[kKeys] = kGateIdleInTransition;
  d.gates[kHover] = kGatePassedInTransition;
  d.gates[kClick] = kGateIdleInTransition;
  d.gates[kRight] = kGateIdleInTransition;
  return d;
}

// With no picture, mask or draw function, this descriptor serves the input side: the open flag,
// the reactions and their gates.
ScreenDescriptor SystemMenu() {
  ScreenDescriptor d{};
  d.name = "system menu";
  d.openFlag = &ScreenModeFlags::SystemMenuOpen;
  d.hitMapKind = HitMapKind::kFullScreen;
  d.outsideValue = -1;
  d.reactions = ScreenReactions{SystemMenuKeys, SystemMenuHover, SystemMenuClick, SystemMenuRightClick};
  d.gates[kKeys] = kGateIdleWhileBusy;
  // Either condition alone passes the pointer's movement on. This is the last screen in
  // kHoverOrder, so ScreenTakingReaction then returns null.
  d.gates[kHover] = kGatePassedInTransition | kGatePassedWhileBusy;
  d.gates[kClick] = kGateIdleWhileBusy;
  d.gates[kRight] = kGatePassedInTransition;
  // The while-busy gates above rest on this test: with a null one Busy answers false and they
  // would never apply.
  d.busy = IsSystemMenuSliding;
  return d;
}

// The three adapters drop the arguments the dialog's handlers do not take, so that they fit the
// signatures in ScreenReactions.
void DialogKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick) {
  HandleConfirmDialogKey(keyboard, joystick);
}
void DialogHover(int32_t x, int32_t y, int32_t) { HandleConfirmDialogHover(x, y); }
void DialogClick(platform::Window*, int32_t, int32_t) { HandleConfirmDialogClick(); }

// ScreenActsOn reads these gates without testing the open flag, so it also serves a screen that is
// in no order table. Hover and clicks have no gate and act during a transition.
ScreenDescriptor Dialog() {
  ScreenDescriptor d{};
  d.name = "confirmation dialog";
  d.openFlag = &ScreenModeFlags::ConfirmDialogOpen;
  d.hitMap = "yesnoip.msk";
  d.hitMapKind = HitMapKind::kOwnSize;
  d.reactions = ScreenReactions{DialogKeys, DialogHover, DialogClick, HandleConfirmDialogRightClick};
  d.gates[kKeys] = kGateIdleInTransition;
  d.gates[kRight] = kGateIdleInTransition;
  return d;
}

}  // namespace

const ScreenDescriptor kSettingsScreenDescriptor = Settings();
const ScreenDescriptor kShortcutMenuDescriptor = Shortcut();
// Index 0 is the save form and 1 the load form; SaveLoadScreenDescriptor and the reference below
// both rely on this order.
const ScreenDescriptor kSaveLoadScreenForms[2] = {SaveLoad(false), SaveLoad(true)};
const ScreenDescriptor& kSaveLoadScreenDescriptor = kSaveLoadScreenForms[0];
const ScreenDescriptor kGlossaryPageDescriptor = Glossary(true);
const ScreenDescriptor kGlossaryListDescriptor = Glossary(false);
const ScreenDescriptor kBacklogScreenDescriptor = Backlog();
const ScreenDescriptor kSystemMenuDescriptor = SystemMenu();
const ScreenDescriptor kConfirmDialogDescriptor = Dialog();

namespace {

// The orders of tests: the keys and both clicks ask the shortcut menu
// first, the pointer's movement the save/load and settings screens.
const ScreenDescriptor* const kKeyOrder[] = {&kShortcutMenuDescriptor,  &kSaveLoadScreenDescriptor,
                                             &kSettingsScreenDescriptor, &kGlossaryPageDescriptor,
                                             &kGlossaryListDescriptor,   &kBacklogScreenDescriptor,
                                             &kSystemMenuDescriptor};
// The order decides only between screens that are open at once. With settings and the shortcut
// menu both open and no transition running, settings gets the hover and the shortcut menu the
// keys.
const ScreenDescriptor* const kHoverOrder[] = {&kSaveLoadScreenDescriptor, &kSettingsScreenDescriptor,
                                               &kShortcutMenuDescriptor,   &kGlossaryPageDescriptor,
                                               &kGlossaryListDescriptor,   &kBacklogScreenDescriptor,
                                               &kSystemMenuDescriptor};

bool Busy(const ScreenDescriptor& s) { return s.busy && s.busy() != 0; }

bool Open(const ScreenDescriptor& s, Reaction reaction) {
  if (reaction == Reaction::kClick && s.openForClicks) return s.openForClicks() != 0;
  return gScreenModeFlags.*s.openFlag != 0;
}

}  // namespace

// A mode other than kSaveLoadLoad gives the save form, so an unknown value cannot index past the
// array.
const ScreenDescriptor& SaveLoadScreenDescriptor(int32_t mode) {
  return kSaveLoadScreenForms[mode == kSaveLoadLoad ? 1 : 0];
}

// Reads just the two idle bits; the passed bits are handled in ScreenTakingReaction. For the
// system menu's keys, gated by kGateIdleWhileBusy, a transition alone still gives true, a sliding
// menu false.
bool ScreenActsOn(const ScreenDescriptor& s, Reaction reaction) {
  const uint8_t gate = s.gates[static_cast<int>(reaction)];
  const bool transition = gScreenModeFlags.TransitionActive != 0;
  return !((gate & kGateIdleInTransition) && transition) && !((gate & kGateIdleWhileBusy) && Busy(s));
}

// Example, with only the backlog open during a transition: a hover is passed on, no later screen
// is open, and the result is null. A click is gated idle, so the backlog is returned with *acts
// false and the click reaches no other screen. *acts is not written when the result is null, so a
// caller has to test the pointer first.
const ScreenDescriptor* ScreenTakingReaction(Reaction reaction, bool* acts) {
  const bool transition = gScreenModeFlags.TransitionActive != 0;
  const auto& order = reaction == Reaction::kHover ? kHoverOrder : kKeyOrder;
  for (const ScreenDescriptor* s : order) {
    if (!Open(*s, reaction)) continue;
    const uint8_t gate = s->gates[static_cast<int>(reaction)];
    if ((gate & kGatePassedInTransition) && transition) continue;
    if ((gate & kGatePassedWhileBusy) && Busy(*s)) continue;
    if (acts) *acts = ScreenActsOn(*s, reaction);
    return s;
  }
  return nullptr;
}
