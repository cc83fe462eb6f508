/*
 * Checks that installing the settings writes a registry key which the program's own loaders can
 * read back. The fixture moves the configuration folder to a temporary one and supplies a made-up
 * monitor, so the user's settings and screen play no part. InstallSettingsKey takes the game
 * folder, a force flag and a flag that turns the start-up dialog off. The tests then look at its
 * result and message, at the global settings block and at the raw registry values.
 */
#include "tools/lib/settings_install.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/display_config_io.h"
#include "app/settings.h"
#include "core/settings_block.h"
#include "core/shell_services.h"
#include "platform/monitors.h"
#include "platform/registry_store.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class InstallTest : public ::testing::Test {
 protected:
  TempDir config;
  TempDir game;
  // Declared after config, whose path it uses, and therefore destroyed first, while that folder
  // still exists.
  ScopedEnv env{"XDG_CONFIG_HOME", config.path().c_str()};
  std::vector<platform::FakeMonitor> monitors{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, "A"}};
  void SetUp() override { platform::SetFakeMonitors(&monitors); }
  // The platform was handed a pointer to monitors, so it is reset before the member is destroyed.
  void TearDown() override { platform::SetFakeMonitors(nullptr); }
};

TEST_F(InstallTest, CreatesTheKeyWithTheDefaults) {
  std::string message;
  ASSERT_EQ(InstallSettingsKey(game.path(), false, false, &message), InstallResult::kCreated) << message;
  ASSERT_EQ(LoadSettings(), 1);
  const SettingsBlock& b = gSettingsBlock;
  EXPECT_EQ(b.installType, 2);
  EXPECT_STREQ(b.installDir, game.path().c_str());
  EXPECT_STREQ(b.installSrc, game.path().c_str());
  EXPECT_STREQ(b.fontName, LoadResourceText(1));
  struct Case {
    const char* name;
    int32_t got, want;
  } cases[] = {{"MsgSpeed", b.msgSpeed, 2},   {"AutoMsg", b.autoMsg, 7},       {"SkipType", b.skipType, 1},
               {"MsgAlpha", b.msgAlpha, 9},   {"LogAlpha", b.logAlpha, 9},     {"TextColor", b.textColor, 1},
               {"DeactivePlay", b.deactivePlay, 1}, {"SkipIcon", b.skipIcon, 1}, {"Dialog", b.dialog, 1},
               {"Volume0", b.volume[0], 600}, {"Volume1", b.volume[1], 1000},  {"Volume2", b.volume[2], 500},
               {"Volume3", b.volume[3], 1000}, {"Volume4", b.volume[4], 1000}, {"Volume5", b.volume[5], 800},
               {"Volume23", b.volume[23], 800}, {"Mute0", b.mute[0], 0},       {"Mute23", b.mute[23], 0},
               {"MsgPosX", b.msgPos[0], 184},  {"MsgPosY", b.msgPos[1], 525}};
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;

  platform::RegKey* key = platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey));
  ASSERT_NE(key, nullptr);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(platform::RegQueryValue(key, "MsgSpeed", &type, &data));
  // Numbers are stored as 4 raw bytes, text as a string value.
  EXPECT_EQ(type, platform::kRegBinary);
  EXPECT_EQ(data.size(), 4u);
  ASSERT_TRUE(platform::RegQueryValue(key, "FontName", &type, &data));
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_FALSE(platform::RegQueryValue(key, "WndPos", &type, &data));  // the window starts centred
  platform::RegCloseKey(key);
}

TEST_F(InstallTest, RelativeFolderIsMadeAbsolute) {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(game.path());
  std::filesystem::create_directory("data");
  std::string message;
  InstallResult r = InstallSettingsKey("./data/", false, false, &message);
  // Restored before the assertions, since a failing ASSERT leaves the test at once and would keep
  // the process in the temporary folder.
  std::filesystem::current_path(old);
  ASSERT_EQ(r, InstallResult::kCreated) << message;
  ASSERT_EQ(LoadSettings(), 1);
  // Both the leading ./ and the trailing slash are gone.
  EXPECT_EQ(std::string(gSettingsBlock.installDir), game.path() + "/data");
}

TEST_F(InstallTest, LeavesAnExistingKeyAloneUnlessForced) {
  std::string message;
  ASSERT_EQ(InstallSettingsKey(game.path(), false, false, &message), InstallResult::kCreated);
  platform::RegKey* key = platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey));
  ASSERT_NE(key, nullptr);
  platform::RegSetDword(key, "MsgSpeed", 4);
  // An install does not write this value, so its absence after the forced one shows that the whole
  // key was replaced, not overwritten value by value.
  platform::RegSetDword(key, "WndPos", 5);
  platform::RegCloseKey(key);

  EXPECT_EQ(InstallSettingsKey(game.path(), false, false, &message), InstallResult::kLeftAlone);
  EXPECT_NE(message.find("left alone"), std::string::npos);
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(gSettingsBlock.msgSpeed, 4);

  EXPECT_EQ(InstallSettingsKey(game.path(), true, false, &message), InstallResult::kCreated);
  // Cleared so that the 2 below has to come from the reload and not from what was in memory.
  gSettingsBlock = {};
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(gSettingsBlock.msgSpeed, 2);
  key = platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey));
  EXPECT_FALSE(platform::RegQueryValue(key, "WndPos", nullptr, nullptr));  // a fresh key
  platform::RegCloseKey(key);
}

TEST_F(InstallTest, NoDialogOptionSwitchesTheStartUpDialogOff) {
  std::string message;
  ASSERT_EQ(InstallSettingsKey(game.path(), false, true, &message), InstallResult::kCreated);
  DisplayConfig c{};
  LoadDisplayConfig(&c);
  EXPECT_EQ(c.disableDialog, 1);
}

TEST_F(InstallTest, Errors) {
  std::string message;
  EXPECT_EQ(InstallSettingsKey(game.File("missing"), false, false, &message), InstallResult::kError);
  EXPECT_NE(message.find("not a folder"), std::string::npos);
  // Each step adds 11 characters, so the path ends at 300 or more, past the 259 named in the
  // message.
  std::string deep = game.path();
  while (deep.size() < 300) deep += "/abcdefghij";
  std::filesystem::create_directories(deep);
  EXPECT_EQ(InstallSettingsKey(deep, false, false, &message), InstallResult::kError);
  EXPECT_NE(message.find("259"), std::string::npos);
  // Neither of the failed calls may leave a key behind.
  EXPECT_EQ(platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey)), nullptr);
}

}  // namespace
