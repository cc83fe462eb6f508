/*
 * Moves the frame animations between the manager and a slot save by way of SavedMatAnimState, a
 * plain copy of what the block holds. Writing, loading and checking share SyncSavedMatAnimState,
 * so they cannot disagree about the layout. The check decodes into a copy of its own and leaves
 * the manager untouched, which lets a load refuse a block before ApplyToManager frees the running
 * sets.
 */
#include "save/mat_anim_save.h"

#include <cmath>
#include <cstring>

#include "save/save_sync.h"

namespace {

constexpr int32_t kSmallestPosition = -32768;  // the script places instances with 16-bit values
constexpr int32_t kLargestPosition = 32767;

bool Flag(int32_t v) { return v == 0 || v == 1; }
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The fields take 24 + 4 + 4 + 4 + 8 + 4 + 4 + 4 + 4 = 60 bytes. startTime and erasePending are
// not saved; ApplyToManager sets them.
void SyncInstance(SaveSync& s, MatAnimInstance& in) {
  for (int32_t* field : {&in.set, &in.loopsLeft, &in.active, &in.x, &in.y, &in.waiting}) s.I32(*field);
  s.U32(in.delay);
  s.I32(in.holding);
  s.I32(in.step);
  s.F64(in.blend);
  s.U32(in.elapsed);
  s.I32(in.fadingOut);
  s.U32(in.fadeDuration);
  s.U32(in.total);
}

SavedMatAnimState StateOfManager() {
  SavedMatAnimState state{};
  for (int32_t i = 0; i < kMatSetCount; ++i) {
    const MatAnimSet* set = LoadedMatAnimSet(i);
    state.present[i] = set ? 1 : 0;
    // Copies at most 12 characters into the zeroed 13-byte field, so the name stays ended and the
    // bytes after it are zero.
    if (set) std::memcpy(state.names[i], set->name, strnlen(set->name, kMatSavedNameSize - 1));
  }
  std::memcpy(state.instances, gMatAnimManager.instances, sizeof state.instances);
  return state;
}

void ApplyToManager(const SavedMatAnimState& state, uint32_t now) {
  MatAnimManager& m = gMatAnimManager;
  FreeMatAnimSets();
  for (int32_t i = 0; i < kMatSetCount; ++i) {
    if (!state.present[i]) continue;
    m.sets[i] = std::make_unique<MatAnimSet>();
    // Only the name is known here; status -1 marks the set as waiting for ReloadMatAnimSets.
    m.sets[i]->status = -1;
    std::memcpy(m.sets[i]->name, state.names[i], kMatSavedNameSize);
    m.sets[i]->name[kMatSavedNameSize - 1] = '\0';
  }
  for (int32_t i = 0; i < kMatInstanceCount; ++i) {
    MatAnimInstance& in = m.instances[i];
    in = state.instances[i];
    in.erasePending = 0;
    // A start time from the saved run means nothing on this clock, so it is counted back: now
    // 10000 with 400 elapsed gives 9600. With `now` smaller than `elapsed` the unsigned difference
    // wraps, and now - startTime still gives `elapsed`.
    in.startTime = in.active ? now - in.elapsed : 0;
    m.lastRect[i] = {};
  }
}

}  // namespace

void SyncSavedMatAnimState(SaveSync& s, SavedMatAnimState& state) {
  const size_t start = s.Position();
  for (int32_t i = 0; i < kMatSetCount; ++i) {
    s.I32(state.present[i]);
    s.Bytes(state.names[i], kMatSavedNameSize);
  }
  for (MatAnimInstance& in : state.instances) SyncInstance(s, in);
  // Three sets of 4 + 13 bytes and 16 instances of 60: 51 + 960 = 1011.
  s.Expect(start + kMatAnimStateSize);
}

void SyncMatAnimState(SaveSync& s, uint32_t now) {
  SavedMatAnimState state = s.Writing() ? StateOfManager() : SavedMatAnimState{};
  SyncSavedMatAnimState(s, state);
  if (!s.Writing()) ApplyToManager(state, now);
}

const char* FindMatAnimStateFault(const uint8_t* block) {
  SavedMatAnimState state{};
  SaveSync s(block, kMatAnimStateSize);
  SyncSavedMatAnimState(s, state);
  if (s.Failed()) return "frame animations";
  for (int32_t i = 0; i < kMatSetCount; ++i) {
    if (!Flag(state.present[i])) return "frame animation set";
    const void* end = std::memchr(state.names[i], 0, kMatSavedNameSize);
    // Each name must end inside its field, even for an absent set; an empty name is refused only
    // for a present one.
    if (!end || (state.present[i] && state.names[i][0] == '\0')) return "frame animation set";
  }
  // Inactive instances are checked as well, since ApplyToManager copies them all.
  for (const MatAnimInstance& in : state.instances) {
    if (!InRange(in.set, 0, kMatSetCount - 1) || !InRange(in.step, 0, kMatStepCount - 1)) {
      return "frame animation instance";
    }
    if (!Flag(in.active) || !Flag(in.waiting) || !Flag(in.holding) || !Flag(in.fadingOut)) {
      return "frame animation instance";
    }
    if (!InRange(in.x, kSmallestPosition, kLargestPosition) || !InRange(in.y, kSmallestPosition, kLargestPosition)) {
      return "frame animation instance";
    }
    // A NaN would pass both comparisons, so it needs the isfinite test.
    if (!std::isfinite(in.blend) || in.blend < 0.0 || in.blend > 1.0) return "frame animation instance";
  }
  return nullptr;
}
