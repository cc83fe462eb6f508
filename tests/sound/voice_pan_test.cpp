// The pan of a layer and the pan of a voice from the sprite that speaks it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scene/layer_records.h"
#include "sound/voice_pan.h"
#include "tools/lib/pan_table_writer.h"

namespace {

// The right edge is left + width, so a row may pass a negative width to get an inverted rectangle.
void PlaceLayer(int32_t layer, int32_t left, int32_t width, const char* picture = "", int32_t visible = 1) {
  LayerRecord& r = layers[layer];
  r.dst = {left, 0, left + width, 720};
  r.visible = visible;
  std::snprintf(r.imageName, sizeof r.imageName, "%s", picture);
}

TEST(VoicePanTest, ALayersPanFollowsItsPlaceAndShrinksWithItsWidth) {
  struct Row {
    const char* name;
    int32_t layer, left, width, offset, pan;
  };
  // The pans follow (left - offset) * 1000 / (640 + width / 2), held within -1000 to 1000. Left 0,
  // width 400 and offset 640 give -640000 / 840 = -761.9, cut to -761. Width 401 halves to 200, so
  // 300000 / 840 gives 357. Width -1281 halves to -640, which makes the divisor 0.
  const Row rows[] = {
      {"centred by the offset", 1, 640, 400, 640, 0},
      {"right edge, narrow", 2, 1280, 0, 640, 1000},
      {"left, truncated towards zero", 3, 0, 400, 640, -761},
      {"odd width halves down", 4, 940, 401, 640, 357},
      {"wide picture pans less", 5, 940, 1280, 640, 234},
      {"beyond the right is held at 1000", 6, 3000, 0, 640, 1000},
      {"beyond the left is held at -1000", 1, -3000, 0, 640, -1000},
      {"background layer", 0, 1000, 200, 640, 486},
      {"divisor of zero is the centre", 2, 900, -1281, 0, 0},
      {"negative divisor is the centre", 3, 900, -2000, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PlaceLayer(r.layer, r.left, r.width);
    EXPECT_EQ(GetLayerPan(r.layer, r.offset), r.pan);
  }
  for (int32_t layer : {-1, kLayerCount, 1000}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(GetLayerPan(layer, 0), 0);
  }
}

TEST(VoicePanTest, TheFirstShownSpriteWhosePictureAndPrefixMatchGivesTheVoicesPan) {
  // The second entry's capitals differ from the layer's "stnd02" and from both spellings of the
  // voice, so pictures and prefixes must match without regard to case.
  std::string bytes = BuildPanTable({{640, "stnd01", "aris"}, {100, "STND02", "Mina"}, {0, "stnd03", ""}});
  PanTable table;
  ParsePanTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &table);
  struct Row {
    const char* name;
    const char* voice;
    int32_t hidden;  // a layer made hidden for the row, 0 none
    int32_t pan, offset, layer;
  };
  const Row rows[] = {
      {"first matching sprite", "aris0001", 0, 234, 640, 2},
      {"prefix without regard to case", "MINA0002", 0, -144, 100, 3},
      {"hidden sprite is passed over", "aris0001", 2, kNoVoicePan, -7, -7},
      {"empty prefix matches every voice", "zzzz0001", 0, 78, 0, 5},
      {"empty prefix behind a hidden one", "mina0001", 3, 78, 0, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // It shares layer 2's picture: if it counted, the first row would get -640000 / 1280 = -500
    // instead of 234.
    PlaceLayer(0, 0, 1280, "stnd01");  // the background is never a speaker
    PlaceLayer(1, 0, 100, "other");
    PlaceLayer(2, 940, 1280, "stnd01");
    PlaceLayer(3, 0, 100, "stnd02");
    PlaceLayer(4, 0, 100, "stnd03", 0);
    PlaceLayer(5, 100, 1280, "stnd03");
    PlaceLayer(6, 0, 100, "");
    if (r.hidden) layers[r.hidden].visible = 0;
    // Layer 5's entry has an empty prefix and would answer for this voice with 78, so it must be
    // hidden too.
    if (r.hidden == 2) layers[5].visible = 0;
    // The -7 shows that a search without a match leaves both outputs untouched.
    int32_t offset = -7, layer = -7;
    EXPECT_EQ(GetVoicePan(r.voice, layers, table, &offset, &layer), r.pan);
    EXPECT_EQ(offset, r.offset);
    EXPECT_EQ(layer, r.layer);
  }
}

}  // namespace
