// The ticker and the fog in a slot save: their fields at their places, the
// saved text ended and cut at a character boundary, the checks of a loaded
// block, and the restart of what a load brought back.
#include "save/ambient_effect_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/surface_roles.h"
#include "scene/fog.h"
#include "scene/ticker.h"
#include "tests/scene/scene_script_fixture.h"

namespace {

using AmbientEffectSaveTest = SceneScriptTest;

// Returns the block a save would hold. The 0xEE filling makes a byte that SyncTickerState skips
// stand out from a written zero.
std::vector<uint8_t> EncodeTicker() {
  std::vector<uint8_t> block(kSavedTickerSize, 0xEE);
  SaveSync s(block.data(), block.size());
  SyncTickerState(s);
  EXPECT_FALSE(s.Failed());
  return block;
}

std::vector<uint8_t> EncodeFog() {
  std::vector<uint8_t> block(kSavedFogSize, 0xEE);
  SaveSync s(block.data(), block.size());
  SyncFogState(s);
  EXPECT_FALSE(s.Failed());
  return block;
}

void DecodeTicker(const std::vector<uint8_t>& block) {
  // The const pointer makes SaveSync read from the block; with the writable pointer in
  // EncodeTicker the same SyncTickerState call fills it. One function thus fixes the layout for
  // both directions.
  SaveSync s(static_cast<const uint8_t*>(block.data()), block.size());
  SyncTickerState(s);
  EXPECT_FALSE(s.Failed());
}

void DecodeFog(const std::vector<uint8_t>& block) {
  SaveSync s(static_cast<const uint8_t*>(block.data()), block.size());
  SyncFogState(s);
  EXPECT_FALSE(s.Failed());
}

int32_t I32At(const std::vector<uint8_t>& block, size_t offset) {
  ByteReader r(block.data(), block.size());
  r.Seek(offset);
  return r.ReadI32();
}

// Patches one field of an encoded block; `offset` counts bytes, not fields.
void PutI32(std::vector<uint8_t>& block, size_t offset, int32_t value) {
  ByteWriter w(block.data(), block.size());
  w.Seek(offset);
  w.WriteI32(value);
}

TEST_F(AmbientEffectSaveTest, TheTickerRoundTripsFieldByField) {
  // A reference to the global, so the checks after DecodeTicker see the loaded values and not a
  // copy from before.
  Ticker& t = gTicker;
  t.x = -40;
  t.y = 600;
  t.active = 1;
  t.speed = 3;
  t.once = 1;
  std::strcpy(t.text, "news of the day");
  t.charWidth = 16;
  t.charHeight = 18;
  t.colorIndex = 5;
  t.specialFont = 1;
  t.requestedWidth = 40;
  t.scroll = 77;  // not saved
  const std::vector<uint8_t> block = EncodeTicker();
  // Five 4-byte fields come first, then the text in bytes 20 to 275, then five more fields from
  // 276 to 295.
  EXPECT_EQ(I32At(block, 0), -40);
  EXPECT_EQ(I32At(block, 4), 600);
  EXPECT_EQ(I32At(block, 12), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 20), "news of the day");
  EXPECT_EQ(block[20 + 255], 0);  // the rest of the text field is zeros
  EXPECT_EQ(I32At(block, 276), 16);
  EXPECT_EQ(I32At(block, 284), 5);
  EXPECT_EQ(I32At(block, 292), 40);

  // Clears the fields so that the values below can only come from the block; it also accounts for
  // the scroll of 0, which the block does not carry.
  ResetTicker();
  DecodeTicker(block);
  EXPECT_EQ(t.x, -40);
  EXPECT_EQ(t.y, 600);
  EXPECT_EQ(t.active, 1);
  EXPECT_EQ(t.speed, 3);
  EXPECT_EQ(t.once, 1);
  EXPECT_STREQ(t.text, "news of the day");
  EXPECT_EQ(t.charWidth, 16);
  EXPECT_EQ(t.charHeight, 18);
  EXPECT_EQ(t.colorIndex, 5);
  EXPECT_EQ(t.specialFont, 1);
  EXPECT_EQ(t.requestedWidth, 40);
  EXPECT_EQ(t.scroll, 0);
}

TEST_F(AmbientEffectSaveTest, TheFogRoundTripsFieldByField) {
  // The call gives each travel with its cycle, x then y, while the block stores both travels, then
  // both cycles, and the alpha cycle last, at offset 32.
  StartFogEffect(10, 200, 1000, 0x30, 0x20, 0x10, -50, 2000, 60, 3000);
  const std::vector<uint8_t> block = EncodeFog();
  const int32_t expected[] = {1, 10, 200, 0, -50, 60, 2000, 3000, 1000};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // Entry 3, at offset 12, is the colour, which is checked byte by byte below.
    if (i != 3) {
      EXPECT_EQ(I32At(block, i * 4), expected[i]);
    }
  }
  // Blue, green, red, then a byte of no meaning.
  EXPECT_EQ(block[12], 0x10);
  EXPECT_EQ(block[13], 0x20);
  EXPECT_EQ(block[14], 0x30);
  // Zero and not the 0xEE filling, so this byte is written too and equal states give equal blocks.
  EXPECT_EQ(block[15], 0);

  ResetFogEffect();
  DecodeFog(block);
  const FogEffect& f = gFogEffect;
  EXPECT_EQ(f.active, 1);
  EXPECT_EQ(f.alphaFrom, 10);
  EXPECT_EQ(f.alphaTo, 200);
  EXPECT_EQ(f.alphaCycle, 1000);
  EXPECT_EQ(f.color[0], 0x10);
  EXPECT_EQ(f.color[2], 0x30);
  EXPECT_EQ(f.xTravel, -50);
  EXPECT_EQ(f.yTravel, 60);
  EXPECT_EQ(f.xCycle, 2000);
  EXPECT_EQ(f.yCycle, 3000);
}

TEST_F(AmbientEffectSaveTest, ASavedTextIsEndedAndCutAtACharacterBoundary) {
  struct Row {
    const char* name;
    std::string field;  // 256 bytes, no terminator
    size_t kept;
  } rows[] = {
      {"single bytes", std::string(256, 'a'), 255},
      // 128 double-byte characters: the 128th would end at byte 256.
      {"double bytes", [] {
         std::string s;
         for (int i = 0; i < 128; ++i) s += "\x82\xa0";
         return s;
       }(), 254},
      {"a double byte across 255", std::string(254, 'a') + "\x82\xa0", 254},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetTicker();
    std::vector<uint8_t> block(kSavedTickerSize, 0);
    // Fills the whole text field and leaves no zero in it, so the end of the string has to come
    // from decoding.
    std::memcpy(block.data() + 20, row.field.data(), 256);
    DecodeTicker(block);
    // The field has room for 255 bytes and a terminator. Double-byte text keeps 127 characters,
    // 254 bytes, because a 255th byte would be the first half of a character without its second.
    EXPECT_EQ(std::strlen(gTicker.text), row.kept);
    EXPECT_EQ(std::memcmp(gTicker.text, row.field.data(), row.kept), 0);
  }
}

TEST_F(AmbientEffectSaveTest, BlocksWithValuesNoScriptSetsAreRefused) {
  gTicker.active = 1;
  gTicker.charWidth = gTicker.charHeight = 16;
  const std::vector<uint8_t> ticker = EncodeTicker();
  // These values sit on the limits: alpha 0 and 255, travel -32768 and 32767, cycles 0 and 65535.
  // The limits themselves must therefore be accepted.
  StartFogEffect(0, 255, 65535, 1, 2, 3, -32768, 0, 32767, 65535);
  const std::vector<uint8_t> fog = EncodeFog();
  // Both unchanged blocks must pass first; otherwise the refusals below would not prove anything
  // about the one field each row changes.
  ASSERT_TRUE(TickerBlockValid(ticker.data()));
  ASSERT_TRUE(FogBlockValid(fog.data()));
  struct Row {
    const char* name;
    bool isTicker;
    size_t offset;
    int32_t value;
  } rows[] = {
      {"ticker x past 16 bits", true, 0, 40000},
      {"ticker y below 16 bits", true, 4, -40000},
      {"ticker active 2", true, 8, 2},
      {"ticker speed 256", true, 12, 256},
      {"ticker speed negative", true, 12, -1},
      {"ticker once -1", true, 16, -1},
      {"ticker once 256", true, 16, 256},
      {"running ticker with no glyph width", true, 276, 0},
      {"ticker glyph height 256", true, 280, 256},
      {"ticker colour 300", true, 284, 300},
      {"ticker special font 7", true, 288, 7},
      {"ticker width past 16 bits", true, 292, 0x7FFFFFFF},
      {"fog active 3", false, 0, 3},
      {"fog alpha from 256", false, 4, 256},
      {"fog alpha to negative", false, 8, -1},
      {"fog x travel past 16 bits", false, 16, 40000},
      {"fog x cycle negative", false, 24, -1},
      {"fog y cycle past 65535", false, 28, 65536},
      {"fog alpha cycle huge", false, 32, 0x7FFFFFFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new copy for each row, so that no earlier bad value can cause the refusal.
    std::vector<uint8_t> bad = row.isTicker ? ticker : fog;
    PutI32(bad, row.offset, row.value);
    EXPECT_FALSE(row.isTicker ? TickerBlockValid(bad.data()) : FogBlockValid(bad.data()));
  }
  // The script gives `once` as a byte: any byte counts as set.
  std::vector<uint8_t> onceTwo = ticker;
  // Together with the refused -1 and 256 this fixes the range as 0 to 255, unlike `active`, where
  // 2 is already refused.
  PutI32(onceTwo, 16, 2);
  EXPECT_TRUE(TickerBlockValid(onceTwo.data()));
  // A stopped ticker may keep a glyph size of 0.
  std::vector<uint8_t> stopped = ticker;
  // The same width of 0 is refused in the table above, where `active` is 1; the check depends on
  // both fields.
  PutI32(stopped, 8, 0);
  PutI32(stopped, 276, 0);
  EXPECT_TRUE(TickerBlockValid(stopped.data()));
}

TEST_F(AmbientEffectSaveTest, ALoadedTickerAndFogStartAgainFromTheirBeginning) {
  gTicker.x = 30;
  gTicker.y = 500;
  ASSERT_EQ(SetTickerText("news", 16, 18, 3, 0, 2, 0, 300), 1);
  AdvanceTicker(50);
  StartFogEffect(0, 200, 1000, 1, 2, 3, 10, 2000, 20, 3000);
  AdvanceFogEffect(400);
  // Cleared by hand so that the 1 checked after loading does not stem from this StartFogEffect.
  gFogEffect.colorPending = 0;
  const std::vector<uint8_t> ticker = EncodeTicker(), fog = EncodeFog();
  StopTicker();
  StopFogEffect();

  DecodeTicker(ticker);
  DecodeFog(fog);
  // Decoding only brings back the saved fields. The restart calls build the running state from
  // them and so must come after it.
  RestartLoadedTicker();
  RestartLoadedFog();
  const Ticker& t = gTicker;
  EXPECT_EQ(t.active, 1);
  EXPECT_EQ(t.entering, 1);
  EXPECT_EQ(t.scroll, 0);
  EXPECT_EQ(t.renderPending, 1);
  EXPECT_EQ(t.x, 30);
  EXPECT_EQ(t.visibleWidth, 300);
  // Four characters of 16 pixels and 4 pixels more: 68.
  EXPECT_EQ(Width(TickerSlot), 16 * 4 + 4);
  const FogEffect& f = gFogEffect;
  EXPECT_EQ(f.active, 1);
  EXPECT_EQ(f.colorPending, 1);
  // Each cycle on its own axis, from its start.
  EXPECT_EQ(f.xTween.total, 2000u);
  EXPECT_EQ(f.yTween.total, 3000u);
  EXPECT_EQ(f.alphaTween.total, 1000u);
  // The fog had run 400 of its 1000 before it was saved; the loaded one begins at 0 again, and its
  // alpha is alphaFrom.
  EXPECT_EQ(f.alphaTween.value, 0u);
  EXPECT_EQ(FogAlpha(), 0);

  // Saved stopped, they stop what runs.
  gTicker.active = 0;
  gFogEffect.active = 0;
  const std::vector<uint8_t> offTicker = EncodeTicker(), offFog = EncodeFog();
  ASSERT_EQ(SetTickerText("other", 16, 18, 3, 0, 2, 0, 300), 1);
  StartFogEffect(0, 200, 1000, 1, 2, 3, 10, 2000, 20, 3000);
  DecodeTicker(offTicker);
  DecodeFog(offFog);
  // The ticker and fog started just above are still set up when the stopped state is loaded. The
  // restart has to clear them away: a width of -1 means the ticker's surface is gone.
  RestartLoadedTicker();
  RestartLoadedFog();
  EXPECT_EQ(gTicker.active, 0);
  EXPECT_EQ(Width(TickerSlot), -1);
  EXPECT_EQ(gFogEffect.active, 0);
  EXPECT_EQ(gFogEffect.xTween.active, 0);
}

}  // namespace
