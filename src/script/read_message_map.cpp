/*
 * Sets and tests one bit per message number in the scene gMessageState currently names, so a scene
 * change there redirects both marking and lookup.
 */
#include "script/read_message_map.h"

#include <cstring>

#include "core/variable_table.h"
#include "text/message_state.h"

ReadMessageMapRecord gReadMessageMap;
int32_t& gReadMapScene = gMessageState.sceneNumber;

namespace {

bool InRange(uint16_t number) {
  return gReadMapScene >= 0 && gReadMapScene < kReadMapScenes && number < kReadMapMessageLimit;
}

// Scene 2, number 13 is bit 5 of byte 2 * 1000 + 13 / 8 = 2001; callers check InRange first.
uint8_t& ByteOf(uint16_t number) { return gReadMessageMap.bits[gReadMapScene * kReadMapBytesPerScene + number / 8]; }

}  // namespace

void ClearReadMessageMap() { std::memset(&gReadMessageMap, 0, sizeof gReadMessageMap); }

void MarkMessageRead(uint16_t number, int32_t kind) {
  if (!InRange(number)) return;
  uint8_t& byte = ByteOf(number);
  uint8_t before = byte;
  byte = static_cast<uint8_t>(byte | (1u << (number & 7)));
  // Messages and choices share the bits, so whichever marks a number first is the one counted.
  if (byte == before) return;
  if (kind == 0) ++gReadMessageMap.messageCounters[gReadMapScene];
  else ++gReadMessageMap.choiceCounters[gReadMapScene];
}

int32_t IsMessageRead(uint16_t number, int32_t forced) {
  if (!forced && GetVariable(kVarTreatAsUnread) != 0) return 0;
  if (!InRange(number)) return 0;
  return (ByteOf(number) >> (number & 7)) & 1;
}
