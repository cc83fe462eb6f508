/*
 * Maps a system sound kind to its file and sound slot and plays it unless the group is muted.
 */
#include "input/system_sound.h"

#include "core/call_entry.h"
#include "core/settings_block.h"
#include "sound/sound_entry_points.h"
#include "sound/sound_system.h"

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
      slot = kSystemSoundMoveSlot;
      break;
    case kSoundDecide:
      file = "sysse02.ogg";
      // Decide and cancel share this slot, while the move and quick-save sounds have their own;
      // quick save reuses the decide file.
      slot = kSystemSoundSlot;
      break;
    case kSoundCancel:
      file = "sysse03.ogg";
      slot = kSystemSoundSlot;
      break;
    case kSoundQuickSave:
      file = "sysse02.ogg";
      slot = kSystemSoundQuickSaveSlot;
      break;
  }
  // A value outside the enum matches no case and plays nothing.
  if (!file) return;
  // Once, at the system volume, without fade, delay, pan or reverb.
  CallEntry(gSoundEntryPoints.playSoundEffectOrVoice, slot, file, 0, gSettingsBlock.volume[kSystemSoundGroup], 0, 0,
            0u, 0u, 0, 0);
}
