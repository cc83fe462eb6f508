// Which messages and choice options the reader has seen, across all games:
// one bit per message number in each of 1000 scenes, with counters of the
// newly read ones. Kept in the global save file.
#pragma once

#include <cstdint>

constexpr int32_t kReadMapScenes = 1000;
constexpr int32_t kReadMapBytesPerScene = 1000;
// Message numbers from this one on have no bit in their scene: they are
// never marked and always read as not read.
constexpr uint32_t kReadMapMessageLimit = kReadMapBytesPerScene * 8;

struct ReadMessageMapRecord {
  uint8_t bits[kReadMapScenes * kReadMapBytesPerScene];
  int32_t messageCounters[kReadMapScenes];
  int32_t choiceCounters[kReadMapScenes];
};

extern ReadMessageMapRecord gReadMessageMap;
// The scene the marks go to: the current message state's scene number.
extern int32_t& gReadMapScene;

void ClearReadMessageMap();
// kind 0 counts a message, any other kind a choice option.
void MarkMessageRead(uint16_t number, int32_t kind);
// With forced 0, answers 0 while kVarTreatAsUnread is set.
int32_t IsMessageRead(uint16_t number, int32_t forced);
