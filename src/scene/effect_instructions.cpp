/*
 * Carries out the script instructions for the weather, the screen effects and the tint pulse.
 * Weather and screen effects are passed on to their own modules, while the pulse is run by writing
 * gScreenTintState and gScreenTintPulse, which its three handlers share. Skipping and the
 * "EffectSkip" setting can suppress screen effects and the pulse, but not the weather. Only a
 * screen effect can end the step; the other handlers let the script go on at once.
 */
#include "scene/effect_instructions.h"

#include <string>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "resources/archive_choice.h"
#include "scene/screen_effects.h"
#include "scene/weather.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"

namespace {

constexpr int32_t kFileOpenError = 2;

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

// A string operand as its own copy.
std::string TextOf(const DecodedOperand& operand) { return std::string(operand.text, operand.textLength); }

StepResult HandleWeather(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kType, kLevel, kScatter };
  StartWeather(in.operands[kType].value, in.operands[kLevel].value, in.operands[kScatter].value);
  return Continue(in);
}

StepResult HandleWeatherClip(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kName };
  const std::string name = TextOf(in.operands[kName]);
  const std::string picture = name + ".vip";
  // The archive is looked up by the name with ".vip", but the loader gets the bare name.
  if (!LoadWeatherClipMask(name.c_str(), ResolveImageArchive(picture.c_str())))
    ReportScriptError(kFileOpenError, MainWindow, name.c_str());
  return Continue(in);
}

StepResult HandleWeatherClipFree(const ScriptStepContext&, const DecodedInstruction& in) {
  FreeWeatherClipMask();
  return Continue(in);
}

// The effects are shortened while the reader skips, or while the input is
// free and the "EffectSkip" setting is on.
bool EffectsShortened() {
  // The two skip modes count even while the input is locked; the setting does not.
  const MessageState& m = gMessageState;
  return m.skipMode || m.readSkipMode || (InputLock == 0 && gSettingsBlock.effectSkip);
}

StepResult HandleScreenEffect(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kKind, kCount, kP1, kP2, kNoWait, kP3, kP4 };
  const int32_t kind = in.operands[kKind].value, count = in.operands[kCount].value;
  const int32_t noWait = in.operands[kNoWait].value;
  // A count of -1 is exempt and starts even while skipping. Any other count stops the current
  // effect instead of starting a new one.
  if (EffectsShortened() && count != -1) {
    StopScreenEffect();
    return Continue(in);
  }
  if (!StartScreenEffect(kind, count, in.operands[kP1].value, in.operands[kP2].value, noWait, in.operands[kP3].value,
                         in.operands[kP4].value)) {
    return Continue(in);
  }
  // Kind 3 with count 4 hides the message window, and with a noWait of 0 also ends the step. With
  // count -1 the effect starts, but the window stays and the script goes on.
  if (kind != 0 && (count > 0 || (kind == 5 && count == -2))) {
    HideMessageWindowUnlessKept();
    if (noWait == 0) {
      AdvancePast(in);
      return StepResult::kEnd;
    }
  }
  return Continue(in);
}

StepResult HandleScreenEffectOff(const ScriptStepContext&, const DecodedInstruction& in) {
  StopScreenEffect();
  return Continue(in);
}

// The pulse's cycle, peak, additive flag and colour; its Tween's pass is the
// cycle (a cycle of 0 runs nothing).
void SetPulse(const DecodedInstruction& in) {
  enum { kCycle, kPeak, kAdditive, kColour };
  ScreenTintState& t = gScreenTintState;
  t.cycle = in.operands[kCycle].value;
  // The peak is cut to one byte, so 300 becomes 44.
  t.peakAlpha = static_cast<uint8_t>(in.operands[kPeak].value);
  t.additive = in.operands[kAdditive].value != 0 ? 1 : 0;
  t.colour = in.operands[kColour].raw;
  // A cycle of 15 gives a total of 1500.
  gScreenTintPulse.total = static_cast<uint32_t>(t.cycle) * 100;
  // This only ever clears active, so HandlePulse must set it before calling here; a later
  // HandlePulseSet does not turn it back on.
  if (t.cycle == 0) gScreenTintPulse.active = 0;
}

StepResult HandlePulse(const ScriptStepContext&, const DecodedInstruction& in) {
  ScreenTintState& t = gScreenTintState;
  // When the setting suppresses the pulse, the rest of the state is still filled in, but
  // HandlePulseSet then changes nothing.
  t.on = (InputLock != 0 || !gSettingsBlock.effectSkip) ? 1 : 0;
  t.alpha = 0;
  t.reserved1 = 0;
  gScreenTintPulse = Tween{};
  gScreenTintPulse.loops = -1;
  gScreenTintPulse.started = 1;
  gScreenTintPulse.active = 1;
  SetPulse(in);
  return Continue(in);
}

StepResult HandlePulseSet(const ScriptStepContext&, const DecodedInstruction& in) {
  if (gScreenTintState.on) SetPulse(in);
  return Continue(in);
}

StepResult HandlePulseOff(const ScriptStepContext&, const DecodedInstruction& in) {
  gScreenTintState.on = 0;
  // Takes the same steps as RedrawCoveredAreas for the text, window and face picture, here without
  // checking whether a message is active.
  RedrawMessageText(1);
  gMessageState.windowDirty = 1;
  gFacePictureState.composed = 0;
  gScreenTintPulse.active = 0;
  gScreenTintPulse.value = gScreenTintPulse.total = 0;
  return Continue(in);
}

}  // namespace

void RegisterEffectInstructions() {
  SetInstructionHandler(0x4E, HandleWeather);
  SetInstructionHandler(0x59, HandleWeatherClip);
  SetInstructionHandler(0x60, HandleWeatherClipFree);
  SetInstructionHandler(0x4D, HandleScreenEffect);
  SetInstructionHandler(0x62, HandleScreenEffectOff);
  SetInstructionHandler(0x78, HandlePulse);
  SetInstructionHandler(0xBF, HandlePulseSet);
  SetInstructionHandler(0x79, HandlePulseOff);
}
