#include "scene/effect_instructions.h"

#include <string>

#include "core/shell_globals.h"
#include "resources/archive_choice.h"
#include "scene/weather.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"

namespace {

constexpr int32_t kFileOpenError = 2;

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

// A string operand as its own copy.
std::string TextOf(const DecodedOperand& operand) { return std::string(operand.text, operand.textLength); }

StepResult HandleWeather(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kType, kLevel, kScatter };
  StartWeather(in.operands[kType].value, in.operands[kLevel].value, in.operands[kScatter].value);
  return Continue(in);
}

StepResult HandleWeatherClip(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kName };
  const std::string name = TextOf(in.operands[kName]);
  const std::string picture = name + ".vip";
  if (!LoadWeatherClipMask(name.c_str(), ResolveImageArchive(picture.c_str())))
    ReportScriptError(kFileOpenError, MainWindow, name.c_str());
  return Continue(in);
}

StepResult HandleWeatherClipFree(const ScriptStepContext&, const DecodedInstruction& in) {
  FreeWeatherClipMask();
  return Continue(in);
}

}  // namespace

void RegisterEffectInstructions() {
  SetInstructionHandler(0x4E, HandleWeather);
  SetInstructionHandler(0x59, HandleWeatherClip);
  SetInstructionHandler(0x60, HandleWeatherClipFree);
}
