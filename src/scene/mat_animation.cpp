/*
 * Loads animation sets from an archive and plays instances of them over the frame being composed.
 * A set holds the step list, the frames in its own range of surface slots and optional masks; an
 * instance holds a place, a clock and the current step, and several instances can share one set.
 * DrawMatAnimations is the per-frame entry: it advances each active instance through
 * StepMatAnimInstance, blends the resulting frame and reports which of the caller's rectangles
 * were touched. An instance that ends leaves its last rectangle to be reported once more. Sets are
 * used only while their status is 0, which loading sets as its last act.
 */
#include "scene/mat_animation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "platform/clock.h"
#include "render/blend_blit.h"
#include "render/image_to_slot.h"
#include "render/mask_ops.h"
#include "render/surface_slots.h"
#include "resources/archive.h"

MatAnimManager gMatAnimManager;

namespace {

// A pass longer than this is taken for a corrupt file.
constexpr uint64_t kLongestPassMs = 0x7FFFFFFF;

bool ValidSet(int32_t set) { return set >= 0 && set < kMatSetCount; }
bool ValidInstance(int32_t instance) { return instance >= 0 && instance < kMatInstanceCount; }

std::string MemberName(const MatAnimSet& set, const char* extension) {
  return std::string(set.name) + extension;
}

// The 820 bytes of "<name>.mat"; false when the member is missing or short,
// or a step count, frame or pass length lies outside what the set can play.
bool ReadMatAnimFile(const MatAnimSet& set, MatAnimFile* file) {
  uint32_t size = 0;
  FILE* f = OpenArchiveEntry(kMatArchive, MemberName(set, ".mat").c_str(), gSettingsBlock.installType != 0, &size);
  if (!f) return false;
  uint8_t bytes[kMatFileSize];
  // A member that is too short is not read at all; got stays 0 and the size check below refuses
  // it.
  const size_t got = size < kMatFileSize ? 0 : std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (got != sizeof bytes) return false;
  ByteReader r(bytes, sizeof bytes);
  file->playCount = r.ReadI32();
  file->blendFlags = r.ReadI32();
  file->stepCount = r.ReadI32();
  file->fadeIn = r.ReadI32();
  file->endMode = r.ReadI32();
  for (int32_t& image : file->images) image = r.ReadI32();
  for (uint32_t& duration : file->durations) duration = r.ReadU32();
  if (r.Failed()) return false;
  // At least one step is needed because the player uses stepCount - 1 as the last step; the upper
  // bound keeps the loops inside the step arrays.
  if (file->stepCount < 1 || file->stepCount > kMatStepCount) return false;
  // Summed in 64 bits so that long steps cannot wrap past the limit: two steps of 0x80000000 ms
  // would add up to 0 in 32 bits. Steps beyond stepCount do not count.
  uint64_t total = 0;
  for (int32_t s = 0; s < file->stepCount; ++s) total += file->durations[s];
  return total <= kLongestPassMs;
}

void ReleaseSetSlots(const MatAnimSet& set) {
  // Goes through the whole range and not just frameCount, which is still 0 when a load broke off
  // among the frames.
  for (int32_t e = 0; e < kMatFrameCount; ++e) {
    const int32_t slot = set.firstSlot + e;
    ReleaseSurfaceSlot(slot);
    gSurfaceSlotSize[slot] = {};
    gSurfaceSlotSource[slot] = {};
  }
}

void FreeSet(int32_t set) {
  std::unique_ptr<MatAnimSet>& s = gMatAnimManager.sets[set];
  if (!s) return;
  // The slots come first, since their range is known only from the set that is destroyed next.
  ReleaseSetSlots(*s);
  s.reset();
}

// The picture is still on the screen at this point; erasePending makes DrawMatAnimations report
// its last rectangle so that the area gets redrawn.
void EndInstance(MatAnimInstance& in) {
  in.active = 0;
  in.erasePending = 1;
}

bool Touches(const Rect32& a, const Rect32* b) {
  // Right and bottom edges are exclusive: a rectangle ending at x = 100 does not touch one
  // starting there. A null rectangle is never touched.
  return b && a.left < b->right && b->left < a.right && a.top < b->bottom && b->top < a.bottom;
}

int32_t TouchedBits(const Rect32& rect, const Rect32* r1, const Rect32* r2, const Rect32* r3) {
  // Bit 0 stands for r1, bit 1 for r2 and bit 2 for r3, so touching r1 and r3 gives 5.
  return (Touches(rect, r1) ? 1 : 0) | (Touches(rect, r2) ? 2 : 0) | (Touches(rect, r3) ? 4 : 0);
}

// The step's frame, or -1 for a step or frame outside the set.
int32_t FrameOfStep(const MatAnimSet& set, int32_t step) {
  if (step < 0 || step >= set.file.stepCount) return -1;
  const int32_t frame = set.file.images[step];
  return frame >= 0 && frame < set.frameCount ? frame : -1;
}

// Blends frame e into FrameSlot at the frame's offset plus (x, y) and gives
// the rectangle it covers.
Rect32 DrawMatAnimInstance(int32_t e, MatAnimSet& set, int32_t x, int32_t y, double blend) {
  const ImageInfo& info = set.images[e];
  const int32_t w = static_cast<int32_t>(info.width), h = static_cast<int32_t>(info.height);
  const int32_t left = info.offsetX + x, top = info.offsetY + y;
  const int32_t slot = set.firstSlot + e;
  const uint32_t flags = static_cast<uint32_t>(set.file.blendFlags);
  std::vector<uint8_t>& mask = set.masks[e];
  if (blend >= 1.0) {
    if (!mask.empty()) {
      BlendSurfaceRect(FrameSlot, FrameSlot, slot, left, top, left, top, 0, 0, w, h, 255, mask.data(), flags | kBlendMask);
    } else {
      BlendSurfaceRect(FrameSlot, FrameSlot, slot, left, top, left, top, 0, 0, w, h, 255, nullptr, flags);
    }
  } else {
    // A partial blend becomes an alpha of 0 to 255, with 0.5 giving 127. Without a mask it goes
    // straight into the blend; with one, the mask itself is dimmed for the one call and then
    // restored, because the set keeps that mask for later draws and other instances.
    const int32_t a = static_cast<int32_t>(std::clamp(blend, 0.0, 1.0) * 255);
    if (!mask.empty()) {
      DimmedRect dimmed{};
      SaveAndDimRect(Rect32{0, 0, w, h}, &dimmed, a, mask.data(), w, h);
      BlendSurfaceRect(FrameSlot, FrameSlot, slot, left, top, left, top, 0, 0, w, h, 255, mask.data(), flags | kBlendMask);
      RestoreDimmedRect(&dimmed);
    } else {
      BlendSurfaceRect(FrameSlot, FrameSlot, slot, left, top, left, top, 0, 0, w, h, a, nullptr, flags);
    }
  }
  return Rect32{left, top, left + w, top + h};
}

}  // namespace

void InitMatAnimManager() {
  MatAnimManager& m = gMatAnimManager;
  m.frozen = 0;
  for (Rect32& r : m.lastRect) r = {};
  for (MatAnimInstance& in : m.instances) in = {};
}

// The sets are freed separately because InitMatAnimManager clears only the instances and
// rectangles and leaves loaded sets in place.
void ResetMatAnimManager() {
  FreeMatAnimSets();
  InitMatAnimManager();
}

// Needs set.name filled in; the rest is built anew, so it serves a first load and a reload alike.
// On failure the status stays -1 and frames already loaded remain in their slots until the caller
// frees the set.
int32_t LoadMatAnimFiles(MatAnimSet& set, int32_t number) {
  set.status = -1;
  set.frameCount = 0;
  set.file = {};
  // Assigning a new vector, unlike clear(), also gives up the old mask's memory.
  for (std::vector<uint8_t>& mask : set.masks) mask = std::vector<uint8_t>();
  for (ImageInfo& info : set.images) info = {};
  // The set number fixes the slot range, so two sets never share a slot.
  set.firstSlot = MatAnimFirstSlot + kMatFrameCount * number;
  if (!ReadMatAnimFile(set, &set.file)) return 0;
  const std::string picture = MemberName(set, ".vip");
  const int32_t count = GetImageCount(kMatArchive, picture.c_str());
  if (count == 0 || count > kMatFrameCount) return 0;
  // Step images count from 0 while the archive's frames count from 1, hence e + 1 in the loads
  // below. With 4 frames, a step may name 0 to 3.
  for (int32_t s = 0; s < set.file.stepCount; ++s) {
    if (set.file.images[s] < 0 || set.file.images[s] >= count) return 0;
  }
  for (int32_t e = 0; e < count; ++e) {
    if (LoadImageToSlotWithInfo(picture.c_str(), set.firstSlot + e, e + 1, kMatArchive, &set.images[e], nullptr) != 1) {
      return 0;
    }
  }
  set.frameCount = count;
  // Masks are loaded only when the flags equal kBlendMask exactly; combined with another flag, it
  // loads none.
  if (set.file.blendFlags == kBlendMask) {
    const std::string maskName = MemberName(set, ".msk");
    for (int32_t e = 0; e < count; ++e) {
      uint8_t* raw = nullptr;
      uint8_t* aligned = nullptr;
      int32_t w = 0, h = 0;
      if (!LoadMaskImage(e + 1, kMatArchive, maskName.c_str(), &raw, &aligned, &w, &h)) return 0;
      // The blend reads the mask with the frame's own row length.
      const bool fits = w == static_cast<int32_t>(set.images[e].width) && h == static_cast<int32_t>(set.images[e].height);
      if (fits) set.masks[e].assign(aligned, aligned + static_cast<size_t>(w) * h);
      std::free(raw);
      if (!fits || set.masks[e].empty()) return 0;
    }
  }
  // Set last, because LoadedMatAnimSet and the drawing take status 0 to mean that all frames and
  // masks are there.
  set.status = 0;
  return 1;
}

int32_t LoadMatAnimSet(int32_t set, const char* name) {
  if (!ValidSet(set)) return 0;
  // The old set goes before the name is checked, so a null, empty or overlong name leaves the
  // place empty.
  FreeSet(set);
  if (!name || std::strlen(name) >= static_cast<size_t>(kMatSavedNameSize) || name[0] == '\0') return 0;
  auto loaded = std::make_unique<MatAnimSet>();
  std::snprintf(loaded->name, sizeof loaded->name, "%s", name);
  const int32_t ok = LoadMatAnimFiles(*loaded, set);
  // Stored even when loading failed, so that FreeSet can release the slots filled before the
  // failure.
  gMatAnimManager.sets[set] = std::move(loaded);
  if (!ok) FreeSet(set);
  return ok;
}

void UnloadMatAnimSet(int32_t set) {
  if (!ValidSet(set)) return;
  // Instances end before their set goes. Their last rectangles are kept in the manager, so the
  // erase still works without the set.
  for (MatAnimInstance& in : gMatAnimManager.instances) {
    if (in.active && in.set == set) EndInstance(in);
  }
  FreeSet(set);
}

void FreeMatAnimSets() {
  for (int32_t s = 0; s < kMatSetCount; ++s) FreeSet(s);
}

void ReloadMatAnimSets() {
  MatAnimManager& m = gMatAnimManager;
  for (int32_t s = 0; s < kMatSetCount; ++s) {
    if (m.sets[s] && !LoadMatAnimFiles(*m.sets[s], s)) FreeSet(s);
  }
  for (MatAnimInstance& in : m.instances) {
    const MatAnimSet* set = LoadedMatAnimSet(in.set);
    // The reloaded file may have fewer steps than before, and an instance standing beyond them
    // cannot go on. It stops without an erase being requested.
    if (in.active && (!set || in.step >= set->file.stepCount)) in.active = 0;
  }
}

const MatAnimSet* LoadedMatAnimSet(int32_t set) {
  if (!ValidSet(set)) return nullptr;
  const MatAnimSet* s = gMatAnimManager.sets[set].get();
  return s && s->status == 0 ? s : nullptr;
}

void StartMatAnimation(int32_t instance, int32_t set, int32_t x, int32_t y, uint32_t delayMs, int32_t held) {
  const MatAnimSet* s = LoadedMatAnimSet(set);
  if (!ValidInstance(instance) || !s) return;
  MatAnimInstance& in = gMatAnimManager.instances[instance];
  in = {};
  in.set = set;
  in.x = x;
  in.y = y;
  in.delay = delayMs;
  // A copy for this instance, so counting down its passes leaves the set's play count unchanged
  // for the others.
  in.loopsLeft = s->file.playCount;
  in.active = 1;
  in.waiting = delayMs != 0 ? 1 : 0;
  in.startTime = platform::TimeGetTime();
  // The sum fits in 32 bits because ReadMatAnimFile refuses passes above 0x7FFFFFFF ms.
  for (int32_t step = 0; step < s->file.stepCount; ++step) in.total += s->file.durations[step];
  // A held start skips both the delay and the playing: it shows the last step at full strength
  // until it is stopped.
  if (held) {
    in.holding = 1;
    in.waiting = 0;
    in.step = s->file.stepCount - 1;
    in.blend = 1.0;
  }
}

void StopMatAnimation(int32_t instance, uint32_t fadeMs, int32_t fade) {
  if (!ValidInstance(instance)) return;
  MatAnimInstance& in = gMatAnimManager.instances[instance];
  if (!in.active) return;
  if (fade) {
    // Holding keeps the current step while StepMatAnimInstance lowers the blend; the start time
    // now measures the fade instead of the pass.
    in.holding = 1;
    in.fadingOut = 1;
    in.fadeDuration = fadeMs;
    in.startTime = platform::TimeGetTime();
  } else {
    EndInstance(in);
  }
}

void ShiftMatAnimTimes(uint32_t ms) {
  for (MatAnimInstance& in : gMatAnimManager.instances) {
    // Moving the start along with the clock keeps the elapsed time: start 1000 and now 1400, both
    // 500 later, still give 400.
    if (in.active) in.startTime += ms;
  }
}

int32_t StepMatAnimInstance(MatAnimInstance& in, MatAnimSet& set, uint32_t now) {
  if (in.waiting) {
    // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    if (now - in.startTime < in.delay) return -1;
    // Adds the delay instead of taking `now`, so a late frame loses no time: start 1000, delay 500
    // and now 1520 begin the pass at 1500 with 20 ms already played.
    in.startTime += in.delay;
    in.waiting = 0;
  }
  MatAnimFile& f = set.file;
  if (in.holding) {
    if (in.fadingOut) {
      const uint32_t t = now - in.startTime;
      if (t < in.fadeDuration) {
        // Falls in a straight line from 1: after 100 of 400 ms the blend is 0.75.
        in.blend = std::max(0.0, 1.0 - static_cast<double>(t) / in.fadeDuration);
      } else {
        in.active = in.holding = in.fadingOut = 0;
        in.blend = 0;
        in.erasePending = 1;
      }
    }
    return FrameOfStep(set, in.step);
  }
  if (!in.active) return -1;
  in.elapsed = now - in.startTime;
  in.blend = 0;
  const int32_t last = f.stepCount - 1;
  int32_t current = last;
  uint64_t before = 0;
  // Finds the first step that ends after the elapsed time. With durations 100, 200 and 300, 250 ms
  // falls in step 1, which covers 100 to 299; a step of 0 ms is passed over. Past the end, the
  // last step stays chosen with blend 0.
  for (int32_t s = 0; s <= last; ++s) {
    const uint64_t end = before + f.durations[s];
    if (end > in.elapsed) {
      current = s;
      in.blend = 1;
      const uint32_t d = f.durations[s];
      const bool fadingIn = s == 0 && f.fadeIn == 1;
      // In a set of one step with both fades, the fade-in takes precedence.
      const bool fadingOut = !fadingIn && s == last && f.endMode == kMatEndFadeOut;
      if ((fadingIn || fadingOut) && d != 0) {
        const double fraction = std::min(1.0, static_cast<double>(in.elapsed - before) / d);
        in.blend = fadingIn ? fraction : 1.0 - fraction;
      }
      break;
    }
    before = end;
  }
  in.step = current;
  if (in.elapsed >= in.total) {
    // The play count includes the current pass: 3 goes to 2, 1 and 0 and ends after three passes.
    // A negative count is never lowered, so it repeats without end.
    if (in.loopsLeft > 0) --in.loopsLeft;
    if (in.loopsLeft != 0) {
      in.blend = 1;
      // With a total of 600 and 650 elapsed, the next pass begins 50 ms ago. This call still shows
      // the last step; the next one picks the step for the new pass.
      in.startTime = now + in.total - in.elapsed;  // the overshoot carries over
      f.fadeIn = 0;  // later passes, of every instance of the set, show at once
    } else if (f.endMode == kMatEndHold) {
      in.blend = 1;
      in.holding = 1;
    } else {
      EndInstance(in);
    }
  }
  return FrameOfStep(set, in.step);
}

int32_t DrawMatAnimations(const Rect32* r1, const Rect32* r2, const Rect32* r3, bool advance) {
  MatAnimManager& m = gMatAnimManager;
  // Read once so that all instances are stepped to the same moment.
  const uint32_t now = platform::TimeGetTime();
  int32_t touched = 0;
  for (int32_t i = 0; i < kMatInstanceCount; ++i) {
    MatAnimInstance& in = m.instances[i];
    MatAnimSet* set = ValidSet(in.set) ? m.sets[in.set].get() : nullptr;
    if (in.active) {
      // An instance whose set is gone is not drawn.
      if (!set || set->status != 0) continue;
      int32_t frame = -1;
      if (m.frozen || !advance) {
        // A frozen or repeated draw uses the stored step and blend again, so the clocks and pass
        // counts do not move.
        frame = in.waiting ? -1 : FrameOfStep(*set, in.step);
      } else {
        frame = StepMatAnimInstance(in, *set, now);
      }
      if (frame < 0) continue;
      // Remembered for each instance because the final erase has to cover the place where it was
      // last drawn.
      m.lastRect[i] = DrawMatAnimInstance(frame, *set, in.x, in.y, in.blend);
      touched |= TouchedBits(m.lastRect[i], r1, r2, r3);
    } else if (in.erasePending && advance) {
      // Reported once, by the frame update.
      touched |= TouchedBits(m.lastRect[i], r1, r2, r3);
      in.erasePending = 0;
    }
  }
  return touched;
}
