// Drawing surfaces in memory: the one-shot call before the next lock.
#include "platform/soft_surface.h"

#include <gtest/gtest.h>

namespace {

int gCalls = 0;
uint8_t gSeenAtCall = 0;

// Writes a 7 into the first pixel, through a lock of its own, as an owner
// bringing the contents up to date would.
void BringUpToDate(platform::SoftSurface* s) {
  ++gCalls;
  gSeenAtCall = s->pixels[0];
  int32_t pitch = 0;
  uint8_t* p = platform::LockSoftSurface(s, &pitch);
  ASSERT_NE(p, nullptr);
  p[0] = 7;
  platform::UnlockSoftSurface(s);
}

TEST(SoftSurfaceTest, TheCallBeforeTheNextLockRunsOnceBeforeTheCallerSeesThePixels) {
  using Lock = uint8_t* (*)(platform::SoftSurface*, int32_t*);
  const struct {
    const char* name;
    Lock lock;
  } locks[] = {{"to write", platform::LockSoftSurface}, {"to read", platform::LockSoftSurfaceToRead}};
  for (const auto& l : locks) {
    SCOPED_TRACE(l.name);
    platform::SoftSurface* s = platform::CreateSoftSurface(4, 4, 32);
    ASSERT_NE(s, nullptr);
    gCalls = 0;
    s->beforeNextLock = BringUpToDate;
    int32_t pitch = 0;
    uint8_t* p = l.lock(s, &pitch);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gSeenAtCall, 0);
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(s->beforeNextLock, nullptr);
    platform::UnlockSoftSurface(s);
    ASSERT_NE(l.lock(s, &pitch), nullptr);
    EXPECT_EQ(gCalls, 1);
    platform::UnlockSoftSurface(s);
    platform::DestroySoftSurface(s);
  }
}

}  // namespace
