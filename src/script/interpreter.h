// The bytecode interpreter, stepped once per pass: a guard that holds the
// script while a screen, wait or effect runs, then instructions until one
// ends the step.
#pragma once

#include <cstdint>

#include "script/instruction_table.h"

// 0 when no script is loaded or a fatal error asked the window to close.
int32_t StepScript(int32_t now, int32_t skipKeyHeld);

// A step that has run this many instructions (IFs included) yields, so that
// a script caught in a loop of its own leaves the window responsive. A
// change of script reads a file and counts as many instructions.
constexpr int32_t kMaxInstructionsPerStep = 1 << 14;
constexpr int32_t kScriptChangeWeight = 128;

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

// The one form of an instruction handler. The step decodes the instruction
// at the position once, through the instruction table, and hands it over
// whole: a handler reads its operands as `instruction.operands[k]`, where k
// is one of the operand indexes it names after the table's operands (in the
// table's order, reserved bytes included), and never reads the body itself.
// An instruction that runs past the body reaches the end of the script, and
// one the table does not know, or a malformed one, is an unknown command,
// before any handler is called. The handler advances the position
// (AdvancePast) or sets a new one itself.
using InstructionHandler = StepResult (*)(const ScriptStepContext& context, const DecodedInstruction& instruction);

// The handler of an opcode; null for one without a handler.
InstructionHandler GetInstructionHandler(uint8_t opcode);
// Installs a handler; only opcodes of the instruction table take one, and
// IF never reaches a handler (the step evaluates it).
void SetInstructionHandler(uint8_t opcode, InstructionHandler handler);

// Moves the position to the instruction after the decoded one.
void AdvancePast(const DecodedInstruction& instruction);
// The opcode at the position; the end of the body reads as END (0xFF).
uint8_t OpcodeAtPosition();

// The end of the script (0xFF, or a position or instruction that runs past
// the body): a box, no advance, and the close when no transition runs.
StepResult HandleEndOfScript(const ScriptStepContext& context, const DecodedInstruction& instruction);

// Clears InputLock and LastOpcode (engine start, tests).
void ResetInterpreter();
