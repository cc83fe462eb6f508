// Shared set-up of the transition tests: a 1280x720 device at 32 bits with
// the frame and the screen pair made, the old picture (shown slot 9) black
// and the new one (compose slot 10) white, the alpha map and a built-in
// rule mask allocated, and a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "render/transition_state.h"
#include "render_fixture.h"
#include "test_support.h"

namespace transition_test {

constexpr int32_t kW = 1280, kH = 720;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, kW, kH);
    for (int32_t slot : {FrameSlot, ScreenSlotA, ScreenSlotB}) ASSERT_EQ(CreateSurfaceSlot(slot, kW, kH), 1);
    FillSurfaceSlot(ScreenSlotA, kBlack);
    FillSurfaceSlot(ScreenSlotB, kWhite);
    ASSERT_TRUE(AllocateAlignedBuffer(&gWorkBuffers.transitionAlphaMap, kW * kH, true));
    MakeMask(&gStartupMasks.saveEf, kW, kH, 0);
  }
  void TearDown() override {
    FreeAlignedBuffer(&gWorkBuffers.transitionAlphaMap);
    FreeAlignedBuffer(&gStartupMasks.saveEf);
    FreeAlignedBuffer(&gScriptRuleMask.mask);
    render_test::TearDownDevice();
  }

  // A w x h mask of one value.
  static void MakeMask(AlignedBuffer* b, int32_t w, int32_t h, uint8_t value) {
    FreeAlignedBuffer(b);
    ASSERT_TRUE(AllocateAlignedBuffer(b, static_cast<uint32_t>(w) * h, true));
    std::memset(b->data, value, static_cast<size_t>(w) * h);
    b->width = w;
    b->height = h;
  }

  // The colour word of a pixel at 32 bits (0xRRGGBB).
  static uint32_t At(int32_t slot, int32_t x, int32_t y) { return render_test::GetPixel(slot, x, y) & 0xFFFFFF; }
  // A grey of level v.
  static uint32_t Grey(uint32_t v) { return v << 16 | v << 8 | v; }
  // The blend kernel's cross-fade of one channel.
  static uint32_t Fade(uint32_t from, uint32_t to, int32_t a) {
    return static_cast<uint32_t>((static_cast<int32_t>(from) * 256 + (static_cast<int32_t>(to) - static_cast<int32_t>(from)) * a) >> 8);
  }

  testing_support::ManualClock clock_{1000};
};

}  // namespace transition_test
