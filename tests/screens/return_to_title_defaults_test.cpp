// The reset of the settings: every value the reader changes goes back to
// its default, the others stay, the mutes are cleared and an open
// settings screen is told to repaint.
#include <gtest/gtest.h>

#include <cstring>

#include "core/settings_block.h"
#include "core/shell_services.h"
#include "screens/return_to_title.h"
#include "screens/settings_screen.h"
#include "script/interpreter.h"
#include "sound/sound_system.h"

namespace {

// The settings that are to change start away from their defaults, so a line missing from the reset
// shows up. The exception is deactivePlay, which is already 1 here and is tried from 0 in the next
// test.
TEST(ResetSettingsToDefaults, PutsTheReadersSettingsBackAndKeepsTheOthers) {
  SettingsBlock& s = gSettingsBlock;
  s.effectSkip = s.simpleWindow = s.cursorHide = 1;
  s.rButtonMode = 3;
  s.msgSpeed = 5;
  s.autoMsg = 1;
  s.skipType = 0;
  s.sysVoice = 4;
  s.useDefaultFont = 1;
  std::snprintf(s.fontName, sizeof s.fontName, "Other");
  s.msgAlpha = s.logAlpha = 2;
  s.selSkip = s.selAuto = s.cursorTime = 1;
  s.textColor = 0;
  s.deactivePlay = 1;
  s.disablePan = 1;
  for (int32_t& m : s.mute) m = 1;
  for (int32_t& v : s.volume) v = 123;
  s.voiceSkip = s.disableCursor = s.disableQuick = 1;
  s.skipIcon = s.dialog = 0;
  // Left as they are.
  s.autoSkip = 1;
  s.useFilt = 1;
  s.fontEdge = 2;
  s.msgPos[0] = 77;
  InputLock = 0;

  ResetSettingsToDefaults(nullptr);

  // None of these values is negative, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(s.effectSkip + s.simpleWindow + s.cursorHide + s.rButtonMode, 0);
  EXPECT_EQ(s.msgSpeed, 2);
  EXPECT_EQ(s.autoMsg, 7);
  EXPECT_EQ(s.skipType, 1);
  EXPECT_EQ(s.sysVoice, 0);
  EXPECT_EQ(s.useDefaultFont, 0);
  // The default font name comes from the program's text resources, so it is compared with what the
  // loader returns and not with a literal.
  EXPECT_STREQ(s.fontName, LoadResourceText(1));
  EXPECT_EQ(s.msgAlpha, 9);
  EXPECT_EQ(s.logAlpha, 9);
  EXPECT_EQ(s.selSkip + s.selAuto + s.cursorTime, 0);
  EXPECT_EQ(s.textColor, 1);
  EXPECT_EQ(s.deactivePlay, 1);
  EXPECT_EQ(s.disablePan, 0);
  for (int32_t e = 0; e < 24; ++e) EXPECT_EQ(s.mute[e], 0) << e;
  // The first five volumes have defaults of their own and the rest share the sixth entry: element
  // 4 gives 1000, elements 5 to 23 give 800.
  const int32_t volumes[6] = {600, 1000, 500, 1000, 1000, 800};
  for (int32_t e = 0; e < 24; ++e) EXPECT_EQ(s.volume[e], volumes[e < 5 ? e : 5]) << e;
  EXPECT_EQ(s.voiceSkip + s.disableCursor + s.disableQuick, 0);
  EXPECT_EQ(s.skipIcon, 1);
  EXPECT_EQ(s.dialog, 1);
  EXPECT_EQ(s.autoSkip, 1);
  EXPECT_EQ(s.useFilt, 1);
  EXPECT_EQ(s.fontEdge, 2);
  EXPECT_EQ(s.msgPos[0], 77);
  EXPECT_EQ(gSettingsScreenState.changed, 1);
}

// The reset has to work with no sound system running, although it changes volumes and mutes, and
// it must not create one as a side effect.
TEST(ResetSettingsToDefaults, PlayingWhileInactiveIsSwitchedOn) {
  gSettingsBlock.deactivePlay = 0;
  ResetSettingsToDefaults(nullptr);
  EXPECT_EQ(gSettingsBlock.deactivePlay, 1);
  EXPECT_EQ(gSoundSystem, nullptr);  // none was running, none is made
}

}  // namespace
