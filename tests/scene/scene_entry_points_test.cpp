// The scene's entry points that other subsystems call: the background's
// view, as the free scroll reads and moves it.
#include "scene/scene_entry_points.h"

#include <gtest/gtest.h>

#include "core/call_entry.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"
#include "tests/render/render_fixture.h"

namespace {

TEST(SceneEntryPoints, TheBackgroundViewIsLayerZerosSourceOverItsPicture) {
  render_test::SetUpDevice(32);
  InstallSceneEntryPoints();
  Rect32 view{};
  int32_t w = 0, h = 0;
  // Without a background picture there is no view to scroll.
  EXPECT_EQ(CallEntry(gSceneEntryPoints.getBackgroundView, &view, &w, &h), 0);
  ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(0), 1600, 900), 1);
  layers[0].src = {160, 90, 1440, 810};
  ASSERT_EQ(CallEntry(gSceneEntryPoints.getBackgroundView, &view, &w, &h), 1);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 900);
  EXPECT_EQ(view.left, 160);
  EXPECT_EQ(view.bottom, 810);

  // A zoomed background renders its zoomed picture again for the new view.
  layers[0].zoomed = 1;
  CallEntry(gSceneEntryPoints.setBackgroundView, Rect32{0, 180, 1280, 900});
  EXPECT_EQ(layers[0].src.top, 180);
  EXPECT_EQ(layers[0].src.right, 1280);
  EXPECT_EQ(layers[0].zoomDirty, 1);
  render_test::TearDownDevice();
}

}  // namespace
