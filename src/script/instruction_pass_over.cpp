#include "script/instruction_pass_over.h"

#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_reader.h"
#include "script/script_state.h"

namespace {

StepResult HandlePassOver(const ScriptStepContext& context) {
  DecodedInstruction decoded;
  int result = DecodeInstruction(gScriptState.buffer, static_cast<size_t>(gScriptState.size),
                                 static_cast<size_t>(ScriptOffset()), &decoded);
  // An instruction whose length cannot be known runs past what the body
  // holds: it reads as the end of the script.
  if (result != kDecodeOk) return HandleEndOfScript(context);
  AdvanceScript(static_cast<int32_t>(decoded.length));
  return StepResult::kContinue;
}

}  // namespace

bool IsPassOverHandler(InstructionHandler handler) { return handler == HandlePassOver; }

void RegisterPassOverInstructions() {
  for (size_t i = 0; i < kInstructionCount; ++i) {
    SetInstructionHandler(kInstructionTable[i].opcode, HandlePassOver);
  }
}
