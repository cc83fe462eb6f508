/*
 * Runs LoadSettings and SaveSettings against a real settings key and checks how values and the
 * global gSettingsBlock map onto each other. A typical test writes raw values with PutValues,
 * loads them, compares fields, and may save and read the key back with Query. The display record
 * is a second input: it has to be stored with SaveDisplayConfig before LoadSettings runs, which
 * takes window size, monitor and joypad mode from it. The fixture gives each test its own config
 * folder and two fake monitors.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/display_config_io.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "platform/monitors.h"
#include "platform/registry_store.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class SettingsTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Has to stay below dir: members are built in declaration order, and this initialiser reads
  // dir.path().
  ScopedEnv env{"XDG_CONFIG_HOME", dir.path().c_str()};
  // A's two rectangles differ in height, 1080 against 1040, so centring on the wrong one would put
  // y off by 20. B does not start at the origin, so a result that forgets to add the monitor's
  // left and top shows up.
  std::vector<platform::FakeMonitor> monitors{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, "A"},
                                              {{1920, 100, 3840, 1300}, {1920, 100, 3840, 1300}, "B"}};

  void SetUp() override { platform::SetFakeMonitors(&monitors); }
  // The platform layer was given a pointer to this fixture's vector, so it is taken back before
  // the vector is destroyed.
  void TearDown() override { platform::SetFakeMonitors(nullptr); }

  // Writes values into the settings key, creating it.
  void PutValues(const std::vector<platform::RegValue>& values) {
    // An empty list still creates the key, which is enough for LoadSettings to return 1.
    platform::RegKey* key = platform::RegCreateKey(BuildSettingsKeyPath(kSettingsSubKey));
    ASSERT_NE(key, nullptr);
    for (const platform::RegValue& v : values) platform::RegSetValue(key, v.name.c_str(), v.type, v.data.data(), v.data.size());
    ASSERT_TRUE(platform::RegCloseKey(key));
  }
  static platform::RegValue Bin(const char* name, std::vector<uint8_t> data) {
    return {name, platform::kRegBinary, std::move(data)};
  }
  static platform::RegValue Text(const char* name, const std::string& text) {
    std::vector<uint8_t> d(text.begin(), text.end());
    // The closing zero counts as stored data: 1023 characters make a value of 1024 bytes.
    d.push_back(0);
    return {name, platform::kRegSz, d};
  }
  static platform::RegValue Dword(const char* name, uint32_t v) {
    // Low byte first, so 3 is stored as 3, 0, 0, 0, the same bytes a binary value of that number
    // has.
    return {name, platform::kRegDword,
            {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}};
  }
  bool Query(const char* name, uint32_t* type, std::vector<uint8_t>* data) {
    // Opens the key anew, so the result is what was stored and not what gSettingsBlock holds. A
    // missing key and a missing value both give false.
    platform::RegKey* key = platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey));
    if (!key) return false;
    bool ok = platform::RegQueryValue(key, name, type, data);
    platform::RegCloseKey(key);
    return ok;
  }
  // Where LoadSettings centres a window of the given client size on a monitor.
  static void Centred(const platform::Rect& mon, int32_t w, int32_t h, int32_t* x, int32_t* y) {
    // The outer size, frame included, is what gets centred. Each half is rounded down by itself:
    // for widths 1920 and 1287 that gives 960 - 643 = 317, while halving the difference would give
    // 316.
    platform::Rect outer = platform::AdjustWindowRect({0, 0, w, h}, platform::WindowStyle::kWindowed);
    *x = mon.left + mon.Width() / 2 - outer.Width() / 2;
    *y = mon.top + mon.Height() / 2 - outer.Height() / 2;
  }
};

TEST_F(SettingsTest, KeyPathAndMissingKey) {
  EXPECT_EQ(BuildSettingsKeyPath("Tandrell\\brevalon_t"), "software\\Tandrell\\brevalon_t");
  // Without the key, loading reports 0 but saving reports 1, so a 1 from SaveSettings does not
  // prove that anything was stored.
  EXPECT_EQ(LoadSettings(), 0);
  EXPECT_EQ(SaveSettings(), 1);  // nothing to write to, and nothing is created
  EXPECT_EQ(platform::RegOpenKey(BuildSettingsKeyPath(kSettingsSubKey)), nullptr);
}

TEST_F(SettingsTest, KeyWithOnlyInstallDirCentresTheWindow) {
  PutValues({Text("InstallDir", "/games/brevalon")});
  gSettingsBlock.msgSpeed = 0;
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_STREQ(gSettingsBlock.installDir, "/games/brevalon");
  EXPECT_EQ(gSettingsBlock.msgSpeed, 0);
  EXPECT_EQ(gSettingsBlock.volume[0], 0);
  int32_t x = 0, y = 0;
  Centred(monitors[0].bounds, 1280, 720, &x, &y);  // an empty display record: 1280x720 on monitor 0
  EXPECT_EQ(gSettingsBlock.wndPos[0], x);
  EXPECT_EQ(gSettingsBlock.wndPos[1], y);
}

TEST_F(SettingsTest, WindowIsCentredOnTheRecordsMonitorAndKeptInsideIt) {
  DisplayConfig c{};
  LoadDisplayConfig(&c);
  // An index into the monitor list: 1 picks B, whose bounds start at (1920, 100).
  c.adapter = 1;
  c.sizeWindowWidth = 1536;
  c.sizeWindowHeight = 864;
  SaveDisplayConfig(c);
  // The key has to exist but hold no WndPos, so that the position is computed from the display
  // record.
  PutValues({});
  ASSERT_EQ(LoadSettings(), 1);
  int32_t x = 0, y = 0;
  Centred(monitors[1].bounds, 1536, 864, &x, &y);
  EXPECT_EQ(gSettingsBlock.wndPos[0], x);
  EXPECT_EQ(gSettingsBlock.wndPos[1], y);

  // A window larger than the monitor starts at its top-left corner.
  c.sizeWindowWidth = 4000;
  c.sizeWindowHeight = 3000;
  SaveDisplayConfig(c);
  // Drops the position of the first load, so the checks below depend on this load alone.
  gSettingsBlock = {};
  ASSERT_EQ(LoadSettings(), 1);
  // Centring alone would give x = 1920 + 960 - 2000 = 880 and y = 100 + 600 - 1500 = -800, even
  // before the frame is added.
  EXPECT_EQ(gSettingsBlock.wndPos[0], 1920);
  EXPECT_EQ(gSettingsBlock.wndPos[1], 100);
}

TEST_F(SettingsTest, ValueSizesDecideWhatIsRead) {
  PutValues({Bin("WndPos", {0x10, 0x00, 0x00, 0x00, 0x20}),  // short: read as far as it goes
             Bin("MsgPos", {1, 0, 0, 0, 2, 0, 0, 0, 3}),   // long: not read
             Bin("MsgSpeed", {3, 0, 0, 0, 0}),             // long: not read
             Bin("AutoMsg", {}),                           // empty: nothing changes
             Dword("SkipType", 1),                         // a DWORD reads like binary
             Bin("Volume", std::vector<uint8_t>(96, 1))});
  // The fifth byte of WndPos, 0x20, replaces just the low byte of this preset, giving 0x120.
  gSettingsBlock.wndPos[1] = 0x00000100;
  // Non-zero presets tell a field that was left alone from one that was cleared.
  gSettingsBlock.msgSpeed = 4;
  gSettingsBlock.autoMsg = 5;
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(gSettingsBlock.wndPos[0], 0x10);
  EXPECT_EQ(gSettingsBlock.wndPos[1], 0x120);
  EXPECT_EQ(gSettingsBlock.msgPos[0], 0);
  EXPECT_EQ(MsgPosHome[0], 0);
  EXPECT_EQ(gSettingsBlock.msgSpeed, 4);
  EXPECT_EQ(gSettingsBlock.autoMsg, 5);
  EXPECT_EQ(gSettingsBlock.skipType, 1);
  // 96 bytes are 24 four-byte entries, so index 23 shows that the value was read to its end.
  EXPECT_EQ(gSettingsBlock.volume[23], 0x01010101);
}

TEST_F(SettingsTest, LongWndPosIsNotReadAndTheWindowIsCentred) {
  // One byte more than the two coordinates take. A short value is read in part, but a long one
  // counts as absent, so the centred position applies.
  PutValues({Bin("WndPos", std::vector<uint8_t>(9, 0x7f))});
  ASSERT_EQ(LoadSettings(), 1);
  int32_t x = 0, y = 0;
  Centred(monitors[0].bounds, 1280, 720, &x, &y);
  EXPECT_EQ(gSettingsBlock.wndPos[0], x);
  EXPECT_EQ(gSettingsBlock.wndPos[1], y);
}

TEST_F(SettingsTest, MsgPosBecomesTheHomePosition) {
  // The second coordinate is 0x2c + 1 * 256 = 300.
  PutValues({Bin("MsgPos", {40, 0, 0, 0, 0x2c, 1, 0, 0})});
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(MsgPosHome[0], 40);
  EXPECT_EQ(MsgPosHome[1], 300);
  // Changes the live position only; the save that follows must leave the loaded 40 in the key.
  gSettingsBlock.msgPos[0] = 99;
  SaveSettings();
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(Query("MsgPos", &type, &data));
  EXPECT_EQ(data[0], 40);  // moving the window never changes the key
}

TEST_F(SettingsTest, FontNamesAreBoundedAndTerminated) {
  // With its zero this fills the 1024-byte field exactly, the longest name that loads uncut.
  std::string name1023(1023, 'f');
  PutValues({Text("FontName", name1023), Bin("SpecialFontName", std::vector<uint8_t>(1024, 'g')),
             Bin("InstallSrc", std::vector<uint8_t>(261, 'h')), Bin("InstallDir", {'a', 'b'})});
  // Without this filler a loader that copied two bytes and added no terminator could still pass,
  // because a zeroed field would end the string by itself.
  std::memset(gSettingsBlock.installDir, 'z', sizeof gSettingsBlock.installDir);
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(std::string(gSettingsBlock.fontName), name1023);
  EXPECT_EQ(std::strlen(gSettingsBlock.specialFontName), 1023u);  // filled the field: the last byte ends it
  EXPECT_EQ(gSettingsBlock.installSrc[0], 0);                     // longer than the field: not read
  EXPECT_STREQ(gSettingsBlock.installDir, "ab");                  // no terminator in the value

  SaveSettings();
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(Query("FontName", &type, &data));
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(data.size(), 1024u);
  EXPECT_EQ(data.back(), 0);
}

TEST_F(SettingsTest, DwordIsWrittenBackAsBinaryAndUnsavedValuesStay) {
  PutValues({Dword("MsgSpeed", 3), Dword("InstallType", 2), Dword("D3D.Tex16", 1), Text("Unknown", "x")});
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(gSettingsBlock.msgSpeed, 3);
  EXPECT_EQ(gSettingsBlock.d3dTex16, 1);
  // Differs from the stored 2, so a save that wrote this field would be noticed below.
  gSettingsBlock.installType = 0;
  gSettingsBlock.joyPadMode = 3;
  ASSERT_EQ(SaveSettings(), 1);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(Query("MsgSpeed", &type, &data));
  EXPECT_EQ(type, platform::kRegBinary);
  EXPECT_EQ(data, (std::vector<uint8_t>{3, 0, 0, 0}));
  ASSERT_TRUE(Query("InstallType", &type, &data));
  EXPECT_EQ(type, platform::kRegDword);  // read, never written
  EXPECT_EQ(data[0], 2);
  EXPECT_TRUE(Query("Unknown", &type, &data));
  EXPECT_FALSE(Query("JoyPad", &type, &data));
  // Volume and WndPos were not in the key before; saving adds them at full field size, 24 and 2
  // four-byte entries.
  ASSERT_TRUE(Query("Volume", &type, &data));
  EXPECT_EQ(data.size(), 96u);
  ASSERT_TRUE(Query("WndPos", &type, &data));
  EXPECT_EQ(data.size(), 8u);
}

TEST_F(SettingsTest, RoundTripKeepsTheSavedFields) {
  PutValues({});
  ASSERT_EQ(LoadSettings(), 1);
  gSettingsBlock.volume[5] = 800;
  gSettingsBlock.mute[2] = 1;
  // A stored position is taken as it stands: this negative x must survive loading, without being
  // centred or moved onto the monitor.
  gSettingsBlock.wndPos[0] = -30;
  gSettingsBlock.textColor = 1;
  SetFontName("IPAGothic");
  ASSERT_EQ(SaveSettings(), 1);
  SettingsBlock saved = gSettingsBlock;
  gSettingsBlock = {};
  ASSERT_EQ(LoadSettings(), 1);
  // Compares the whole block, so fields that are not saved must match too. Changing such a field
  // above would make this fail.
  EXPECT_EQ(std::memcmp(&saved, &gSettingsBlock, sizeof saved), 0);
}

TEST_F(SettingsTest, JoyPadComesFromTheDisplayRecord) {
  DisplayConfig c{};
  LoadDisplayConfig(&c);
  c.joyPad = 3;
  SaveDisplayConfig(c);
  // Disagrees with the record's 3 on purpose, to show which source wins.
  PutValues({Bin("JoyPad", {1, 0, 0, 0})});  // not a value of this key
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(gSettingsBlock.joyPadMode, 3);
}

TEST_F(SettingsTest, MessageSpeedIsTwoWhileInputIsLocked) {
  gSettingsBlock.msgSpeed = 4;
  EXPECT_EQ(GetMessageSpeed(), 4);
  // The stored speed stays 4; the lock changes what the getter answers.
  InputLock = 1;
  EXPECT_EQ(GetMessageSpeed(), 2);
}

TEST_F(SettingsTest, SetFontNameWalksAListAndBoundsTheCopy) {
  const char list[] = "IPAGothic\0IPAMincho\0";
  const char* next = SetFontName(list);
  EXPECT_STREQ(gSettingsBlock.fontName, "IPAGothic");
  // Nine characters and their zero: the returned pointer is the start of the next name. After the
  // second call it is list + 20, the empty string that ends the list.
  EXPECT_EQ(next, list + 10);
  next = SetFontName(next);
  EXPECT_STREQ(gSettingsBlock.fontName, "IPAMincho");
  EXPECT_EQ(next, list + 20);

  // 1022 + 2 bytes leave no room for the zero in 1024. Cutting at 1023 would keep a lone lead
  // byte, so the whole character has to go.
  std::string longName(1022, 'x');
  longName += "\x82\xa0";  // a double-byte character across the last byte
  SetFontName(longName.c_str());
  EXPECT_EQ(std::strlen(gSettingsBlock.fontName), 1022u);
}

}  // namespace
