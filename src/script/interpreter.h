// The bytecode interpreter, stepped once per pass: a guard that holds the
// script while a screen, wait or effect runs, then instructions until one
// ends the step.
#pragma once

#include <cstdint>

// 0 when no script is loaded or a fatal error asked the window to close.
int32_t StepScript(int32_t now, int32_t skipKeyHeld);

// Set by the script while it holds the player's input.
extern int32_t InputLock;
// The opcode of the instruction executed last (0x27 leaves it unchanged).
extern uint8_t LastOpcode;

constexpr int32_t kExecWhitelistSize = 30;
// Opcodes that may still run while a layer or camera motion waits in
// whitelist mode.
extern const uint8_t ExecWhitelist[kExecWhitelistSize];
bool IsWhitelistedOpcode(uint8_t opcode);

// What a handler tells the step.
enum class StepResult {
  kContinue,  // go on with the next instruction
  kEnd,       // the step ends
  kFatal,     // the step ends and the window was asked to close
};

// What a handler may read about the step that runs it.
struct ScriptStepContext {
  int32_t now;
  int32_t skipKeyHeld;
  int32_t mouseMode;  // MouseMode as it was at the start of the step
};

// A handler executes the instruction at the position and advances it (or
// sets a new position) itself.
using InstructionHandler = StepResult (*)(const ScriptStepContext& context);

// The handler of an opcode; null for one without a handler.
InstructionHandler GetInstructionHandler(uint8_t opcode);
// Lets the instruction groups of the other subsystems add their handlers.
void SetInstructionHandler(uint8_t opcode, InstructionHandler handler);

// The end of the script (0xFF, or a position or instruction that runs past
// the body): a box, no advance, and the close when no transition runs.
StepResult HandleEndOfScript(const ScriptStepContext& context);

// Clears InputLock and LastOpcode (engine start, tests).
void ResetInterpreter();
