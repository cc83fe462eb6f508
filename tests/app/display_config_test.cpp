/*
 * Saves and loads the display settings record against a registry store in a temporary folder and
 * two made-up monitors, so neither the real settings nor the real screens matter. Tests either
 * store a whole record with SaveDisplayConfig or plant single values with Put, then load and
 * compare. ExclusiveMode is a global that changes both loading and saving, so it is cleared around
 * every test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/display_config_io.h"
#include "app/settings.h"
#include "core/shell_globals.h"
#include "platform/monitors.h"
#include "platform/registry_store.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// Entry i of the saved key is compared with name i, so the order here is the order in which the
// values must be written.
const char* const kNames[15] = {"Adapter",           "DisplayMode_Window", "Size_Full.Width", "Size_Full.Height",
                                "Size_Window.Width", "Size_Window.Height", "FullScreen",      "BackBuffer.Width",
                                "BackBuffer.Height", "KeepAspectRatio",    "VSync",           "UnDivideTexture",
                                "DisableDialog",     "UseCV",              "JoyPad"};

class DisplayConfigTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and this one takes its path
  // from dir.
  ScopedEnv env{"XDG_CONFIG_HOME", dir.path().c_str()};
  // Monitor B starts at x = 1920, so its width is 4480 - 1920 = 2560, not its right edge.
  std::vector<platform::FakeMonitor> monitors{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, "A"},
                                              {{1920, 0, 4480, 1440}, {1920, 0, 4480, 1400}, "B"}};
  void SetUp() override {
    platform::SetFakeMonitors(&monitors);
    ExclusiveMode = 0;
  }
  void TearDown() override {
    // The monitors vector dies with the fixture, so its address is withdrawn first.
    platform::SetFakeMonitors(nullptr);
    ExclusiveMode = 0;
  }
  platform::RegKey* OpenDisp() { return platform::RegOpenKey(BuildSettingsKeyPath(kDisplayConfigSubKey)); }
  // Data is given as raw bytes, lowest first: {2, 0, 0, 0} is the DWORD 2. A failed assertion
  // leaves only Put; the test itself runs on.
  void Put(const char* name, uint32_t type, std::vector<uint8_t> data) {
    platform::RegKey* key = platform::RegCreateKey(BuildSettingsKeyPath(kDisplayConfigSubKey));
    ASSERT_NE(key, nullptr);
    platform::RegSetValue(key, name, type, data.data(), data.size());
    platform::RegCloseKey(key);
  }
};

TEST_F(DisplayConfigTest, MissingKeyIsCreatedAndReadsAsWhatOkOnMonitorZeroWouldWrite) {
  DisplayConfig c{};
  EXPECT_EQ(LoadDisplayConfig(&c), 0);
  platform::RegKey* key = OpenDisp();
  ASSERT_NE(key, nullptr);  // created, empty
  EXPECT_TRUE(key->entries.empty());
  platform::RegCloseKey(key);
  EXPECT_EQ(c.adapter, 0);
  EXPECT_EQ(c.vSync, 1);
  EXPECT_EQ(c.sizeFullWidth, 1920);
  EXPECT_EQ(c.sizeFullHeight, 1080);
  EXPECT_EQ(c.sizeWindowWidth, 1280);
  EXPECT_EQ(c.sizeWindowHeight, 720);
  EXPECT_EQ(c.backBufferWidth, 2048);
  EXPECT_EQ(c.backBufferHeight, 2048);
  EXPECT_EQ(c.fullScreen + c.keepAspectRatio + c.joyPad + c.unDivideTexture + c.disableDialog + c.useCV, 0);
}

TEST_F(DisplayConfigTest, RoundTripWritesFifteenDwords) {
  DisplayConfig c{1, 3, 2560, 1440, 1376, 774, 1, 2048, 2048, 2, 3, 0, 0, 1, 1};
  SaveDisplayConfig(c);
  DisplayConfig back{};
  EXPECT_EQ(LoadDisplayConfig(&back), 1);
  EXPECT_EQ(std::memcmp(&c, &back, sizeof c), 0);
  platform::RegKey* key = OpenDisp();
  ASSERT_NE(key, nullptr);
  // Stops the test on a wrong count, because the loop below indexes fifteen entries.
  ASSERT_EQ(key->entries.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(key->entries[static_cast<size_t>(i)].value.name, kNames[i]);
    EXPECT_EQ(key->entries[static_cast<size_t>(i)].value.type, platform::kRegDword);
  }
  platform::RegCloseKey(key);
}

TEST_F(DisplayConfigTest, ValuesOfAnotherTypeReadAsDefaults) {
  Put("Adapter", platform::kRegBinary, {1, 0, 0, 0});
  // The stored bytes are zero and the default is 1, so reading 1 shows that the value was passed
  // over.
  Put("VSync", platform::kRegBinary, {0, 0, 0, 0});
  Put("KeepAspectRatio", platform::kRegDword, {2, 0, 0, 0});
  Put("JoyPad", platform::kRegDword, {2, 0});  // too short for a DWORD
  DisplayConfig c{};
  EXPECT_EQ(LoadDisplayConfig(&c), 0);  // "Adapter" is not a DWORD
  EXPECT_EQ(c.adapter, 0);
  EXPECT_EQ(c.vSync, 1);
  EXPECT_EQ(c.keepAspectRatio, 2);
  EXPECT_EQ(c.joyPad, 0);
}

TEST_F(DisplayConfigTest, MissingSizesFollowTheRecordsMonitorAndStep) {
  Put("Adapter", platform::kRegDword, {1, 0, 0, 0});
  Put("DisplayMode_Window", platform::kRegDword, {2, 0, 0, 0});
  // A stored width of 0 counts as missing. Step 2 then gives 1280 + 2 * 32 = 1344 by 720 + 2 * 18
  // = 756.
  Put("Size_Window.Width", platform::kRegDword, {0, 0, 0, 0});
  DisplayConfig c{};
  EXPECT_EQ(LoadDisplayConfig(&c), 1);
  EXPECT_EQ(c.sizeFullWidth, 2560);
  EXPECT_EQ(c.sizeFullHeight, 1440);
  EXPECT_EQ(c.sizeWindowWidth, 1344);
  EXPECT_EQ(c.sizeWindowHeight, 756);
}

TEST_F(DisplayConfigTest, SafeModeOverridesSizesAndJoyPadAndWritesNothing) {
  DisplayConfig c{0, 4, 1920, 1080, 1408, 792, 1, 2048, 2048, 1, 2, 1, 0, 0, 0};
  SaveDisplayConfig(c);
  // Set only after the first save, since saving writes nothing while it is on.
  ExclusiveMode = 1;
  DisplayConfig s{};
  LoadDisplayConfig(&s);
  EXPECT_EQ(s.sizeFullWidth, 1280);
  EXPECT_EQ(s.sizeFullHeight, 720);
  EXPECT_EQ(s.sizeWindowWidth, 1280);
  EXPECT_EQ(s.sizeWindowHeight, 720);
  EXPECT_EQ(s.joyPad, 0);
  EXPECT_EQ(s.displayModeWindow, 4);
  EXPECT_EQ(s.keepAspectRatio, 1);
  // Makes the record differ from the stored one, so a write that went through would show in the
  // final comparison.
  s.adapter = 1;
  SaveDisplayConfig(s);
  // Cleared before loading again, or the overridden sizes would come back instead of the stored
  // ones.
  ExclusiveMode = 0;
  DisplayConfig back{};
  LoadDisplayConfig(&back);
  EXPECT_EQ(std::memcmp(&c, &back, sizeof c), 0);
}

TEST_F(DisplayConfigTest, UnwritableConfigFolderStillGivesUsableDefaults) {
  // Folders cannot be created under /proc, so the key can be neither opened nor made.
  ScopedEnv noHome("XDG_CONFIG_HOME", "/proc/brevalon-no-such-folder");
  DisplayConfig c{};
  EXPECT_EQ(LoadDisplayConfig(&c), 0);
  EXPECT_EQ(c.sizeWindowWidth, 1280);
  EXPECT_EQ(c.backBufferHeight, 2048);
  SaveDisplayConfig(c);  // nothing happens
}

}  // namespace
