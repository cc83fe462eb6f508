#include "input/system_sound.h"

#include "core/call_entry.h"
#include "core/settings_block.h"
#include "sound/sound_entry_points.h"

namespace {

constexpr int kSystemSoundGroup = 2;

}  // namespace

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
  CallEntry(gSoundEntryPoints.playSoundEffectOrVoice, file, slot, gSettingsBlock.volume[kSystemSoundGroup]);
}
