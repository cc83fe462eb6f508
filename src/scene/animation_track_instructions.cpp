/*
 * Carries out the script instructions that drive a layer's animation by writing the shared
 * layerAnimations records; nothing is drawn here. Each handler checks its operands against the
 * tables, changes the record if they fit and steps past the instruction. The wait operand then
 * decides whether the script goes on at once or the step ends.
 */
#include "scene/animation_track_instructions.h"

#include "scene/layer_animation.h"
#include "scene/layer_records.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"

namespace {

// The state of track `track` of layer `layer`, or null outside the tables.
AnimationTrackState* TrackState(int32_t layer, int32_t track) {
  if (layer < 0 || layer >= kLayerCount || track < 0 || track >= kAnimationTrackCount) return nullptr;
  return &layerAnimations[layer].states[track];
}

// The script position moves on even when the step ends, so the script resumes at the next
// instruction instead of repeating this one.
StepResult Advance(const DecodedInstruction& in, bool endsStep) {
  AdvancePast(in);
  return endsStep ? StepResult::kEnd : StepResult::kContinue;
}

enum { kLayer, kTrack, kWait };

// Only asks for the stop: the track stays active here, and awaited records whether the script
// ended its step over it.
StepResult HandleTrackStop(const ScriptStepContext&, const DecodedInstruction& in) {
  AnimationTrackState* s = TrackState(in.operands[kLayer].value, in.operands[kTrack].value);
  if (!s) return Advance(in, false);
  const bool wait = in.operands[kWait].value != 0;
  s->stopRequest = 1;
  s->awaited = wait ? 1 : 0;
  return Advance(in, wait);
}

StepResult HandleTrackStart(const ScriptStepContext& context, const DecodedInstruction& in) {
  AnimationTrackState* s = TrackState(in.operands[kLayer].value, in.operands[kTrack].value);
  if (!s) return Advance(in, false);
  s->restarted = 0;
  // A request left by an earlier HandleTrackStop would otherwise still stand against the newly
  // started track.
  s->stopRequest = 0;
  s->active = 1;
  s->startTime = static_cast<uint32_t>(context.now);
  return Advance(in, in.operands[kWait].value != 0);
}

// Unlike HandleTrackStop, this clears active at once and forces a redraw of the layer.
StepResult HandleTrackHalt(const ScriptStepContext&, const DecodedInstruction& in) {
  const int32_t layer = in.operands[kLayer].value;
  AnimationTrackState* s = TrackState(layer, in.operands[kTrack].value);
  if (!s) return Advance(in, false);
  s->active = 0;
  s->finished = 0;
  layerAnimations[layer].forceRedraw = 1;
  return Advance(in, in.operands[kWait].value != 0);
}

StepResult HandleCellOffset(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kLayer, kCell, kWait, kX, kY };
  const int32_t layer = in.operands[kLayer].value;
  // The operand counts the cells from 0: it moves picture cell + 1 of the
  // animation, which must be one of the pictures its file gave.
  const int32_t picture = in.operands[kCell].value + 1;
  // With 5 pictures, operands up to 3 pass, and -1 reaches picture 0.
  if (layer < 0 || layer >= kLayerCount || picture < 0 || picture >= LayerAnimationPictureCount(layer)) {
    return Advance(in, false);
  }
  LayerAnimation& a = layerAnimations[layer];
  a.images[picture].offsetX = in.operands[kX].value;
  a.images[picture].offsetY = in.operands[kY].value;
  a.forceRedraw = 1;
  return Advance(in, in.operands[kWait].value != 0);
}

}  // namespace

void RegisterAnimationTrackInstructions() {
  SetInstructionHandler(0x44, HandleTrackStop);
  SetInstructionHandler(0x45, HandleTrackStart);
  SetInstructionHandler(0x4F, HandleTrackHalt);
  SetInstructionHandler(0x58, HandleCellOffset);
}
