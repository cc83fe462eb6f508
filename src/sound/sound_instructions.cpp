/*
 * Carries out the script's music and sound-effect instructions. The handlers read their operands
 * by position and keep the saved state, gBgmState and the effect records, in step with the
 * channels, so that the two restart functions can rebuild the sound of a loaded game from that
 * state and the settings. A muted sound is still recorded but not opened. A handler moves past its
 * own instruction before it returns, and answers kEnd only where the script may have to wait.
 */
#include "sound/sound_instructions.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "sound/voice_instructions.h"
#include "text/message_state.h"

namespace {

// The "Volume" and "Mute" entries these instructions use.
constexpr int32_t kMusicEntry = 0;
constexpr int32_t kEffectEntry = 1;
constexpr int32_t kSystemSoundEntry = 2;
constexpr int32_t kFileOpenError = 2;  // the error box "ファイル[%s]がオープンできません"
constexpr int32_t kMaxBalance = 10;

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }

bool ValidRecord(int32_t slot) { return slot >= 0 && slot < kScriptSoundEffectCount; }

SoundDevice* Device() { return gSoundSystem ? gSoundSystem->device : nullptr; }

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

// The music's two track volumes for a balance.
int32_t TrackVolume(int32_t track, int32_t balance) {
  // Track 0 takes the balance and track 1 the rest of ten: at a volume of 800, a balance of 7
  // gives 560 and 240.
  return ScaledSoundVolume(gSettingsBlock.volume[kMusicEntry], track == 0 ? balance : kMaxBalance - balance);
}

void RampBothTracks(uint32_t ms, int32_t balance) {
  for (int32_t track = 0; track < kBgmTrackCount; ++track) RampBgmVolume(ms, track, TrackVolume(track, balance));
}

// The record no longer holds an effect, and nothing waits for it.
void EndEffectRecord(int32_t slot) {
  // SE-STOP and SE-FADE may name effect channels 5..9, which have no record; they drop out here.
  if (!ValidRecord(slot)) return;
  SoundEffectRecord& r = gSoundEffectRecords[slot];
  r.looping = r.waitFade = r.waitEnd = r.active = 0;
}

// Starts music on both tracks, or only adjusts it when the same file already plays. The name is
// completed before the comparison because the stored name is a completed one too.
StepResult HandleBgm(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kCrossFade, kFadeMs, kBalance, kLoopCount, kStartDelay, kName };
  BgmState& bgm = gBgmState;
  bgm.balance = std::clamp(in.operands[kBalance].value, 0, kMaxBalance);
  const int32_t loopCount = in.operands[kLoopCount].value;
  char name[sizeof bgm.memberName];
  CompleteSoundFileName(in.operands[kName].text, name, sizeof name);
  if (bgm.playing) {
    // Bounded: the record may come from a saved game.
    if (strncasecmp(name, bgm.memberName, sizeof bgm.memberName) == 0) {
      // The same music plays on: only its balance and loop count change.
      RampBothTracks(0, bgm.balance);
      // Kept for RestartSavedMusic, which opens the tracks with this count.
      bgm.loopCount = loopCount;
      return Continue(in);
    }
    bgm.playing = 0;
  }
  std::memcpy(bgm.memberName, name, sizeof name);
  bgm.loopCount = loopCount;
  if (gSettingsBlock.mute[kMusicEntry]) {
    // Muted music still counts as playing, so that RestartSavedMusic can start it once music is no
    // longer muted.
    bgm.playing = 1;
    return Continue(in);
  }
  const int32_t crossFade = in.operands[kCrossFade].value != 0 ? 1 : 0;
  const uint32_t fadeMs = in.operands[kFadeMs].raw;
  const uint32_t delay = in.operands[kStartDelay].raw;
  // Track 0 decides: when it cannot be opened, the error is reported and track 1 is not tried.
  if (!PlayBgm(bgm.memberName, 0, TrackVolume(0, bgm.balance), crossFade, fadeMs, loopCount, delay)) {
    ReportScriptError(kFileOpenError, MainWindow, bgm.memberName);
    bgm.playing = 0;
    return Continue(in);
  }
  // The answer for track 1 is not checked, so music plays on with track 0 alone.
  PlayBgm(bgm.memberName, 1, TrackVolume(1, bgm.balance), crossFade, fadeMs, loopCount, delay);
  bgm.playing = 1;
  return Continue(in);
}

}  // namespace

void RestartSavedMusic() {
  BgmState& bgm = gBgmState;
  if (!bgm.playing || gSettingsBlock.mute[kMusicEntry] || bgm.memberName[0] == '\0') {
    for (int32_t track = 0; track < kBgmTrackCount; ++track) StopBgm(track);
    return;
  }
  // The balance may come from a saved game. Outside 0..10 one track would get a negative volume:
  // 12 would give track 1 a step of -2.
  bgm.balance = std::clamp(bgm.balance, 0, kMaxBalance);
  for (int32_t track = 0; track < kBgmTrackCount; ++track) {
    PlayBgm(bgm.memberName, track, TrackVolume(track, bgm.balance), 0, 0, bgm.loopCount, 0);
  }
}

void RestartSavedSoundEffects() {
  for (int32_t slot = 0; slot < kScriptSoundEffectCount; ++slot) {
    SoundEffectRecord& r = gSoundEffectRecords[slot];
    // Effects with an end are not started again; their records stay as they are.
    if (!r.active || !r.looping) continue;
    char name[sizeof r.memberName];
    std::memcpy(name, r.memberName, sizeof name);
    // The saved name may fill its array without a terminator, so the copy is cut at its last byte.
    name[sizeof name - 1] = '\0';
    const int32_t entry = strncasecmp(name, "SYSSE", 5) == 0 ? kSystemSoundEntry : kEffectEntry;
    if (gSettingsBlock.mute[entry]) {
      // The loop is given up, not held back: with active and looping cleared, a later call passes
      // over the slot even if effects are no longer muted.
      EndEffectRecord(slot);
      continue;
    }
    const int32_t pan = gSettingsBlock.disablePan ? 0 : r.pan;
    // Only endless loops get here, hence the loop count of -1. The effect starts at once, without
    // its saved delay and without a fade-in.
    PlaySoundEffectOrVoice(slot, name, 0, ScaledSoundVolume(gSettingsBlock.volume[entry], r.volumeStep), -1, 0, 0,
                           0, pan, r.reverbPreset);
  }
}

namespace {

StepResult HandleBgmStop(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kFade, kMs };
  const uint32_t ms = in.operands[kMs].raw;
  for (int32_t track = 0; track < kBgmTrackCount; ++track) {
    // A fade needs both the flag and a time; with either at 0 the track stops at once.
    if (in.operands[kFade].value != 0 && ms != 0) FadeOutBgm(track, ms);
    else StopBgm(track);
  }
  gBgmState.playing = 0;
  return Continue(in);
}

StepResult HandleBgmBalance(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kBalance, kMs };
  // Stored even while music is muted, so that a later restart uses the new balance.
  gBgmState.balance = std::clamp(in.operands[kBalance].value, 0, kMaxBalance);
  if (!gSettingsBlock.mute[kMusicEntry]) RampBothTracks(in.operands[kMs].raw, gBgmState.balance);
  return Continue(in);
}

// Writes the played time into three script variables, or -1 into each when no music plays. A time
// of 125.5 seconds gives 2, 5 and 500.
StepResult HandleBgmPosition(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kVarMinutes, kVarSeconds, kVarMs };
  int32_t minutes = -1, seconds = -1, ms = -1;
  if (IsBgmPlaying()) {
    const double t = GetBgmPlayedSeconds();
    const double whole = std::floor(t);
    const int64_t s = static_cast<int64_t>(whole);
    minutes = static_cast<int32_t>(s / 60);
    seconds = static_cast<int32_t>(s % 60);
    ms = static_cast<int32_t>((t - whole) * 1000);
  }
  SetVariable(in.operands[kVarMinutes].value, static_cast<int16_t>(minutes));
  SetVariable(in.operands[kVarSeconds].value, static_cast<int16_t>(seconds));
  SetVariable(in.operands[kVarMs].value, static_cast<int16_t>(ms));
  return Continue(in);
}

// Starts an effect in its slot. The old record and channel are ended first, so no wait or loop of
// the former effect remains. The record is filled even when muting or skipping keeps the effect
// from starting.
StepResult HandleSe(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSlot, kLoops, kWait, kFadeIn, kFadeInMs, kVolumeStep, kDelayMs, kPan, kReverb, kName };
  const int32_t slot = in.operands[kSlot].value;
  if (!ValidRecord(slot)) return Continue(in);
  SoundEffectRecord& r = gSoundEffectRecords[slot];
  EndEffectRecord(slot);
  StopSoundEffectChannel(slot);

  const char* given = in.operands[kName].text;
  const int32_t entry = strncasecmp(given, "SYSSE", 5) == 0 ? kSystemSoundEntry : kEffectEntry;
  char name[260];
  CompleteSoundFileName(given, name, sizeof name);
  const int32_t loops = in.operands[kLoops].value;
  r.active = 1;
  std::memset(r.memberName, 0, sizeof r.memberName);
  // The record keeps at most 19 characters, while the channel is opened with the full name.
  const size_t kept = std::min(std::strlen(name), sizeof r.memberName - 1);
  std::memcpy(r.memberName, name, kept);
  r.memberName[kept] = '\0';
  r.looping = loops == -1 ? 1 : 0;
  r.volumeStep = in.operands[kVolumeStep].value;
  r.startDelay = in.operands[kDelayMs].value;
  // The operand has a tenth of the record's scale: 50 becomes 500.
  r.pan = in.operands[kPan].value * 10;
  r.reverbPreset = in.operands[kReverb].value;
  const uint32_t fadeInMs = in.operands[kFadeInMs].raw;
  const int32_t fadeIn = in.operands[kFadeIn].value != 0 && fadeInMs != 0 ? 1 : 0;

  const bool muted = gSettingsBlock.mute[entry] != 0;
  // While skipping only endless effects start.
  if (!muted && !(Skipping() && !r.looping)) {
    // The operand counts plays and the channel counts repeats, so 3 becomes 2. 0 and -1 pass
    // unchanged, -1 being the endless loop.
    const int32_t loopCount = loops >= 1 ? loops - 1 : loops;
    const int32_t pan = gSettingsBlock.disablePan ? 0 : r.pan;
    if (!PlaySoundEffectOrVoice(slot, name, 0, ScaledSoundVolume(gSettingsBlock.volume[entry], r.volumeStep),
                                loopCount, fadeIn, fadeInMs, static_cast<uint32_t>(r.startDelay), pan,
                                r.reverbPreset))
      ReportScriptError(kFileOpenError, MainWindow, name);
  }
  AdvancePast(in);
  // A muted effect gives nothing to wait for, so the script goes on in the same step.
  if (muted) {
    r.waitEnd = 0;
    return StepResult::kContinue;
  }
  // An effect passed over while skipping can still set this wait; PollSoundEffectChannels then
  // finds the slot silent and clears it.
  r.waitEnd = in.operands[kWait].value != 0 ? 1 : 0;
  if (!r.waitEnd) return StepResult::kContinue;
  HideMessageWindowUnlessKept();
  return StepResult::kEnd;
}

StepResult HandleSeStop(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSlot };
  const int32_t slot = in.operands[kSlot].value;
  if (slot == -1) {
    // -1 stands for the script's own five slots; channels 5..9 are stopped only by number.
    for (int32_t n = 0; n < kScriptSoundEffectCount; ++n) {
      StopSoundEffectChannel(n);
      EndEffectRecord(n);
    }
  } else {
    StopSoundEffectChannel(slot);
    EndEffectRecord(slot);
  }
  return Continue(in);
}

StepResult HandleSeVolume(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSlot, kVolumeStep, kMs };
  const int32_t slot = in.operands[kSlot].value;
  const int32_t step = in.operands[kVolumeStep].value;
  // The step is recorded even while effects are muted, for a later restart. Channels 5..9 have no
  // record but can still be ramped.
  if (ValidRecord(slot)) gSoundEffectRecords[slot].volumeStep = step;
  if (!gSettingsBlock.mute[kEffectEntry] && slot >= 0 && slot < kSoundEffectChannelCount)
    RampSoundSlotVolume(Device(), slot, in.operands[kMs].raw,
                        ScaledSoundVolume(gSettingsBlock.volume[kEffectEntry], step));
  return Continue(in);
}

StepResult HandleSeFade(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSlot, kMs };
  const int32_t slot = in.operands[kSlot].value;
  if (slot >= 0 && slot < kSoundEffectChannelCount)
    if (StreamChannel* channel = SoundSlotChannel(slot)) StartChannelFadeOut(channel, in.operands[kMs].raw);
  // The record ends as the fade begins, so a game saved during the fade does not bring the loop
  // back.
  EndEffectRecord(slot);
  return Continue(in);
}

// SE-WAIT and SE-WAIT-FADE: the step ends; while the effect plays (or
// fades) the script stays held.
StepResult WaitForEffect(const DecodedInstruction& in, bool fade) {
  enum { kSlot };
  const int32_t slot = in.operands[kSlot].value;
  // Moving on first lets the script resume after the wait instead of meeting it again.
  AdvancePast(in);
  // A wait is set only for a recorded effect that sounds now; otherwise the step ends without a
  // hold.
  if (!gSettingsBlock.mute[kEffectEntry] && ValidRecord(slot) && gSoundEffectRecords[slot].active &&
      IsSoundSlotPlaying(Device(), slot)) {
    (fade ? gSoundEffectRecords[slot].waitFade : gSoundEffectRecords[slot].waitEnd) = 1;
    HideMessageWindowUnlessKept();
  }
  return StepResult::kEnd;
}

StepResult HandleSeWait(const ScriptStepContext&, const DecodedInstruction& in) { return WaitForEffect(in, false); }

StepResult HandleSeWaitFade(const ScriptStepContext&, const DecodedInstruction& in) {
  return WaitForEffect(in, true);
}

}  // namespace

// The fraction is dropped: a volume of 805 at step 5 gives 402.
int32_t ScaledSoundVolume(int32_t volume, int32_t step) { return static_cast<int32_t>(volume * step * 0.1); }

void RegisterSoundInstructions() {
  SetInstructionHandler(0x21, HandleBgm);
  SetInstructionHandler(0x22, HandleBgmStop);
  SetInstructionHandler(0x25, HandleSe);
  SetInstructionHandler(0x26, HandleSeStop);
  SetInstructionHandler(0x28, HandleSeVolume);
  SetInstructionHandler(0x29, HandleSeFade);
  SetInstructionHandler(0x30, HandleBgmBalance);
  SetInstructionHandler(0x31, HandleSeWait);
  SetInstructionHandler(0x32, HandleSeWaitFade);
  SetInstructionHandler(0x33, HandleBgmPosition);
}
