// The exchange of two sprite layers with the reload of their pictures, and
// the picture filter of a layer.
#include "scene/layer_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings_block.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/image_writer.h"

namespace {

// Checks what ExchangeSpriteLayers and ApplyLayerFilter leave in the layer records and surface
// slots. The fixture points both the install directory and the current directory at a temporary
// folder, and WriteSprite puts the picture archives there. The tests fill the global layer
// records, make the call, then read back names, slot sizes and return values. Sprite numbers
// passed to the exchange are one below the layer numbers: 0 and 2 mean layers 1 and 3.
class LayerPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 1;
    render_test::SetUpDevice(32);
  }
  void TearDown() override { render_test::TearDownDevice(); }

  static std::string Container(ImageContainerKind kind, uint32_t w, uint32_t h) {
    ImageWriterFrame f;
    f.width = w;
    f.height = h;
    f.planes.assign(static_cast<size_t>(w) * h * ImageKindPlaneCount(kind), 0x40);
    std::string bytes, error;
    EXPECT_TRUE(BuildImageContainer(kind, {f}, &bytes, &error)) << error;
    return bytes;
  }
  // A sprite picture and its mask in the cell archive of its first letter.
  void WriteSprite(const std::string& name, uint32_t w, uint32_t h) {
    // The sprite alpha goes into Chip_a.arc and beta into Chip_b.arc; two names with the same
    // first letter would map to the same path.
    archive_testing::WriteArchive(dir_.File("Chip_" + name.substr(0, 1) + ".arc"),
                                  {{name + ".vip", Container(ImageContainerKind::kColour24, w, h)},
                                   {name + ".msk", Container(ImageContainerKind::kIndexed8, w, h)}});
  }
  static void SetSprite(int32_t layer, const char* name, const Rect32& dst) {
    LayerRecord& r = layers[layer];
    std::snprintf(r.imageName, sizeof r.imageName, "%s", name);
    r.visible = 1;
    r.dst = dst;
  }

  testing_support::TempDir dir_;
  // Must stay declared after dir_: it is built from dir_.path(), and members are destroyed in
  // reverse order, so it goes before the folder does.
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

TEST_F(LayerPictures, ExchangeSwapsTheRecordsAndReloadsEachIntoItsOwnSlots) {
  WriteSprite("alpha", 4, 2);
  WriteSprite("beta", 6, 8);
  SetSprite(1, "alpha", {10, 10, 14, 12});
  SetSprite(3, "beta", {50, 50, 56, 58});
  // The flag belongs to the record, so it travels to layer 1 with beta, where the reload has to
  // raise zoomDirty; alpha arrives on layer 3 with 0.
  layers[3].zoomed = 1;
  ExchangeSpriteLayers(0, 2);

  const struct {
    int32_t layer;
    const char* name;
    int32_t width, height, dstLeft, zoomDirty;
  } rows[] = {{1, "beta", 6, 8, 50, 1}, {3, "alpha", 4, 2, 10, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.layer);
    EXPECT_STREQ(layers[row.layer].imageName, row.name);
    EXPECT_EQ(layers[row.layer].dst.left, row.dstLeft);
    EXPECT_EQ(layers[row.layer].zoomDirty, row.zoomDirty);
    for (int32_t slot : {LayerBaseSlot(row.layer), LayerCopySlot(row.layer)}) {
      int32_t w = 0, h = 0;
      ASSERT_EQ(GetSurfaceSize(slot, &w, &h), 1) << slot;
      EXPECT_EQ(w, row.width);
      EXPECT_EQ(h, row.height);
    }
    EXPECT_NE(gLayerMasks[row.layer].mask, nullptr);
  }
}

TEST_F(LayerPictures, ExchangeIgnoresSpritesOutsideTheTableAndStopsAtAFailedLoad) {
  SetSprite(1, "gone", {1, 2, 3, 4});
  SetSprite(6, "none", {5, 6, 7, 8});
  // Sprite 6 would be layer 7 and sprite -1 would be layer 0. One number out of range is enough to
  // leave both records where they were.
  ExchangeSpriteLayers(0, 6);
  ExchangeSpriteLayers(-1, 5);
  EXPECT_STREQ(layers[1].imageName, "gone");
  EXPECT_STREQ(layers[6].imageName, "none");
  ExchangeSpriteLayers(0, 5);  // neither picture exists
  // The records are exchanged before the loading starts, so the new name stays even though its
  // picture could not be loaded.
  EXPECT_STREQ(layers[1].imageName, "none");
  EXPECT_EQ(SlotSurface(LayerCopySlot(1)), nullptr);
  EXPECT_EQ(SlotSurface(LayerCopySlot(6)), nullptr);
}

TEST_F(LayerPictures, FiltersOfAnotherKindAreNeverStacked) {
  ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(2), 8, 8), 1);
  EXPECT_EQ(ApplyLayerFilter(2, 0, 3, 0), 1);  // sharpen
  // The same kind again adds to the strength: 3 + 2 = 5.
  EXPECT_EQ(ApplyLayerFilter(2, 0, 2, 0), 1);
  EXPECT_EQ(layers[2].filterStrength, 5);
  EXPECT_EQ(ApplyLayerFilter(2, 1, 1, 0), 0);  // blur over sharpen
  EXPECT_EQ(layers[2].filterIndex, 0);
  EXPECT_EQ(layers[2].filterStrength, 5);
  layers[2].zoomed = 1;
  EXPECT_EQ(ApplyLayerFilter(2, 0, 5, 1), 1);  // forced: applied, not counted
  EXPECT_EQ(layers[2].filterStrength, 5);
  EXPECT_EQ(layers[2].zoomDirty, 1);
  // Forcing does not get filter 2 accepted here.
  EXPECT_EQ(ApplyLayerFilter(2, 2, 1, 1), 0);
  EXPECT_EQ(ApplyLayerFilter(7, 0, 1, 0), 0);
  EXPECT_EQ(ApplyLayerFilter(3, 0, 1, 0), 0);  // no picture
}

}  // namespace
