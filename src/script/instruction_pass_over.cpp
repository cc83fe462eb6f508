/*
 * Gives each opcode of the instruction table a default handler that does nothing but advance past
 * it, and recognises that handler later by its function address.
 */
#include "script/instruction_pass_over.h"

#include "script/instruction_table.h"
#include "script/interpreter.h"

namespace {

StepResult HandlePassOver(const ScriptStepContext&, const DecodedInstruction& instruction) {
  AdvancePast(instruction);
  return StepResult::kContinue;
}

}  // namespace

bool IsPassOverHandler(InstructionHandler handler) { return handler == HandlePassOver; }

void RegisterPassOverInstructions() {
  for (size_t i = 0; i < kInstructionCount; ++i) {
    SetInstructionHandler(kInstructionTable[i].opcode, HandlePassOver);
  }
}
