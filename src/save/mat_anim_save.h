// The frame animations' block of a slot save (1,011 bytes): per set a
// present flag and its name in 13 bytes, then the 16 instances of 60 bytes
// each. Saving writes it from the running animations; loading checks it
// first, then frees the sets, names them again for the scene's rebuild and
// restores the instances on the clock of the load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/mat_animation.h"

class SaveSync;

constexpr size_t kMatAnimStateSize = 1011;

struct SavedMatAnimState {
  int32_t present[kMatSetCount];
  char names[kMatSetCount][kMatSavedNameSize];
  MatAnimInstance instances[kMatInstanceCount];
};

// The block over the cursor, field by field in its order.
void SyncSavedMatAnimState(SaveSync& s, SavedMatAnimState& state);
// Writes the running animations, or reads them back: the sets are freed and
// those the block names are kept by name (status -1) until
// ReloadMatAnimSets; an active instance restarts its pass `elapsed` before
// `now`.
void SyncMatAnimState(SaveSync& s, uint32_t now);
// What is wrong with the block at `block` (kMatAnimStateSize bytes), or
// null when it may be applied.
const char* FindMatAnimStateFault(const uint8_t* block);
