// The music: two BGM tracks on the sound manager's slots (track 0 the
// music, track 1 its ".sub" twin), each alternating between its two slots
// so that a new piece can fade in while the old one fades out.
#pragma once

#include <cstdint>

// Plays `memberName` (track 1: its last four characters replaced by ".sub")
// on the track's other slot, which becomes current. With `crossFade` the
// old music fades out over `fadeTime` while the new one fades in (a fade
// time of 0 cuts the old music at once); without, the old music stops and
// the new one starts after `startDelay`. 1, or 0 when it does not open.
int32_t PlayBgm(const char* memberName, int32_t track, int32_t volume, int32_t crossFade, uint32_t fadeTime,
                int32_t loopCount, uint32_t startDelay);
void StopBgm(int32_t track);
void FadeOutBgm(int32_t track, uint32_t fadeTime);
// Ramps both slots of the track that hold a channel.
void RampBgmVolume(uint32_t durationMs, int32_t track, int32_t targetVolume);
// The sound slot the track plays on now (kBgmFirstSlot + 2 x track +
// its toggle); -1 for another track or without a sound system.
int32_t CurrentBgmSlot(int32_t track);
// Seconds track 0 has played; 0.0 while it is silent.
double GetBgmPlayedSeconds();
int32_t IsBgmPlaying();

// The music the script asked for, saved with a game. The BGM is a pair of
// streams started together: the member on track 0 at balance/10 of the
// music volume and its ".sub" twin on track 1 at (10 - balance)/10.
struct BgmState {
  int32_t playing;         // 1 while a BGM is requested, also while music is muted
  int32_t loopCount;       // the loop count it was started with
  int32_t balance;         // 0..10
  char memberName[260];    // the script's name completed to a file name
};
extern BgmState gBgmState;
