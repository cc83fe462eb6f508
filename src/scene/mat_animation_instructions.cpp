/*
 * Each handler reads its operands by position, calls the animation functions and returns through
 * Continue, which moves the script past the instruction. A failed load is the one path that
 * returns kFatal and leaves the script where it is. A set has to be loaded before a start can use
 * it, and the message skip flags decide whether a start is dropped, held or played and whether a
 * stop may fade.
 */
#include "scene/mat_animation_instructions.h"

#include <string>

#include "scene/mat_animation.h"
#include "scene/scene_operands.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "text/message_state.h"

namespace {

constexpr int32_t kFileOpenError = 2;
// MAT-START's skip mode: 0 nothing starts while skipping, 2 it starts held
// on its last step.
enum SkipMode { kSkipNotStarted = 0, kSkipStartsHeld = 2 };

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }
bool ValidSet(int32_t set) { return set >= 0 && set < kMatSetCount; }

StepResult HandleMatLoad(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSet, kReserved, kName };
  const int32_t set = in.operands[kSet].value;
  // A set number outside the three is refused: its frames would fall into
  // other pictures' slots.
  if (!ValidSet(set)) return Continue(in);
  const std::string name = TextOperand(in.operands[kName]);
  if (!LoadMatAnimSet(set, name.c_str())) {
    // Unloading also ends the instances still tied to this set, whose old frames are gone after
    // the failed load.
    UnloadMatAnimSet(set);
    ReportFatalScriptError(kFileOpenError, name.c_str());
    return StepResult::kFatal;
  }
  gMessageState.windowDirty = 1;
  return Continue(in);
}

StepResult HandleMatUnload(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSet };
  UnloadMatAnimSet(in.operands[kSet].value);
  return Continue(in);
}

StepResult HandleMatStart(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kInstance, kSet, kX, kY, kValue, kSkipMode };
  const int32_t skipMode = in.operands[kSkipMode].value;
  const bool skipping = Skipping();
  // Outside skipping the mode has no effect. While skipping, 0 drops the start, 2 starts it held,
  // and another value starts it playing as usual.
  if (!skipping || skipMode != kSkipNotStarted) {
    StartMatAnimation(in.operands[kInstance].value, in.operands[kSet].value, in.operands[kX].value,
                      in.operands[kY].value, in.operands[kValue].raw, skipping && skipMode == kSkipStartsHeld);
  }
  return Continue(in);
}

StepResult HandleMatStop(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kInstance, kSet, kFadeMs };
  const uint32_t fadeMs = in.operands[kFadeMs].raw;
  // A stop fades when it is given a length; while skipping it ends at once.
  const bool fade = !Skipping() && fadeMs != 0;
  // With fade 0 the length has no effect, so a 500 ms stop met while skipping ends like one of 0
  // ms.
  StopMatAnimation(in.operands[kInstance].value, fadeMs, fade ? 1 : 0);
  return Continue(in);
}

}  // namespace

void RegisterMatAnimationInstructions() {
  SetInstructionHandler(0xB2, HandleMatLoad);
  SetInstructionHandler(0xB3, HandleMatUnload);
  SetInstructionHandler(0xB4, HandleMatStart);
  SetInstructionHandler(0xB5, HandleMatStop);
}
