/*
 * Range-checked access to one global array of script variables: a bad index reads as 0 and writes
 * nothing, so the script code can pass an index on unchecked.
 */
#include "core/variable_table.h"

#include <cstring>

VariableTable gVariableTable = {};

int16_t GetVariable(int32_t index) {
  if (index < 0 || index >= kVariableCount) return 0;
  return gVariableTable.values[index];
}

void SetVariable(int32_t index, int16_t value) {
  if (index < 0 || index >= kVariableCount) return;
  gVariableTable.values[index] = value;
}

void ClearGameVariables() {
  std::memset(gVariableTable.values, 0, sizeof(int16_t) * kGameVariableCount);
}

void ClearAllVariables() { std::memset(gVariableTable.values, 0, sizeof gVariableTable.values); }
