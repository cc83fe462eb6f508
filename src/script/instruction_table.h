// The table of every script instruction: opcode, mnemonic and operand
// layout, and a decoder that splits one instruction of a script body into
// its operands. The interpreter, the assembler and the disassembler share it.
//
// An instruction is one opcode byte followed by its operands, packed without
// alignment, little-endian. Strings are NUL-terminated code page 932 text
// stored in place, so instructions with strings have a variable length.
// Reserved bytes are part of the layout (they count in the length) but carry
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>

enum class OperandKind : uint8_t {
  I8,          // signed byte
  U8,          // unsigned byte (flags, modes, booleans)
  I16,         // signed 16-bit
  U16,         // unsigned 16-bit
  I32,         // signed 32-bit
  U32,         // unsigned 32-bit
  String,      // NUL-terminated code page 932 text
  Reserved,    // one byte that is never read
  JumpTarget,  // i32 offset from the first byte of the script body (JUMP, choice jump)
  SkipOffset,  // i32 signed count of bytes from the end of the instruction (IF)
};

// Size in bytes of a fixed-width operand kind; 0 for String.
size_t OperandKindSize(OperandKind kind);

struct OperandSpec {
  OperandKind kind;
  const char* name;  // short description, e.g. "variable", "duration ms"
  bool hex = false;  // bit sets and colours: the disassembler writes them in hexadecimal
};

// How the operands after the opcode are laid out.
enum class InstructionForm : uint8_t {
  Fixed,   // exactly the operands of `operands`, in order
  Choice,  // CHOICE: header operands, then one row per option (see below)
};

constexpr int kMaxOperands = 12;

struct InstructionInfo {
  uint8_t opcode;
  const char* mnemonic;
  InstructionForm form;
  // Total length of the instruction, opcode included, with every string
  // counted as empty; each string adds its byte length (without the NUL).
  // For the Choice form this is the length of the header only.
  uint8_t baseLength;
  uint8_t operandCount;
  OperandSpec operands[kMaxOperands];
};

// Every instruction, ordered by opcode.
extern const InstructionInfo kInstructionTable[];
extern const size_t kInstructionCount;

// The entry for an opcode, or null when the opcode is undefined.
const InstructionInfo* FindInstructionInfo(uint8_t opcode);
// The entry for a mnemonic (case-insensitive), or null.
const InstructionInfo* FindInstructionByMnemonic(const char* mnemonic);

// CHOICE rows. A row is: u16 option id, string text, byte
// condition-is-variable, i16 condition, byte action kind, then the action's
// operands, which depend on the action kind:
//   3 (variable operation): byte operation, i16 target, byte value-is-variable, i16 value, reserved
//   6 (jump): JumpTarget offset, reserved
//   7 (change of script): string script name
constexpr int kMaxChoiceRows = 5;
constexpr int kChoiceRowHeadOperands = 5;  // id, text, condition flag, condition, action kind
constexpr int kMaxChoiceRowOperands = 10;

constexpr uint8_t kChoiceActionVar = 3;
constexpr uint8_t kChoiceActionJump = 6;
constexpr uint8_t kChoiceActionScript = 7;

// Operand layout of a choice row's leading part and of each action kind;
// ChoiceActionLayout returns null for an unknown kind.
extern const OperandSpec kChoiceRowHead[kChoiceRowHeadOperands];
const OperandSpec* ChoiceActionLayout(uint8_t actionKind, int* count);

struct DecodedOperand {
  OperandKind kind;
  // Integers, jump targets and skip offsets: the stored value, sign- or
  // zero-extended by kind (U32 values above INT32_MAX are kept in `raw`).
  int32_t value;
  uint32_t raw;          // the stored bits, zero-extended
  const char* text;      // String: points into the body, NUL-terminated there
  uint32_t textLength;   // String: byte length without the NUL
  uint32_t offset;       // offset of the operand from the start of the body
};

struct DecodedChoiceRow {
  int operandCount;
  DecodedOperand operands[kMaxChoiceRowOperands];
};

struct DecodedInstruction {
  const InstructionInfo* info;
  uint8_t opcode;
  size_t position;  // offset of the opcode in the body
  size_t length;    // total length, opcode and all rows included
  int operandCount;
  DecodedOperand operands[kMaxOperands];
  // Choice form only.
  int choiceRowCount;
  DecodedChoiceRow choiceRows[kMaxChoiceRows];
};

enum DecodeResult : int {
  kDecodeOk = 1,
  kDecodeTruncated = -1,      // the instruction runs past the end of the body
  kDecodeUnknownOpcode = -2,  // no instruction has this opcode
  kDecodeBadForm = -3,        // CHOICE with a row count outside 0..5 or an unknown action kind
};

// Decodes the instruction at `pos` of a body of `size` bytes. Never reads at
// or past body[size]. Returns kDecodeOk and fills `out`, or a negative code
// (then `out` holds the opcode and info as far as known).
int DecodeInstruction(const uint8_t* body, size_t size, size_t pos, DecodedInstruction* out);
