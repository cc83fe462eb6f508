/*
 * Advances the game's timers once per pass and ends the waits that have run out. UpdateTickTimers
 * does the work in a fixed order, and auto-advance clears the same message flags that the text
 * code sets. Times are unsigned milliseconds, and most tests subtract a start time from now.
 * ShiftTickTimers moves start times forward so that a stop of the clocks does not count as
 * waiting.
 */
#include "script/tick_timers.h"

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/key_latches.h"
#include "platform/window.h"
#include "screens/system_requests.h"
#include "script/script_links.h"
#include "sound/voices.h"
#include "text/message_state.h"
#include "text/text_fade_queue.h"

TickTimerState gTickTimerState = {};

namespace {

// At step 0 a single byte of text already means a wait of more than four hours, which in practice
// holds the message.
constexpr uint32_t kAutoPerCharMs[kAutoMsgSteps] = {16777215, 7, 10, 20, 30, 40, 50, 55, 60, 65, 70};
constexpr uint32_t kAutoBaseMs[kAutoMsgSteps] = {75, 70, 100, 200, 300, 400, 500, 550, 600, 650, 700};

int32_t ClampAutoStep(int32_t autoMsg) {
  if (autoMsg < 0) return 0;
  if (autoMsg >= kAutoMsgSteps) return kAutoMsgSteps - 1;
  return autoMsg;
}

bool AutoAdvanceMayRun() {
  const TickTimerState& t = gTickTimerState;
  const ScreenModeFlags& f = gScreenModeFlags;
  // autoArmed is cleared by each new or appended text, so no time counts until the timer is armed
  // again.
  if (!t.AutoMode || !t.autoArmed) return false;
  if (platform::IsWindowMinimised(MainWindow)) return false;
  return !f.SaveLoadScreenOpen && !f.SettingsScreenOpen && !f.TransitionActive && !gInputLink.quitRequest &&
         !gMessageState.windowHidden && !f.BacklogOpen && !f.SystemMenuOpen && !f.ConfirmDialogOpen &&
         !f.returnToSceneTransition;
}

void RunAutoAdvance(uint32_t now) {
  TickTimerState& t = gTickTimerState;
  MessageState& msg = gMessageState;
  uint32_t since = now - t.autoStart;
  if (!t.ScriptPauseActive) {
    // The wait alone is not enough: the voice and any text fade must have finished, and the
    // message must be waiting for a click.
    if (since >= AutoAdvanceWaitMs(gSettingsBlock.autoMsg, t.autoTextLength) &&
        IsVoiceBankPlaying() != 1 && !IsTextFadeActive() && msg.waitForClick) {
      if (!msg.textFadeOut && msg.clickWait) {
        CountMessageOnNovelPage();
        msg.finishTyping = 0;
        msg.messageActive = 0;
        // Clearing these flags ends the message as finished, after it has been counted on the
        // novel page.
        msg.clickWait = 0;
      } else if (msg.textFadeOut) {
        msg.clickWait = 0;
      }
    }
  } else if (t.ScriptPauseDuration == 0) {
    // A pause without a duration of its own lasts as long as five characters, 100 ms at step 3.
    // Pauses with a duration end in UpdateTickTimers.
    if (since >= 5u * AutoAdvancePerCharMs(gSettingsBlock.autoMsg)) t.ScriptPauseActive = 0;
  }
}

}  // namespace

uint32_t AutoAdvancePerCharMs(int32_t autoMsg) { return kAutoPerCharMs[ClampAutoStep(autoMsg)]; }

uint32_t AutoAdvanceWaitMs(int32_t autoMsg, int32_t textLength) {
  int32_t step = ClampAutoStep(autoMsg);
  // At step 5, a message of 40 bytes waits 40 * 40 + 400 = 2000 ms.
  return kAutoPerCharMs[step] * static_cast<uint32_t>(textLength) + kAutoBaseMs[step];
}

void UpdateTickTimers(uint32_t elapsedMs, uint32_t now) {
  TickTimerState& t = gTickTimerState;
  t.PlayTimeTotal += elapsedMs;
  t.PlayTimeGame += elapsedMs;

  ProcessSystemRequests(MainWindow);

  if (t.timedWaitRunning && now >= t.timedWaitDeadline) {
    t.timedWaitRunning = 0;
    t.timedWaitExpired = 1;
  }
  // Comes after the expiry test, so the wait ends in the same pass in which its time runs out.
  if (t.ClickOrTimeWait && t.timedWaitExpired) t.ClickOrTimeWait = 0;

  if (!gScreenModeFlags.ConfirmDialogOpen && !gScreenModeFlags.SystemMenuOpen && now - t.blinkTime > kBlinkIntervalMs) {
    t.blinkTime = now;
    t.blinkCounter = (t.blinkCounter + 1) % kBlinkCycle;
  }

  if (AutoAdvanceMayRun()) RunAutoAdvance(now);

  MessageState& msg = gMessageState;
  if (msg.voiceSync && msg.typingDone && msg.clickWait) msg.voiceSync = 0;

  if (t.ScriptPauseActive && t.ScriptPauseDuration > 0 &&
      now - t.ScriptPauseStart >= static_cast<uint32_t>(t.ScriptPauseDuration)) {
    t.ScriptPauseActive = 0;
  }

  for (KeyLatch& latch : KeyLatchTable) {
    if (latch.down && now - latch.time > kKeyLatchReleaseMs) {
      latch.down = 0;
      latch.time = now;
    }
  }
}

void ShiftTickTimers(uint32_t shiftMs) {
  TickTimerState& t = gTickTimerState;
  if (t.timedWaitRunning && !t.timedWaitExpired) {
    // The deadline is what expiry tests, so it moves with the start.
    t.timedWaitStart += shiftMs;
    t.timedWaitDeadline += shiftMs;
  }
  // With autoStart at 1000 and a shift of 5000 it becomes 6000, so the time already waited stays
  // the same.
  if (t.AutoMode && t.autoArmed) t.autoStart += shiftMs;
}

void ResetTickTimers() { gTickTimerState = TickTimerState{}; }
