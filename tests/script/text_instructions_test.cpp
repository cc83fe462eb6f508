// The instructions of text, choices, labels and read tracking.
#include "script/text_instructions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/read_message_map.h"
#include "script_fixture.h"
#include "text/message_typing.h"
#include "text/text_layout.h"

namespace {

int gVoiceFades = 0;
int gLastFadeBank = 0;
void CountVoiceFade(int32_t bank) {
  ++gVoiceFades;
  gLastFadeBank = bank;
}
int gGlideX = 0, gGlideY = 0, gGlideMs = 0;
void RecordGlide(int32_t x, int32_t y, int32_t ms) {
  gGlideX = x;
  gGlideY = y;
  gGlideMs = ms;
}

Body& Text(Body& b, int number, int kind, int colour, const std::string& text) {
  return b.U8(0x41).I16(number).U8(kind).U8(colour).Str(text);
}
Body& Speaker(Body& b, int number, int kind, int nameColour, int colour, const std::string& name,
              const std::string& text) {
  return b.U8(0x42).I16(number).U8(kind).U8(nameColour).U8(colour).Str(name).Str(text);
}
Body& Append(Body& b, int number, const std::string& text) { return b.U8(0xB6).I16(number).Str(text); }
Body& Scene(Body& b, int number) { return b.U8(0x8C).I16(number).U8(0); }

// One choice row: id, text, condition, then a jump action.
Body& JumpRow(Body& b, int id, const std::string& text, int condIsVar, int cond, int32_t offset) {
  return b.I16(id).Str(text).U8(condIsVar).I16(cond).U8(6).I32(offset).U8(0);
}

class TextInstructionsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ClearReadMessageMap();
    ResetTextInstructions();
    ResetMessageTyping();
    gScriptLinks.fadeOutVoiceAndSwitchBank = CountVoiceFade;
    gScriptLinks.startCursorGlide = RecordGlide;
    gVoiceFades = 0;
    gGlideX = gGlideY = gGlideMs = 0;
    gTextInstructionLinks = TextInstructionLinks{};
  }
  void TearDown() override {
    ClearReadMessageMap();
    ResetTextInstructions();
    ScriptTest::TearDown();
  }
  // Runs a body of one message and ends its wait as a click would.
  void Run(const Body& body) {
    Start("t", body);
    Step();
  }
  void Click() {
    gMessageState.clickWait = 0;
    gMessageState.messageActive = 0;
  }
  const MessageState& m = gMessageState;
};

TEST_F(TextInstructionsTest, SpeakerAndMessageAreCopied) {
  Body b;
  Speaker(b, 5, 0, 2, 3, "Name", "Hello%K");
  b.End();
  Run(b);
  EXPECT_STREQ(m.speakerName, "Name");
  EXPECT_STREQ(m.text, "Hello");
  EXPECT_EQ(m.hasSpeakerName, 1);
  EXPECT_EQ(m.nameColour, 2);
  EXPECT_EQ(m.textColour, 3);
  EXPECT_EQ(m.messageNumber, 5);
  EXPECT_EQ(m.waitForClick, 1);
  EXPECT_EQ(m.clickWait, 1);
  EXPECT_EQ(m.messageActive, 1);
  EXPECT_EQ(m.noVisibleText, 0);
  EXPECT_EQ(m.revealedBytes, 0);
  EXPECT_EQ(gMessageWindowAnimation.shown, 1);
  EXPECT_EQ(ScriptOffset(), 1 + 2 + 3 + 5 + 8);
  EXPECT_EQ(gTickTimerState.autoTextLength, 7);
  EXPECT_EQ(LastMessageKind, 0);

  // A message without speaker keeps the name but drops the flag.
  Body t;
  Text(t, 6, 2, 1, "Next");
  t.End();
  Click();
  Run(t);
  EXPECT_STREQ(m.speakerName, "Name");
  EXPECT_EQ(m.hasSpeakerName, 0);
  EXPECT_EQ(m.messageKind, 2);
  EXPECT_EQ(m.waitForClick, 0);
}

TEST_F(TextInstructionsTest, ReadMarksAndCounters) {
  Body b;
  Scene(b, 3);
  Text(b, 9, 0, 0, "A");
  Text(b, 9, 0, 0, "A");
  b.End();
  Start("t", b);
  Step();
  EXPECT_EQ(m.sceneNumber, 3);
  EXPECT_EQ(m.messageWasRead, 0);
  EXPECT_EQ(IsMessageRead(9, 1), 1);
  EXPECT_EQ(gReadMessageMap.messageCounters[3], 1);
  Click();
  Step();
  EXPECT_EQ(m.messageWasRead, 1);
  EXPECT_EQ(gReadMessageMap.messageCounters[3], 1);  // counted once
}

TEST_F(TextInstructionsTest, TextColorSettingColoursByReadState) {
  gSettingsBlock.textColor = 1;
  gMessageState.sceneNumber = 0;
  MarkMessageRead(7, 0);
  Body b;
  Speaker(b, 7, 0, 5, 5, "N", "read");
  Speaker(b, 8, 0, 5, 5, "N", "new");
  b.End();
  Start("t", b);
  Step();
  EXPECT_EQ(m.textColour, 1);
  EXPECT_EQ(m.nameColour, 1);
  Click();
  Step();
  EXPECT_EQ(m.textColour, 0);
  EXPECT_EQ(m.nameColour, 0);
}

TEST_F(TextInstructionsTest, SkipTypeStopsAtTheFirstUnreadMessage) {
  gSettingsBlock.skipType = 1;
  MarkMessageRead(1, 0);
  Body b;
  Text(b, 1, 0, 0, "old");
  Text(b, 2, 0, 0, "new");
  Text(b, 3, 0, 0, "newer");
  b.End();
  Start("t", b);
  gMessageState.skipMode = 1;
  Step();
  EXPECT_EQ(m.skipMode, 1);
  Click();
  Step();
  EXPECT_EQ(m.skipMode, 0);

  // Holding the skip key goes through unread messages.
  Click();
  gMessageState.skipMode = 1;
  StepScript(1000, /*skipKeyHeld=*/1);
  EXPECT_EQ(m.messageNumber, 3);
  EXPECT_EQ(m.skipMode, 1);
}

TEST_F(TextInstructionsTest, AutoSkipRunsOverReadMessages) {
  gSettingsBlock.autoSkip = 1;
  MarkMessageRead(1, 0);
  Body b;
  Text(b, 1, 0, 0, "old");
  Text(b, 2, 0, 0, "new");
  b.End();
  Start("t", b);
  Step();
  EXPECT_EQ(m.readSkipMode, 1);
  EXPECT_EQ(gVoiceFades, 1);
  EXPECT_EQ(gLastFadeBank, -1);
  Click();
  Step();
  EXPECT_EQ(m.readSkipMode, 0);
  EXPECT_EQ(gVoiceFades, 1);

  // A suspended read-skip stays off for one message.
  gMessageState.readSkipSuspended = 1;
  gMessageState.sceneNumber = 0;
  Body c;
  Text(c, 1, 0, 0, "old");
  c.End();
  Click();
  Run(c);
  EXPECT_EQ(m.readSkipMode, 0);
  EXPECT_EQ(m.readSkipSuspended, 0);
}

TEST_F(TextInstructionsTest, EmptyClickWaitBringsBackThePreviousMessage) {
  gNovelPageState.pageRows = 4;
  Body b;
  Text(b, 1, 0, 0, "first");
  Text(b, 2, 3, 0, "%K");
  b.End();
  Start("t", b);
  Step();
  Click();
  Step();
  EXPECT_STREQ(m.text, "first");
  EXPECT_EQ(m.messageKind, 3);
  EXPECT_EQ(m.waitForClick, 1);
  EXPECT_EQ(m.clickWait, 1);
  EXPECT_EQ(m.messageActive, 1);
  EXPECT_EQ(IsMessageRead(2, 1), 1);
  EXPECT_EQ(gMessageWindowAnimation.shown, 1);
  EXPECT_EQ(gNovelPageState.pageRows, 3);
}

TEST_F(TextInstructionsTest, EmptyFadeOutQueuesTheTextAreaAndDoesNotWait) {
  gSettingsBlock.msgSpeed = 0;
  Body b;
  Text(b, 1, 0, 0, "%O");
  b.End();
  Run(b);
  EXPECT_EQ(m.textFadeQueued, 1);
  EXPECT_EQ(m.clickWait, 0);
  EXPECT_EQ(m.typingDone, 1);
  EXPECT_EQ(m.textFadeStarted, 1);
  ASSERT_EQ(gTextFadeQueue.count, 1);
  EXPECT_EQ(gTextFadeQueue.entries[0].direction, -1);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.left, 73);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.top, 36);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.right, 912);
}

TEST_F(TextInstructionsTest, AppendBeforeTypingShowsItsBox) {
  testing_support::MessageCapture boxes;
  Body b;
  Text(b, 1, 0, 0, "Hello");
  Append(b, 2, " world");
  Append(b, 3, " again");
  b.End();
  Start("t", b);
  Step();
  Click();
  Step();
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_NE(boxes.messages()[0].text.find(" world"), std::string::npos);
  EXPECT_STREQ(m.text, "Hello");
  EXPECT_EQ(IsMessageRead(2, 1), 0);

  gMessageState.revealedBytes = 2;
  gMessageState.messageActive = 1;
  Step();
  EXPECT_STREQ(m.text, "Hello again");
  EXPECT_EQ(m.clickWait, 1);
  EXPECT_EQ(IsMessageRead(3, 1), 1);
  EXPECT_EQ(gTickTimerState.autoTextLength, 6);
  EXPECT_EQ(boxes.messages().size(), 1u);
}

TEST_F(TextInstructionsTest, AppendKeepsTheSizesOfTheShownText) {
  Body b;
  Text(b, 1, 0, 0, "%150ab%XE");
  Append(b, 2, "cd%XS12e");
  b.End();
  Start("t", b);
  Step();
  Click();
  gMessageState.revealedBytes = 2;
  gMessageState.messageActive = 1;
  Step();
  ASSERT_STREQ(m.text, "abcde");
  const uint32_t sizes[] = {150, 150, 100, 100, 49};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LayoutSize(m.charLayout[i]), sizes[i]) << i;
}

TEST_F(TextInstructionsTest, LongTextsAreCutAtACharacterBoundary) {
  std::string text(1022, 'a');
  text += "\x82\xa0";  // a double-byte character across byte 1023
  Body b;
  Text(b, 1, 0, 0, text);
  b.End();
  Run(b);
  EXPECT_EQ(std::strlen(m.text), 1022u);
}

TEST_F(TextInstructionsTest, ChoiceWithNoShownRowGoesOn) {
  Body b;
  b.U8(0x02).U8(2).U8(0);
  JumpRow(b, 1, "one", 0, 0, 0);
  JumpRow(b, 2, "two", 1, 50, 0);  // variable 50 is 0
  b.Set(20, 7).End();
  Start("t", b);
  Step();
  EXPECT_EQ(gScreenModeFlags.ChoiceActive, 0);
  EXPECT_EQ(gChoiceBlock.active, 0);
  EXPECT_EQ(gChoiceBlock.rowCount, 2);
  EXPECT_EQ(gChoiceBlock.shownRows, 0);
  EXPECT_EQ(GetVariable(20), 7);
}

TEST_F(TextInstructionsTest, ChoiceRowsAreRecordedAndThePointerGlides) {
  SetVariable(50, 1);
  SetVariable(60, 321);
  Body b;
  b.U8(0x02).U8(3).U8(0);
  JumpRow(b, 11, "jump", 0, 1, 1234);
  b.I16(12).Str("var").U8(1).I16(50).U8(3).U8(1).I16(70).U8(1).I16(60).U8(0);
  b.I16(13).Str("script").U8(0).I16(2).U8(7).Str("next");
  b.End();
  Start("t", b);
  gMessageState.skipMode = 1;
  Step();
  const ChoiceBlock& c = gChoiceBlock;
  EXPECT_EQ(gScreenModeFlags.ChoiceActive, 1);
  EXPECT_EQ(c.shownRows, 3);
  EXPECT_EQ(c.panelRedraw, 1);
  EXPECT_EQ(c.windowRedraw, 1);
  EXPECT_EQ(c.rows[0].actionKind, 6);
  EXPECT_EQ(c.rows[0].jumpOffset, 1234u);
  EXPECT_EQ(c.rows[0].optionId, 11);
  EXPECT_STREQ(c.rows[0].text, "jump");
  EXPECT_EQ(c.rows[1].actionKind, 3);
  EXPECT_EQ(c.rows[1].varOperation, 1);
  EXPECT_EQ(c.rows[1].varTarget, 70);
  EXPECT_EQ(c.rows[1].varValue, 321);  // taken when the instruction ran
  EXPECT_EQ(c.rows[2].actionKind, 7);
  EXPECT_STREQ(c.rows[2].scriptName, "next");
  EXPECT_EQ(m.skipMode, 0);
  EXPECT_EQ(m.skipOverChoice, 1);
  EXPECT_EQ(gGlideX, 462);
  EXPECT_EQ(gGlideY, 173);
  EXPECT_EQ(gGlideMs, 350);
  EXPECT_EQ(ScriptOffset(), static_cast<int32_t>(b.Size()) - 1);
}

TEST_F(TextInstructionsTest, OneShownRowAndSelSkip) {
  gSettingsBlock.selSkip = 1;
  Body b;
  b.U8(0x02).U8(2).U8(0);
  JumpRow(b, 1, "one", 0, 1, 0);
  JumpRow(b, 2, "two", 0, 0, 0);
  b.End();
  Start("t", b);
  gMessageState.readSkipMode = 1;
  Step();
  EXPECT_EQ(gGlideY, 272);
  EXPECT_EQ(m.skipOverChoice, 0);
  EXPECT_EQ(m.readSkipMode, 0);
  EXPECT_EQ(gChoiceBlock.rows[1].shown, 0);
}

TEST_F(TextInstructionsTest, MalformedChoiceIsRefused) {
  testing_support::MessageCapture boxes;
  Body b;
  b.U8(0x02).U8(6).U8(0);
  for (int i = 0; i < 6; ++i) JumpRow(b, i, "x", 0, 1, 0);
  b.End();
  Start("t", b);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(gScreenModeFlags.ChoiceActive, 0);
  EXPECT_EQ(boxes.messages().size(), 1u);
}

TEST_F(TextInstructionsTest, ChapterTitleLength) {
  testing_support::MessageCapture boxes;
  Body b;
  b.U8(0xE0).Str(std::string(68, 't'));
  b.Set(20, 1);
  b.U8(0xE0).Str(std::string(69, 'u'));
  b.Set(21, 1).Yield();
  Start("t", b);
  Step();
  EXPECT_EQ(GetVariable(21), 1);
  EXPECT_EQ(boxes.messages().size(), 1u);
  EXPECT_STREQ(ChapterTitle, "");

  Body c;
  c.U8(0xE0).Str(std::string(68, 't')).End();
  Start("c", c);
  Step();
  EXPECT_EQ(std::string(ChapterTitle), std::string(68, 't'));
  Body r;
  r.U8(0xE0).Str("{Base:yomi}!").End();
  Start("r", r);
  Step();
  EXPECT_STREQ(ChapterTitle, "Base!");
}

TEST_F(TextInstructionsTest, ClockTextIsFullWidth) {
  char text[128];
  FormatClockText(0, 5, text, sizeof text);
  EXPECT_STREQ(text, "\x82\x60\x82\x6C\x82\x4F\x82\x4F:\x82\x4F\x82\x54");
  FormatClockText(12, 30, text, sizeof text);
  EXPECT_STREQ(text, "\x82\x6F\x82\x6C\x82\x4F\x82\x4F:\x82\x52\x82\x4F");
}

TEST_F(TextInstructionsTest, NovelModeHidesTheWindowAndEndsBeforeText) {
  ShowWindow();
  gMessageState.messageActive = 1;
  Body b;
  b.U8(0xE4).U8(1).U8(0);
  Text(b, 1, 0, 0, "x");
  b.End();
  Start("t", b);
  Step();
  EXPECT_EQ(gNovelPageState.novelMode, 1);
  EXPECT_EQ(gNovelPageState.windowFadeFlag, 1);
  EXPECT_EQ(m.messageActive, 0);
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(ScriptOffset(), 3);  // stopped before the text
}

struct LabelCall {
  int32_t what, label, slot, a, b;
  std::string text;
};
std::vector<LabelCall> gLabelCalls;
void ShowLabel(int32_t label, const char* text, int32_t slot, int32_t a, int32_t b) {
  gLabelCalls.push_back({0, label, slot, a, b, text});
}
void ResetLabel(int32_t label) { gLabelCalls.push_back({1, label, 0, 0, 0, ""}); }
void FadeLabel(int32_t label) { gLabelCalls.push_back({2, label, 0, 0, 0, ""}); }

TEST_F(TextInstructionsTest, LabelsGetTheirSlotsAndValues) {
  gLabelCalls.clear();
  gTextInstructionLinks.showTextLabel = ShowLabel;
  gTextInstructionLinks.resetTextLabel = ResetLabel;
  gTextInstructionLinks.fadeOutTextLabel = FadeLabel;
  Body b;
  b.U8(0xE0).Str("Chapter").U8(0xA7).U8(0).U8(0xAA).U8(13).U8(7).U8(0).U8(0xAC).U8(0).Yield();
  Start("t", b);
  Step();
  ASSERT_EQ(gLabelCalls.size(), 5u);
  EXPECT_EQ(gLabelCalls[0].what, 1);
  EXPECT_EQ(gLabelCalls[0].label, kChapterTitleLabel);
  EXPECT_EQ(gLabelCalls[1].text, "Chapter");
  EXPECT_EQ(gLabelCalls[1].slot, 2011);
  EXPECT_EQ(gLabelCalls[1].a, 32);
  EXPECT_EQ(gLabelCalls[1].b, 16);
  EXPECT_EQ(gLabelCalls[2].label, kClockLabel);
  EXPECT_EQ(gLabelCalls[2].slot, 2010);
  EXPECT_EQ(gLabelCalls[2].a, 482);
  EXPECT_EQ(gLabelCalls[2].b, 48);
  EXPECT_EQ(gLabelCalls[2].text, "\x82\x6F\x82\x6C\x82\x4F\x82\x50:\x82\x4F\x82\x56");
  EXPECT_EQ(gLabelCalls[3].what, 2);
  EXPECT_EQ(gLabelCalls[4].what, 2);

  // While skipping the spare labels are reset instead of faded.
  gLabelCalls.clear();
  Body c;
  c.U8(0xAC).U8(0).Yield();
  Start("c", c);
  gMessageState.skipMode = 1;
  Step();
  ASSERT_EQ(gLabelCalls.size(), 2u);
  EXPECT_EQ(gLabelCalls[0].what, 1);
  EXPECT_EQ(gLabelCalls[1].label, kSpareLabel2);
}

TEST_F(TextInstructionsTest, NovelModeRightAfterATransitionGoesOn) {
  Body b;
  b.U8(0xE4).U8(0).U8(0).Set(20, 1).Yield();
  Start("t", b);
  LastOpcode = 0x4A;
  gNovelPageState.windowFadeFlag = 1;
  ShowWindow();
  Step();
  EXPECT_EQ(gNovelPageState.windowFadeFlag, 0);
  EXPECT_EQ(GetVariable(20), 1);
  EXPECT_FALSE(Hidden());
}

TEST_F(TextInstructionsTest, SceneKeysTheReadMarks) {
  Body b;
  Scene(b, 12);
  Text(b, 4, 0, 0, "x");
  b.End();
  Run(b);
  EXPECT_EQ(gReadMapScene, 12);
  EXPECT_EQ(gReadMessageMap.messageCounters[12], 1);
  EXPECT_EQ(gReadMessageMap.messageCounters[0], 0);
}

}  // namespace
