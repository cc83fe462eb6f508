/*
 * Points the six save blocks at the engine's live records, so encoding and decoding work on them
 * directly.
 */
#include "core/variable_table.h"
#include "save/global_save.h"
#include "text/keyword_states.h"
#include "script/read_message_map.h"
#include "script/tick_timers.h"

GlobalSaveBlocks EngineGlobalSaveBlocks() {
  // The order must match the fields of GlobalSaveBlocks: the two counter arrays share a type, and
  // swapping them would still compile. The variables start past the first kGameVariableCount.
  return {&gTickTimerState.PlayTimeTotal,
          gVariableTable.values + kGameVariableCount,
          gReadMessageMap.bits,
          gReadMessageMap.messageCounters,
          gReadMessageMap.choiceCounters,
          KeywordStates};
}
