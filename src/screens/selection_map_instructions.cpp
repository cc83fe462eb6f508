/*
 * Carries out the script steps that load a selection map, report its state and free it, all
 * working on the shared gSelectMap. Loading and freeing let the script run on in the same pass,
 * while reporting ends the step.
 */
#include "screens/selection_map_instructions.h"

#include <string>

#include "core/variable_table.h"
#include "resources/archive_choice.h"
#include "screens/selection_map.h"
#include "script/interpreter.h"
#include "script/instruction_table.h"
#include "script/script_errors.h"

namespace {

StepResult HandleSelectMap(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kName };
  const DecodedOperand& name = in.operands[kName];
  const std::string file = std::string(name.text, name.textLength) + ".tbl";
  // A map that cannot be loaded stops the script with a fatal error, and the script position is
  // not advanced.
  if (!LoadSelectMap(file.c_str(), ResolveImageArchive(file.c_str()))) {
    ReportFatalScriptError(2, file.c_str());
    return StepResult::kFatal;
  }
  AdvancePast(in);
  return StepResult::kContinue;
}

// The pass's input event and the focused id into two variables; the step
// ends so that the script looks again on the next pass.
StepResult HandleSelectResult(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kVarA, kVarB };
  // Both values are copied as they stand and are not cleared here, so without new input a second
  // read gives the same result.
  SetVariable(in.operands[kVarA].value, gSelectMap.chosenId);
  SetVariable(in.operands[kVarB].value, gSelectMap.focusId);
  AdvancePast(in);
  return StepResult::kEnd;
}

StepResult HandleSelectFree(const ScriptStepContext&, const DecodedInstruction& in) {
  FreeSelectMap();
  AdvancePast(in);
  return StepResult::kContinue;
}

}  // namespace

void RegisterSelectMapInstructions() {
  SetInstructionHandler(0x50, HandleSelectMap);
  SetInstructionHandler(0x51, HandleSelectResult);
  SetInstructionHandler(0x52, HandleSelectFree);
}
