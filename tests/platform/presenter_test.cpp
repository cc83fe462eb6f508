/*
 * Checks which OpenGL renderer strings platform::NamesSoftwareRasteriser takes for drawing done by
 * the processor.
 */
#include "platform/presenter.h"

#include <gtest/gtest.h>

namespace {

TEST(PresenterTest, RecognisesSoftwareRasterisersByTheirGlRendererString) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The Radeon row contains "LLVM" too, so that word alone must not decide. An empty or null
  // string gives false.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"SWR (LLVM 6.0, 256 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer ? c.renderer : "(none)");
    EXPECT_EQ(platform::NamesSoftwareRasteriser(c.renderer), c.software);
  }
}

}  // namespace
