#include "screens/glossary_instructions.h"

#include "script/interpreter.h"
#include "script/instruction_table.h"
#include "text/keyword_states.h"

namespace {

// A keyword not met yet becomes met; met or viewed stay as they are. Ids
// outside the table are ignored.
StepResult HandleKeyword(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kKeywordId };
  const int32_t id = in.operands[kKeywordId].value;
  if (id >= 0 && id < kKeywordCount && KeywordStates[id] == 0) KeywordStates[id] = 1;
  AdvancePast(in);
  return StepResult::kContinue;
}

}  // namespace

void RegisterGlossaryInstructions() { SetInstructionHandler(0xE7, HandleKeyword); }
