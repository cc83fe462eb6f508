#include "screens/backlog_screen_instructions.h"

#include "core/screen_mode_flags.h"
#include "screens/backlog_screen.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"

namespace {

// The script's mode lists lines that nothing provides, so the screen does
// not open and the script goes on after the step; were it open, the
// script would be held until it closes.
StepResult HandleBacklog(const ScriptStepContext&, const DecodedInstruction& in) {
  if (OpenBacklogScreen(kBacklogScriptMode)) gScreenModeFlags.backlogOpenedByScript = 1;
  AdvancePast(in);
  return StepResult::kEnd;
}

}  // namespace

void RegisterBacklogInstructions() { SetInstructionHandler(0x8A, HandleBacklog); }
