// Typing of the message text: progress per frame at each speed, character
// waits, voice-synchronised reveal, the end of a typed-out message, where
// lines are drawn, and the redraw on demand.
#include "text/message_typing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "fake_glyph_source.h"
#include "input/hit_regions.h"
#include "platform/clock.h"
#include "render/surface_slots.h"
#include "script/frame_driver.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "script/tick_timers.h"
#include "tests/render/render_fixture.h"
#include "tests/sound/sound_stand_in.h"
#include "tests/support/test_support.h"
#include "text/line_breaking.h"
#include "text/markup.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/message_window_links.h"
#include "text/novel_page_state.h"
#include "text/text_fade_queue.h"
#include "text/text_layout.h"

namespace {

class MessageTypingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSettingsBlock.msgPos[0] = 100;
    gSettingsBlock.msgPos[1] = 500;
    gSettingsBlock.msgAlpha = 11;
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    gMessageWindowAnimation.shown = 1;
  }
  void TearDown() override { render_test::TearDownDevice(); }

  sound_testing::SoundStandIn sound_;  // no voice plays until a test starts one

  // Puts a message on screen the way the text instruction does.
  void Start(const std::string& source) {
    MessageState& m = gMessageState;
    std::memset(&m, 0, sizeof m);
    m.sizePercent = 100;
    m.noVisibleText = 1;
    m.motionTriggerPos = -1;
    for (auto& g : m.charGlossary) g = -1;
    std::strncpy(m.text, source.c_str(), sizeof m.text - 1);
    ExtractRubyAnnotations(m.text, 0);
    ParseMessageMarkup(m.text, 0, 0, 0);
    WrapMessageLines(m.text);
    ComputeMessageLineMetrics();
    m.clickWait = 1;
    m.messageActive = 1;
  }
  // Frames of 15 ms, one per call.
  void Frames(int32_t count, int32_t perCall = 1) {
    for (int32_t i = 0; i < count; ++i) {
      clock_.Advance(15u * static_cast<uint32_t>(perCall));
      DrawMessageWindowText(perCall, 0, 15u * static_cast<uint32_t>(perCall));
    }
  }
  int32_t Revealed() const { return gMessageState.revealedBytes; }
  uint8_t Coverage(int32_t x, int32_t y) const { return GetMessageTextCoverage()[y * kMessageTextPitch + x]; }

  fake_glyphs::ScopedFakeGlyphs glyphs_;
  testing_support::ManualClock clock_;
};

TEST_F(MessageTypingTest, PaceOfEachSpeed) {
  struct Case {
    int32_t speed;
    int32_t framesPerChar;
  } cases[] = {{0, 7}, {1, 5}, {2, 3}};
  for (const Case& c : cases) {
    gSettingsBlock.msgSpeed = c.speed;
    Start("ABCDEFGHIJ");
    Frames(1);
    EXPECT_EQ(Revealed(), 1) << "the first character shows at once, speed " << c.speed;
    Frames(c.framesPerChar - 1);
    EXPECT_EQ(Revealed(), 1) << c.speed;
    Frames(1);
    EXPECT_EQ(Revealed(), 2) << c.speed;
    Frames(2 * c.framesPerChar);
    EXPECT_EQ(Revealed(), 4) << c.speed;
  }
}

TEST_F(MessageTypingTest, FastSpeedsAndCatchingUp) {
  gSettingsBlock.msgSpeed = 4;
  Start("ABCDEFGHIJ");
  Frames(1);
  EXPECT_EQ(Revealed(), 10);
  EXPECT_EQ(gMessageState.typingDone, 1);

  // Speed 0 with ten frames in one tick: at most seven characters.
  gSettingsBlock.msgSpeed = 0;
  Start("ABCDEFGHIJ");
  Frames(1, 10);
  EXPECT_EQ(Revealed(), 7);

  // Speed 3 reveals one character a frame, the frames of the tick counted.
  gSettingsBlock.msgSpeed = 3;
  Start("ABCDEFGHIJ");
  Frames(1, 4);
  EXPECT_EQ(Revealed(), 4);

  // An unknown speed reveals nothing; the input lock forces speed 2.
  gSettingsBlock.msgSpeed = 9;
  Start("ABCDEFGHIJ");
  Frames(5);
  EXPECT_EQ(Revealed(), 0);
  InputLock = 1;
  Frames(1);
  EXPECT_EQ(Revealed(), 1);
  Frames(3);
  EXPECT_EQ(Revealed(), 2);
}

// A frame pass of the given counts in which nothing holds the window.
FramePass Pass(int32_t cappedFrames, int32_t frames, uint32_t elapsedMs) {
  FramePass pass{};
  pass.cappedFrames = cappedFrames;
  pass.frames = frames;
  pass.elapsedMs = elapsedMs;
  return pass;
}

TEST_F(MessageTypingTest, TheFramePassTypesWithTheUncappedCount) {
  // A pass after 300 ms: 20 frames for the typing, 8 for everything else.
  gSettingsBlock.msgSpeed = 3;
  Start(std::string(30, 'A'));
  clock_.Advance(300);
  DrawMessageWindowFrame(Pass(8, 20, 300));
  EXPECT_EQ(Revealed(), 20);
  // The fades follow the same count: at speed 0 a level takes 3 frames.
  gSettingsBlock.msgSpeed = 0;
  Start("ABCD");
  DrawMessageWindowFrame(Pass(1, 1, 15));
  ASSERT_EQ(gTextFadeQueue.count, 1);
  const int32_t before = gTextFadeQueue.entries[0].level;
  DrawMessageWindowFrame(Pass(2, 6, 90));
  EXPECT_EQ(gTextFadeQueue.entries[0].level, before - 2);  // 1 + 6 frames
}

TEST_F(MessageTypingTest, KindOneAndSlowPaceTypeEverySixFrames) {
  gSettingsBlock.msgSpeed = 3;
  Start("ABCD");
  gMessageState.messageKind = 1;
  Frames(1);
  EXPECT_EQ(Revealed(), 1);
  Frames(5);
  EXPECT_EQ(Revealed(), 1);
  Frames(1);
  EXPECT_EQ(Revealed(), 2);

  Start("A%WS999BC%WED");
  Frames(1);
  EXPECT_EQ(Revealed(), 1);
  Frames(1);
  EXPECT_EQ(Revealed(), 1);  // "B" carries the slow pace
  Frames(5);
  EXPECT_EQ(Revealed(), 2);
}

TEST_F(MessageTypingTest, CharacterWaitHoldsTheText) {
  gSettingsBlock.msgSpeed = 3;
  Start("AB%T500CD");
  Frames(3);
  EXPECT_EQ(Revealed(), 2);
  Frames(32);  // 480 ms into the wait
  EXPECT_EQ(Revealed(), 2);
  Frames(3);
  EXPECT_EQ(Revealed(), 3);
  Frames(1);
  EXPECT_EQ(Revealed(), 4);
}

TEST_F(MessageTypingTest, CharacterWaitCountsTimeAtTheSlowPace) {
  // Between the pace's reveals the wait's time still runs: 500 ms, not
  // 500 ms of reveal steps.
  Start("A%T500B");
  gMessageState.messageKind = 1;
  Frames(7);  // "A", then the wait starts
  ASSERT_EQ(Revealed(), 1);
  Frames(30);  // 450 ms
  EXPECT_EQ(Revealed(), 1);
  Frames(10);  // 600 ms: at the latest one pace after the wait
  EXPECT_EQ(Revealed(), 2);
}

TEST_F(MessageTypingTest, ShowAllRevealsAtOnce) {
  Start("%FFAB%T500CD");
  Frames(1);
  EXPECT_EQ(Revealed(), 4);
}

TEST_F(MessageTypingTest, TrailingWaitEndsTheMessageOnceTheVoiceStops) {
  gSettingsBlock.msgSpeed = 4;
  Start("AB%T500");
  Frames(1);
  ASSERT_EQ(gMessageState.typingDone, 1);
  Frames(30);
  EXPECT_EQ(gMessageState.messageActive, 1);
  sound_.PlayCurrentVoice();
  Frames(10);
  EXPECT_EQ(gMessageState.messageActive, 1);
  sound_.StopAllVoices();
  Frames(1);
  EXPECT_EQ(gMessageState.messageActive, 0);
  EXPECT_EQ(gMessageState.clickWait, 0);
  EXPECT_EQ(gMessageState.typingDone, 0);
}

TEST_F(MessageTypingTest, EndOfTypingWithAndWithoutClick) {
  gSettingsBlock.msgSpeed = 4;
  Start("AB%K");
  Frames(5);
  EXPECT_EQ(gMessageState.clickWait, 1);
  EXPECT_EQ(gMessageState.typingDone, 1);
  EXPECT_EQ(gMessageTypingState.typedOutTimeSet, 1);
  EXPECT_EQ(gTickTimerState.autoArmed, 1);
  EXPECT_EQ(gTickTimerState.autoStart, gMessageTypingState.typedOutTime);

  Start("AB");
  Frames(1);
  EXPECT_EQ(gMessageState.clickWait, 1);  // typed out during this frame
  sound_.PlayCurrentVoice();
  Frames(1);
  EXPECT_EQ(gMessageState.clickWait, 1);
  sound_.StopAllVoices();
  Frames(1);
  EXPECT_EQ(gMessageState.clickWait, 0);
  EXPECT_EQ(gMessageState.messageActive, 1);  // the text stays on screen
}

TEST_F(MessageTypingTest, ClickRevealsTheRestWithFinishedFades) {
  gSettingsBlock.msgSpeed = 0;
  Start("ABCDHIJK");  // letters the stand-in glyphs draw without faults
  Frames(1);
  ASSERT_EQ(Revealed(), 1);
  EXPECT_EQ(gTextFadeQueue.count, 1);
  EXPECT_EQ(gTextFadeQueue.entries[0].level, 16);
  gMessageState.finishTyping = 1;
  Frames(1);
  EXPECT_EQ(Revealed(), 8);
  EXPECT_EQ(gMessageState.finishTyping, 0);
  EXPECT_EQ(gTextFadeQueue.count, 1);  // the rest is not queued
  EXPECT_EQ(IsTextFadeActive(), 0);    // and the first fade was finished
}

TEST_F(MessageTypingTest, VoiceSynchronisedReveal) {
  std::string text(40, 'a');
  Start(text);
  const uint32_t now = platform::TimeGetTime();
  EXPECT_EQ(CountRevealedChars(gMessageState.text, 2000, now - 1000, 15), 21);
  EXPECT_EQ(CountRevealedChars(gMessageState.text, 2000, now - 5000, 15), 40);
  EXPECT_EQ(CountRevealedChars(gMessageState.text, 0, now, 15), 40);
  // Double-byte characters: k counts characters, so half the time shows all.
  Start("\x82\xa0\x82\xa0\x82\xa0\x82\xa0");
  EXPECT_EQ(CountRevealedChars(gMessageState.text, 2000, now - 1000, 15), 8);

  Start(text);
  gMessageState.voiceSync = 1;
  gMessageState.voiceSyncLength = 2000;
  gMessageState.voiceSyncStart = platform::TimeGetTime() - 985;
  Frames(1);
  EXPECT_EQ(Revealed(), 21);
}

TEST_F(MessageTypingTest, CharacterCounting) {
  EXPECT_EQ(MessageCharBytes("\x82\xa0x"), 2);
  EXPECT_EQ(MessageCharBytes("\\nA"), 2);
  EXPECT_EQ(MessageCharBytes("\x82"), 1);  // a lead byte before the end
  EXPECT_EQ(MessageCharBytes("ab"), 1);
  EXPECT_EQ(MessageCharBytes(""), 0);
  EXPECT_EQ(GetMessageCharOffset("a\x82\xa0\\nb", 3), 5);
  EXPECT_EQ(GetMessageCharOffset("ab", 10), 2);
}

TEST_F(MessageTypingTest, LinesStartNineRowsApart) {
  gSettingsBlock.msgSpeed = 4;
  Start("B\\nB\\nB\\nB");
  Frames(1);
  for (int32_t line = 0; line < 4; ++line) {
    EXPECT_NE(Coverage(73, 64 + 33 * line), 0) << line;
    EXPECT_EQ(Coverage(73, 63 + 33 * line), 0) << line;
  }
  EXPECT_EQ(gMessageState.lastLineIndex, 3);
  EXPECT_EQ(gMessageState.lastLineBytes, 1);
}

TEST_F(MessageTypingTest, AlignedLines) {
  gSettingsBlock.msgSpeed = 4;
  Start("%LCBB");
  Frames(1);
  EXPECT_NE(Coverage(385 - 12, 64), 0);
  Start("%LRBB");
  Frames(1);
  EXPECT_NE(Coverage(697 - 24, 64), 0);
}

TEST_F(MessageTypingTest, SpeakerNameIsDrawnWhenTypingStarts) {
  Start("A");
  std::strcpy(gMessageState.speakerName, "B");
  gMessageState.hasSpeakerName = 1;
  Frames(1);
  EXPECT_NE(Coverage(73, 28), 0);
}

TEST_F(MessageTypingTest, GlossaryWordsBecomeClickableWhereTheWindowShowsThem) {
  gSettingsBlock.msgSpeed = 4;
  Start("A%TS005BB%TEA%TS999B%TE");
  Frames(1);
  // The word of keyword 5 after one character, in picture coordinates; the
  // span with an id past the glossary's is no word.
  ASSERT_EQ(gHitRegions.size(), 1u);
  const HitRegion& r = gHitRegions[0];
  EXPECT_EQ(r.id, 5);
  EXPECT_EQ(r.left, 100 + 73 + 12);
  EXPECT_EQ(r.right, 100 + 73 + 36);
  EXPECT_EQ(r.top, 500 + 64);
  EXPECT_EQ(r.bottom, 500 + 64 + 24);
  RedrawMessageText(0);
  EXPECT_EQ(gHitRegions.size(), 1u);  // drawn again, not twice
}

TEST_F(MessageTypingTest, TextIsComposedOntoTheFrame) {
  gSettingsBlock.msgSpeed = 4;
  Start("B");
  Frames(1);
  // 'B' fills the top-left pixel of its cell: on the frame at the window
  // position plus (73, 64), once its fade has run out.
  Frames(20);
  EXPECT_NE(render_test::GetPixel(FrameSlot, 100 + 73, 500 + 64), render_test::GetPixel(FrameSlot, 100 + 72, 500 + 64));
}

TEST_F(MessageTypingTest, PlainTextIsCopiedWithoutFades) {
  AntialiasedText = 0;
  gSettingsBlock.msgSpeed = 3;
  Start("BB%K");
  Frames(1);
  EXPECT_EQ(gTextFadeQueue.count, 0);
  EXPECT_EQ(Coverage(73, 64), 0);  // plain glyphs leave the coverage alone
  EXPECT_NE(render_test::GetPixel(MessageWindowSlot, 73, 64), render_test::GetPixel(MessageWindowSlot, 72, 64));
  Frames(1);
  EXPECT_EQ(gMessageState.typingDone, 1);
  Frames(1);
  EXPECT_EQ(gMessageTypingState.typedOutTimeSet, 1);
}

TEST_F(MessageTypingTest, EmptyFadeOutMessageFadesThePreviousText) {
  gSettingsBlock.msgSpeed = 3;
  Start("BB");
  Frames(20);
  const uint32_t background = render_test::GetPixel(MessageWindowSlot, 72, 64);
  ASSERT_NE(render_test::GetPixel(MessageWindowSlot, 73, 64), background);
  // What the text instruction leaves for an empty message with "%O".
  MessageState& m = gMessageState;
  m.text[0] = '\0';
  m.revealedBytes = 0;
  m.noVisibleText = 1;
  m.typingDone = 1;
  m.clickWait = 0;
  m.textFadeStarted = 1;
  ASSERT_EQ(QueueTextFadeRect(0, Rect32{73, 36, 1280, 720}, 0, 0, -1, 0, 0, 0, 0, 0), 1);
  m.textFadeQueued = 1;
  Frames(1);
  EXPECT_EQ(IsTextFadeActive(), 1);
  Frames(60);
  EXPECT_EQ(m.textFadeQueued, 0);
  EXPECT_EQ(IsTextFadeActive(), 0);
  EXPECT_EQ(render_test::GetPixel(MessageWindowSlot, 73, 64), background);
}

TEST_F(MessageTypingTest, RedrawRebuildsTheSameImage) {
  gSettingsBlock.msgSpeed = 3;
  Start("BBBB\\nBB");
  Frames(3);
  gSettingsBlock.msgSpeed = 9;  // nothing more is typed
  Frames(30);  // fades done
  ASSERT_EQ(Revealed(), 3);
  std::vector<uint32_t> before;
  for (int x = 0; x < 912; x += 3) before.push_back(render_test::GetPixel(MessageWindowSlot, x, 64));
  std::vector<uint8_t> coverageBefore(GetMessageTextCoverage(), GetMessageTextCoverage() + 912 * 175);

  FillSurfaceSlot(MessageWindowSlot, 0x123456);
  RedrawMessageText(0);
  EXPECT_EQ(gMessageTypingState.fullRedraw, 1);
  EXPECT_EQ(gMessageTypingState.drawnBytes, 3);
  EXPECT_EQ(gFacePictureState.composed, 0);
  Frames(1);
  EXPECT_EQ(gMessageTypingState.fullRedraw, 0);
  std::vector<uint32_t> after;
  for (int x = 0; x < 912; x += 3) after.push_back(render_test::GetPixel(MessageWindowSlot, x, 64));
  EXPECT_EQ(before, after);
  EXPECT_EQ(0, std::memcmp(coverageBefore.data(), GetMessageTextCoverage(), coverageBefore.size()));
}

TEST_F(MessageTypingTest, NothingIsDrawnWhileHiddenAnimatingOrChoosing) {
  Start("ABC");
  gMessageState.windowHidden = 1;
  Frames(2);
  EXPECT_EQ(Revealed(), 0);
  gMessageState.windowHidden = 0;
  gScreenModeFlags.ChoiceActive = 1;
  Frames(2);
  EXPECT_EQ(Revealed(), 0);
  gScreenModeFlags.ChoiceActive = 0;
  gMessageWindowAnimation.animating = 1;
  gMessageWindowAnimation.opening = 1;
  gMessageWindowAnimation.step = 1;
  Frames(10);
  EXPECT_EQ(gMessageWindowAnimation.animating, 0);
  EXPECT_EQ(Revealed(), 0);
  Frames(1);
  EXPECT_EQ(Revealed(), 1);
}

TEST_F(MessageTypingTest, RubyOfABaseSplitByALineBreakIsDrawnWhereTheBaseEnds) {
  // The reading stands over the base's part on its last line (line 1, top
  // 97): the stand-in glyph marks the top-left pixel of the reading's cell.
  struct Case {
    std::string text;
    int32_t readingX;
  } cases[] = {
      {std::string(51, 'a') + "{bc:x}", 73 + (12 - 4) / 2},                 // broken by the line width
      {std::string(50, 'a') + "{ab\x81\x42:x}", 73 + (36 - 4) / 2},      // by a rule's break: "b。"
      {"a{b\\nc:x}", 73 + (12 - 4) / 2},                                 // by a break in the base
  };
  gSettingsBlock.msgSpeed = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetMessageTyping();
    Start(c.text);
    Frames(1);
    EXPECT_NE(Coverage(c.readingX, 97 - 8), 0);
    for (int32_t x = 0; x < kMessageTextPitch; ++x)
      if (x != c.readingX) {
        EXPECT_EQ(Coverage(x, 97 - 8), 0) << x;
      }
  }
}

TEST_F(MessageTypingTest, RubyReadingPlacement) {
  // A reading narrower than its base: the gap goes before each character.
  Rect32 out{};
  DrawTextLineWithRuby(48, &out, MessageTextSlot, 0, 100, 56, 2, "ab", GetMessageTextCoverage(), 912);
  EXPECT_EQ(out.left, 100 + 13);
  EXPECT_EQ(out.right, 100 + 13 * 2 + 4 + 4);
  EXPECT_EQ(out.top, 56);
  EXPECT_EQ(out.bottom, 64);
  // Wider than its base: centred, kept inside the slot.
  DrawTextLineWithRuby(8, &out, MessageTextSlot, 0, 100, -3, 4, "abcd", GetMessageTextCoverage(), 912);
  EXPECT_EQ(out.left, 100 + 4 - 8);
  EXPECT_EQ(out.top, 0);
  DrawTextLineWithRuby(8, &out, MessageTextSlot, 0, 908, 10, 4, "abcd", GetMessageTextCoverage(), 912);
  EXPECT_EQ(out.right, 912);
  EXPECT_EQ(out.left, 912 - 16);
}

}  // namespace
