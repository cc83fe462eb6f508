/*
 * Works out how each button of the message window looks from the state of the game.
 * UpdateWindowButtons asks WindowButtonStateNow for every existing button, with hover, and draws
 * the result; ResetWindowButtons stores the hoverless state from BaseState and clears the fades
 * without drawing. The two rules differ in places but share SkipState, so a change to one may need
 * its match in the other.
 */
#include "screens/system_buttons.h"

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "input/game_screen_reactions.h"
#include "input/system_sound.h"
#include "save/slot_save.h"
#include "screens/backlog_ring.h"
#include "screens/screens_entry_points.h"
#include "screens/system_menu.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

constexpr int32_t kShakingWindowEffect = 7;

enum Button : int32_t {
  // Buttons count from 1 while gMessageWindowStyle.buttons counts from 0, hence the i - 1 in the
  // loops below.
  kQuickSave = 1,
  kQuickLoad,
  kSaveScreen,
  kLoadScreen,
  kAuto,
  kSkip,
  kBacklog,
  kVoiceReplay,
  kSettings,
  kHide,
};

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }

int32_t Plain(bool hovered) { return hovered ? kButtonHovered : kButtonNormal; }

int32_t SkipState(bool hovered) {
  const MessageState& m = gMessageState;
  int32_t s = Plain(hovered);
  // Later tests override earlier ones. With skipType set, an unread message disables the button
  // even under the pointer, but a skip that is already running still shows it as active.
  if (gSettingsBlock.skipType && !m.messageWasRead) s = kButtonDisabled;
  if (Skipping() || (gScreenModeFlags.ChoiceActive && m.skipOverChoice)) s = kButtonActive;
  return s;
}

// The base states of ResetWindowButtons.
int32_t BaseState(int32_t button) {
  // Loading depends on this as well as saving, so all four save and load buttons start disabled
  // when it is false.
  const bool saving = GetVariable(kVarTreatAsUnread) == 0 && !SystemMenuRestricted;
  switch (button) {
    case kQuickSave:
    case kSaveScreen:
      return saving ? kButtonNormal : kButtonDisabled;
    case kQuickLoad:
      return saving && gSlotSaveState.quickSaveExists ? kButtonNormal : kButtonDisabled;
    case kLoadScreen:
      return saving && gSlotSaveState.anySaveExists ? kButtonNormal : kButtonDisabled;
    case kAuto:
      return gTickTimerState.AutoMode ? kButtonActive : kButtonNormal;
    case kSkip:
      return SkipState(false);
    case kVoiceReplay:
      return CanReplayNewestVoice() && !Skipping() ? kButtonNormal : kButtonDisabled;
    // Backlog, settings and hide start as normal here; their disabled state comes from
    // WindowButtonStateNow at the next update.
    default:
      return kButtonNormal;
  }
}

}  // namespace

int32_t WindowButtonStateNow(int32_t button, bool withHover) {
  // Without withHover the pointer is ignored and no button reports the hovered state.
  const bool hovered = withHover && HoveredWindowButton == button;
  const bool restricted = SystemMenuRestricted != 0;
  const bool waits = gTickTimerState.ClickOrTimeWait != 0;
  switch (button) {
    case kQuickSave:
      // A click does nothing while the script waits, so the button shows
      // disabled then, as the backlog, settings and hide buttons do.
      return restricted || waits ? kButtonDisabled : Plain(hovered);
    case kQuickLoad:
      return restricted || !gSlotSaveState.quickSaveExists ? kButtonDisabled : Plain(hovered);
    case kSaveScreen:
      return restricted ? kButtonDisabled : Plain(hovered);
    case kLoadScreen:
      return restricted || !gSlotSaveState.anySaveExists ? kButtonDisabled : Plain(hovered);
    case kAuto:
      return gTickTimerState.AutoMode ? kButtonActive : Plain(hovered);
    case kSkip:
      return SkipState(hovered);
    case kBacklog:
      return BacklogEntryCount() == 0 || waits ? kButtonDisabled : Plain(hovered);
    case kVoiceReplay:
      return CanReplayNewestVoice() && !Skipping() ? Plain(hovered) : kButtonDisabled;
    case kSettings:
    case kHide:
      return waits ? kButtonDisabled : Plain(hovered);
    default:
      return kButtonDisabled;
  }
}

void UpdateWindowButtons() {
  const int32_t skipping = Skipping() ? 1 : 0;
  const int32_t noFade = AreEffectsSkipped();
  for (int32_t i = 1; i <= kWindowButtonCount; ++i) {
    WindowButton* b = gMessageWindowStyle.buttons[i - 1];
    if (!b) continue;
    const int32_t state = WindowButtonStateNow(i, true);
    // Compared with the stored state before the button is drawn, so the sound marks the moment a
    // button becomes hovered. A disabled or active button never reports hovered and stays silent.
    if (state == kButtonHovered && b->state != kButtonHovered &&
        gScreenModeFlags.ScreenEffectKind != kShakingWindowEffect) {
      PlaySystemSound(kSoundMove);
    }
    DrawWindowButton(b, state, skipping, noFade);
  }
}

void ResetWindowButtons() {
  for (int32_t i = 1; i <= kWindowButtonCount; ++i) {
    WindowButton* b = gMessageWindowStyle.buttons[i - 1];
    if (!b) continue;
    // Written directly, so no sound is played and no fade starts.
    b->state = BaseState(i);
    for (ButtonStateImage& im : b->images) {
      im.fade = Tween{};
      im.base = 0;
      im.range = 255;
    }
  }
}

void InstallSystemButtons() {
  gScreensEntryPoints.resetWindowButtons = ResetWindowButtons;
  gScreensEntryPoints.updateWindowButtons = [](int32_t) { UpdateWindowButtons(); };
}
