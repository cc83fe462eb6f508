/*
 * Fills one global table of function pointers with the sound operations; the table is first reset
 * to null entries and then set to the same functions, so installing twice changes nothing.
 */
#include "sound/sound_entry_points.h"

#include "sound/sound_effects.h"
#include "sound/sound_system.h"
#include "sound/voices.h"

SoundEntryPoints gSoundEntryPoints;

void InstallSoundEntryPoints() {
  gSoundEntryPoints = SoundEntryPoints{};
  gSoundEntryPoints.playSoundEffectOrVoice = PlaySoundEffectOrVoice;
  gSoundEntryPoints.setAllSoundsPaused = SetAllSoundsPaused;
  gSoundEntryPoints.voiceLengthBytes = VoiceLengthBytes;
  gSoundEntryPoints.pollSoundEffectChannels = PollSoundEffectChannels;
  gSoundEntryPoints.stopWaitedSoundEffects = StopWaitedSoundEffects;
  gSoundEntryPoints.stopSoundEffectChannels = StopSoundEffectChannels;
}
