#include "input/screen_entry_points.h"

#include "core/settings_block.h"
#include "script/script_links.h"

namespace {

constexpr int kSystemSoundGroup = 2;

// The sound and confirmation operations that the script engine reaches
// too: the reactions use the same installed hooks.
void FadeOutVoiceThroughScript(int32_t bank) {
  if (gScriptLinks.fadeOutVoiceAndSwitchBank) gScriptLinks.fadeOutVoiceAndSwitchBank(bank);
}

int32_t PollSoundEffectsThroughScript() {
  return gScriptLinks.pollSoundEffectChannels ? gScriptLinks.pollSoundEffectChannels() : 0;
}

int32_t OpenConfirmDialogThroughScript(int32_t answer, int32_t type) {
  return gScriptLinks.openConfirmDialog ? gScriptLinks.openConfirmDialog(type, answer) : 0;
}

ScreenEntryPoints DefaultScreenEntryPoints() {
  ScreenEntryPoints e;
  e.fadeOutVoiceAndSwitchBank = FadeOutVoiceThroughScript;
  e.pollSoundEffectChannels = PollSoundEffectsThroughScript;
  e.openConfirmDialog = OpenConfirmDialogThroughScript;
  return e;
}

}  // namespace

ScreenEntryPoints gScreenEntryPoints = DefaultScreenEntryPoints();

void PlaySystemSound(SystemSoundKind kind) {
  if (gSettingsBlock.mute[kSystemSoundGroup]) return;
  const char* file = nullptr;
  int32_t slot = 0;
  switch (kind) {
    case kSoundMove:
      file = "sysse01.ogg";
      slot = 6;
      break;
    case kSoundDecide:
      file = "sysse02.ogg";
      slot = 5;
      break;
    case kSoundCancel:
      file = "sysse03.ogg";
      slot = 5;
      break;
    case kSoundQuickSave:
      file = "sysse02.ogg";
      slot = 7;
      break;
  }
  if (!file) return;
  CallEntry(gScreenEntryPoints.playSoundEffectOrVoice, file, slot, gSettingsBlock.volume[kSystemSoundGroup]);
}

void ResetScreenEntryPoints() { gScreenEntryPoints = DefaultScreenEntryPoints(); }
