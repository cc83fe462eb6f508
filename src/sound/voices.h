// Voices: two banks of four voice channels, so that a new voice starts in
// the bank the last one did not use while that one fades out; two lanes
// (the two voice instructions), each with a character voice (kind 0, at the
// character's own volume and mute) and a minor-character voice (kind 1, at
// their common volume and mute); the mouth animation that runs with a
// voice; the sample clips of the settings screen on the system-voice
// channel; per-character volume, mute and pan.
//
// Voice channel n is sound slot 10 + n: bank b owns channels 4b..4b+3, a
// voice of lane l and kind k plays on channel 4b + 2k + l; channel 8 is the
// system voice.
#pragma once

#include <cstdint>

#include "sound/sound_system.h"

constexpr int32_t kVoiceLaneCount = 2;
constexpr int32_t kVoiceBankChannels = 4;
// FindCharacterIndex's answer for a name of no listed character.
constexpr int32_t kOtherCharacter = 18;
// The pan setting that follows the speaking sprite.
constexpr int32_t kAutomaticPan = 101;
constexpr uint32_t kVoiceFadeMs = 75;

// Entries of the "Volume" and "Mute" settings the voices use.
constexpr int32_t kMinorVoiceEntry = 4;
constexpr int32_t kCharacterVoiceEntry = 5;  // + character index 0..18

struct VoicePlayState {
  int32_t lipLayer;    // layer whose mouth animation runs with the voice
  int32_t panSetting;  // kAutomaticPan, else -100..100
  int32_t lipTrack;    // animation track of the mouth animation
  int32_t character;   // 0..18
  int32_t started;     // the voice channel was opened
  int32_t lipActive;   // the mouth animation belongs to this voice
  int32_t panFound;    // a "pan.dat" entry matched at the start
  int32_t panLayer;    // 1..6, the layer that matched
  int32_t panOffset;   // that entry's offset
};

// One per lane; saved with a game.
extern VoicePlayState gVoicePlayStates[kVoiceLaneCount];

struct VoiceBankState {
  int32_t currentBank;           // 0 or 1: where the next voice goes after the switch
  int32_t systemVoiceCharacter;  // character of the last sample clip
};
extern VoiceBankState gVoiceBankState;

// The voice channel of a lane's voice of a kind in a bank (all in range).
int32_t VoiceChannelFor(int32_t bank, int32_t lane, int32_t kind);
// 0 or 1 for the voice channels 0..8, -1 otherwise.
int32_t VoiceChannelKind(int32_t channel);

// Fades out (75 ms) the current bank's four channels (lane -1) or that
// lane's two (lane 0 or 1), and the system voice; then the other bank
// becomes current.
void FadeOutVoiceAndSwitchBank(int32_t lane);
// 1 while a channel of the current bank opens, plays or still sounds.
int32_t IsVoiceBankPlaying();
// The system-voice channel fades out over `ms` when it sounds.
void FadeOutSystemVoice(int32_t ms);

// Volume of a voice on a channel: kind 1 channels the minor characters',
// others the character's own; 0 for channels outside 0..8.
int32_t GetVoiceVolume(int32_t channel, int32_t character);
// kind 0: the character's mute; kind 1: the minor characters'; else 0.
int32_t IsVoiceMuted(int32_t kind, int32_t character);
// 0..17 by VoicePrefixTable, kOtherCharacter when no prefix begins the name.
int32_t FindCharacterIndex(const char* fileName);

// Group 0 or 1 mutes (value != 0) or unmutes that class of characters, any
// other group all 18 (group 2 also the characters outside the table). A
// muted character's playing voices fade out.
void SetCharacterVoiceMute(int32_t group, int32_t value);
// Every character's voice volume; playing character voices take it at once.
void SetAllVoiceVolumes(int32_t volume);
// Each frame: the playing voices of both lanes follow their pan.
void UpdateVoicePan();
// The interpreter's voice links: the mouth animation of a voice that has
// ended stops at its next wrap.
void StopEndedLipSync();

// Plays sample clip `clipNumber` of the settings screen's voice page
// character `character` (0..9) on the system-voice channel. 1 when it opened.
int32_t PlaySystemVoice(int32_t character, int32_t clipNumber);

// The voice synchronisation of the text: the length in PCM bytes of the
// first voice of the backlog's pending entry when its character is not
// muted and it plays on its voice channel of the current bank; else 0.
int64_t VoiceLengthBytes();

void ResetVoices();
