/*
 * Runs ExecuteChoiceAction on rows of the global gChoiceBlock and checks what it leaves behind. A
 * test fills a row, executes it by index and then reads the shared globals: script variables, the
 * read-message map, the script position, the panel slide and the skip flags. The result is 1 when
 * the action went through and 0 when the row is out of range or its script does not load. Tests
 * that loop over cases call ResetEngineRecords at the start of each round, so that one case cannot
 * pass on what another left.
 */
#include "input/choice_execution.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/engine_records.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "platform/random.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/read_message_map.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "test_support.h"
#include "text/choice_panel.h"
#include "text/message_state.h"

namespace {

// Stored as optionId in the rows, so IsMessageRead(kOption, 1) tells whether an action marked its
// option as read.
constexpr uint16_t kOption = 41;

// Returns the row so that a test can change single fields afterwards. The value is kept as
// uint16_t: -7 is stored as 0xFFF9, and the operations have to read it back as signed.
ChoiceRow& VarRow(int32_t index, uint8_t operation, int32_t target, int32_t value) {
  ChoiceRow& row = gChoiceBlock.rows[index];
  row.actionKind = kChoiceActionVar;
  row.varOperation = operation;
  row.varTarget = target;
  row.varValue = static_cast<uint16_t>(value);
  row.optionId = kOption;
  return row;
}

TEST(ChoiceExecution, VariableOperations) {
  struct Case {
    const char* name;
    uint8_t operation;
    int32_t target;
    int16_t before;
    int32_t value;
    int16_t after;  // of the target (or of variable 10 for an outside target)
  };
  // Modulo truncates as in C++, so -7 % 3 is -1 and 7 % -3 is 1. 0xFFFF reads as -1, which makes 5
  // plus it 4.
  const Case cases[] = {
      {"set", 1, 10, 5, -7, -7},
      {"add wraps at 16 bits", 2, 10, 32767, 1, -32768},
      {"subtract wraps at 16 bits", 3, 10, -32768, 1, 32767},
      {"value read as signed", 2, 10, 5, 0xFFFF, 4},
      {"copy takes the variable now", 4, 10, 5, 12, 99},
      {"copy from outside reads 0", 4, 10, 5, -3, 0},
      {"modulo keeps the variable's sign", 5, 10, -7, 3, -1},
      {"modulo by a negative value", 5, 10, 7, -3, 1},
      {"modulo by 0 changes nothing", 5, 10, 7, 0, 7},
      {"random by 0 changes nothing", 6, 10, 7, 0, 7},
      {"operation 7 does nothing", 7, 10, 7, 3, 7},
      {"operation 255 does nothing", 255, 10, 7, 3, 7},
      {"target below 0 is not written", 1, -1, 7, 3, 7},
      {"target 3000 is not written", 1, 3000, 7, 3, 7},
      {"global target", 1, 2999, 7, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngineRecords();
    // A target outside the table cannot be read back, so variable 10 is watched in its place and
    // has to keep its 7.
    const int32_t watched = c.target >= 0 && c.target < kVariableCount ? c.target : 10;
    SetVariable(watched, c.before);
    // Source of the copy case, whose value 12 is a variable index and not a number to store.
    SetVariable(12, 99);
    VarRow(1, c.operation, c.target, c.value);
    EXPECT_EQ(ExecuteChoiceAction(1, nullptr), 1);
    EXPECT_EQ(GetVariable(watched), c.after);
    EXPECT_EQ(IsMessageRead(kOption, 1), 1);
  }
}

TEST(ChoiceExecution, RandomComesFromTheSharedGenerator) {
  platform::SeedRandom(7);
  const int32_t expected = platform::Random() % 6;
  // Working out the expected number used up the first draw, so the generator is seeded again
  // before the action draws.
  platform::SeedRandom(7);
  VarRow(0, 6, 20, 6);
  ExecuteChoiceAction(0, nullptr);
  EXPECT_EQ(GetVariable(20), expected);
}

// Operation 0 clears variables up to 999 and leaves those from 1000 on, so the two indexes sit on
// either side of the border.
TEST(ChoiceExecution, ClearingKeepsGlobalsAndTheMessageState) {
  SetVariable(999, 4);
  SetVariable(1000, 5);
  gMessageState.readSkipMode = 1;
  VarRow(0, 0, 0, 0);
  ExecuteChoiceAction(0, nullptr);
  EXPECT_EQ(GetVariable(999), 0);
  EXPECT_EQ(GetVariable(1000), 5);
  EXPECT_EQ(gMessageState.readSkipMode, 1);
}

TEST(ChoiceExecution, JumpMovesWithinTheRunningScript) {
  gScriptState.size = 64;
  gScriptState.buffer = static_cast<uint8_t*>(std::calloc(64, 1));
  gScriptState.position = gScriptState.buffer + 8;
  gChoiceBlock.rows[2].actionKind = kChoiceActionJump;
  // The offset counts from the start of the script: from position 8 the jump lands on 40, not on
  // 48.
  gChoiceBlock.rows[2].jumpOffset = 40;
  EXPECT_EQ(ExecuteChoiceAction(2, nullptr), 1);
  EXPECT_EQ(ScriptOffset(), 40);
}

TEST(ChoiceExecution, UnknownKindsOnlyMarkReadSlideAndGoOn) {
  for (uint8_t kind : {0, 1, 4, 8, 255}) {
    SCOPED_TRACE(kind);
    ResetEngineRecords();
    SetVariable(10, 7);
    // The row is a complete variable action apart from its kind; if the kind were ignored,
    // variable 10 would become 3.
    ChoiceRow& row = VarRow(0, 1, 10, 3);
    row.actionKind = kind;
    EXPECT_EQ(ExecuteChoiceAction(0, nullptr), 1);
    EXPECT_EQ(GetVariable(10), 7);
    EXPECT_EQ(IsMessageRead(kOption, 1), 1);
    EXPECT_EQ(gChoicePanelSlide.active, 1);
    EXPECT_EQ(gChoicePanelSlide.opening, 0);
  }
}

// A failed load has none of the effects of a successful action: the option stays unread, the panel
// does not slide and skipOverChoice is kept. The box appears only if CloseConfirmed was still 0.
TEST(ChoiceExecution, AScriptThatDoesNotLoadClosesWithOneBox) {
  for (bool alreadyConfirmed : {false, true}) {
    SCOPED_TRACE(alreadyConfirmed);
    ResetEngineRecords();
    testing_support::MessageCapture boxes;
    WindowCloseState.CloseConfirmed = alreadyConfirmed ? 1 : 0;
    gMessageState.skipOverChoice = 1;
    ChoiceRow& row = gChoiceBlock.rows[3];
    row.actionKind = kChoiceActionScript;
    row.optionId = kOption;
    std::memset(row.scriptName, 'x', sizeof row.scriptName);  // unterminated, as a corrupt save may hold
    EXPECT_EQ(ExecuteChoiceAction(3, nullptr), 0);
    EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
    ASSERT_EQ(boxes.messages().size(), alreadyConfirmed ? 0u : 1u);
    if (!alreadyConfirmed) {
      EXPECT_NE(boxes.messages()[0].text.find("xxxx"), std::string::npos);
    }
    EXPECT_EQ(IsMessageRead(kOption, 1), 0);
    EXPECT_EQ(gChoicePanelSlide.active, 0);
    EXPECT_EQ(gMessageState.skipOverChoice, 1);
  }
}

TEST(ChoiceExecution, SlideOutUnlessEffectsAreSkipped) {
  gSettingsBlock.effectSkip = 1;
  InputLock = 1;
  ExecuteChoiceAction(0, nullptr);
  EXPECT_EQ(gChoicePanelSlide.active, 1);
  // Clears the slide of the first call, which would otherwise still be active in the last check.
  // effectSkip drops the slide only while InputLock is 0.
  ResetChoicePanel();
  InputLock = 0;
  ExecuteChoiceAction(0, nullptr);
  EXPECT_EQ(gChoicePanelSlide.active, 0);
}

TEST(ChoiceExecution, SkippingResumesWhenTheChoiceInterruptedIt) {
  // The flag is used up: it turns into skipMode and is cleared.
  gMessageState.skipOverChoice = 1;
  ExecuteChoiceAction(0, nullptr);
  EXPECT_EQ(gMessageState.skipMode, 1);
  EXPECT_EQ(gMessageState.skipOverChoice, 0);
}

TEST(ChoiceExecution, RowsOutsideTheBlockDoNothing) {
  EXPECT_EQ(ExecuteChoiceAction(-1, nullptr), 0);
  EXPECT_EQ(ExecuteChoiceAction(kChoiceRowCount, nullptr), 0);
  EXPECT_EQ(gChoicePanelSlide.active, 0);
}

}  // namespace
