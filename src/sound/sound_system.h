// The sound manager and its device: one audio output with a table of 128
// numbered sound slots, each holding at most one streaming channel. Every
// sound starts by opening a channel in a slot; a slot's number says what it
// is for, so callers address "voice channel 3" or "BGM track 0" by number
// and never keep a channel of their own.
//
// Volumes are 0..1000, pans -1000..1000, times milliseconds. Every front
// operation works on gSoundSystem and does nothing (answers 0) without it.
#pragma once

#include <cstdint>

namespace platform {
struct AudioOutput;
struct Window;
}  // namespace platform

struct StreamChannel;

constexpr int32_t kSoundSlotCount = 128;

// Slot roles. Sound-effect channel n (0..9) is slot n, voice channel n
// (0..9) slot kVoiceFirstSlot + n; BGM track t owns the two slots
// kBgmFirstSlot + 2t and kBgmFirstSlot + 2t + 1, one of them current.
constexpr int32_t kScriptSoundEffectCount = 5;  // slots 0..4: the script's effects
constexpr int32_t kSystemSoundMoveSlot = 6;     // "sysse01.ogg"
constexpr int32_t kSystemSoundSlot = 5;         // "sysse02.ogg" and "sysse03.ogg"
constexpr int32_t kSystemSoundQuickSaveSlot = 7;
constexpr int32_t kSoundEffectChannelCount = 10;
constexpr int32_t kVoiceFirstSlot = 10;      // voice channels 0..3 bank 0, 4..7 bank 1
constexpr int32_t kVoiceChannelCount = 10;
constexpr int32_t kSystemVoiceChannel = 8;   // the settings screen's sample clips
constexpr int32_t kSystemVoiceSlot = kVoiceFirstSlot + kSystemVoiceChannel;
constexpr int32_t kBgmFirstSlot = 20;        // track 0: 20, 21; track 1 (".sub"): 22, 23
constexpr int32_t kBgmTrackCount = 2;

struct SoundDevice {
  int32_t status = 0;       // 0 ok; -1..-4 the output could not be set up
  int32_t globalFocus = 0;  // 1: channels sound on while the window is inactive
  platform::AudioOutput* directSound = nullptr;  // null after a failed start-up
  StreamChannel* channels[kSoundSlotCount] = {};  // owned; null = empty slot
};

struct SoundSystem {
  int32_t status = 0;         // the device's status
  int32_t bgmToggle[2] = {};  // per BGM track: which of its two slots is current
  SoundDevice* device = nullptr;
};

extern SoundSystem* gSoundSystem;

// A new sound system on its own device; a non-zero status is a failed start.
// Without an audio device the output runs silent, which is not a failure.
SoundSystem* CreateSoundSystem(platform::Window* window, int32_t globalFocus);
void DestroySoundSystem(SoundSystem* system);
void CreateSoundDevice(SoundDevice* device, platform::Window* window, int32_t globalFocus);
// Stops and frees every slot's channel and releases the output.
void DestroySoundDevice(SoundDevice* device);

// The folder the sound archives are read from: music and effects from
// "InstallDir" unless "InstallType" is 0, voices only when it is above 1;
// "InstallSrc" otherwise.
const char* SoundArchiveFolder(bool voice);

// Slots. A slot number outside 0..127 does nothing (answers 0).
// Opens a channel on `slot` after stopping what played there: 1, or 0 (the
// slot left empty) when the member cannot be opened.
int32_t OpenSoundSlot(SoundDevice* device, int32_t slot, const char* archiveName, const char* memberName,
                      int32_t volume, int32_t loopCount, int32_t fadeIn, uint32_t fadeTime, const char* folder,
                      uint32_t startDelay, int32_t pan, int32_t reverbPreset);
// Stops and frees the slot's channel; the slot is empty afterwards.
void DeleteSoundSlot(SoundDevice* device, int32_t slot);
// The slot's channel of the current sound system, or null.
StreamChannel* SoundSlotChannel(int32_t slot);
void RampSoundSlotVolume(SoundDevice* device, int32_t slot, uint32_t durationMs, int32_t targetVolume);
// 1 while the slot's channel opens or plays, or has decoded its stream and
// not yet sounded to its end.
int32_t IsSoundSlotPlaying(SoundDevice* device, int32_t slot);
// Pauses (1) or resumes (0) the channel of every slot.
void SetAllSoundsPaused(int32_t paused);
// Deletes the channel of sound-effect channel 0..9 (others are ignored).
void StopSoundEffectChannel(int32_t channel);

// Plays a member on sound-effect channel 0..9 ("se.arc") or voice channel
// 0..9 ("voice2.arc", else "voice.arc"), after stopping what played there.
// 1 when a channel opened.
int32_t PlaySoundEffectOrVoice(int32_t channel, const char* memberName, int32_t isVoice, int32_t volume,
                               int32_t loopCount, int32_t fadeIn, uint32_t fadeTime, uint32_t startDelay, int32_t pan,
                               int32_t reverbPreset);

// Engine start-up's mixer step: the mixer starts in the window's state, so
// that channels without global focus are silent from the first sound when
// the game starts behind another window. (No volume-control notifications
// exist here to open or close.)
void OpenMixer();

// The window's activation: every channel pauses with the window and goes
// on when it is active again.
void PauseSoundOnDeactivate();
void ResumeSoundOnActivate();
