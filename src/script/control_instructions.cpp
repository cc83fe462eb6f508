#include "script/control_instructions.h"

#include <string>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/variable_table.h"
#include "platform/random.h"
#include "script/call_stack.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "script/script_loader.h"
#include "script/script_reader.h"
#include "script/tick_timers.h"

namespace {

constexpr int32_t kIfLength = 11;
constexpr int32_t kVarLength = 8;
constexpr int32_t kWaitLength = 3;
constexpr int32_t kJumpLength = 6;
constexpr int32_t kYieldLength = 2;
constexpr int32_t kReturnLength = 2;
constexpr int32_t kTimerLength = 3;
constexpr int32_t kTimerExpiredLength = 4;
constexpr int32_t kFillLength = 8;
constexpr int32_t kInputLockLength = 3;
constexpr int32_t kNopLength = 3;
constexpr int32_t kPauseLength = 4;
constexpr int32_t kQuitAskLength = 2;
constexpr int32_t kReservedEndLength = 3;

constexpr int32_t kConfirmQuit = 3;
constexpr int32_t kQuitGlideX = 728;
constexpr int32_t kQuitGlideY = 356;
constexpr int32_t kQuitGlideMs = 250;

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }

// Window style 10 when kVarWindowStyle asks for it, else the "SimpleWindow"
// setting.
void ReloadMessageWindowStyle() {
  int16_t style = GetVariable(kVarWindowStyle);
  LoadMessageWindowStyle(style == 10 ? 10 : gSettingsBlock.simpleWindow);
  gMessageState.windowStyle = style;
}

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

StepResult HandleVar(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kVarLength)) return HandleEndOfScript(context);
  int8_t operation = r.I8(1);
  int16_t target = r.I16(2);
  bool valueIsVariable = r.U8(4) != 0;
  int16_t operand = r.I16(5);
  AdvanceScript(kVarLength);

  int16_t faceStyleBefore = GetVariable(kVarFaceStyle);
  int16_t windowStyleBefore = GetVariable(kVarWindowStyle);
  int16_t screenFrameBefore = GetVariable(kVarScreenFrame);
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
      if (target == kVarWindowStyle) {
        ReloadMessageWindowStyle();
        HideMessageWindow(0);
      }
      break;
    case 2: SetVariable(target, static_cast<int16_t>(current + v)); break;
    case 3: SetVariable(target, static_cast<int16_t>(current - v)); break;
    case 4: SetVariable(target, GetVariable(v)); break;
    case 5:
      if (v != 0) SetVariable(target, static_cast<int16_t>(current % v));
      break;
    case 6:
      if (v != 0) SetVariable(target, static_cast<int16_t>(platform::Random() % v));
      break;
    default: break;
  }

  if (GetVariable(kVarFaceStyle) != faceStyleBefore || GetVariable(kVarWindowStyle) != windowStyleBefore) {
    gFacePictureState.composed = 0;
    gMessageState.windowDirty = 1;
  }
  if (GetVariable(kVarScreenFrame) != screenFrameBefore && gScriptLinks.setScreenFrame) {
    gScriptLinks.setScreenFrame(GetVariable(kVarScreenFrame));
  }
  return StepResult::kContinue;
}

StepResult AskToQuit(const ScriptStepContext& context, int32_t length) {
  gInputLink.quitRequest = 1;
  int32_t opened = 0;
  if (gScriptLinks.openConfirmDialog) opened = gScriptLinks.openConfirmDialog(kConfirmQuit, context.mouseMode ? -1 : 1);
  if (opened && context.mouseMode && gScriptLinks.startCursorGlide) {
    gScriptLinks.startCursorGlide(kQuitGlideX, kQuitGlideY, kQuitGlideMs);
  }
  AdvanceScript(length);
  return StepResult::kEnd;
}

StepResult HandleQuit(const ScriptStepContext& context) {
  if (GetVariable(kVarQuitAsks) != 0) return AskToQuit(context, 1);
  // Tried again on a later step while a transition runs.
  if (!gScreenModeFlags.TransitionActive) PostConfirmedClose(MainWindow);
  return StepResult::kEnd;
}

StepResult HandleQuitAsk(const ScriptStepContext& context) {
  if (!ScriptReader::AtPosition().Has(kQuitAskLength)) return HandleEndOfScript(context);
  return AskToQuit(context, kQuitAskLength);
}

StepResult HandleWait(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kWaitLength)) return HandleEndOfScript(context);
  int8_t mode = r.I8(1);
  TickTimerState& t = gTickTimerState;
  if (mode != 0 && Skipping()) {
    t.timedWaitRunning = 0;
    HideMessageWindowUnlessKept();
    AdvanceScript(kWaitLength);
    return StepResult::kContinue;
  }
  if (t.timedWaitRunning || t.timedWaitExpired) {
    t.ClickOrTimeWait = 1;
    HideMessageWindowUnlessKept();
  }
  AdvanceScript(kWaitLength);
  return StepResult::kEnd;
}

StepResult HandleJump(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kJumpLength)) return HandleEndOfScript(context);
  SetScriptOffset(r.I32(1));
  return StepResult::kContinue;
}

// The name operand of GOTO-SCRIPT and CALL-SCRIPT; false when it runs past
// the body.
bool ReadScriptName(std::string* name, int32_t* length) {
  ScriptReader r = ScriptReader::AtPosition();
  int32_t len = r.StringLength(1);
  if (len < 0) return false;
  name->assign(r.String(1), static_cast<size_t>(len));
  *length = len + 2;
  return true;
}

StepResult HandleGotoScript(const ScriptStepContext& context) {
  std::string name;
  int32_t length = 0;
  if (!ReadScriptName(&name, &length)) return HandleEndOfScript(context);
  if (!LoadScript(name.c_str())) {
    ReportFatalScriptError(2, name.c_str());
    return StepResult::kFatal;
  }
  return StepResult::kContinue;
}

StepResult HandleYield(const ScriptStepContext& context) {
  if (!ScriptReader::AtPosition().Has(kYieldLength)) return HandleEndOfScript(context);
  AdvanceScript(kYieldLength);
  return StepResult::kEnd;
}

StepResult HandleCallScript(const ScriptStepContext& context) {
  std::string name;
  int32_t length = 0;
  if (!ReadScriptName(&name, &length)) return HandleEndOfScript(context);
  AdvanceScript(length);
  if (!CallScript(name.c_str())) {
    ReportFatalScriptError(2, name.c_str());
    return StepResult::kFatal;
  }
  return StepResult::kContinue;
}

StepResult HandleReturn(const ScriptStepContext& context) {
  if (!ScriptReader::AtPosition().Has(kReturnLength)) return HandleEndOfScript(context);
  if (!ReturnFromScript()) {
    ReportFatalScriptError(0, nullptr);
    return StepResult::kFatal;
  }
  return StepResult::kContinue;
}

StepResult HandleTimer(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kTimerLength)) return HandleEndOfScript(context);
  TickTimerState& t = gTickTimerState;
  uint32_t now = static_cast<uint32_t>(context.now);
  t.timedWaitRunning = 1;
  t.timedWaitExpired = 0;
  t.timedWaitStart = now;
  t.timedWaitDeadline = now + 100u * r.U8(1);
  AdvanceScript(kTimerLength);
  return StepResult::kContinue;
}

StepResult HandleTimerExpired(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kTimerExpiredLength)) return HandleEndOfScript(context);
  SetVariable(r.I16(1), gTickTimerState.timedWaitExpired ? 1 : 0);
  AdvanceScript(kTimerExpiredLength);
  return StepResult::kContinue;
}

StepResult HandleFill(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kFillLength)) return HandleEndOfScript(context);
  int32_t first = r.I16(1);
  int32_t count = r.I16(3);
  int16_t value = static_cast<int16_t>(r.U16(5));
  AdvanceScript(kFillLength);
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

StepResult HandleInputLock(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kInputLockLength)) return HandleEndOfScript(context);
  InputLock = r.U8(1) != 0 ? 1 : 0;
  gMessageState.skipMode = 0;
  gMessageState.readSkipMode = 0;
  gTickTimerState.AutoMode = 0;
  AdvanceScript(kInputLockLength);
  return StepResult::kContinue;
}

StepResult HandleNop(const ScriptStepContext& context) {
  if (!ScriptReader::AtPosition().Has(kNopLength)) return HandleEndOfScript(context);
  AdvanceScript(kNopLength);
  return StepResult::kContinue;
}

StepResult HandlePause(const ScriptStepContext& context) {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kPauseLength)) return HandleEndOfScript(context);
  int32_t ms = r.I16(1);
  StepResult result = StepResult::kContinue;
  if (!Skipping()) {
    TickTimerState& t = gTickTimerState;
    uint32_t now = static_cast<uint32_t>(context.now);
    t.ScriptPauseActive = 1;
    t.autoStart = now;
    t.autoArmed = 1;
    t.ScriptPauseDuration = ms;
    if (ms != 0) t.ScriptPauseStart = now;
    result = StepResult::kEnd;
  }
  HideMessageWindowUnlessKept();
  AdvanceScript(kPauseLength);
  return result;
}

StepResult HandleReservedEnd(const ScriptStepContext& context) {
  if (!ScriptReader::AtPosition().Has(kReservedEndLength)) return HandleEndOfScript(context);
  AdvanceScript(kReservedEndLength);
  return StepResult::kEnd;
}

}  // namespace

bool EvaluateIf() {
  ScriptReader r = ScriptReader::AtPosition();
  if (!r.Has(kIfLength)) return false;
  uint8_t kind = r.U8(1);
  int16_t left = GetVariable(r.I16(2));
  int16_t right = r.I16(4);
  if (kind & 0x10) right = GetVariable(right);
  int32_t skip = r.I32(6);
  int64_t next = static_cast<int64_t>(ScriptOffset()) + kIfLength;
  if (!CompareIf(kind, left, right)) next += skip;
  SetScriptOffset(next);
  return true;
}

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
  SetInstructionHandler(0xE6, HandleReservedEnd);
  SetInstructionHandler(0xFF, HandleEndOfScript);
}
