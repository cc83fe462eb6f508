/*
 * Builds monitor lists from made-up displays and checks the records, the three rectangle getters,
 * the cutting of long names and the window size steps. While a FakeMonitorsScope lives,
 * BuildMonitorList reads its displays instead of those SDL reports; the getters then work from the
 * finished list by index.
 */
#include "platform/monitors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/text_codec.h"

namespace {

// The platform code is handed a pointer to the member vector, so the scope must outlive the
// BuildMonitorList call. The destructor takes the pointer back before the vector is destroyed.
struct FakeMonitorsScope {
  explicit FakeMonitorsScope(std::vector<platform::FakeMonitor> m) : monitors(std::move(m)) {
    platform::SetFakeMonitors(&monitors);
  }
  ~FakeMonitorsScope() { platform::SetFakeMonitors(nullptr); }
  std::vector<platform::FakeMonitor> monitors;
};

TEST(MonitorsTest, RecordsFollowTheDisplaysInOrder) {
  FakeMonitorsScope fake({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, "Primary"},
                          {{1920, -200, 3200, 824}, {1920, -200, 3200, 824}, "右のモニタ"}});
  platform::MonitorList list;
  platform::BuildMonitorList(&list);
  ASSERT_EQ(list.Count(), 2);
  const platform::MonitorRecord& b = list.monitors[1];
  // Sizes are right less left and bottom less top: 3200 - 1920 = 1280 and 824 - (-200) = 1024. A
  // negative top belongs to a display that reaches above the primary one.
  EXPECT_EQ(b.width, 1280);
  EXPECT_EQ(b.height, 1024);
  EXPECT_EQ(b.workWidth, 1280);
  EXPECT_EQ(b.monitorRect.left, 1920);
  EXPECT_EQ(b.monitorRect.top, -200);
  EXPECT_EQ(std::string(b.deviceString), platform::Utf8ToCp932("右のモニタ"));
  EXPECT_EQ(list.monitors[0].reserved0[0], 0);

  platform::Rect r{};
  // The mode and work getters move the rectangle to the origin, so right and bottom are the size;
  // GetMonitorRect keeps the desktop position.
  ASSERT_EQ(platform::GetMonitorModeRect(1, list, &r), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 1024);
  ASSERT_EQ(platform::GetMonitorWorkSize(0, list, &r), 1);
  EXPECT_EQ(r.right, 1920);
  EXPECT_EQ(r.bottom, 1040);
  ASSERT_EQ(platform::GetMonitorRect(1, list, &r), 1);
  EXPECT_EQ(r.right, 3200);
  EXPECT_EQ(r.bottom, 824);
}

TEST(MonitorsTest, IndexesOutsideTheListLeaveTheOutputAlone) {
  FakeMonitorsScope fake({{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, "A"}});
  platform::MonitorList list;
  platform::BuildMonitorList(&list);
  using Getter = int (*)(int32_t, const platform::MonitorList&, platform::Rect*);
  for (Getter get : {Getter(platform::GetMonitorModeRect), Getter(platform::GetMonitorWorkSize),
                     Getter(platform::GetMonitorRect)}) {
    // 1 is the first index past the one-entry list. The two extremes catch index arithmetic that
    // overflows.
    for (int32_t index : {1, -1, INT32_MIN, INT32_MAX}) {
      platform::Rect r{7, 7, 7, 7};
      EXPECT_EQ(get(index, list, &r), 0) << index;
      EXPECT_EQ(r.left + r.top + r.right + r.bottom, 28);
    }
  }
}

// With no display there is still one record, so index 0 stays usable.
TEST(MonitorsTest, NoDisplayGivesOneMonitorOf1280x720) {
  FakeMonitorsScope fake({});
  platform::MonitorList list;
  platform::BuildMonitorList(&list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.monitors[0].width, 1280);
  EXPECT_EQ(list.monitors[0].height, 720);
  EXPECT_EQ(list.monitors[0].monitorRect.left, 0);
}

TEST(MonitorsTest, LongNamesAreCutAtACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 100; ++i) name += "あ";  // 200 bytes in code page 932
  FakeMonitorsScope fake({{{0, 0, 1280, 720}, {0, 0, 1280, 720}, "x" + name}});
  platform::MonitorList list;
  platform::BuildMonitorList(&list);
  const char* s = list.monitors[0].deviceString;
  // The length counts code page 932 bytes: 1 + 63 * 2 = 127, and one more character would end at
  // 129.
  EXPECT_EQ(std::strlen(s), 127u);  // "x" and 63 double-byte characters
}

// No fake displays here, so the result depends on the machine and only lower bounds can be
// checked.
TEST(MonitorsTest, SdlDisplaysAreListed) {
  platform::MonitorList list;
  platform::BuildMonitorList(&list);
  ASSERT_GE(list.Count(), 1);
  EXPECT_GT(list.monitors[0].width, 0);
  EXPECT_GT(list.monitors[0].workHeight, 0);
}

// A step adds 32 to the width and 18 to the height, which keeps 16:9: step 8 gives 1280 + 256 by
// 720 + 144. Steps below 0 count as 0, those past the maximum as the maximum.
TEST(MonitorsTest, WindowSizeSteps) {
  struct Case {
    int32_t step, width, height;
  } cases[] = {{0, 1280, 720}, {1, 1312, 738}, {8, 1536, 864}, {-3, 1280, 720},
               {platform::kMaxWindowSizeStep + 5, 1280 + 32 * platform::kMaxWindowSizeStep,
                720 + 18 * platform::kMaxWindowSizeStep}};
  for (const Case& c : cases) {
    platform::Size2 s{};
    platform::GetWindowSizeForStep(&s, c.step);
    EXPECT_EQ(s.width, c.width) << c.step;
    EXPECT_EQ(s.height, c.height) << c.step;
  }
}

}  // namespace
