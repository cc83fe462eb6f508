/*
 * Carries out the script's control instructions. Each handler reads its decoded operands, leaves
 * the script offset where execution should go on, and tells the interpreter whether to continue,
 * end the step or stop with a fatal error. RegisterControlInstructions puts the handlers into the
 * opcode table, while IF goes through EvaluateIf instead. Waits and pauses only set fields in
 * gTickTimerState and end the step; the time itself is not counted here.
 */
#include "script/control_instructions.h"

#include <string>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/variable_table.h"
#include "input/cursor_glide.h"
#include "platform/random.h"
#include "scene/scene_entry_points.h"
#include "scene/screen_effects.h"
#include "screens/confirm_dialog.h"
#include "script/call_stack.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "script/script_loader.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

constexpr int32_t kQuitGlideX = 728;
constexpr int32_t kQuitGlideY = 356;
constexpr int32_t kQuitGlideMs = 250;

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }

// Window style 10 when kVarWindowStyle asks for it, else the "SimpleWindow"
// setting.
void ReloadMessageWindowStyle() {
  // The variable's value is remembered, not the style loaded: with the variable at 3 and the
  // setting at 1, style 1 is loaded and windowStyle becomes 3.
  int16_t style = GetVariable(kVarWindowStyle);
  LoadMessageWindowStyle(style == 10 ? 10 : gSettingsBlock.simpleWindow);
  gMessageState.windowStyle = style;
}

// Only the low four bits choose the test. Bit 0x10 is handled by EvaluateIf, so kind 0x13 is still
// "equal", with the right side taken from a variable.
bool CompareIf(uint8_t kind, int16_t left, int16_t right) {
  switch (kind & 0x0F) {
    case 1: return left >= right;
    case 2: return left <= right;
    case 3: return left == right;
    case 4: return left != right;
    case 5: return left > right;
    case 6: return left < right;
    default: return false;  // no test is defined: the condition does not hold
  }
}

StepResult HandleVar(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kOperation, kTarget, kValueIsVariable, kValue };
  const int32_t operation = in.operands[kOperation].value;
  const int16_t target = static_cast<int16_t>(in.operands[kTarget].value);
  const bool valueIsVariable = in.operands[kValueIsVariable].value != 0;
  const int16_t operand = static_cast<int16_t>(in.operands[kValue].value);
  AdvancePast(in);

  // Remembered so that the checks after the switch notice a change made by any operation,
  // including the clearing of all game variables.
  int16_t faceStyleBefore = GetVariable(kVarFaceStyle);
  int16_t windowStyleBefore = GetVariable(kVarWindowStyle);
  int16_t screenFrameBefore = GetVariable(kVarScreenFrame);
  // Widened to 32 bits for the arithmetic; the result is cut back to 16 bits when stored, so 32767
  // + 1 becomes -32768.
  int32_t v = valueIsVariable ? GetVariable(operand) : operand;
  int32_t current = GetVariable(target);

  switch (operation) {
    case 0:
      ClearGameVariables();
      gMessageState.skipMode = 0;
      gMessageState.readSkipMode = 0;
      gTickTimerState.PlayTimeGame = 0;
      ReloadMessageWindowStyle();
      break;
    case 1:
      SetVariable(target, static_cast<int16_t>(v));
      // Assigning the window style reloads it even when the value stays the same, unlike the check
      // after the switch, which needs a change.
      if (target == kVarWindowStyle) {
        ReloadMessageWindowStyle();
        HideMessageWindow(0);
      }
      break;
    case 2: SetVariable(target, static_cast<int16_t>(current + v)); break;
    case 3: SetVariable(target, static_cast<int16_t>(current - v)); break;
    // Reads through an index: if the operand names variable 5 and that holds 12, the target
    // receives variable 12.
    case 4: SetVariable(target, GetVariable(v)); break;
    case 5:
      // A zero divisor leaves the target unchanged. The remainder keeps the sign of the left side:
      // -7 % 3 is -1.
      if (v != 0) SetVariable(target, static_cast<int16_t>(current % v));
      break;
    case 6:
      if (v != 0) SetVariable(target, static_cast<int16_t>(platform::Random() % v));
      break;
    default: break;
  }

  // Either style changes how the window looks, so the face picture is composed again and the
  // window redrawn.
  if (GetVariable(kVarFaceStyle) != faceStyleBefore || GetVariable(kVarWindowStyle) != windowStyleBefore) {
    gFacePictureState.composed = 0;
    gMessageState.windowDirty = 1;
  }
  if (GetVariable(kVarScreenFrame) != screenFrameBefore) SetScreenFrame(GetVariable(kVarScreenFrame));
  return StepResult::kContinue;
}

StepResult AskToQuit(const ScriptStepContext& context, const DecodedInstruction& in) {
  gInputLink.quitRequest = 1;
  // With the mouse no answer is preselected; otherwise the dialog starts on "no". The cursor
  // glides only if the dialog really opened.
  const int32_t opened = OpenConfirmDialog(context.mouseMode ? kConfirmNoAnswer : kConfirmNo, kConfirmQuit);
  if (opened && context.mouseMode) StartCursorGlide(kQuitGlideX, kQuitGlideY, kQuitGlideMs);
  AdvancePast(in);
  return StepResult::kEnd;
}

// The path without a question does not advance, so the same instruction is met again on the next
// step.
StepResult HandleQuit(const ScriptStepContext& context, const DecodedInstruction& in) {
  if (GetVariable(kVarQuitAsks) != 0) return AskToQuit(context, in);
  // Tried again on a later step while a transition runs.
  if (!gScreenModeFlags.TransitionActive) PostConfirmedClose(MainWindow);
  return StepResult::kEnd;
}

StepResult HandleQuitAsk(const ScriptStepContext& context, const DecodedInstruction& in) {
  return AskToQuit(context, in);
}

StepResult HandleWait(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kMode };
  const int32_t mode = in.operands[kMode].value;
  TickTimerState& t = gTickTimerState;
  AdvancePast(in);
  // A nonzero mode lets skipping drop the wait; mode 0 waits even then.
  if (mode != 0 && Skipping()) {
    t.timedWaitRunning = 0;
    HideMessageWindowUnlessKept();
    return StepResult::kContinue;
  }
  // An expired timer counts too, since its time may have run out before the script got here. With
  // no timer set, the instruction merely ends the step.
  if (t.timedWaitRunning || t.timedWaitExpired) {
    t.ClickOrTimeWait = 1;
    HideMessageWindowUnlessKept();
  }
  return StepResult::kEnd;
}

StepResult HandleJump(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kOffset };
  // The operand is the new offset itself, not a distance from this instruction as in IF.
  SetScriptOffset(in.operands[kOffset].value);
  return StepResult::kContinue;
}

// The name operand of GOTO-SCRIPT and CALL-SCRIPT, copied: the change of
// script frees the body that holds it.
enum { kScriptName };
std::string ScriptName(const DecodedInstruction& in) { return std::string(in.operands[kScriptName].text); }

StepResult HandleGotoScript(const ScriptStepContext&, const DecodedInstruction& in) {
  const std::string name = ScriptName(in);
  // There is no AdvancePast on this path: after the load the offset belongs to the new script.
  if (!LoadScript(name.c_str())) {
    ReportFatalScriptError(2, name.c_str());
    return StepResult::kFatal;
  }
  return StepResult::kContinue;
}

StepResult HandleYield(const ScriptStepContext&, const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kEnd;
}

StepResult HandleCallScript(const ScriptStepContext&, const DecodedInstruction& in) {
  const std::string name = ScriptName(in);
  // Must come before CallScript, which saves the current offset as the return point. Otherwise the
  // return would land on this instruction and call again.
  AdvancePast(in);
  if (!CallScript(name.c_str())) {
    ReportFatalScriptError(2, name.c_str());
    return StepResult::kFatal;
  }
  return StepResult::kContinue;
}

// The saved offset already lies past the call, so nothing is advanced here. An empty stack or a
// caller that cannot be loaded is fatal.
StepResult HandleReturn(const ScriptStepContext&, const DecodedInstruction&) {
  if (!ReturnFromScript()) {
    ReportFatalScriptError(0, nullptr);
    return StepResult::kFatal;
  }
  return StepResult::kContinue;
}

StepResult HandleTimer(const ScriptStepContext& context, const DecodedInstruction& in) {
  enum { kTenths };
  TickTimerState& t = gTickTimerState;
  uint32_t now = static_cast<uint32_t>(context.now);
  t.timedWaitRunning = 1;
  t.timedWaitExpired = 0;
  t.timedWaitStart = now;
  // The operand is in tenths of a second: 25 gives a deadline 2500 ms from now. Unsigned
  // arithmetic lets the sum wrap with the clock.
  t.timedWaitDeadline = now + 100u * static_cast<uint32_t>(in.operands[kTenths].value);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleTimerExpired(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kVariable };
  // The expired flag is only read, so asking again gives the same answer until something else
  // changes it.
  SetVariable(in.operands[kVariable].value, gTickTimerState.timedWaitExpired ? 1 : 0);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleFill(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kFirst, kCount, kValue };
  const int32_t first = in.operands[kFirst].value;
  const int32_t count = in.operands[kCount].value;
  const int16_t value = static_cast<int16_t>(in.operands[kValue].value);
  AdvancePast(in);
  // A count of zero or less writes nothing. A negative index stops the fill with a message, while
  // running past the last variable stops it quietly: starting two before the end with a count of 5
  // writes two.
  for (int32_t i = 0; i < count; ++i) {
    int32_t index = first + i;
    if (index < 0) {
      ShowScriptMessage(ScriptMessage::kProtectedVariable);
      break;
    }
    if (index >= kVariableCount) break;
    SetVariable(index, value);
  }
  return StepResult::kContinue;
}

StepResult HandleInputLock(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kOn };
  // Switching the lock off ends skipping and auto mode just as switching it on does.
  InputLock = in.operands[kOn].value != 0 ? 1 : 0;
  gMessageState.skipMode = 0;
  gMessageState.readSkipMode = 0;
  gTickTimerState.AutoMode = 0;
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleNop(const ScriptStepContext&, const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandlePause(const ScriptStepContext& context, const DecodedInstruction& in) {
  enum { kMs };
  const int32_t ms = in.operands[kMs].value;
  StepResult result = StepResult::kContinue;
  // While skipping, no pause is set up and the script runs on, but the window is still hidden
  // below.
  if (!Skipping()) {
    TickTimerState& t = gTickTimerState;
    uint32_t now = static_cast<uint32_t>(context.now);
    t.ScriptPauseActive = 1;
    t.autoStart = now;
    t.autoArmed = 1;
    t.ScriptPauseDuration = ms;
    // A pause of 0 ms is still marked active, but keeps the earlier start time.
    if (ms != 0) t.ScriptPauseStart = now;
    result = StepResult::kEnd;
  }
  HideMessageWindowUnlessKept();
  AdvancePast(in);
  return result;
}

}  // namespace

void EvaluateIf(const DecodedInstruction& in) {
  enum { kKind, kVariable, kValue, kSkip };
  const uint8_t kind = static_cast<uint8_t>(in.operands[kKind].value);
  const int16_t left = GetVariable(in.operands[kVariable].value);
  int16_t right = static_cast<int16_t>(in.operands[kValue].value);
  // The operand is then a variable's index, not the value to compare.
  if (kind & 0x10) right = GetVariable(right);
  // Counted from the end of the instruction, in 64 bits so the sum cannot overflow. At position
  // 100 with length 8 and skip 20, a true test goes on at 108 and a false one at 128.
  int64_t next = static_cast<int64_t>(in.position) + static_cast<int64_t>(in.length);
  if (!CompareIf(kind, left, right)) next += in.operands[kSkip].value;
  SetScriptOffset(next);
}

// The two quit opcodes differ: 0x04 asks only when kVarQuitAsks is nonzero, 0x8D asks regardless
// of it.
void RegisterControlInstructions() {
  SetInstructionHandler(0x03, HandleVar);
  SetInstructionHandler(0x04, HandleQuit);
  SetInstructionHandler(0x05, HandleWait);
  SetInstructionHandler(0x06, HandleJump);
  SetInstructionHandler(0x07, HandleGotoScript);
  SetInstructionHandler(0x08, HandleYield);
  SetInstructionHandler(0x09, HandleCallScript);
  SetInstructionHandler(0x0A, HandleReturn);
  SetInstructionHandler(0x0B, HandleTimer);
  SetInstructionHandler(0x0C, HandleTimerExpired);
  SetInstructionHandler(0x0D, HandleFill);
  SetInstructionHandler(0x0E, HandleInputLock);
  SetInstructionHandler(0x81, HandleNop);
  SetInstructionHandler(0x82, HandlePause);
  SetInstructionHandler(0x8D, HandleQuitAsk);
  // 0xE6 does nothing and ends the step.
  SetInstructionHandler(0xE6, HandleYield);
  SetInstructionHandler(0xFF, HandleEndOfScript);
}
