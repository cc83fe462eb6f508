#include "script/interpreter.h"

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "movie/movie_player.h"
#include "scene/scene_entry_points.h"
#include "script/control_instructions.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "script/script_state.h"
#include "script/tick_timers.h"
#include "sound/sound_entry_points.h"
#include "sound/voices.h"
#include "text/message_state.h"
#include "text/text_fade_queue.h"

int32_t InputLock = 0;
uint8_t LastOpcode = 0;

const uint8_t ExecWhitelist[kExecWhitelistSize] = {
    0x03, 0x05, 0x0B, 0x0C, 0x21, 0x22, 0x33, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x30,
    0x08, 0x41, 0xB6, 0x42, 0xFE, 0xB4, 0xB5, 0x31, 0x32, 0xE5, 0x06, 0x01, 0x88, 0x4B, 0x81,
};

namespace {

constexpr uint8_t kOpIf = 0x01;
constexpr uint8_t kOpEnd = 0xFF;
constexpr uint8_t kOpSharedText = 0x27;
constexpr uint8_t kOpGotoScript = 0x07;
constexpr uint8_t kOpCallScript = 0x09;
constexpr uint8_t kOpReturn = 0x0A;

InstructionHandler gHandlers[256] = {};

// Decodes the instruction at the position.
int DecodeAtPosition(DecodedInstruction* instruction) {
  return DecodeInstruction(gScriptState.buffer, gScriptState.buffer ? static_cast<size_t>(gScriptState.size) : 0,
                           static_cast<size_t>(ScriptOffset()), instruction);
}

// The end of the script and the unknown command: the box with the script's
// name, no advance, and the close when no transition runs.
StepResult StopWithBox(ScriptMessage message) {
  ShowScriptMessage(message, gScriptState.name);
  if (gScreenModeFlags.TransitionActive) return StepResult::kEnd;
  PostFatalClose(MainWindow);
  return StepResult::kFatal;
}

bool ScriptHeld() {
  const ScreenModeFlags& f = gScreenModeFlags;
  const TickTimerState& t = gTickTimerState;
  const MessageState& msg = gMessageState;
  int32_t soundWaits = CallEntry(gSoundEntryPoints.pollSoundEffectChannels);
  int32_t animationRuns = CallEntry(gSceneEntryPoints.isAnyLayerAnimationActive);
  if (soundWaits || animationRuns || (f.ScreenEffectKind != 0 && f.ScreenEffectCount > 0) || MovieMode == 1 ||
      MovieMode == 2 || f.insetPanelMoving || f.insetPanelPanning || f.SettingsScreenOpen || f.SaveLoadScreenOpen ||
      f.ConfirmDialogOpen || t.ScriptPauseActive || t.ClickOrTimeWait || f.ChoiceActive || f.TransitionActive ||
      msg.textFadeOut || msg.textFadeQueued || msg.clickWait) {
    return true;
  }
  if (f.ShortcutMenuOpen) return true;
  if (f.returnToSceneTransition) return true;
  if (f.BacklogOpen && f.backlogOpenedByScript) return true;
  if (f.GlossaryPageOpen) return true;
  if (f.GlossaryListOpen) return true;
  if (f.LayerMotionWait && !f.layerMotionWhitelist) return true;
  if (f.CameraWait && !f.cameraWhitelist) return true;
  if (f.windowChange && f.windowAnimation) return true;
  return false;
}

bool InWhitelistWait() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return (f.LayerMotionWait && f.layerMotionWhitelist) || (f.CameraWait && f.cameraWhitelist);
}

// Lets skipping move past a complete message without a click.
void AdvanceSkippedMessage() {
  MessageState& msg = gMessageState;
  if (!(msg.skipMode || msg.readSkipMode) || !msg.clickWait || !msg.typingDone || IsTextFadeActive()) return;
  // A message whose fade was asked for is not counted by the skip.
  if (!msg.fadeRequested) CountMessageOnNovelPage();
  msg.messageActive = 0;
  msg.clickWait = 0;
  msg.textFadeQueued = 0;
  msg.textFadeOut = 0;
}

}  // namespace

bool IsWhitelistedOpcode(uint8_t opcode) {
  for (uint8_t allowed : ExecWhitelist) {
    if (allowed == opcode) return true;
  }
  return false;
}

InstructionHandler GetInstructionHandler(uint8_t opcode) { return gHandlers[opcode]; }

void SetInstructionHandler(uint8_t opcode, InstructionHandler handler) {
  if (opcode == kOpIf || !FindInstructionInfo(opcode)) return;
  gHandlers[opcode] = handler;
}

void AdvancePast(const DecodedInstruction& instruction) {
  SetScriptOffset(static_cast<int64_t>(instruction.position) + static_cast<int64_t>(instruction.length));
}

uint8_t OpcodeAtPosition() {
  if (!gScriptState.buffer || ScriptBytesLeft() <= 0) return kOpEnd;
  return *gScriptState.position;
}

StepResult HandleEndOfScript(const ScriptStepContext&, const DecodedInstruction&) {
  return StopWithBox(ScriptMessage::kEndOfScript);
}

void ResetInterpreter() {
  InputLock = 0;
  LastOpcode = 0;
}

int32_t StepScript(int32_t now, int32_t skipKeyHeld) {
  if (!gScriptState.buffer) return 0;
  const ScriptStepContext context{now, skipKeyHeld, gInputLink.MouseMode};

  AdvanceSkippedMessage();
  StopEndedLipSync();
  if (ScriptHeld()) return 1;

  for (int32_t executed = 0; executed < kMaxInstructionsPerStep; ++executed) {
    if (InWhitelistWait() && !IsWhitelistedOpcode(OpcodeAtPosition())) {
      HideMessageWindowUnlessKept();
      return 1;
    }
    DecodedInstruction instruction;
    int decoded = DecodeAtPosition(&instruction);
    // A chain of IFs is evaluated at once, and the instruction it leads to
    // runs without another whitelist test. Each IF counts against the
    // budget; a step that runs out stops at an IF, which the next step
    // evaluates first.
    while (decoded == kDecodeOk && instruction.opcode == kOpIf) {
      if (executed >= kMaxInstructionsPerStep) return 1;
      EvaluateIf(instruction);
      ++executed;
      decoded = DecodeAtPosition(&instruction);
    }
    // What runs past the body is the end of the script and is recorded as
    // END.
    const uint8_t opcode = decoded == kDecodeTruncated ? kOpEnd : instruction.opcode;
    const InstructionHandler handler = gHandlers[opcode];
    StepResult result;
    if (decoded == kDecodeTruncated) {
      result = HandleEndOfScript(context, instruction);
    } else if (decoded != kDecodeOk || !handler) {
      // An opcode without a handler, or a CHOICE outside its format.
      result = StopWithBox(ScriptMessage::kUnknownCommand);
    } else {
      result = handler(context, instruction);
    }
    if (opcode != kOpSharedText) LastOpcode = opcode;
    if (opcode == kOpGotoScript || opcode == kOpCallScript || opcode == kOpReturn) executed += kScriptChangeWeight;
    if (result == StepResult::kFatal) return 0;
    if (result == StepResult::kEnd) return 1;
    if (!gScriptState.buffer) return 0;
  }
  return 1;
}
