/*
 * Checks the model behind the start-up display dialog without opening a view. The tests fill the
 * model from a display record and three fake monitors, drive it by monitor, track bar and button
 * calls, and then read its fields or the stored settings. The later tests go through
 * RunDisplayDialog with a scripted runner in place of the view. The fake monitors, the runner and
 * the two mode flags are globals, so the fixture sets or clears them around each test.
 */
#include "app/display_dialog_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/display_dialog.h"
#include "app/settings.h"
#include "core/byte_order.h"
#include "core/shell_globals.h"
#include "platform/monitors.h"
#include "platform/registry_store.h"
#include "platform/startup_dialog_gtk.h"
#include "platform/text_codec.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class DisplayDialogModelTest : public ::testing::Test {
 protected:
  // Declared before env, which reads its path: members are constructed in declaration order.
  TempDir dir;
  ScopedEnv env{"XDG_CONFIG_HOME", dir.path().c_str()};
  // Each entry gives the monitor's edges, then its work area, then its name. The code under test
  // holds a pointer to this vector, so TearDown withdraws it before the member is destroyed.
  std::vector<platform::FakeMonitor> monitors{
      {{0, 0, 1920, 1080}, {0, 0, 1600, 900}, "Wide"},
      {{1920, -10, 2944, 758}, {1920, -10, 2944, 758}, "Small"},  // 1024x768
      {{-1280, 0, 0, 720}, {-1280, 0, 0, 690}, "Exact"}};
  void SetUp() override {
    platform::SetFakeMonitors(&monitors);
    ExclusiveMode = 0;
    ForceDisplayDialog = 0;
  }
  void TearDown() override {
    platform::SetFakeMonitors(nullptr);
    SetStartupDialogRunner(nullptr);
    ExclusiveMode = 0;
    ForceDisplayDialog = 0;
  }
  // The model's texts are in code page 932, while the literals here are UTF-8, so texts with
  // Japanese characters are converted before comparing.
  static std::string U(const std::string& cp932) { return platform::Cp932ToUtf8(cp932); }
  // Reads one 32-bit value of the display settings key. A missing key, a missing value or a size
  // other than 4 bytes gives false and leaves *value as it was.
  bool DispKeyHas(const char* name, int32_t* value) {
    platform::RegKey* key = platform::RegOpenKey(BuildSettingsKeyPath(kDisplayConfigSubKey));
    if (!key) return false;
    uint32_t type = 0;
    std::vector<uint8_t> d;
    bool ok = platform::RegQueryValue(key, name, &type, &d) && d.size() == 4;
    if (ok) *value = ByteReader(d.data(), d.size()).ReadI32();
    platform::RegCloseKey(key);
    return ok;
  }
};

TEST_F(DisplayDialogModelTest, InitSetsTheControlsFromTheRecord) {
  DisplayConfig c{};
  c.adapter = 0;
  c.displayModeWindow = 5;
  c.fullScreen = 1;
  c.keepAspectRatio = 2;
  c.joyPad = 1;
  c.vSync = 1;
  c.useCV = 1;
  DisplayDialogModel m;
  // 12 and 35 are the width and height the window frame adds. Step 5 gives 1280 + 5 * 32 = 1440 by
  // 720 + 5 * 18 = 810.
  InitDisplayDialogModel(&m, c, 12, 35);
  EXPECT_EQ(m.monitors.Count(), 3);
  EXPECT_EQ(m.adapterSelection, 0);
  EXPECT_EQ(m.trackPos, 5);
  EXPECT_EQ(m.fullScreen, 1);
  EXPECT_EQ(m.aspectSelection, 2);
  EXPECT_EQ(m.joyPadSelection, 1);
  EXPECT_EQ(m.vSync, 1);
  EXPECT_EQ(m.useCV, 1);
  EXPECT_EQ(m.disableDialog, 0);
  EXPECT_EQ(U(m.windowSizeLabel), "1440 x 810 ピクセル");
  EXPECT_EQ(m.ratioLabel, "16 : 9");
}

// The height sets the limit here: step 8 needs 864 + 35 = 899 of the 900 rows in the work area,
// while step 9 would need 882 + 35 = 917. Saved and moved positions beyond that end stop at 8.
TEST_F(DisplayDialogModelTest, WorkAreaWithFrameAllowsStepsZeroToEight) {
  DisplayConfig c{};
  c.displayModeWindow = 20;  // beyond the range: kept at its end
  DisplayDialogModel m;
  InitDisplayDialogModel(&m, c, 12, 35);
  EXPECT_EQ(m.trackMin, 0);
  EXPECT_EQ(m.trackMax, 8);
  EXPECT_EQ(m.trackPos, 8);
  EXPECT_EQ(U(m.windowSizeLabel), "1536 x 864 ピクセル");
  MoveDialogTrackBar(&m, 9);
  EXPECT_EQ(m.trackPos, 8);
  MoveDialogTrackBar(&m, 1);
  EXPECT_EQ(U(m.windowSizeLabel), "1312 x 738 ピクセル");
}

TEST_F(DisplayDialogModelTest, AdapterBeyondTheCountOpensOnMonitorZeroWithStepZero) {
  // 3 is the first index past the three monitors. The saved step 4 would fit on monitor 0, so
  // reading 0 shows a reset and not a clamp.
  for (int32_t adapter : {3, 100, -1}) {
    DisplayConfig c{};
    c.adapter = adapter;
    c.displayModeWindow = 4;
    DisplayDialogModel m;
    InitDisplayDialogModel(&m, c, 12, 35);
    EXPECT_EQ(m.adapterSelection, 0) << adapter;
    EXPECT_EQ(m.trackPos, 0) << adapter;
  }
}

TEST_F(DisplayDialogModelTest, DeviceInfoTextAndOkButton) {
  DisplayConfig c{};
  DisplayDialogModel m;
  InitDisplayDialogModel(&m, c, 12, 35);
  EXPECT_EQ(U(m.deviceInfo),
            "画面解像度 : 1920 x 1080 (16 : 9)\n"
            "内部解像度 : 1280 x 720 (16 : 9)\n"
            "スクリーン座標 : 0 , 0 - 1920 , 1080");
  EXPECT_EQ(m.okEnabled, 1);

  // Moves off step 0 first, so that the 0 after the monitor change is a real change.
  MoveDialogTrackBar(&m, 3);
  SelectDialogAdapter(&m, 1);  // 1024x768: too small
  EXPECT_EQ(m.okEnabled, 0);
  EXPECT_EQ(m.trackMax, 0);
  EXPECT_EQ(m.trackPos, 0);
  EXPECT_EQ(U(m.windowSizeLabel), "1280 x 720 ピクセル");
  EXPECT_EQ(U(m.deviceInfo),
            "画面解像度 : 1024 x 768 (4 : 3)\n"
            "内部解像度 : 1280 x 720 (16 : 9)\n"
            "スクリーン座標 : 1920 , -10 - 2944 , 758");
  EXPECT_EQ(PressDialogButton(&m, kIdOk), -1);  // disabled
  EXPECT_EQ(PressDialogButton(&m, kIdCancel), 0);

  // OK depends on the full resolution, which just reaches 1280x720. The track bar depends on the
  // work area: 720 + 35 = 755 rows do not fit in 690, so step 0 is all that is left.
  SelectDialogAdapter(&m, 2);  // exactly 1280x720, work area too small for the frame
  EXPECT_EQ(m.okEnabled, 1);
  EXPECT_EQ(m.trackMax, 0);
  SelectDialogAdapter(&m, 7);  // ignored
  EXPECT_EQ(m.adapterSelection, 2);
}

TEST_F(DisplayDialogModelTest, ReadBackAndCancelStillSaves) {
  DisplayConfig c{};
  c.unDivideTexture = 1;
  c.joyPad = 3;  // no entry in the list: kept when the list is left alone
  c.keepAspectRatio = 9;  // unknown: reads back as 0
  DisplayDialogModel m;
  InitDisplayDialogModel(&m, c, 12, 35);
  EXPECT_EQ(m.joyPadSelection, -1);
  EXPECT_EQ(m.aspectSelection, -1);
  SelectDialogAdapter(&m, 0);
  MoveDialogTrackBar(&m, 2);
  m.fullScreen = 1;
  m.disableDialog = 1;
  // Cancel returns 0 here, yet the choices made so far are still written to the store.
  EXPECT_EQ(PressDialogButton(&m, kIdCancel), 0);
  DestroyDisplayDialogModel(&m);
  EXPECT_EQ(m.monitors.Count(), 0);

  DisplayConfig back{};
  EXPECT_EQ(LoadDisplayConfig(&back), 1);
  // Step 2 on monitor 0 gives 1920x1080 for the screen and 1344x756 for the window. The unlisted
  // joypad 3 survives, and the unknown aspect 9 has become 0. The records are compared as raw
  // bytes, so a difference in one field is enough to fail.
  DisplayConfig want{0, 2, 1920, 1080, 1344, 756, 1, 2048, 2048, 0, 3, 0, 0, 1, 0};
  EXPECT_EQ(std::memcmp(&want, &back, sizeof want), 0);
}

TEST_F(DisplayDialogModelTest, SafeModeWritesNothing) {
  DisplayDialogModel m;
  InitDisplayDialogModel(&m, DisplayConfig{}, 12, 35);
  EXPECT_EQ(PressDialogButton(&m, kIdSafeMode), 1);
  EXPECT_EQ(ExclusiveMode, 1);
  DestroyDisplayDialogModel(&m);
  int32_t v = 0;
  // The temporary store starts empty, so a missing value shows that neither the button nor the
  // destruction wrote the record.
  EXPECT_FALSE(DispKeyHas("Adapter", &v));
}

// The view replaced by a script of what the player does.
int gScriptedButton = 1;
// A negative value makes the script leave the monitor selection alone.
int gScriptedAdapter = -1;
// Stands in for the view: it calls the hooks in the order a player would cause them, monitor first
// and then track bar, and returns what the button hook returns.
int ScriptedRunner(platform::StartupDialogState* s, const platform::StartupDialogHooks& hooks) {
  EXPECT_EQ(s->adapters.size(), 3u);
  if (gScriptedAdapter >= 0) hooks.onAdapterChanged(hooks.context, gScriptedAdapter, s);
  hooks.onTrackBarMoved(hooks.context, 1, s);
  s->disableDialog = true;
  return hooks.onButton(hooks.context, gScriptedButton);
}
// Reports that no dialog could be shown. RunDisplayDialog turns this -1 into 0, unlike a cancel,
// which it reports as -1.
int NotShownRunner(platform::StartupDialogState*, const platform::StartupDialogHooks&) { return -1; }

TEST_F(DisplayDialogModelTest, RunDisplayDialogResults) {
  SetStartupDialogRunner(ScriptedRunner);
  struct Case {
    int button, adapter, result, exclusive, written;
  } cases[] = {{kIdOk, -1, 0, 0, 1}, {kIdCancel, 2, -1, 0, 1}, {kIdSafeMode, -1, 0, 1, 0}};
  for (const Case& c : cases) {
    TempDir d;
    // A new store for each case; otherwise the safe mode case would find the values an earlier
    // case saved.
    ScopedEnv e("XDG_CONFIG_HOME", d.path().c_str());
    ExclusiveMode = 0;
    gScriptedButton = c.button;
    gScriptedAdapter = c.adapter;
    EXPECT_EQ(RunDisplayDialog(), c.result) << c.button;
    EXPECT_EQ(ExclusiveMode, c.exclusive);
    int32_t v = -1;
    EXPECT_EQ(DispKeyHas("DisplayMode_Window", &v), c.written != 0) << c.button;
    if (c.written) {
      EXPECT_EQ(v, c.adapter == 2 ? 0 : 1);  // monitor 2 has room for step 0 only
      // The result is not checked because a failed read leaves the window step in v, which differs
      // from the expected adapter in both written cases: 1 against 0, and 0 against 2.
      DispKeyHas("Adapter", &v);
      EXPECT_EQ(v, c.adapter < 0 ? 0 : c.adapter);
    }
  }
}

TEST_F(DisplayDialogModelTest, DisabledDialogIsSkippedUnlessForced) {
  DisplayConfig c{};
  // Loads first so that the saved record differs from the loaded one in the disable flag alone.
  LoadDisplayConfig(&c);
  c.disableDialog = 1;
  SaveDisplayConfig(c);
  SetStartupDialogRunner(ScriptedRunner);
  // A cancel would give -1 if the dialog ran, so the 0 below proves that it was skipped.
  gScriptedButton = kIdCancel;
  gScriptedAdapter = -1;
  EXPECT_EQ(RunDisplayDialog(), 0);  // not shown
  ForceDisplayDialog = 1;
  EXPECT_EQ(RunDisplayDialog(), -1);  // shown and cancelled

  SetStartupDialogRunner(NotShownRunner);
  // Still forced, so the runner is called, and its -1 lets the program go on.
  EXPECT_EQ(RunDisplayDialog(), 0);
}

}  // namespace
