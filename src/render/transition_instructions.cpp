/*
 * Handlers here start a transition from script operands and manage the rule mask held in
 * gScriptRuleMask. The transition handler composes the new scene, fills gTransitionState, calls
 * StartTransition and then settles the message window, ending with kEnd. The mask handlers return
 * kContinue, or kFatal when a mask cannot be used. Successful handlers advance past their
 * instruction themselves.
 */
#include "render/transition_instructions.h"

#include <cstdio>
#include <cstring>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "render/image_to_slot.h"
#include "render/render_entry_points.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "scene/layer_animation.h"
#include "scene/layer_records.h"
#include "scene/scene_entry_points.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/script_state.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

StepResult HandleTransition(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kType, kDuration, kCutOff };
  // The new scene is made ready first.
  StepLayerAnimations(0);
  CallEntry(gSceneEntryPoints.composeScene, 0);
  TransitionState& t = gTransitionState;
  t.holdLayers = 1;
  gScreenModeFlags.TransitionActive = 1;
  t.step = 0;
  const bool skipping = gMessageState.skipMode || gMessageState.readSkipMode;
  int32_t type = in.operands[kType].value;
  const uint32_t duration = static_cast<uint32_t>(in.operands[kDuration].value);
  // Type 0 replaces the requested type when the duration is 0, or when a skip mode is on and
  // ScriptSkippable is not set. A type 5 with duration 0 thus starts as type 0, and the window is
  // hidden with argument 1 below.
  if ((!ScriptSkippable && skipping) || duration == 0) type = 0;
  t.duration = duration;
  t.cutOffTime = static_cast<uint32_t>(in.operands[kCutOff].value);
  StartTransition(type, duration);
  // The variable is read before the chip-mode branch clears it. Swapping the two would make this
  // call run in chip mode even for a window that was to be kept.
  if (GetVariable(kVarKeepWindowShown) == 0) HideMessageWindow(type == 0 ? 1 : 0);
  for (LayerRecord& layer : layers) layer.pending = 0;
  // Under the 3D pass the window is not drawn over the transition.
  if (CallEntry(gRenderEntryPoints.isChipModeOn)) {
    SetVariable(kVarKeepWindowShown, 0);
    gMessageWindowAnimation.animating = 0;
    gMessageWindowAnimation.shown = 0;
  }
  AdvancePast(in);
  return StepResult::kEnd;
}

StepResult HandleRuleMask(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kName };
  const DecodedOperand& name = in.operands[kName];
  ScriptRuleMask& r = gScriptRuleMask;
  // The old mask and its name go before the load, so after a failure no earlier mask remains in
  // use.
  FreeAlignedBuffer(&r.mask);
  r.name[0] = '\0';
  char file[sizeof r.name];
  // The precision bounds the read to the operand's length, so its text needs no terminator. A name
  // "wipe" loads "wipe.msk", while the record later keeps plain "wipe".
  std::snprintf(file, sizeof file, "%.*s.msk", static_cast<int>(name.textLength), name.text);
  AlignedBuffer& m = r.mask;
  const bool loaded = LoadMaskImage(1, ResolveImageArchive(file), file, &m.raw, &m.data, &m.width, &m.height) == 1;
  // The rule types read the mask as a 1280x720 picture.
  if (!loaded || m.width != kTransitionWidth || m.height != kTransitionHeight) {
    // A mask of the wrong size has been loaded by now, so its buffer must be freed before giving
    // up.
    FreeAlignedBuffer(&m);
    ReportFatalScriptError(2, file);
    return StepResult::kFatal;
  }
  std::snprintf(r.name, sizeof r.name, "%.*s", static_cast<int>(name.textLength), name.text);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleRuleMaskFree(const ScriptStepContext&, const DecodedInstruction& in) {
  FreeScriptRuleMask();
  AdvancePast(in);
  return StepResult::kContinue;
}

}  // namespace

void RegisterTransitionInstructions() {
  SetInstructionHandler(0x4A, HandleTransition);
  SetInstructionHandler(0x54, HandleRuleMask);
  SetInstructionHandler(0x55, HandleRuleMaskFree);
}
