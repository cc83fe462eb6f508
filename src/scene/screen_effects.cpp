/*
 * Distorts the finished frame with one of eight effects, lays a pulsing colour over it and
 * advances both by the frames that passed. StartScreenEffect records the kind, its count and its
 * parameters; DrawFullScreenEffect then copies the frame to ScreenEffectSlot and hands over to the
 * kind's function, which works from that copy and writes back to FrameSlot. The kind and the count
 * live in gScreenModeFlags, the other running values in gScreenEffectState, and kind 0 means that
 * no effect runs. The tint comes last and is independent of the kind.
 */
#include "scene/screen_effects.h"

#include <algorithm>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/work_buffers.h"
#include "platform/random.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_filters.h"
#include "render/pixel_effects.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_primitives.h"
#include "scene/weather.h"
#include "text/message_state.h"
#include "text/message_typing.h"

ScreenEffectState gScreenEffectState;
ScreenTintState gScreenTintState;
Tween gScreenTintPulse;

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr Rect32 kWhole{0, 0, kW, kH};

// The jitter drawn on a kind-5 frame whose pattern entry gives no strength
// of its own.
constexpr int32_t kSingleJitterAlpha = 128;

// Kind 6's shake offsets, one per phase 0..11.
constexpr int32_t kShakeX[12] = {-2, -4, -1, 2, 4, 1, 2, 4, 1, -2, -4, -1};
// In phases 0..5 y moves with x, in 6..11 against it, so the shake runs along one diagonal and
// then the other.
constexpr int32_t kShakeY[12] = {-2, -4, -1, 2, 4, 1, -2, -4, -1, 2, 4, 1};

int32_t Rand() { return platform::Random(); }

ScreenEffectState& E() { return gScreenEffectState; }
int32_t& Kind() { return gScreenModeFlags.ScreenEffectKind; }
int32_t& Count() { return gScreenModeFlags.ScreenEffectCount; }

// Kind 7 moves the window by writing msgPos, so each way of ending or replacing it has to put the
// home position back.
void SendWindowHome() {
  gSettingsBlock.msgPos[0] = MsgPosHome[0];
  gSettingsBlock.msgPos[1] = MsgPosHome[1];
}

void EndEffect() { Kind() = 0; }

// A positive count counts down once; 0 ends the effect.
void CountDown() {
  if (Count() <= 0) return;
  if (--Count() == 0) EndEffect();
}

// The step of kind 1: the wrap length over the speed of the axes that move,
// the larger of the two when both do, at least 1.
int32_t ScrollStep(const ScreenEffectState& e) {
  // With p1 = 4 over p3 = 1280 and p2 = 2 over p4 = 720 the quotients are 320 and 360, so the step
  // is 360. The lower bound of 1 keeps WrapScroll's division valid when a wrap length is shorter
  // than its speed.
  int32_t step = 0;
  if (e.p2 != 0) step = e.p4 / e.p2;
  if (e.p1 != 0) step = std::max(step, e.p3 / e.p1);
  return std::max(step, 1);
}

// Phase 10 at speed 4 over a wrap of 640 gives 600; phase 0 gives the full 640. The product is
// taken in 64 bits because the phase keeps growing for as long as the effect runs.
int32_t ScrollOffset(int32_t phase, int32_t speed, int32_t wrap) {
  if (speed == 0 || wrap == 0) return 0;
  return static_cast<int32_t>(wrap - (int64_t{phase} * speed) % wrap);
}

void WrapScroll(int32_t frames) {
  ScreenEffectState& e = E();
  const int32_t ox = ScrollOffset(e.phase, e.p1, e.p3), oy = ScrollOffset(e.phase, e.p2, e.p4);
  CopySlotRect(FrameSlot, -ox, -oy, ScreenEffectSlot, kWhole, false);
  BlendSurfaceRect(FrameSlot, FrameSlot, ScreenEffectSlot, ox, oy, ox, oy, 0, 0, kW, kH, 128, nullptr, 0);
  const int32_t step = ScrollStep(e);
  // The count falls when the phase crosses a multiple of the step, and by one per call: with a
  // step of 320, going from 318 to 321 counts once.
  const int32_t before = e.phase / step;
  e.phase += frames;
  if (e.phase / step != before) CountDown();
}

// The amplitude grows towards its target while the count runs and shrinks
// once it reached 0; false when the effect ended.
bool RampAmplitude(int32_t frames, int32_t target) {
  ScreenEffectState& e = E();
  // The amplitude changes by 8 per frame: a target of 60 is reached on the eighth frame, and the
  // fall takes eight more. A negative count never reaches this fall by itself, so the wave holds
  // until something else ends it.
  if (Count() != 0) {
    e.amplitude = std::min(e.amplitude + 8 * frames, target);
    return true;
  }
  e.amplitude -= 8 * frames;
  if (e.amplitude > 0) return true;
  e.amplitude = 0;
  EndEffect();
  return false;
}

void SineWave(int32_t frames, bool columns) {
  ScreenEffectState& e = E();
  if (!RampAmplitude(frames, e.p1)) return;
  ApplySineWaveEffect(FrameSlot, ScreenEffectSlot, columns ? 1 : 0, e.amplitude, e.phase);
  e.phase += 4 * frames;
  // Each count lasts one screen length at 4 pixels per frame: a count of 2 on rows ends at phase
  // 1440, after 360 frames. Setting the count to 0 does not end the effect but starts the fall in
  // RampAmplitude.
  const int64_t length = int64_t{Count()} * (columns ? kW : kH);
  if (Count() > 0 && e.phase >= length) Count() = 0;
}

// Odd counts show the inverted frame, so a count of 3 gives inverted, plain, inverted and then
// ends. A count of 0 or below turns into -1 and -2 in alternation and blinks without end, as -1 is
// odd and -2 even.
void InvertingBlink(int32_t frames) {
  ScreenEffectState& e = E();
  if (Count() & 1) {
    Rect32 whole = kWhole;
    InvertSurfaceRect(&whole, FrameSlot);
  }
  e.phase += frames;
  if (e.phase < 4) return;
  e.phase = 0;
  if (Count() > 0) CountDown();
  else Count() = Count() == -1 ? -2 : -1;
}

void LineJitter(int32_t frames) {
  ScreenEffectState& e = E();
  // A count of -2 asks for a single jittered frame, without the pattern.
  if (Count() == -2) {
    ApplyLineJitterEffect(kSingleJitterAlpha, FrameSlot, ScreenEffectSlot, ScreenEffectSlot);
    EndEffect();
    return;
  }
  // The phase is the index into the pattern, so it is brought into range before the read.
  if (e.phase < 0 || e.phase >= kScreenEffectPatternSize) e.phase = 0;
  const int32_t entry = e.pattern[e.phase];
  if (entry != 0) ApplyLineJitterEffect(entry, FrameSlot, ScreenEffectSlot, ScreenEffectSlot);
  e.phase += frames;
  if (e.phase > 255) {
    e.phase = 0;
    CountDown();
  }
}

void Shake(int32_t frames) {
  ScreenEffectState& e = E();
  if (e.phase < 0 || e.phase >= 12) e.phase = 0;
  const int32_t dx = (e.p3 + 1) * kShakeX[e.phase], dy = (e.p4 + 1) * kShakeY[e.phase];
  // The part of the copy still on the screen after the shift is stretched over the whole frame,
  // which leaves no bare border. With p3 = 4 and p4 = 0, phase 1 gives dx = -20 and dy = -4, so
  // columns 0..1260 and rows 0..716 are enlarged.
  const Rect32 from{std::max(dx, 0), std::max(dy, 0), std::min(dx + kW, kW), std::min(dy + kH, kH)};
  // A shift as large as the screen leaves no source rectangle, and the frame stays as it was.
  if (from.left < from.right && from.top < from.bottom)
    ScaleBlitSlots(FrameSlot, ScreenEffectSlot, kWhole, from, nullptr, nullptr, gSettingsBlock.useFilt);
  e.phase += frames;
  if (e.phase >= 12) {
    e.phase = 0;
    CountDown();
  }
}

void WindowShake(int32_t frames) {
  ScreenEffectState& e = E();
  if (frames == 0) return;  // a redraw leaves the window where it is
  gSettingsBlock.msgPos[0] = MsgPosHome[0] + Rand() % 32 - 16;
  gSettingsBlock.msgPos[1] = MsgPosHome[1] + Rand() % 32 - 16;
  RedrawMessageText(1);
  e.phase += frames;
  // One count lasts eight frames. CountDown may end the effect here, and the window must then not
  // stay at its last random place.
  if (e.phase <= 7) return;
  e.phase = 0;
  CountDown();
  if (Kind() == 0) SendWindowHome();
}

// Slot 2002's colour added through the fog mask, scrolled up by o rows.
void AddFogBands(int32_t o) {
  const AlignedBuffer& fog = gStartupMasks.fog;
  platform::SoftSurface* colour = SlotSurface(EffectWorkSlot);
  if (!fog.data || fog.width != kW || fog.height != kH || !colour || colour->width != kW || colour->height != kH)
    return;
  const uint32_t flags = kBlendMask | kBlendAdditive;
  BlendSurfaceRect(ScreenEffectSlot, ScreenEffectSlot, EffectWorkSlot, 0, -o, 0, -o, 0, 0, kW, kH, 255, fog.data,
                   flags);
  // The first blend leaves the bottom o rows uncovered; this one fills them from the top of the
  // picture. At o = 0 the first blend already covers the screen, and a second would add the colour
  // twice.
  if (o != 0)
    BlendSurfaceRect(ScreenEffectSlot, ScreenEffectSlot, EffectWorkSlot, 0, kH - o, 0, kH - o, 0, 0, kW, kH, 255,
                     fog.data, flags);
}

void DoubleWave(int32_t frames) {
  ScreenEffectState& e = E();
  if (!CreateSurfaceSlot(EffectWorkSlot2, kW, kH)) return;
  AddFogBands((e.amplitude >> 2) % kH);
  // The column wave goes into EffectWorkSlot2 and the row wave reads it from there, so the two add
  // up. With p1 = 40 and p2 = 16 the third frame has amplitude 24: columns use 16, rows 24.
  if (RampAmplitude(frames, e.p1)) {
    ApplySineWaveEffect(EffectWorkSlot2, ScreenEffectSlot, 1, std::min(e.amplitude, e.p2), e.phase);
    ApplySineWaveEffect(FrameSlot, EffectWorkSlot2, 0, std::min(e.amplitude, e.p1), e.phase);
  }
  ReleaseSurfaceSlot(EffectWorkSlot2);
  if (Kind() == 0) return;
  e.phase += 4 * frames;
  if (Count() > 0 && e.phase >= int64_t{Count()} * kH) Count() = 0;
}

// The tint over the frame, then its pulse: a rise to the peak and a fall
// back within each pass of its Tween.
void DrawTint(int32_t frames) {
  ScreenTintState& t = gScreenTintState;
  // The slot that held the frame's copy becomes a plain colour sheet here, so the tint has to run
  // after the effect has finished reading it.
  FillSurfaceSlot(ScreenEffectSlot, t.colour);
  BlendSurfaceRect(FrameSlot, FrameSlot, ScreenEffectSlot, 0, 0, 0, 0, 0, 0, kW, kH, t.alpha, nullptr,
                   t.additive ? uint32_t{kBlendAdditive} : 0u);
  if (frames <= 0) return;
  AdvanceTween(&gScreenTintPulse, 15 * static_cast<uint32_t>(frames));
  // Progress 0..1 becomes a triangle: with a peak of 200, progress 0.25 gives 100, 0.5 gives 200
  // and 0.75 gives 100 again.
  const double q = 2.0 * GetTweenProgress(&gScreenTintPulse);
  t.alpha = static_cast<int32_t>(t.peakAlpha * (q <= 1.0 ? q : 2.0 - q));
}

}  // namespace

void StopScreenEffect() {
  EndEffect();
  SendWindowHome();
  gMessageState.windowDirty = 1;
}

int32_t StartScreenEffect(int32_t kind, int32_t count, int32_t p1, int32_t p2, int32_t noWait, int32_t p3,
                          int32_t p4) {
  // A refused kind returns before anything is touched, so a running effect goes on.
  if (kind < 0 || kind > kScreenEffectKindCount) return 0;
  SendWindowHome();
  ScreenEffectState& e = E();
  Kind() = kind;
  Count() = count;
  e.p1 = p1;
  e.p2 = p2;
  e.p3 = p3;
  e.p4 = p4;
  e.p5 = noWait;
  e.phase = 0;
  e.amplitude = 0;
  if (kind == 5) {
    std::fill(std::begin(e.pattern), std::end(e.pattern), 0);
    if (p1 > 0) {
      // One entry is set at a random place in each block. With p1 = 10 the step is 25 and the loop
      // makes 11 blocks, the last cut at entry 255. Capping p1 at the pattern size keeps the step
      // at least 1; a step of 0 would break the modulo and the loop.
      const int32_t blocks = std::min(p1, kScreenEffectPatternSize);
      const int32_t step = kScreenEffectPatternSize / blocks;
      for (int32_t b = 0; b < kScreenEffectPatternSize; b += step) {
        const int32_t at = std::min(b + Rand() % step, kScreenEffectPatternSize - 1);
        e.pattern[at] = Rand() % 255;
      }
    }
  }
  return 1;
}

void DrawFullScreenEffect(int32_t frames) {
  if (Kind() == 0 && !gScreenTintState.on) return;
  if (frames < 0) frames = 0;
  if (!CreateSurfaceSlot(ScreenEffectSlot, kW, kH)) return;
  CopySlotRect(ScreenEffectSlot, 0, 0, FrameSlot, kWhole, false);
  switch (Kind()) {
    case 1: WrapScroll(frames); break;
    case 2: SineWave(frames, false); break;
    case 3: SineWave(frames, true); break;
    case 4: InvertingBlink(frames); break;
    case 5: LineJitter(frames); break;
    case 6: Shake(frames); break;
    case 7: WindowShake(frames); break;
    case 8: DoubleWave(frames); break;
    default: break;
  }
  if (gScreenTintState.on) DrawTint(frames);
  ReleaseSurfaceSlot(ScreenEffectSlot);
  if (!gWeatherState.on) {
    RedrawMessageText(1);
    gMessageState.windowDirty = 1;
  }
}

void ResetScreenEffects() {
  gScreenEffectState = ScreenEffectState{};
  gScreenTintState = ScreenTintState{};
  gScreenTintPulse = Tween{};
}
