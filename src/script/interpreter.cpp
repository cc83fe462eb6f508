#include "script/interpreter.h"

#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "movie/movie_player.h"
#include "script/control_instructions.h"
#include "script/instruction_pass_over.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "text/message_state.h"
#include "text/text_fade_queue.h"
#include "script/script_reader.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"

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
// A step that runs this many instructions yields, so that a script caught
// in a loop of its own leaves the window responsive. A change of script
// reads a file and counts as many instructions.
constexpr int32_t kMaxInstructionsPerStep = 1 << 14;
constexpr int32_t kScriptChangeWeight = 128;
constexpr uint8_t kOpGotoScript = 0x07;
constexpr uint8_t kOpCallScript = 0x09;
constexpr uint8_t kOpReturn = 0x0A;

InstructionHandler gHandlers[256] = {};
bool gHandlersReady = false;

void EnsureHandlers() {
  if (gHandlersReady) return;
  // Set first: the registrations below come back through
  // SetInstructionHandler.
  gHandlersReady = true;
  RegisterPassOverInstructions();
  RegisterControlInstructions();
  RegisterTextInstructions();
}

// The opcode at the position; the end of the body reads as END.
uint8_t OpcodeAtPosition() {
  if (!gScriptState.buffer || ScriptBytesLeft() <= 0) return kOpEnd;
  return *gScriptState.position;
}

StepResult HandleUndefined(const ScriptStepContext&) {
  ShowScriptMessage(ScriptMessage::kUnknownCommand, gScriptState.name);
  if (gScreenModeFlags.TransitionActive) return StepResult::kEnd;
  PostConfirmedClose(MainWindow);
  return StepResult::kFatal;
}

bool ScriptHeld() {
  const ScreenModeFlags& f = gScreenModeFlags;
  const TickTimerState& t = gTickTimerState;
  const MessageState& msg = gMessageState;
  int32_t soundWaits = gScriptLinks.pollSoundEffectChannels ? gScriptLinks.pollSoundEffectChannels() : 0;
  int32_t animationRuns = gScriptLinks.isAnyLayerAnimationActive ? gScriptLinks.isAnyLayerAnimationActive() : 0;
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
  CountMessageOnNovelPage();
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

InstructionHandler GetInstructionHandler(uint8_t opcode) {
  EnsureHandlers();
  return gHandlers[opcode];
}

void SetInstructionHandler(uint8_t opcode, InstructionHandler handler) {
  // The built-in handlers go in first, so that a group's own handler is not
  // replaced by them later.
  EnsureHandlers();
  // Opcodes 0 and 1 never reach the table: IF is evaluated by the step.
  if (opcode <= kOpIf) return;
  gHandlers[opcode] = handler;
}

StepResult HandleEndOfScript(const ScriptStepContext&) {
  ShowScriptMessage(ScriptMessage::kEndOfScript, gScriptState.name);
  if (gScreenModeFlags.TransitionActive) return StepResult::kEnd;
  PostConfirmedClose(MainWindow);
  return StepResult::kFatal;
}

void ResetInterpreter() {
  InputLock = 0;
  LastOpcode = 0;
}

int32_t StepScript(int32_t now, int32_t skipKeyHeld) {
  if (!gScriptState.buffer) return 0;
  EnsureHandlers();
  const ScriptStepContext context{now, skipKeyHeld, gInputLink.MouseMode};

  AdvanceSkippedMessage();
  if (gScriptLinks.stopEndedLipSync) gScriptLinks.stopEndedLipSync();
  if (ScriptHeld()) return 1;

  for (int32_t executed = 0; executed < kMaxInstructionsPerStep; ++executed) {
    if (InWhitelistWait() && !IsWhitelistedOpcode(OpcodeAtPosition())) {
      HideMessageWindowUnlessKept();
      return 1;
    }
    bool truncated = false;
    while (OpcodeAtPosition() == kOpIf) {
      if (!EvaluateIf()) {
        truncated = true;
        break;
      }
    }
    uint8_t opcode = truncated ? kOpEnd : OpcodeAtPosition();
    InstructionHandler handler = truncated ? HandleEndOfScript : gHandlers[opcode];
    StepResult result = handler ? handler(context) : HandleUndefined(context);
    if (opcode != kOpSharedText) LastOpcode = opcode;
    if (opcode == kOpGotoScript || opcode == kOpCallScript || opcode == kOpReturn) executed += kScriptChangeWeight;
    if (result == StepResult::kFatal) return 0;
    if (result == StepResult::kEnd) return 1;
    if (!gScriptState.buffer) return 0;
  }
  return 1;
}
