// ResetSettingsToDefaults: every setting the reader can change on the
// settings screen back to its default, in the order the sound and the
// display must see them.
#include <algorithm>
#include <cstdio>

#include "app/main_window.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "screens/return_to_title.h"
#include "screens/settings_screen.h"
#include "screens/system_screen_redraw.h"
#include "script/interpreter.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_instructions.h"
#include "sound/sound_system.h"
#include "text/glyph_cache.h"

namespace {

// These index both the volume and the mute arrays; entries 5 to 23 belong to the voices.
constexpr int32_t kMusicEntry = 0;
constexpr int32_t kEffectEntry = 1;
constexpr int32_t kSystemEntry = 2;
constexpr int32_t kMovieEntry = 3;
constexpr int32_t kMinorVoiceEntry = 4;
constexpr int32_t kFirstVoiceEntry = 5;
constexpr int32_t kVolumeEntries = 24;
constexpr int32_t kDefaultMusicVolume = 600;
constexpr int32_t kDefaultEffectVolume = 1000;
constexpr int32_t kDefaultSystemVolume = 500;
constexpr int32_t kDefaultMovieVolume = 1000;
constexpr int32_t kDefaultVoiceVolume = 800;
constexpr int32_t kDefaultMinorVoiceVolume = 1000;
// Serves as the top of the music balance and as the divisor for the effects' volume steps.
constexpr int32_t kMaxBalance = 10;
// Sound slots of the character voices (and the system voice) and of the
// minor characters' voices.
constexpr int32_t kCharacterVoiceSlots[] = {10, 14, 11, 15, kSystemVoiceSlot};
constexpr int32_t kMinorVoiceSlots[] = {12, 16, 13, 17};

// Without a sound system nothing is applied, and the reset changes only the stored volumes.
void SetVolumeNow(int32_t slot, int32_t volume) {
  if (gSoundSystem) RampSoundSlotVolume(gSoundSystem->device, slot, 0, volume);
}

// The cached bitmaps are flushed before the new font name is stored and added. The copy is bounded
// by the field, so a longer name is cut.
void ResetFont() {
  SettingsBlock& s = gSettingsBlock;
  FlushGlyphCacheBitmaps();
  s.useDefaultFont = 0;
  std::snprintf(s.fontName, sizeof s.fontName, "%s", LoadResourceText(1));
  AddGlyphCacheFont(s.fontName);
  AddGlyphCacheFont(s.fontName);
}

// "DeactivePlay" on: the sound system is made again with its focus rule
// unless it already plays on behind other windows. True when it was.
bool PlayWhileInactive(platform::Window* window) {
  SettingsBlock& s = gSettingsBlock;
  if (s.deactivePlay == 1 && !InputLock) return false;
  s.deactivePlay = 1;
  // The setting is already stored by now, so it holds even when there is no sound system to make
  // again.
  if (!gSoundSystem) return false;
  DestroySoundSystem(gSoundSystem);
  // While InputLock is set, the system is created with 0 rather than with the stored setting.
  gSoundSystem = CreateSoundSystem(window, InputLock ? 0 : s.deactivePlay);
  return true;
}

void ResetVolumes() {
  SettingsBlock& s = gSettingsBlock;
  s.volume[kMusicEntry] = kDefaultMusicVolume;
  // The balance splits the music volume between two pairs of slots. At 7 the first pair gets 7 *
  // 600 / 10 = 420 and the second 180. Multiplying first matters, because 7 / 10 is 0 in whole
  // numbers.
  const int32_t mix = std::clamp(gBgmState.balance, 0, kMaxBalance);
  SetVolumeNow(kBgmFirstSlot, mix * kDefaultMusicVolume / kMaxBalance);
  SetVolumeNow(kBgmFirstSlot + 1, mix * kDefaultMusicVolume / kMaxBalance);
  SetVolumeNow(kBgmFirstSlot + 2, (kMaxBalance - mix) * kDefaultMusicVolume / kMaxBalance);
  SetVolumeNow(kBgmFirstSlot + 3, (kMaxBalance - mix) * kDefaultMusicVolume / kMaxBalance);
  s.volume[kEffectEntry] = kDefaultEffectVolume;
  for (int32_t slot = 0; slot < kScriptSoundEffectCount; ++slot)
    SetVolumeNow(slot, gSoundEffectRecords[slot].volumeStep * kDefaultEffectVolume / kMaxBalance);
  s.volume[kSystemEntry] = kDefaultSystemVolume;
  for (int32_t slot : {kSystemSoundSlot, kSystemSoundMoveSlot, kSystemSoundQuickSaveSlot})
    SetVolumeNow(slot, kDefaultSystemVolume);
  // Only stored; no sound slot is set for it here.
  s.volume[kMovieEntry] = kDefaultMovieVolume;
  for (int32_t e = kFirstVoiceEntry; e < kVolumeEntries; ++e) s.volume[e] = kDefaultVoiceVolume;
  for (int32_t slot : kCharacterVoiceSlots) SetVolumeNow(slot, kDefaultVoiceVolume);
  // Entry 4 lies just below the voice loop's range, so it gets its own default of 1000 instead of
  // 800.
  s.volume[kMinorVoiceEntry] = kDefaultMinorVoiceVolume;
  for (int32_t slot : kMinorVoiceSlots) SetVolumeNow(slot, kDefaultMinorVoiceVolume);
}

}  // namespace

// Most settings are simply stored, but the display, font and sound also need calls that act at
// once. The sound steps depend on their order: settle the sound system, unmute and restart what it
// played, then apply the volumes.
void ResetSettingsToDefaults(platform::Window* window) {
  SettingsBlock& s = gSettingsBlock;
  // The toggle runs only from full screen; otherwise it would switch a windowed display to full
  // screen.
  if (FullScreenMode) {
    ToggleFullScreen();
    SystemScreenFullRedraw = 1;
  }
  s.effectSkip = 0;
  s.simpleWindow = 0;
  s.cursorHide = 0;
  s.rButtonMode = 0;
  s.msgSpeed = 2;
  s.autoMsg = 7;
  s.skipType = 1;
  s.sysVoice = 0;
  ResetFont();
  s.msgAlpha = 9;
  s.logAlpha = 9;
  s.selSkip = 0;
  s.selAuto = 0;
  s.cursorTime = 0;
  s.textColor = 1;

  // Making the sound system again ends what the old one was playing, so the result makes music and
  // effects restart even when they were not muted.
  const bool remade = PlayWhileInactive(window);
  if (s.mute[kMusicEntry] || remade) {
    // Cleared before the restart, so that the music is no longer marked as muted when it begins.
    s.mute[kMusicEntry] = 0;
    RestartSavedMusic();
  }
  s.disablePan = 0;
  s.mute[kSystemEntry] = 0;
  if (s.mute[kEffectEntry] || remade) {
    s.mute[kEffectEntry] = 0;
    RestartSavedSoundEffects();
  }
  s.mute[kMovieEntry] = 0;
  // Starts at entry 4, so one loop unmutes the minor voices and the character voices.
  for (int32_t e = kMinorVoiceEntry; e < kVolumeEntries; ++e) s.mute[e] = 0;
  // Has to follow PlayWhileInactive, which may replace the sound system; volumes set earlier would
  // go to the device being destroyed.
  ResetVolumes();

  s.voiceSkip = 0;
  s.disableCursor = 0;
  s.disableQuick = 0;
  s.skipIcon = 1;
  s.dialog = 1;
  // An open settings screen shows the defaults.
  gSettingsScreenState.changed = 1;
}
