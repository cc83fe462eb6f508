/*
 * Registers four script instructions that choose the menu set, report skipping and motion waits to
 * script variables, and clear the reader's modes. Each handler acts on global state at once, moves
 * past its instruction and lets the script continue, so none of them waits.
 */
#include "screens/system_menu_instructions.h"

#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "screens/backlog_ring.h"
#include "screens/system_menu.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/tick_timers.h"
#include "text/message_state.h"

namespace {

constexpr uint8_t kOpMenuSet = 0x85;
constexpr uint8_t kOpSkipState = 0x87;
constexpr uint8_t kOpMotionState = 0x88;
constexpr uint8_t kOpClearUi = 0x89;

// Mode 0 is the normal menu (set 1); any other restricts it (set 2).
StepResult HandleMenuSet(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kMode };
  const int32_t mode = in.operands[kMode].value;
  // The raw value is kept, so readers must test for nonzero, not for 1. Modes 1 and 3, for
  // example, both load set 2, and the second call finds it already loaded.
  SystemMenuRestricted = mode;
  LoadSystemMenuSet(mode == 0 ? 1 : 2);
  AdvancePast(in);
  return StepResult::kContinue;
}

// The operand is the number of the variable to write, not a value; either kind of skipping gives
// 1.
StepResult HandleSkipState(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kVariable };
  const MessageState& m = gMessageState;
  SetVariable(in.operands[kVariable].value, m.readSkipMode || m.skipMode ? 1 : 0);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleMotionState(const ScriptStepContext&, const DecodedInstruction& in) {
  const ScreenModeFlags& f = gScreenModeFlags;
  // The results go to two fixed variables, so this instruction reads no operand.
  SetVariable(kVarLayerMotionWait, f.LayerMotionWait ? 1 : 0);
  SetVariable(kVarCameraWait, f.CameraWait ? 1 : 0);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleClearUi(const ScriptStepContext&, const DecodedInstruction& in) {
  gMessageState.readSkipMode = 0;
  gMessageState.skipMode = 0;
  ResetBacklogRing();
  TickTimerState& t = gTickTimerState;
  // The armed flag, text length and start go with the mode, so no half-counted automatic advance
  // is left behind.
  t.AutoMode = 0;
  t.autoArmed = 0;
  t.autoTextLength = 0;
  t.autoStart = 0;
  AdvancePast(in);
  return StepResult::kContinue;
}

}  // namespace

void RegisterSystemMenuInstructions() {
  SetInstructionHandler(kOpMenuSet, HandleMenuSet);
  SetInstructionHandler(kOpSkipState, HandleSkipState);
  SetInstructionHandler(kOpMotionState, HandleMotionState);
  SetInstructionHandler(kOpClearUi, HandleClearUi);
}
