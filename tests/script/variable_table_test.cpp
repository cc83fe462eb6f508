/*
 * Checks the bounds of the script's variable table, which takes indices 0 to 2999: those below
 * 1000 belong to the game, the others are global and outlive a new game. The table is shared
 * state, so the tests clear it before and after use.
 */
#include "core/variable_table.h"

#include <gtest/gtest.h>

namespace {

TEST(VariableTableTest, ReadsOutsideTheTableAreZeroAndWritesIgnored) {
  ClearAllVariables();
  for (int32_t index : {-1, -32768, 3000, 32767}) {
    SetVariable(index, 5);
    EXPECT_EQ(0, GetVariable(index)) << index;
  }
  SetVariable(0, -7);
  SetVariable(2999, 9);
  EXPECT_EQ(-7, GetVariable(0));
  EXPECT_EQ(9, GetVariable(2999));
  ClearAllVariables();
}

TEST(VariableTableTest, ClearingTheGameKeepsTheGlobalVariables) {
  ClearAllVariables();
  SetVariable(0, 1);
  SetVariable(999, 2);
  SetVariable(1000, 3);
  SetVariable(2999, 4);
  ClearGameVariables();
  EXPECT_EQ(0, GetVariable(0));
  EXPECT_EQ(0, GetVariable(999));
  EXPECT_EQ(3, GetVariable(1000));
  EXPECT_EQ(4, GetVariable(2999));
  ClearAllVariables();
  EXPECT_EQ(0, GetVariable(1000));
}

}  // namespace
