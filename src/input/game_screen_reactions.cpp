/*
 * Turns keys, pointer movement and clicks into game actions. The four Handle functions route each
 * input in a fixed order: the confirmation dialog first, then the input lock, then an open screen
 * that takes this kind of input, and last the game screen itself. The game screen's part mostly
 * sets flags in the shared message, mode, timer and choice state. Hovering records the window
 * button under the pointer and a click acts on that record, so the hover has to be handled before
 * the click.
 */
#include "input/game_screen_reactions.h"

#include <cstdlib>

#include "app/clock_pause.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "input/choice_execution.h"
#include "input/cursor_glide.h"
#include "input/game_screen_links.h"
#include "input/key_pass.h"
#include "input/hit_regions.h"
#include "input/input_dispatcher.h"
#include "input/key_bits.h"
#include "input/key_latches.h"
#include "input/skip_key.h"
#include "input/system_sound.h"
#include "movie/movie_entry_points.h"
#include "movie/movie_player.h"
#include "platform/clock.h"
#include "render/render_entry_points.h"
#include "render/transition_state.h"
#include "render/viewport.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "screens/confirm_dialog.h"
#include "screens/screen_descriptors.h"
#include "screens/screens_entry_points.h"
#include "screens/selection_map.h"
#include "screens/system_requests.h"
#include "script/call_stack.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "sound/sound_entry_points.h"
#include "sound/voices.h"
#include "text/choice_panel.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/text_entry_points.h"
#include "text/text_fade_queue.h"

// The button found by the last hover, 0 for none. GameScreenClick relies on it and does not
// hit-test the window again.
int32_t HoveredWindowButton = 0;
// Non-zero lets the stick and the wheel scroll the background picture.
int32_t FreeScrollEnabled = 0;

namespace {

constexpr int32_t kPictureWidth = 1280;
constexpr int32_t kPictureHeight = 720;
constexpr int32_t kWheelScrollPixels = 8;
constexpr int32_t kStickScrollDivisor = 100;

// Choice rows on the game screen.
// The rows' hit areas are their frames, edges included.
constexpr int32_t kChoiceRight = kChoiceRowLeft + kChoiceRowWidth - 1;
// The last pixel line of a row is top + height - 1, and OfferedRowAt compares with <=.
constexpr int32_t kChoiceRowSpan = kChoiceRowHeight - 1;

constexpr int32_t kConfirmLoadQuickSave = 5;
constexpr int32_t kBackdropTransition = 25;
constexpr int32_t kBackdropTransitionMs = 200;
constexpr uint32_t kGlideMs = 250;
constexpr int32_t kConfirmYesX = 728;
constexpr int32_t kConfirmYesY = 356;
constexpr int32_t kBacklogChoiceEntry = 2;
// While a message of this kind is typing, the decide key and clicks do not finish it; the wheel
// does.
constexpr int32_t kHurryImmuneKind = 2;

ScreenModeFlags& F() { return gScreenModeFlags; }
MessageState& M() { return gMessageState; }


bool SkipRunning() { return M().skipMode || M().readSkipMode; }
bool Restricted() { return CallEntry(gScreensEntryPoints.isSystemMenuRestricted) != 0; }
bool AnySaveExists() { return CallEntry(gSaveEntryPoints.anySaveExists) != 0; }
bool WindowAnimating() { return gMessageWindowAnimation.animating != 0; }
bool ChoicePanelSliding() { return IsChoiceSidePanelSliding() != 0; }
bool SelectMapLoaded() { return IsSelectMapLoaded() != 0; }

void FadeOutVoice() { FadeOutVoiceAndSwitchBank(-1); }
int32_t OpenConfirm(int32_t answer, int32_t type) {
  return CallEntry(gGameScreenLinks.openConfirmDialog, answer, type);
}
bool TextFadeActive() { return IsTextFadeActive() != 0; }
// The next draw of the text fade completes every entry.
void FinishTextFade() { gTextFadeQueue.finish = 1; }

// Clearing the effect also puts the message window back to its home position, and the dirty flag
// gets it drawn there.
void EndScreenEffect() {
  F().ScreenEffectKind = 0;
  gSettingsBlock.msgPos[0] = MsgPosHome[0];
  gSettingsBlock.msgPos[1] = MsgPosHome[1];
  M().windowDirty = 1;
}

// An effect with a negative count cannot be ended by input.
bool ScreenEffectEndable() { return F().ScreenEffectKind != 0 && F().ScreenEffectCount >= 0; }

// This leaves readSkipMode as it is, so SkipRunning can still be true right after the call.
void StopSkipping() {
  M().skipMode = 0;
  M().readSkipSuspended = 1;
}

void ToggleAutoMode(bool withSound, uint32_t now) {
  TickTimerState& t = gTickTimerState;
  t.AutoMode = t.AutoMode ? 0 : 1;
  // While the text is still typing or fading, the mode flips without a sound and without arming
  // the timer.
  if (M().typingDone && !TextFadeActive()) {
    if (withSound) PlaySystemSound(kSoundDecide);
    t.autoStart = now;
    t.autoArmed = 1;
  }
}

enum class AdvanceBy { kDecide, kClick, kWheel };

// The message on screen moves on: its typing finishes, its text fade
// completes, or it is dismissed.
void AdvanceMessage(AdvanceBy by) {
  // One input makes one step: it finishes the typing, or completes the text fade, or dismisses the
  // message. A message caught in the middle of its typing therefore needs at least a second input
  // before it goes away.
  MessageState& m = M();
  if (!m.typingDone) {
    // Voice-synchronised messages and those of kHurryImmuneKind keep their pace against keys and
    // clicks. The wheel passes this test, but GameScreenHover has already turned it away for
    // voice-synchronised messages.
    if (by == AdvanceBy::kWheel || (!m.voiceSync && m.messageKind != kHurryImmuneKind)) m.finishTyping = 1;
    return;
  }
  if (TextFadeActive()) {
    FinishTextFade();
    return;
  }
  if (!m.textFadeOut) {
    NovelPageState& page = gNovelPageState;
    // rowsAdded makes a message count once towards the page. The line index starts at 0, so a
    // lastLineIndex of 2 adds 3 rows.
    if (page.novelMode && !page.rowsAdded) {
      page.pageRows += m.lastLineIndex + 1;
      page.rowsAdded = 1;
    }
    if (by != AdvanceBy::kDecide) m.finishTyping = 0;
    m.messageActive = 0;
    m.clickWait = 0;
  } else if (m.waitForClick) {
    // A message that fades out stays active here; only its wait for a click is released.
    m.clickWait = 0;
  }
  // A non-zero voiceSkip lets the voice play on past the message.
  if (!gSettingsBlock.voiceSkip) FadeOutVoice();
}

void StopWaitedSoundEffectsIfPlaying() {
  if (CallEntry(gSoundEntryPoints.pollSoundEffectChannels)) CallEntry(gSoundEntryPoints.stopWaitedSoundEffects);
}

void ChooseRow(int32_t row, platform::Window* window) {
  CallEntry(gScreensEntryPoints.recordBacklog, kBacklogChoiceEntry, static_cast<const char*>(nullptr), row, 0, 0);
  PlaySystemSound(kSoundDecide);
  // On 0 the program is already closing, and the choice stays active.
  if (ExecuteChoiceAction(row, window)) {
    F().ChoiceActive = 0;
    M().messageActive = 0;
  }
}

// The rows 0..ChoiceRows()-1 of the choice block.
int32_t ChoiceRows() {
  const int32_t count = gChoiceBlock.rowCount;
  // A count of -1 gives 0 and one above kChoiceRowCount gives kChoiceRowCount, so the loops over
  // the rows stay inside the array.
  return count < 0 ? 0 : count > kChoiceRowCount ? kChoiceRowCount : count;
}
bool IsChoiceRow(int32_t row) { return row >= 0 && row < kChoiceRowCount; }
bool RowShown(int32_t row) { return IsChoiceRow(row) && gChoiceBlock.rows[row].shown != 0; }
bool RowHovered(int32_t row) { return IsChoiceRow(row) && gChoiceBlock.rows[row].hovered != 0; }
void SetRowHovered(int32_t row, int32_t hovered) {
  if (IsChoiceRow(row)) gChoiceBlock.rows[row].hovered = hovered;
}
void SetPanelRedraw() { gChoiceBlock.panelRedraw = 1; }

// The offered row under a point, or -1.
int32_t OfferedRowAt(int32_t x, int32_t y) {
  // The rows' places depend on how many are offered, so they are counted first. k is the place
  // among the offered rows: with rows 0 and 2 shown, row 2 is at place 1 of 2. The result is still
  // the row's number in the block.
  const int32_t count = ChoiceRows();
  int32_t offered = 0;
  for (int32_t row = 0; row < count; ++row) offered += RowShown(row) ? 1 : 0;
  int32_t k = 0;
  for (int32_t row = 0; row < count; ++row) {
    if (!RowShown(row)) continue;
    const int32_t top = ChoiceRowTop(k++, offered);
    if (x >= kChoiceRowLeft && x <= kChoiceRight && y >= top && y <= top + kChoiceRowSpan) return row;
  }
  return -1;
}

int32_t FirstHighlightedRow() {
  const int32_t count = ChoiceRows();
  for (int32_t row = 0; row < count; ++row)
    if (RowHovered(row)) return row;
  return -1;
}

// Differs from FirstHighlightedRow only when several rows are highlighted. The up key starts from
// this one; the down key and the decide key use the first.
int32_t LastHighlightedRow() {
  for (int32_t row = ChoiceRows() - 1; row >= 0; --row)
    if (RowHovered(row)) return row;
  return -1;
}

int32_t FirstOfferedRow() {
  const int32_t count = ChoiceRows();
  for (int32_t row = 0; row < count; ++row)
    if (RowShown(row)) return row;
  return -1;
}

void HighlightByKey(int32_t row) {
  // A row of -1, when none is offered, highlights nothing but still asks for a redraw.
  if (row >= 0) SetRowHovered(row, 1);
  SetPanelRedraw();
}

void MoveChoiceHighlightUp() {
  const int32_t h = LastHighlightedRow();
  // With nothing highlighted, up and down both begin at the first offered row.
  if (h < 0) {
    HighlightByKey(FirstOfferedRow());
    PlaySystemSound(kSoundMove);
    return;
  }
  // Cleared before the search, because the target may turn out to be the same row, which
  // HighlightByKey then sets again.
  SetRowHovered(h, 0);
  if (h == 0) {
    HighlightByKey(0);
    return;
  }
  // The highlight does not wrap round. With rows 1 and 2 offered and 1 highlighted, no row above
  // is found and 1 stays highlighted.
  int32_t target = h;
  for (int32_t row = h - 1; row >= 0; --row) {
    if (RowShown(row)) {
      target = row;
      break;
    }
  }
  HighlightByKey(target);
  PlaySystemSound(kSoundMove);
}

void MoveChoiceHighlightDown() {
  const int32_t h = FirstHighlightedRow();
  if (h < 0) {
    HighlightByKey(FirstOfferedRow());
    PlaySystemSound(kSoundMove);
    return;
  }
  // Read before HighlightByKey sets the flag itself. When no offered row follows, the sound plays
  // only if a redraw was already waiting.
  const bool redrawPending = gChoiceBlock.panelRedraw != 0;
  SetRowHovered(h, 0);
  const int32_t count = ChoiceRows();
  for (int32_t row = h + 1; row < count; ++row) {
    if (RowShown(row)) {
      HighlightByKey(row);
      PlaySystemSound(kSoundMove);
      return;
    }
  }
  HighlightByKey(h);
  if (redrawPending) PlaySystemSound(kSoundMove);
}

// Moves the span [*lo, *hi) of `size` pixels by delta, kept over a picture
// `limit` pixels long; a picture shorter than the screen keeps the span at
// its start rather than before the picture.
void MoveSpanOverPicture(int32_t* lo, int32_t* hi, int32_t delta, int32_t limit, int32_t size) {
  *lo += delta;
  *hi += delta;
  // Over a picture 1600 long, a span of 318..1598 moved by 8 would end at 1606 and is put at
  // 320..1600.
  if (*lo < 0) {
    *lo = 0;
    *hi = size;
  } else if (*hi > limit) {
    *hi = limit;
    *lo = limit - size;
  }
  // Over a picture 1000 long, a span of 1280 was just put at -280..1000; this brings it back to
  // 0..1280.
  if (*lo < 0) {
    *lo = 0;
    *hi = size;
  }
}

// Moves the background view by (dx, dy), kept over the background picture,
// and shows the scene composed anew.
void ScrollBackgroundView(int32_t dx, int32_t dy) {
  Rect32 view{};
  int32_t width = 0, height = 0;
  if (!CallEntry(gSceneEntryPoints.getBackgroundView, &view, &width, &height)) return;
  // Only an axis that moves is clamped; the other keeps its span as it was read.
  if (dy) MoveSpanOverPicture(&view.top, &view.bottom, dy, height, kPictureHeight);
  if (dx) MoveSpanOverPicture(&view.left, &view.right, dx, width, kPictureWidth);
  CallEntry(gSceneEntryPoints.setBackgroundView, view);
  CallEntry(gSceneEntryPoints.composeScene, 0);
  ExchangeScreenSlots();
}

void EndMovieByInput() {
  // The final frame has to be drawn while the movie is still open, so this comes before
  // CloseMovie.
  CallEntry(gMovieEntryPoints.renderFinalMovieFrame, static_cast<int32_t>(GetVariable(kVarMovieNoRewind)));
  CloseMovie();
  MovieMode = 0;
}

// The load of the newest quick save, asked through the confirmation dialog
// over the system backdrop.
void AskQuickLoad(int32_t slot, bool byButton) {
  PlaySystemSound(kSoundDecide);
  // The request and its slot are stored before the dialog opens, so they are in place whenever the
  // answer comes.
  gSystemRequestFlags.loadRequest = 1;
  gSystemRequestFlags.loadSlot = slot;
  // From the keys, answer 0 is preset, so Enter works at once. From the button nothing is preset,
  // and the pointer glides to the yes button instead.
  const int32_t opened = OpenConfirm(byButton ? -1 : 0, kConfirmLoadQuickSave);
  // A question that was not shown has no answer to resume the clocks.
  if (!opened) return;
  if (byButton) StartCursorGlide(kConfirmYesX, kConfirmYesY, kGlideMs);
  PauseClocks();
  // The backdrop is the question's own: every answer resumes the clocks.
  gConfirmDialogState.backdropComposed = 1;
  CallEntry(gScreensEntryPoints.markSystemBackdropStale);
  CallEntry(gScreensEntryPoints.drawSystemBackdrop);
  CallEntry(gRenderEntryPoints.startTransition, kBackdropTransition, kBackdropTransitionMs);
}

// The newest quick save's slot when it exists, else -1.
int32_t NewestQuickSave() {
  const int32_t slot = CallEntry(gSaveEntryPoints.findNewestQuickSave);
  if (slot < 0 || !CallEntry(gSaveEntryPoints.saveSlotExists, slot)) return -1;
  return slot;
}

int32_t SettingsPageToOpen() { return CallEntry(gScreensEntryPoints.settingsScreenPage) + 1; }

// The game screen's keys. Returns when the pass ends early.
void GameScreenKeys(platform::Window* window, uint32_t now, const KeyPass& keys) {
  ScreenModeFlags& f = F();
  MessageState& m = M();
  TickTimerState& t = gTickTimerState;
  const bool decide = keys.Decide();

  // Moves and zooms are cut short; the pass goes on.
  if (decide && CallEntry(gSceneEntryPoints.isLayerMotionCuttable, m.messageActive))
    CallEntry(gSceneEntryPoints.cutAllLayerMotion);

  // The press is used up by cutting the transition, so it does not dismiss the message as well.
  // During skipping it passes on and stops the skipping further down.
  if (f.TransitionActive && !SkipRunning() && decide) {
    CallEntry(gRenderEntryPoints.cutTransition);
    return;
  }

  if (FreeScrollEnabled && !f.TransitionActive && (keys.pad.x || keys.pad.y)) {
    // The division drops small deflections and the sign is put back afterwards: a y of -250
    // scrolls by -2 pixels, one of -99 by 0.
    const int32_t dy = std::abs(keys.pad.y) / kStickScrollDivisor;
    const int32_t dx = std::abs(keys.pad.x) / kStickScrollDivisor;
    // A stick barely off its centre moves nothing, and nothing is composed.
    if (dx || dy) ScrollBackgroundView(keys.pad.x < 0 ? -dx : dx, keys.pad.y < 0 ? -dy : dy);
  }

  if (SelectMapLoaded()) {
    if (keys.UpHeld())
      SetSelectMapFocus(MoveSelectMapFocusUp());
    if (keys.LeftHeld())
      SetSelectMapFocus(MoveSelectMapFocusLeft());
    if (keys.DownHeld())
      SetSelectMapFocus(MoveSelectMapFocusDown());
    if (keys.RightHeld())
      SetSelectMapFocus(MoveSelectMapFocusRight());
    // Later tests overwrite earlier ones, so cancel wins over decide and decide over the other
    // buttons. With nothing pressed, 0 is stored and replaces the event of the pass before.
    int32_t event = 0;
    if (keys.PadPressed(kPad8)) event = 2;
    if (keys.PadPressed(kPad9)) event = 3;
    if (keys.PadPressed(kPad12)) event = 4;
    if (keys.PadPressed(kPadSkip)) event = 5;
    if (decide) event = 1;
    if (keys.Cancel()) event = -1;
    SetSelectMapInputEvent(event);
  }

  if (f.ChoiceActive) {
    const bool keysOnRows = !f.returnToSceneTransition && !m.windowHidden && MouseMode == 0;
    if (keysOnRows && !f.TransitionActive) {
      if (keys.UpHeld()) MoveChoiceHighlightUp();
      if (keys.DownHeld()) MoveChoiceHighlightDown();
    }
    if (keysOnRows && CallEntry(gScreensEntryPoints.backlogEntryCount) >= 1 &&
        (keys.KeyPressed(kKeyF7) || keys.PadPressed(kPad15))) {
      PlaySystemSound(kSoundDecide);
      // This only notes the wish to skip; ExecuteChoiceAction turns it into skip mode once a row
      // has been chosen.
      m.skipOverChoice = m.skipOverChoice ? 0 : 1;
    }
    // Letting go of the skip key withdraws the wish.
    if (keys.SkipReleased()) m.skipOverChoice = 0;
  }

  // While the window animates, everything below is ignored, the decide key included.
  if (WindowAnimating()) return;

  const bool restricted = Restricted();
  // These keys work only while the game waits at a click or a choice with its window shown. Those
  // that open a screen return at once, so the same pass does not act on the game underneath.
  if ((m.clickWait || f.ChoiceActive) && !m.windowHidden && !SkipRunning() && !f.TransitionActive &&
      !f.returnToSceneTransition && !t.ClickOrTimeWait) {
    if (keys.KeyPressed(kKeyTab) || keys.PadPressed(kPad15)) {
      PlaySystemSound(kSoundCancel);
      // The window is known to be shown here, so this hides it. The toggle on Space, F4 and the
      // cancel button further down brings it back.
      m.windowHidden = m.windowHidden ? 0 : 1;
      return;
    }
    if ((keys.KeyPressed(kKeyF1) || keys.PadPressed(kPad7)) && !m.voiceSync) {
      PlaySystemSound(kSoundDecide);
      CallEntry(gScreensEntryPoints.openSettingsScreen, SettingsPageToOpen(), 0);
      return;
    }
    if ((keys.KeyPressed(kKeyF2) || keys.PadPressed(kPad8)) && !restricted && !m.voiceSync) {
      PlaySystemSound(kSoundDecide);
      CallEntry(gSaveEntryPoints.openSaveLoadScreen, kSaveLoadSave, kOpenedByKeys);
      return;
    }
    if ((keys.KeyPressed(kKeyF3) || keys.PadPressed(kPad9)) && !restricted && !m.voiceSync && AnySaveExists()) {
      PlaySystemSound(kSoundDecide);
      CallEntry(gSaveEntryPoints.openSaveLoadScreen, kSaveLoadLoad, kOpenedByKeys);
      return;
    }
    if (keys.KeyPressed(kKeyF12) && !m.voiceSync) {
      PlaySystemSound(kSoundDecide);
      CallEntry(gScreensEntryPoints.clearSettingsCloseDisabled);
      CallEntry(gScreensEntryPoints.openShortcutMenu);
      return;
    }
    if ((keys.KeyPressed(kKeyPageUp) || keys.PadPressed(kPad12)) && !m.voiceSync) {
      // The opening is tried even with an empty backlog, but then without the sound. There is no
      // return here; the BacklogOpen tests below keep skipping and the decide key away from the
      // game.
      if (CallEntry(gScreensEntryPoints.backlogEntryCount) > 0) PlaySystemSound(kSoundDecide);
      CallEntry(gScreensEntryPoints.tryOpenBacklog);
    }
    if (keys.KeyPressed(kKeyF6) || keys.PadPressed(kPad6)) ToggleAutoMode(true, now);
    if ((keys.KeyPressed(kKeyF8) || keys.PadPressed(kPad11)) && !restricted && !m.voiceSync && !t.ClickOrTimeWait) {
      QuickSave();
      PlaySystemSound(kSoundQuickSave);
    }
    if ((keys.KeyPressed(kKeyF9) || keys.PadPressed(kPad10)) && !gSettingsBlock.disableQuick && !restricted &&
        !m.voiceSync) {
      const int32_t slot = NewestQuickSave();
      // Without a quick save the key does nothing, and no sound plays.
      if (slot >= 0) AskQuickLoad(slot, false);
    }
  }

  if (!m.windowHidden && !f.BacklogOpen) {
    const bool skipDown = (keys.kb.down & kKeyCtrl) || (keys.pad.down & kPadSkip);
    const bool f7 = keys.KeyPressed(kKeyF7) || keys.PadPressed(kPad15);
    // Covers skipping from earlier passes and a start by the held skip key. The F7 branch leaves
    // it false, so the press that starts skipping does not also stop it below.
    bool skipping = m.skipMode != 0;
    bool startedByF7 = false;
    if (!m.skipMode) {
      // The held key skips unread messages too; F7 needs a message already read or skipType 0.
      if (skipDown && !f.ChoiceActive && m.messageActive) {
        StartSkipping();
        skipping = true;
      } else if ((m.messageWasRead || gSettingsBlock.skipType == 0) && f7 && !f.ChoiceActive && m.messageActive) {
        PlaySystemSound(kSoundDecide);
        StartSkipping();
        startedByF7 = true;
      }
    }
    if (skipping && !startedByF7 && f7) {
      PlaySystemSound(kSoundDecide);
      StopSkipping();
    }
    // A release noticed while the window is inactive does not end the skipping.
    if (WindowActive && keys.SkipReleased()) StopSkipping();
    if (keys.KeyPressed(kKeyCtrl) || keys.PadPressed(kPadSkip)) FadeOutVoice();
  }

  if (!SkipRunning() && (m.messageActive || f.ChoiceActive) && !m.voiceSync &&
      (keys.KeyPressed(kKeySpace | kKeyF4) || keys.PadPressed(kPadCancel))) {
    PlaySystemSound(kSoundCancel);
    // Unlike the Tab branch above, this one is also reached with the window hidden, so it works
    // both ways.
    m.windowHidden = m.windowHidden ? 0 : 1;
  }

  if (MovieMode == 2 && (keys.KeyPressed(kKeyEnter | kKeyCtrl) || keys.PadPressed(kPadDecide | kPadSkip)))
    EndMovieByInput();

  // A backlog opened in this pass owns the input from now on; the decide
  // of the same pass is not carried into the game underneath it.
  if (!decide || f.BacklogOpen) return;
  // The press that stops skipping does not advance the message too.
  if (SkipRunning()) {
    StopSkipping();
  } else if (m.messageActive && !m.windowHidden && !f.ChoiceActive) {
    AdvanceMessage(AdvanceBy::kDecide);
  }
  if (f.ChoiceActive && !m.windowHidden && !ChoicePanelSliding()) {
    const int32_t row = FirstHighlightedRow();
    // With no row highlighted, the decide key chooses nothing.
    if (row >= 0) ChooseRow(row, window);
  }
  StopWaitedSoundEffectsIfPlaying();
  if (t.ScriptPauseActive) {
    // The setting matters for the decide key only; a click that ends the pause fades the voice in
    // either case.
    if (!gSettingsBlock.voiceSkip) FadeOutVoice();
    t.ScriptPauseActive = 0;
  }
}

void GameScreenHover(int32_t x, int32_t y, int32_t wheel) {
  ScreenModeFlags& f = F();
  MessageState& m = M();
  if (SelectMapLoaded())
    SetSelectMapFocus(HitTestSelectMap(x, y));

  if (m.messageActive || f.ChoiceActive) {
    // Without a message or choice the old value stays, but GameScreenClick tests the same
    // condition before it uses the value.
    HoveredWindowButton = CallEntry(gGameScreenLinks.hitTestMessageWindow, x, y);
    if (f.ChoiceActive && !f.TransitionActive && !f.returnToSceneTransition) {
      // Off the rows this is -1, and the loop then clears a highlight that was set by the keys as
      // well.
      const int32_t under = OfferedRowAt(x, y);
      const int32_t count = ChoiceRows();
      for (int32_t row = 0; row < count; ++row) {
        if (!RowShown(row)) continue;
        const bool hovered = RowHovered(row);
        if (row == under) {
          if (hovered) continue;
          SetRowHovered(row, 1);
          // With the window hidden the highlight still moves, but without sound or redraw.
          if (!m.windowHidden) {
            PlaySystemSound(kSoundMove);
            SetPanelRedraw();
          }
        } else if (hovered) {
          SetRowHovered(row, 0);
          SetPanelRedraw();
        }
      }
    }
  }

  if ((m.messageActive || f.ChoiceActive) && wheel && !m.windowHidden && !WindowAnimating() && !f.TransitionActive &&
      !m.voiceSync && !f.returnToSceneTransition && !gTickTimerState.ClickOrTimeWait) {
    // Towards the player the wheel advances, over a choice as well (where it
    // never chooses a row).
    if (wheel > 0) {
      // Away from the player the wheel opens the backlog, though not while skipping.
      if (!SkipRunning()) CallEntry(gScreensEntryPoints.tryOpenBacklog);
    } else {
      AdvanceMessage(AdvanceBy::kWheel);
    }
  }

  // The amount turned does not count: a wheel value of 3 scrolls by 8 pixels, just as 1 does. This
  // happens in addition to the backlog or the advance above.
  if (FreeScrollEnabled && !f.TransitionActive && wheel)
    ScrollBackgroundView(0, wheel > 0 ? -kWheelScrollPixels : kWheelScrollPixels);
}

// Window button `button` (1..10) takes a click.
void ClickWindowButton(int32_t button) {
  MessageState& m = M();
  ScreenModeFlags& f = F();
  // Each button has its own conditions: a restricted system menu blocks saving and loading, while
  // a voice-synchronised message blocks most of the buttons that open something.
  const bool restricted = Restricted();
  const bool waits = gTickTimerState.ClickOrTimeWait != 0;
  switch (button) {
    case 1:
      if (restricted || m.voiceSync || waits) return;
      QuickSave();
      PlaySystemSound(kSoundQuickSave);
      return;
    case 2: {
      if (restricted || m.voiceSync) return;
      const int32_t slot = NewestQuickSave();
      // The button passes true, which presets no answer and sends the pointer to the yes button.
      if (slot >= 0) AskQuickLoad(slot, true);
      return;
    }
    case 3:
    case 4:
      if (restricted || m.voiceSync || waits || (button == 4 && !AnySaveExists())) return;
      PlaySystemSound(kSoundDecide);
      f.SystemMenuOpen = 0;
      CallEntry(gSaveEntryPoints.openSaveLoadScreen, button == 3 ? kSaveLoadSave : kSaveLoadLoad, kOpenedByMouse);
      CallEntry(gScreensEntryPoints.resetWindowButtons);
      CallEntry(gScreensEntryPoints.markSystemBackdropStale);
      return;
    case 5:
      // The sound is left out of the call because it is played here in every case, even when the
      // timer is not armed.
      ToggleAutoMode(false, platform::TimeGetTime());
      PlaySystemSound(kSoundDecide);
      return;
    case 6:
      if (f.ChoiceActive) {
        PlaySystemSound(kSoundDecide);
        // Over a choice the button does what F7 does there: it only notes that skipping is wanted
        // after the choice.
        m.skipOverChoice = m.skipOverChoice ? 0 : 1;
      } else if (!m.readSkipMode && (m.messageWasRead || gSettingsBlock.skipType == 0)) {
        PlaySystemSound(kSoundDecide);
        StartSkipping();
      }
      return;
    case 7:
      if (m.voiceSync || waits) return;
      PlaySystemSound(kSoundDecide);
      CallEntry(gScreensEntryPoints.tryOpenBacklog);
      CallEntry(gScreensEntryPoints.resetWindowButtons);
      return;
    case 8:
      if (CallEntry(gScreensEntryPoints.canReplayNewestVoice)) CallEntry(gScreensEntryPoints.replayBacklogVoice, 0, 1);
      return;
    case 9:
      if (m.voiceSync || waits) return;
      PlaySystemSound(kSoundDecide);
      CallEntry(gScreensEntryPoints.openSettingsScreen, SettingsPageToOpen(), 0);
      CallEntry(gScreensEntryPoints.resetWindowButtons);
      CallEntry(gScreensEntryPoints.markSystemBackdropStale);
      f.SystemMenuOpen = 0;
      return;
    case 10:
      if (m.readSkipMode || m.voiceSync || waits) return;
      PlaySystemSound(kSoundCancel);
      // Buttons cannot be clicked on a hidden window; the next click shows it again at the end of
      // GameScreenClick.
      m.windowHidden = 1;
      return;
    default:
      return;
  }
}

void OpenGlossaryWordAt(int32_t x, int32_t y) {
  const int32_t keyword = FindHitRegion(x, y);
  if (keyword >= 0) CallEntry(gScreensEntryPoints.openGlossaryPage, keyword, 0);
}

void GameScreenClick(platform::Window* window, int32_t x, int32_t y) {
  ScreenModeFlags& f = F();
  MessageState& m = M();
  // The click is used up by stopping the skipping, unless a selection map is loaded, which may
  // still take it as its pick.
  if (SkipRunning()) {
    StopSkipping();
    if (!SelectMapLoaded()) return;
  }
  if (f.TransitionActive) {
    CallEntry(gRenderEntryPoints.cutTransition);
    return;
  }
  if (SelectMapLoaded()) SetSelectMapInputEvent(1);

  if ((m.messageActive || f.ChoiceActive) && !m.windowHidden && !WindowAnimating() && HoveredWindowButton >= 1 &&
      HoveredWindowButton <= 10) {
    // The click is used up even when the button refuses it, so a blocked button never advances the
    // message behind it.
    ClickWindowButton(HoveredWindowButton);
    return;
  }
  StopWaitedSoundEffectsIfPlaying();

  // From here on a running effect, a layer motion or a moving inset panel each takes the click for
  // itself, in this order. The message underneath then needs another click.
  if (ScreenEffectEndable()) {
    EndScreenEffect();
    return;
  }
  // Ending the pause does not use up the click; the tests below still see it.
  if (gTickTimerState.ScriptPauseActive) {
    FadeOutVoice();
    gTickTimerState.ScriptPauseActive = 0;
  }
  if (CallEntry(gSceneEntryPoints.isLayerMotionCuttable, m.messageActive)) {
    // The decide key instead cuts all layer motion and lets its pass go on.
    CallEntry(gSceneEntryPoints.cutActiveLayerMotion);
    return;
  }
  if (CallEntry(gSceneEntryPoints.isInsetPanelMoving)) {
    CallEntry(gSceneEntryPoints.stopInsetPanelMove);
    return;
  }
  if (m.messageActive && !m.windowHidden && !f.ChoiceActive && !WindowAnimating()) {
    // A glossary word under the pointer takes the click, and the message does not advance.
    const int32_t keyword = FindHitRegion(x, y);
    if (keyword >= 0) {
      CallEntry(gScreensEntryPoints.openGlossaryPage, keyword, 0);
    } else {
      AdvanceMessage(AdvanceBy::kClick);
    }
  }
  if (f.ChoiceActive && !m.windowHidden && !ChoicePanelSliding()) {
    // The glossary test after this runs whether or not a row was chosen.
    const int32_t row = OfferedRowAt(x, y);
    if (row >= 0) ChooseRow(row, window);
    OpenGlossaryWordAt(x, y);
  }
  if (MovieMode == 2) EndMovieByInput();
  // The message and choice branches above need a shown window, so a click on a hidden one neither
  // advances nor chooses; it brings the window back.
  if (m.windowHidden) {
    m.windowHidden = 0;
    PlaySystemSound(kSoundCancel);
  }
}

void GameScreenRightClick() {
  ScreenModeFlags& f = F();
  MessageState& m = M();
  if (SelectMapLoaded()) SetSelectMapInputEvent(-1);
  if (!(m.messageActive || f.ChoiceActive) || m.skipMode || WindowAnimating() || f.TransitionActive || m.voiceSync)
    return;
  // A hidden window comes back first, whatever the right button is set to do.
  if (m.windowHidden) {
    m.windowHidden = 0;
    PlaySystemSound(kSoundCancel);
    return;
  }
  switch (gSettingsBlock.rButtonMode) {
    case 1:
      PlaySystemSound(kSoundDecide);
      // With the menu already open, only the sound is played.
      if (!f.SystemMenuOpen) {
        int32_t x = 0, y = 0;
        if (CallEntry(gScreensEntryPoints.systemMenuFirstItemCentre, &x, &y)) StartCursorGlide(x, y, kGlideMs);
        CallEntry(gScreensEntryPoints.openSystemMenu);
      }
      return;
    case 2:
      if (!Restricted()) CallEntry(gSaveEntryPoints.openSaveLoadScreen, kSaveLoadSave, kOpenedByMouse);
      return;
    case 3:
      if (!Restricted() && AnySaveExists())
        CallEntry(gSaveEntryPoints.openSaveLoadScreen, kSaveLoadLoad, kOpenedByMouse);
      return;
    default:
      PlaySystemSound(kSoundCancel);
      m.windowHidden = 1;
      return;
  }
}

}  // namespace

void StartSkipping() {
  // Skip mode alone would leave a running text fade and voice as they are, so both are ended along
  // with it.
  M().skipMode = 1;
  FinishTextFade();
  FadeOutVoice();
}

void QuickSave() {
  CallEntry(gGameScreenLinks.redrawMessageText, 1);
  // The thumbnail's frame, then the frame as the reader sees it again.
  CallEntry(gSceneEntryPoints.composeFrame, 1, 1);
  // The capture has to stand between the two compositions, because the second one replaces the
  // frame made for the thumbnail.
  const int32_t captured = CallEntry(gSaveEntryPoints.captureHeldThumbnail);
  CallEntry(gSceneEntryPoints.composeFrame, 0, 1);
  CallEntry(gGameScreenLinks.redrawMessageText, 1);
  CallEntry(gSaveEntryPoints.saveGame, CallEntry(gSaveEntryPoints.chooseNextQuickSaveSlot));
  // Freed only after saveGame has returned, and only when the capture reported success.
  if (captured) CallEntry(gSaveEntryPoints.freeHeldThumbnail);
}

void HandleKeyInput(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                    const JoystickStateRecord* joystick) {
  // Both records are dereferenced here without a check, so the caller must not pass null.
  const KeyPass keys{*keyboard, *joystick};
  const ScreenModeFlags& f = F();

  if (keys.KeyPressed(kKeyEscape)) {
    CallEntry(gGameScreenLinks.minimiseWindow, window);
    // The early return needs its own call, as it does not reach the one at the end of the
    // function.
    LatchInputEdges(keyboard, joystick, now);
    return;
  }
  // Handled before the routing below, so it also works in the dialog, on other screens and under
  // the input lock.
  if (keys.KeyPressed(kKeyF10) || keys.PadPressed(kPad14)) {
    if (gViewport) CycleAspectMode();
    if (f.SettingsScreenOpen && CallEntry(gScreensEntryPoints.settingsScreenPage) == 1)
      CallEntry(gScreensEntryPoints.redrawSettingsScreen);
  }
  // Also set before the routing, so it follows the key even while something else takes the input.
  SkipKeyDown = ((keyboard->down & kKeyCtrl) || (joystick->down & kPadSkip)) ? 1 : 0;

  bool acts = false;
  const ScreenDescriptor* screen = nullptr;
  // An open dialog keeps the keys from everything behind it, even when it does not act on them
  // itself.
  if (f.ConfirmDialogOpen) {
    if (ScreenActsOn(kConfirmDialogDescriptor, Reaction::kKeys))
      kConfirmDialogDescriptor.reactions.keys(window, now, keyboard, joystick);
  } else if (ScriptSkippable && keys.Decide()) {
    // This comes before the lock test, so a locked input can still abort the script. The press is
    // then used up.
    AbortSkippableScript();
  } else if (InputLock) {
  } else if ((screen = ScreenTakingReaction(Reaction::kKeys, &acts))) {
    // A screen can take the input without acting on it; the game screen gets nothing in that case
    // either.
    if (acts) screen->reactions.keys(window, now, keyboard, joystick);
  } else if (ScreenEffectEndable() && keys.Decide()) {
    EndScreenEffect();
  } else {
    GameScreenKeys(window, now, keys);
  }
  LatchInputEdges(keyboard, joystick, now);
}

void HandleMouseHover(int32_t x, int32_t y, int32_t wheel) {
  const ScreenModeFlags& f = F();
  bool acts = false;
  const ScreenDescriptor* screen = nullptr;
  if (f.ConfirmDialogOpen) {
    screen = &kConfirmDialogDescriptor;
    acts = ScreenActsOn(*screen, Reaction::kHover);
  } else if (!InputLock) {
    screen = ScreenTakingReaction(Reaction::kHover, &acts);
    if (!screen) {
      GameScreenHover(x, y, wheel);
      return;
    }
  }
  if (screen && acts) screen->reactions.hover(x, y, wheel);
  // Reached whenever the game screen did not get the hover, under the input lock as well. Clearing
  // the button keeps a later click from acting on one that the pointer has left.
  HoveredWindowButton = 0;
  if (SelectMapLoaded()) SetSelectMapFocus(0);
}

void HandleLeftClick(platform::Window* window, int32_t x, int32_t y) {
  if (F().ConfirmDialogOpen) {
    if (ScreenActsOn(kConfirmDialogDescriptor, Reaction::kClick))
      kConfirmDialogDescriptor.reactions.click(window, x, y);
    return;
  }
  // Unlike the decide key, the click is not used up by the abort and goes on to the tests below.
  if (ScriptSkippable) AbortSkippableScript();
  if (InputLock) return;
  bool acts = false;
  if (const ScreenDescriptor* screen = ScreenTakingReaction(Reaction::kClick, &acts)) {
    if (acts) screen->reactions.click(window, x, y);
  } else {
    GameScreenClick(window, x, y);
  }
}

void HandleRightClick() {
  bool acts = false;
  const ScreenDescriptor* screen = nullptr;
  if (F().ConfirmDialogOpen) {
    if (ScreenActsOn(kConfirmDialogDescriptor, Reaction::kRightClick))
      kConfirmDialogDescriptor.reactions.rightClick();
  } else if (InputLock) {
  } else if ((screen = ScreenTakingReaction(Reaction::kRightClick, &acts))) {
    if (acts) screen->reactions.rightClick();
  } else {
    GameScreenRightClick();
  }
}

// Takes back an event left by a key or a click; without a loaded map it does nothing.
void ClearSelectionMapInputEvent() {
  if (SelectMapLoaded()) SetSelectMapInputEvent(0);
}

void ResetGameScreenReactions() {
  HoveredWindowButton = 0;
  FreeScrollEnabled = 0;
  SkipKeyDown = 0;
}
