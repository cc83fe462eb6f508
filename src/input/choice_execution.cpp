/*
 * Carries out a picked choice row: it runs the row's stored action, then marks the option read,
 * slides the panel out and turns a pending skip request into skipping. The order matters, because
 * a script that fails to load returns before any of the later steps.
 */
#include "input/choice_execution.h"

#include <algorithm>

#include "core/shell_services.h"
#include "core/variable_table.h"
#include "platform/random.h"
#include "script/instruction_table.h"
#include "script/read_message_map.h"
#include "script/script_errors.h"
#include "script/script_loader.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "text/choice_panel.h"
#include "text/message_state.h"

namespace {

constexpr int32_t kFileOpenError = 2;

// The variable operations of a choice row. Unlike the VAR instruction, none
// of its after-effects follow (skip modes, play time, window style, face
// picture, screen frame).
void RunVariableOperation(const ChoiceRow& row) {
  const int32_t t = row.varTarget;
  // The operand is cut to 16 bits, the sums below run in 32 bits and the result is cut again:
  // 32767 + 1 is stored as -32768.
  const int32_t v = static_cast<int16_t>(row.varValue);
  const int32_t current = GetVariable(t);
  switch (row.varOperation) {
    case 0: ClearGameVariables(); break;
    case 1: SetVariable(t, static_cast<int16_t>(v)); break;
    case 2: SetVariable(t, static_cast<int16_t>(current + v)); break;
    case 3: SetVariable(t, static_cast<int16_t>(current - v)); break;
    // Here the operand is the number of the variable to copy from; one out of range copies 0.
    case 4: SetVariable(t, GetVariable(v)); break;
    case 5:
      // A zero divisor leaves the target unchanged. The remainder takes the sign of the current
      // value: -7 % 3 stores -1.
      if (v != 0) SetVariable(t, static_cast<int16_t>(current % v));
      break;
    case 6:
      if (v != 0) SetVariable(t, static_cast<int16_t>(platform::Random() % v));
      break;
    default: break;
  }
}

}  // namespace

int32_t ExecuteChoiceAction(int32_t index, platform::Window* window) {
  if (index < 0 || index >= kChoiceRowCount) return 0;
  const ChoiceRow& row = gChoiceBlock.rows[index];
  switch (row.actionKind) {
    case kChoiceActionVar: RunVariableOperation(row); break;
    case kChoiceActionJump: SetScriptOffset(row.jumpOffset); break;
    case kChoiceActionScript: {
      // Terminated here: the block may have come from a slot save.
      char name[kChoiceScriptNameBytes] = {};
      std::copy(row.scriptName, row.scriptName + kChoiceScriptNameBytes - 1, name);
      if (!LoadScript(name)) {
        ReportScriptError(kFileOpenError, window, name);
        PostConfirmedClose(window);
        return 0;
      }
      break;
    }
    default: break;
  }
  MarkMessageRead(row.optionId, 1);
  StartChoicePanelSlideOut();
  MessageState& m = gMessageState;
  // The request is used up here, so it carries skipping past this one choice.
  if (m.skipOverChoice) {
    m.skipMode = 1;
    m.skipOverChoice = 0;
  }
  return 1;
}
