/*
 * Runs the script's voice instructions by turning their operands into a played voice, a backlog
 * entry and a mouth animation. Both voice lanes share one path, which resolves name and pan,
 * records the backlog entry, and then starts sound and mouth unless the player is skipping. What a
 * lane started stays in its `gVoicePlayStates` element, where the next voice on that lane finds
 * the mouth it must stop. The handlers run once registered, and advance past their instruction
 * before returning.
 */
#include "sound/voice_instructions.h"

#include <cstdio>
#include <cstring>

#include "core/call_entry.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "input/skip_key.h"
#include "scene/layer_records.h"
#include "screens/screens_entry_points.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/script_state.h"
#include "sound/sound_system.h"
#include "sound/voice_pan.h"
#include "sound/voices.h"
#include "text/message_state.h"

char LastVoiceFile[kLastVoiceFileBytes];

namespace {

constexpr uint8_t kOpVoice = 0x23;
constexpr uint8_t kOpVoiceStop = 0x24;
constexpr uint8_t kOpVoice2 = 0x27;
constexpr uint8_t kOpSystemInfo = 0x86;
// The backlog operations that store a voice of lane 0 and of lane 1.
constexpr int32_t kBacklogVoiceOperation[kVoiceLaneCount] = {0, 4};
constexpr int32_t kFileOpenError = 2;
// Flag bits: the layer and the track operands name variables.
constexpr int32_t kLayerIsVariable = 1;
constexpr int32_t kTrackIsVariable = 2;

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }

// Gives null for an index out of range, since operands and script variables can hold any number;
// callers must test the result.
AnimationTrackState* LipTrack(int32_t layer, int32_t track) {
  if (layer < 0 || layer >= kLayerCount || track < 0 || track >= kAnimationTrackCount) return nullptr;
  return &layerAnimations[layer].states[track];
}

// The mouth animation that runs with the voice: the layer and track
// operands, or the variables they name.
void StartLipTrack(const ScriptStepContext& context, const DecodedInstruction& in, VoicePlayState* v) {
  enum { kFlags, kLayer, kTrack };
  // The bits are independent: 3 reads both numbers from variables, 1 only the layer, 0 takes both
  // operands as they stand.
  const int32_t flags = in.operands[kFlags].value;
  const int32_t layer = flags & kLayerIsVariable ? GetVariable(in.operands[kLayer].value) : in.operands[kLayer].value;
  const int32_t track = flags & kTrackIsVariable ? GetVariable(in.operands[kTrack].value) : in.operands[kTrack].value;
  if (layer == -1) return;
  AnimationTrackState* s = LipTrack(layer, track);
  if (!s) return;
  // HandleVoice may just have asked this same track to stop for the previous voice, so the request
  // is cleared before the track starts again.
  s->stopRequest = 0;
  s->active = 1;
  s->startTime = static_cast<uint32_t>(context.now);
  v->lipLayer = layer;
  v->lipTrack = track;
  v->lipActive = 1;
}

StepResult HandleVoice(const ScriptStepContext& context, const DecodedInstruction& in, int32_t lane) {
  enum { kFlags, kLayer, kTrack, kKind, kPan, kReverb, kName };
  VoicePlayState& v = gVoicePlayStates[lane];
  // Done before the skip test, so the previous voice's mouth is asked to stop even when the new
  // voice will not play.
  if (v.started && v.lipActive)
    if (AnimationTrackState* s = LipTrack(v.lipLayer, v.lipTrack)) s->stopRequest = 1;

  // Copied first: the operand points into the script body.
  char raw[kLastVoiceFileBytes];
  // The precision limits the read to the operand's own length, and a name over 259 bytes is cut.
  std::snprintf(raw, sizeof raw, "%.*s", static_cast<int>(in.operands[kName].textLength), in.operands[kName].text);
  const int32_t character = FindCharacterIndex(raw);
  int32_t matchedOffset = 0, matchedLayer = 0;
  const int32_t matchedPan = GetVoicePan(raw, layers, gPanTable, &matchedOffset, &matchedLayer);
  char name[kLastVoiceFileBytes];
  CompleteSoundFileName(raw, name, sizeof name);

  const int32_t kind = in.operands[kKind].value;
  const int32_t panSetting = in.operands[kPan].value;
  const int32_t reverb = in.operands[kReverb].value;
  v.panFound = 0;
  v.panSetting = panSetting;
  v.character = character;
  // A fixed setting is scaled by ten, so 50 becomes 500. The automatic setting replaces this with
  // the matched sprite's pan, or the centre when no sprite matches.
  int32_t pan = panSetting * 10;
  if (panSetting == kAutomaticPan) {
    pan = 0;
    if (matchedPan != kNoVoicePan) {
      pan = matchedPan;
      v.panFound = 1;
      v.panLayer = matchedLayer;
      v.panOffset = matchedOffset;
    }
  }
  if (gSettingsBlock.disablePan) pan = 0;

  // Called ahead of the skip and mute tests, so skipped and muted voices reach the backlog too.
  CallEntry(gScreensEntryPoints.recordBacklog, kBacklogVoiceOperation[lane], static_cast<const char*>(name), kind,
            pan, reverb);

  // Skipping plays nothing; a muted voice, or one of a kind without
  // channels (only 0 and 1 have them), starts neither voice nor mouth.
  if (!Skipping()) {
    // Must come before the channel is chosen, because VoiceChannelFor works from the bank current
    // after this call.
    FadeOutVoiceAndSwitchBank(lane);
    if ((kind == 0 || kind == 1) && !IsVoiceMuted(kind, character)) {
      const int32_t channel = VoiceChannelFor(gVoiceBankState.currentBank, lane, kind);
      const int32_t volume = GetVoiceVolume(channel, character);
      if (PlaySoundEffectOrVoice(channel, name, 1, volume, 0, 0, 0, 0, pan, reverb)) {
        v.started = 1;
      } else {
        ReportScriptError(kFileOpenError, MainWindow, name);
      }
      StartLipTrack(context, in, &v);
    }
  }

  // Set even when skipping or muting kept the voice silent.
  std::snprintf(LastVoiceFile, sizeof LastVoiceFile, "%s", name);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleVoiceLane0(const ScriptStepContext& context, const DecodedInstruction& in) {
  return HandleVoice(context, in, 0);
}

StepResult HandleVoiceLane1(const ScriptStepContext& context, const DecodedInstruction& in) {
  return HandleVoice(context, in, 1);
}

StepResult HandleVoiceStop(const ScriptStepContext&, const DecodedInstruction& in) {
  // Passes -1 where the voice handlers pass lane 0 or 1.
  FadeOutVoiceAndSwitchBank(-1);
  AdvancePast(in);
  return StepResult::kContinue;
}

// The variables are a snapshot: a script must run the instruction again to see later changes.
StepResult HandleSystemInfo(const ScriptStepContext&, const DecodedInstruction& in) {
  SetVariable(kVarSysVoiceSetting, static_cast<int16_t>(gSettingsBlock.sysVoice));
  // Not the same test as Skipping(): the skip key counts here and `readSkipMode` does not.
  SetVariable(kVarSkipping, SkipKeyDown || gMessageState.skipMode ? 1 : 0);
  // The sound system is tested first, so without one the answer is 0 and `device` is never read.
  SetVariable(kVarSysVoicePlaying, gSoundSystem && IsSoundSlotPlaying(gSoundSystem->device, kSystemVoiceSlot) ? 1 : 0);
  SetVariable(kVarFromPatchArchive, static_cast<int16_t>(gScriptState.fromPatchArchive));
  AdvancePast(in);
  return StepResult::kContinue;
}

}  // namespace

// A dot anywhere counts: "v01" becomes "v01.ogg", "v01.wav" stays as it is. `name` and `out` must
// not overlap.
void CompleteSoundFileName(const char* name, char* out, size_t outSize) {
  std::snprintf(out, outSize, std::strchr(name, '.') ? "%s" : "%s.ogg", name);
}

void RegisterVoiceInstructions() {
  SetInstructionHandler(kOpVoice, HandleVoiceLane0);
  SetInstructionHandler(kOpVoiceStop, HandleVoiceStop);
  SetInstructionHandler(kOpVoice2, HandleVoiceLane1);
  SetInstructionHandler(kOpSystemInfo, HandleSystemInfo);
}

void ResetVoiceInstructions() { LastVoiceFile[0] = '\0'; }
