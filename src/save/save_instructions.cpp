/*
 * Script instructions for saving and loading, registered by opcode. Each handler moves the script
 * past its own instruction, and where it does so relative to the operation matters. Saves and
 * loads run at once, an autosave is only requested for RunAutosave to make later, and the two
 * screen handlers end the step once their screen is opened.
 */
#include "save/save_instructions.h"

#include "core/call_entry.h"
#include "core/variable_table.h"
#include "save/autosave.h"
#include "input/input_dispatcher.h"
#include "save/save_entry_points.h"
#include "save/save_finding.h"
#include "save/save_load_screen.h"
#include "save/slot_load.h"
#include "save/slot_save.h"
#include "screens/screens_entry_points.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/text_instructions.h"
#include "text/message_window.h"

namespace {

StepResult HandleQuickLoad(const ScriptStepContext&, const DecodedInstruction& in) {
  // Must come before the load: a loaded game brings its own script position, and advancing
  // afterwards would move that one. If there is no quick save or the load fails, the script simply
  // goes on with the next instruction.
  AdvancePast(in);
  const int32_t slot = FindNewestQuickSave();
  // A loaded game stands at its own position: this step ends there.
  if (slot > 0 && LoadGame(slot, 0)) return StepResult::kEnd;
  return StepResult::kContinue;
}

StepResult HandleQuickSave(const ScriptStepContext&, const DecodedInstruction& in) {
  // SaveGame runs while the script still stands on this instruction. In a restricted menu the save
  // is left out, but the script still advances.
  if (!CallEntry(gScreensEntryPoints.isSystemMenuRestricted)) RunQuickSave();
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleAutosave(const ScriptStepContext&, const DecodedInstruction& in) {
  // A request made while another is pending merges with it, since `requested` is a flag and not a
  // count.
  if (GetVariable(kVarTreatAsUnread) == 0) gAutosaveState.requested = 1;
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleSaveState(const ScriptStepContext&, const DecodedInstruction& in) {
  SetVariable(kVarAnySaveExists, AnySaveExists());
  int32_t quick = 0;
  // Stops at the first quick save found, so `quick` ends as 0 or 1.
  for (int32_t slot = kFirstQuickSaveSlot; slot <= kLastQuickSaveSlot && !quick; ++slot) quick = SaveSlotExists(slot);
  SetVariable(kVarQuickSaveExists, quick);
  AdvancePast(in);
  return StepResult::kContinue;
}

// The script's screens are its own (restricted) while variable 997 is 0.
void MarkScriptScreen() {
  if (GetVariable(kVarScriptScreenMark) == 0) MarkSaveLoadScreenRestricted();
}

StepResult HandleLoadScreen(const ScriptStepContext&, const DecodedInstruction& in) {
  // The mark applies to the screen opened next, so it has to be set before OpenSaveLoadScreen.
  MarkScriptScreen();
  // Advanced before the screen opens, so the script does not meet this instruction again when it
  // resumes.
  AdvancePast(in);
  OpenSaveLoadScreen(kSaveLoadLoad, MouseMode == 1 ? 1 : 0);
  return StepResult::kEnd;
}

StepResult HandleSaveScreen(const ScriptStepContext&, const DecodedInstruction& in) {
  MarkScriptScreen();
  AdvancePast(in);
  // The message window is hidden and its animation and redraw flags cleared before the save screen
  // opens.
  HideMessageWindow(0);
  gMessageWindowAnimation.animating = 0;
  gChoiceBlock.windowRedraw = 0;
  OpenSaveLoadScreen(kSaveLoadSave, MouseMode == 1 ? 1 : 0);
  return StepResult::kEnd;
}

}  // namespace

int32_t RunQuickSave() {
  // The thumbnail is captured before SaveGame and freed after it, whether or not the save
  // succeeded; the caller gets SaveGame's own answer.
  CaptureFrameThumbnail();
  const int32_t saved = SaveGame(ChooseNextQuickSaveSlot(), 0);
  FreeHeldThumbnail();
  return saved;
}

void RegisterSaveInstructions() {
  SetInstructionHandler(0xE2, HandleQuickLoad);
  SetInstructionHandler(0xE3, HandleQuickSave);
  SetInstructionHandler(0x8E, HandleAutosave);
  SetInstructionHandler(0xAB, HandleSaveState);
  SetInstructionHandler(0x83, HandleLoadScreen);
  SetInstructionHandler(0x84, HandleSaveScreen);
}
