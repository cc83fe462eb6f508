/*
 * Carries the ticker and the fog through a slot save in three stages: the block checks judge raw
 * bytes, the sync functions move fields between the globals and the cursor, and the restart
 * functions set the effects going from the loaded fields. The checks read the same field order as
 * the sync functions, so a layout change has to be made in both. The restarts use what the sync
 * left in gTicker and gFogEffect and so must come after it.
 */
#include "save/ambient_effect_save.h"

#include <cstring>

#include "core/byte_order.h"
#include "scene/fog.h"
#include "scene/ticker.h"

namespace {

constexpr int32_t kI16Low = -32768, kI16High = 32767;
constexpr int32_t kLargestCycle = 65535;

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
bool IsFlag(int32_t v) { return v == 0 || v == 1; }

}  // namespace

void SyncTickerState(SaveSync& s) {
  Ticker& t = gTicker;
  const size_t start = s.Position();
  for (int32_t* field : {&t.x, &t.y, &t.active, &t.speed, &t.once}) s.I32(*field);
  // One byte longer than the saved field and zeroed, so a text that fills all 256 bytes still ends
  // before CopyTickerText reads it.
  char text[kTickerTextSize + 1] = {};
  if (s.Writing()) std::memcpy(text, t.text, kTickerTextSize);
  s.Bytes(text, kTickerTextSize);
  if (!s.Writing()) CopyTickerText(text);
  for (int32_t* field : {&t.charWidth, &t.charHeight, &t.colorIndex, &t.specialFont, &t.requestedWidth}) {
    s.I32(*field);
  }
  // Five 4-byte fields, the text and five more fields: 20 + 256 + 20 = 296.
  s.Expect(start + kSavedTickerSize);
}

void SyncFogState(SaveSync& s) {
  FogEffect& f = gFogEffect;
  const size_t start = s.Position();
  for (int32_t* field : {&f.active, &f.alphaFrom, &f.alphaTo}) s.I32(*field);
  for (uint8_t& byte : f.color) s.U8(byte);
  // Fills the three colour bytes up to four: 12 + 3 + 1 + 20 = 36.
  s.Zeros(1);
  for (int32_t* field : {&f.xTravel, &f.yTravel, &f.xCycle, &f.yCycle, &f.alphaCycle}) s.I32(*field);
  s.Expect(start + kSavedFogSize);
}

bool TickerBlockValid(const uint8_t* block) {
  ByteReader r(block, kSavedTickerSize);
  const int32_t x = r.ReadI32(), y = r.ReadI32(), active = r.ReadI32(), speed = r.ReadI32(), once = r.ReadI32();
  r.Skip(kTickerTextSize);
  const int32_t charWidth = r.ReadI32(), charHeight = r.ReadI32(), colorIndex = r.ReadI32();
  const int32_t specialFont = r.ReadI32(), width = r.ReadI32();
  // A running ticker has a glyph size; a stopped one may keep zeros.
  const int32_t smallestGlyph = active ? 1 : 0;
  return !r.Failed() && InRange(x, kI16Low, kI16High) && InRange(y, kI16Low, kI16High) && IsFlag(active) &&
         InRange(speed, 0, 255) && InRange(once, 0, 255) && InRange(charWidth, smallestGlyph, 255) &&
         InRange(charHeight, smallestGlyph, 255) && InRange(colorIndex, 0, 255) && IsFlag(specialFont) &&
         InRange(width, kI16Low, kI16High);
}

bool FogBlockValid(const uint8_t* block) {
  ByteReader r(block, kSavedFogSize);
  const int32_t active = r.ReadI32(), alphaFrom = r.ReadI32(), alphaTo = r.ReadI32();
  // The colour and its filler byte may hold any value, so they are passed over unchecked.
  r.Skip(4);
  const int32_t xTravel = r.ReadI32(), yTravel = r.ReadI32();
  const int32_t xCycle = r.ReadI32(), yCycle = r.ReadI32(), alphaCycle = r.ReadI32();
  return !r.Failed() && IsFlag(active) && InRange(alphaFrom, 0, 255) && InRange(alphaTo, 0, 255) &&
         InRange(xTravel, kI16Low, kI16High) && InRange(yTravel, kI16Low, kI16High) &&
         InRange(xCycle, 0, kLargestCycle) && InRange(yCycle, 0, kLargestCycle) &&
         InRange(alphaCycle, 0, kLargestCycle);
}

void RestartLoadedTicker() {
  Ticker& t = gTicker;
  // Taken before StopTicker, so the decision does not depend on what stopping does to the flag.
  const bool running = t.active != 0;
  StopTicker();
  if (!running) return;
  // SetTickerText is given a copy because t.text belongs to the record being set up again. The
  // other arguments come straight from t, which relies on StopTicker leaving them in place.
  char text[kTickerTextSize];
  std::memcpy(text, t.text, sizeof text);
  SetTickerText(text, t.charWidth, t.charHeight, t.colorIndex, t.specialFont, t.speed, t.once, t.requestedWidth);
}

void RestartLoadedFog() {
  FogEffect& f = gFogEffect;
  if (!f.active) {
    StopFogEffect();
    return;
  }
  // The colour is stored blue, green, red; counting down from index 2 passes red first.
  StartFogEffect(f.alphaFrom, f.alphaTo, f.alphaCycle, f.color[2], f.color[1], f.color[0], f.xTravel, f.xCycle,
                 f.yTravel, f.yCycle);
}
