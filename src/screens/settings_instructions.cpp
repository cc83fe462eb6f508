#include "screens/settings_screen.h"
#include "script/interpreter.h"
#include "script/instruction_table.h"

namespace {

constexpr uint8_t kOpSettings = 0x8B;

// The script opens page 1 with the close button off; the step ends, and the
// open screen holds the script until it closes.
StepResult HandleSettings(const ScriptStepContext&, const DecodedInstruction& in) {
  AdvancePast(in);
  OpenSettingsScreen(1, 1);
  return StepResult::kEnd;
}

}  // namespace

void RegisterSettingsInstructions() { SetInstructionHandler(kOpSettings, HandleSettings); }
