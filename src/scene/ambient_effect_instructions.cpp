/*
 * Connects six script instructions to the ticker, fog and fairy effects, an on and an off
 * instruction for each. A handler picks its operands by position, passes them to the effect's own
 * module and steps past the instruction. None of them waits for its effect, so the script goes on
 * while it plays. RegisterAmbientEffectInstructions puts the handlers into the instruction table
 * and has to run before a script uses these codes.
 */
#include "scene/ambient_effect_instructions.h"

#include <string>

#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "scene/fairy.h"
#include "scene/fog.h"
#include "scene/scene_operands.h"
#include "scene/ticker.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "text/message_state.h"

namespace {

constexpr int32_t kFileOpenError = 2;

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleTicker(const ScriptStepContext&, const DecodedInstruction& in) {
  // The enumerators are indexes into the operands, so their order must match the order in the
  // script.
  enum { kX, kY, kCharWidth, kCharHeight, kColour, kSpeed, kOnce, kWidth, kText };
  // Held in a local string so that the pointer stays valid for both the ticker call and the error
  // report.
  const std::string text = TextOperand(in.operands[kText]);
  // The position is set before the text is tried, so it changes even when SetTickerText fails.
  gTicker.x = in.operands[kX].value;
  gTicker.y = in.operands[kY].value;
  if (!SetTickerText(text.c_str(), in.operands[kCharWidth].value, in.operands[kCharHeight].value,
                     in.operands[kColour].value, gMessageState.useSpecialFont, in.operands[kSpeed].value,
                     in.operands[kOnce].value, in.operands[kWidth].value)) {
    ReportScriptError(kFileOpenError, MainWindow, text.c_str());
  }
  return Continue(in);
}

StepResult HandleTickerOff(const ScriptStepContext&, const DecodedInstruction& in) {
  StopTicker();
  return Continue(in);
}

StepResult HandleFog(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kC0, kC1, kC2, kAlphaFrom, kAlphaTo, kAlphaCycle, kXTravel, kXCycle, kYTravel, kYCycle };
  // The script gives the colour parts first, but StartFogEffect takes the alpha values first:
  // operand 0 ends up as the fourth argument.
  const auto v = [&in](int k) { return in.operands[k].value; };
  // c0, c1 and c2 fill the colour from its third byte (red) down.
  StartFogEffect(v(kAlphaFrom), v(kAlphaTo), v(kAlphaCycle), v(kC0), v(kC1), v(kC2), v(kXTravel), v(kXCycle),
                 v(kYTravel), v(kYCycle));
  return Continue(in);
}

StepResult HandleFogOff(const ScriptStepContext&, const DecodedInstruction& in) {
  StopFogEffect();
  return Continue(in);
}

// The path's four points come from system variables, the mirror flag too.
StepResult HandleFairy(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kCell, kDuration, kInterval };
  int32_t points[8];
  // The eight values are copied from consecutive variables when the instruction runs, so the
  // script has to set them beforehand.
  for (int32_t i = 0; i < 8; ++i) points[i] = GetVariable(kVarFairyPathFirst + i);
  // The option is reduced to 0 or 1, so a variable holding 5 counts as 1.
  StartFairyEffect(in.operands[kCell].value, in.operands[kDuration].raw, in.operands[kInterval].raw, points,
                   GetVariable(kVarFairyOption) != 0 ? 1 : 0);
  return Continue(in);
}

StepResult HandleFairyOff(const ScriptStepContext&, const DecodedInstruction& in) {
  ClearFairyParticles();
  return Continue(in);
}

}  // namespace

void RegisterAmbientEffectInstructions() {
  SetInstructionHandler(0xBA, HandleTicker);
  SetInstructionHandler(0xBB, HandleTickerOff);
  SetInstructionHandler(0xA8, HandleFog);
  SetInstructionHandler(0xA9, HandleFogOff);
  SetInstructionHandler(0xAD, HandleFairy);
  SetInstructionHandler(0xAE, HandleFairyOff);
}
