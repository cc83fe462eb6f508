/*
 * Turns a pending autosave request into a file once the game is at rest. A return that leaves
 * `requested` set means another try on the next pass; the request ends when SaveGame has been
 * called or the newest autosave already stands at this position.
 */
#include "save/autosave.h"

#include <strings.h>

#include "core/screen_mode_flags.h"
#include "save/save_finding.h"
#include "save/slot_save.h"
#include "save/slot_save_blocks.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "text/message_state.h"

AutosaveState gAutosaveState;

namespace {

// The newest autosave was made where the game stands now.
bool SameAsNewestAutosave(int32_t newest) {
  char name[kSavedScriptNameSize];
  uint32_t position = 0;
  // A newest file that cannot be read counts as different, so a new autosave is made.
  if (!ReadAutosavePosition(newest, name, &position)) return false;
  return strcasecmp(name, gScriptState.name) == 0 && position == static_cast<uint32_t>(ScriptOffset());
}

}  // namespace

void RunAutosave() {
  AutosaveState& a = gAutosaveState;
  if (!a.requested) return;
  if (gMessageState.messageActive && !gMessageState.typingDone) return;
  if (gScreenModeFlags.ChoiceActive) {
    a.deferred = 1;
    return;
  }
  // If a choice is shown on pass 1 and gone on pass 2, pass 2 just clears the flag and pass 3 is
  // the first that can save.
  if (a.deferred) {
    a.deferred = 0;
    return;
  }
  if (gScreenModeFlags.TransitionActive) return;
  const int32_t newest = FindNewestSave(0, 1);
  if (newest > 0 && SameAsNewestAutosave(newest)) {
    a.requested = 0;
    return;
  }
  // The numbers go round: none gives 1, 3 gives 4, 5 gives 1 again.
  const int32_t next = newest > 0 && newest < kAutosaveCount ? newest + 1 : 1;
  CaptureFrameThumbnail();
  SaveGame(next, 1);
  FreeHeldThumbnail();
  a.requested = 0;
}
