// Operands that several scene instructions read the same way.
#pragma once

#include <cstdint>
#include <string>

#include "core/variable_table.h"
#include "script/instruction_table.h"

// A value-or-variable coordinate: when bit `bit` of the flags operand is
// set, the operand is the index of the variable that holds the value (read
// as signed); otherwise it is the value itself, as its kind decoded it.
inline int32_t CoordinateOperand(const DecodedOperand& operand, const DecodedOperand& flags, int bit) {
  if (flags.raw & (1u << bit)) return GetVariable(operand.value);
  return operand.value;
}

// The text of a string operand (it points into the script body).
inline std::string TextOperand(const DecodedOperand& operand) {
  return std::string(operand.text ? operand.text : "", operand.text ? operand.textLength : 0);
}
