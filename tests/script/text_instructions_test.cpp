// The instructions of text, choices, labels and read tracking.
#include "script/text_instructions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/cursor_glide.h"
#include "script/read_message_map.h"
#include "script_fixture.h"
#include "tests/sound/sound_stand_in.h"
#include "text/message_typing.h"
#include "text/text_layout.h"

namespace {

class TextInstructionsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    sound_.PlayBothBanks();
    // The pointer glides only with the "Dialog" setting on.
    gSettingsBlock.dialog = 1;
  }
  // Runs a body of one message and ends its wait as a click would.
  void Run(const Source& source) {
    // Start replaces the script but leaves the message record alone, so a second Run in the same
    // test sees what the earlier message left, such as its speaker name.
    Start("t", source);
    Step();
  }
  // Clears only the two flags that hold the script at a message. Text, revealed bytes and skip
  // modes stay as they were, so the next Step goes on from the same message state.
  void Click() {
    gMessageState.clickWait = 0;
    gMessageState.messageActive = 0;
  }
  const MessageState& m = gMessageState;
  // Voices sound in both banks: each fade of the whole bank shows.
  sound_testing::SoundStandIn sound_;
};

TEST_F(TextInstructionsTest, SpeakerAndMessageAreCopied) {
  Run(R"(
    TEXT-SPEAKER 5, 0, 2, 3, "Name", "Hello%K"
    END
  )");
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
  // The offset stands at END: six bytes for the opcode and the four numbers, then "Name" and
  // "Hello%K" with their terminating zeros, 5 and 8 bytes, 19 in all.
  EXPECT_EQ(ScriptOffset(), 1 + 2 + 3 + 5 + 8);
  // The length is that of the script's text with its control code: "Hello%K" counts 7, although
  // only the 5 bytes of "Hello" are kept for display.
  EXPECT_EQ(gTickTimerState.autoTextLength, 7);
  EXPECT_EQ(LastMessageKind, 0);

  // A message without speaker keeps the name but drops the flag.
  Click();
  Run(R"(
    TEXT 6, 2, 1, "Next"
    END
  )");
  EXPECT_STREQ(m.speakerName, "Name");
  EXPECT_EQ(m.hasSpeakerName, 0);
  EXPECT_EQ(m.messageKind, 2);
  EXPECT_EQ(m.waitForClick, 0);
}

TEST_F(TextInstructionsTest, ReadMarksAndCounters) {
  Start("t", R"(
    SCENE 3
    TEXT 9, 0, 0, "A"
    TEXT 9, 0, 0, "A"
    END
  )");
  Step();
  EXPECT_EQ(m.sceneNumber, 3);
  // messageWasRead holds the state from before this showing, while the map is marked in the same
  // step. That is why the flag is 0 here and IsMessageRead already answers 1.
  EXPECT_EQ(m.messageWasRead, 0);
  EXPECT_EQ(IsMessageRead(9, 1), 1);
  EXPECT_EQ(gReadMessageMap.messageCounters[3], 1);
  Click();
  Step();
  EXPECT_EQ(m.messageWasRead, 1);
  EXPECT_EQ(gReadMessageMap.messageCounters[3], 1);  // counted once
}

// Both messages ask for colour 5, so the 1 of the read message and the 0 of the unread one can
// come only from the setting. It replaces the name's colour as well as the text's.
TEST_F(TextInstructionsTest, TextColorSettingColoursByReadState) {
  gSettingsBlock.textColor = 1;
  gMessageState.sceneNumber = 0;
  MarkMessageRead(7, 0);
  Start("t", R"(
    TEXT-SPEAKER 7, 0, 5, 5, "N", "read"
    TEXT-SPEAKER 8, 0, 5, 5, "N", "new"
    END
  )");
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
  Start("t", R"(
    TEXT 1, 0, 0, "old"
    TEXT 2, 0, 0, "new"
    TEXT 3, 0, 0, "newer"
    END
  )");
  gMessageState.skipMode = 1;
  Step();
  // Message 1 was marked as read, so the skip survives it. Message 2 is unread and clears skipMode
  // in the step that shows it.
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
  Start("t", R"(
    TEXT 1, 0, 0, "old"
    TEXT 2, 0, 0, "new"
    END
  )");
  Step();
  EXPECT_EQ(m.readSkipMode, 1);
  // A fade marks the four voices of one bank and switches to the other, so a second fade would
  // raise this count to 2. It stays at 1 below: leaving read-skip does not fade the voices again.
  EXPECT_EQ(sound_.FadedBanks(), 1);
  Click();
  Step();
  EXPECT_EQ(m.readSkipMode, 0);
  EXPECT_EQ(sound_.FadedBanks(), 1);

  // A suspended read-skip stays off for one message.
  gMessageState.readSkipSuspended = 1;
  gMessageState.sceneNumber = 0;
  Click();
  Run(R"(
    TEXT 1, 0, 0, "old"
    END
  )");
  // Message 1 is marked as read and autoSkip is still on, so only the suspension keeps read-skip
  // from starting here. The message uses it up.
  EXPECT_EQ(m.readSkipMode, 0);
  EXPECT_EQ(m.readSkipSuspended, 0);
}

// With "%K" taken out, message 2 has no text. The text of message 1 stays, but the kind, the click
// wait and the read mark are those of message 2.
TEST_F(TextInstructionsTest, EmptyClickWaitBringsBackThePreviousMessage) {
  gNovelPageState.pageRows = 4;
  Start("t", R"(
    TEXT 1, 0, 0, "first"
    TEXT 2, 3, 0, "%K"
    END
  )");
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
  Run(R"(
    TEXT 1, 0, 0, "%O"
    END
  )");
  EXPECT_EQ(m.textFadeQueued, 1);
  EXPECT_EQ(m.clickWait, 0);
  EXPECT_EQ(m.typingDone, 1);
  EXPECT_EQ(m.textFadeStarted, 1);
  // Stops the test when nothing was queued, since the checks below read the first entry.
  ASSERT_EQ(gTextFadeQueue.count, 1);
  EXPECT_EQ(gTextFadeQueue.entries[0].direction, -1);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.left, 73);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.top, 36);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.right, 912);
}

TEST_F(TextInstructionsTest, AppendBeforeTypingShowsItsBox) {
  testing_support::MessageCapture boxes;
  Start("t", R"(
    TEXT 1, 0, 0, "Hello"
    APPEND-TEXT 2, " world"
    APPEND-TEXT 3, " again"
    END
  )");
  Step();
  Click();
  Step();
  // One box also shows that the refused append ended the step: the next append would have been
  // refused in the same state and added a second box.
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_NE(boxes.messages()[0].text.find(" world"), std::string::npos);
  EXPECT_STREQ(m.text, "Hello");
  EXPECT_EQ(IsMessageRead(2, 1), 0);

  // Stands for a message whose typing has begun. Showing a message sets revealedBytes to 0 and the
  // click cleared messageActive, so the test sets both before the append that should succeed.
  gMessageState.revealedBytes = 2;
  gMessageState.messageActive = 1;
  Step();
  EXPECT_STREQ(m.text, "Hello again");
  EXPECT_EQ(m.clickWait, 1);
  EXPECT_EQ(IsMessageRead(3, 1), 1);
  // Only the appended part counts: " again" is 6 bytes, while the whole text now has 11.
  EXPECT_EQ(gTickTimerState.autoTextLength, 6);
  EXPECT_EQ(boxes.messages().size(), 1u);
}

TEST_F(TextInstructionsTest, AppendKeepsTheSizesOfTheShownText) {
  Start("t", R"(
    TEXT 1, 0, 0, "%150ab%XE"
    APPEND-TEXT 2, "cd%XS12e"
    END
  )");
  Step();
  Click();
  gMessageState.revealedBytes = 2;
  gMessageState.messageActive = 1;
  Step();
  ASSERT_STREQ(m.text, "abcde");
  // The 150 of a and b was set by a code in the first message that the stored text no longer
  // holds, so an append that laid out the whole text anew would lose it. The codes take no
  // entries: five characters, five sizes.
  const uint32_t sizes[] = {150, 150, 100, 100, 49};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LayoutSize(m.charLayout[i]), sizes[i]) << i;
}

TEST_F(TextInstructionsTest, LongTextsAreCutAtACharacterBoundary) {
  // A double-byte character across byte 1023.
  Run({"TEXT 1, 0, 0, \"" + std::string(1022, 'a') + "\\x82\\xa0\"", "END"});
  // The character fills bytes 1022 and 1023, counted from 0. A cut after 1023 bytes would leave
  // its first half alone at the end, so the whole character goes and 1022 bytes remain.
  EXPECT_EQ(std::strlen(m.text), 1022u);
}

TEST_F(TextInstructionsTest, ChoiceWithNoShownRowGoesOn) {
  Start("t", R"(
    CHOICE
      OPTION 1, "one", 0, 0, JUMP 0
      OPTION 2, "two", 1, 50, JUMP 0  ; variable 50 is 0
    VAR 1, 20, 0, 7
    END
  )");
  Step();
  EXPECT_EQ(gScreenModeFlags.ChoiceActive, 0);
  EXPECT_EQ(gChoiceBlock.active, 0);
  // Hidden rows still count in rowCount, and only shownRows decides whether the script waits. With
  // none shown, the VAR after the choice runs in the same step.
  EXPECT_EQ(gChoiceBlock.rowCount, 2);
  EXPECT_EQ(gChoiceBlock.shownRows, 0);
  EXPECT_EQ(GetVariable(20), 7);
}

TEST_F(TextInstructionsTest, ChoiceRowsAreRecordedAndThePointerGlides) {
  // Row 2 is shown by the value of variable 50, and its action takes its operand from variable 60,
  // so both need their values before the step.
  SetVariable(50, 1);
  SetVariable(60, 321);
  const Source source = R"(
    CHOICE
      OPTION 11, "jump", 0, 1, JUMP 1234
      OPTION 12, "var", 1, 50, VAR 1, 70, 1, 60
      OPTION 13, "script", 0, 2, GOTO-SCRIPT "next"
    END
  )";
  Start("t", source);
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
  // The choice ends the skip and leaves a note in skipOverChoice that one was running.
  EXPECT_EQ(m.skipMode, 0);
  EXPECT_EQ(m.skipOverChoice, 1);
  EXPECT_EQ(CursorGlide.active, 1);
  EXPECT_EQ(CursorGlide.targetX, 462);
  // With three shown rows the first one's top is at 124, so the pointer aims 49 pixels below it.
  EXPECT_EQ(CursorGlide.targetY, 173);
  EXPECT_EQ(CursorGlide.duration, 350u);
  // Rows differ in length with their text and action, so this checks that each was consumed whole:
  // only the one byte of END is left.
  EXPECT_EQ(ScriptOffset(), static_cast<int32_t>(AssembleBody(source).size()) - 1);
}

TEST_F(TextInstructionsTest, OneShownRowAndSelSkip) {
  gSettingsBlock.selSkip = 1;
  Start("t", R"(
    CHOICE
      OPTION 1, "one", 0, 1, JUMP 0
      OPTION 2, "two", 0, 0, JUMP 0
    END
  )");
  gMessageState.readSkipMode = 1;
  Step();
  // Rows are placed by the number shown, not the number in the script: the single visible row sits
  // lower than the first of three, whose target was 173.
  EXPECT_EQ(CursorGlide.targetY, 272);
  EXPECT_EQ(m.skipOverChoice, 0);
  EXPECT_EQ(m.readSkipMode, 0);
  EXPECT_EQ(gChoiceBlock.rows[1].shown, 0);
}

TEST_F(TextInstructionsTest, MalformedChoiceIsRefused) {
  testing_support::MessageCapture boxes;
  // Six rows, one more than a choice holds: the header and the rows as bytes.
  std::string source = ".byte 0x02, 6, 0\n";
  for (int i = 0; i < 6; ++i) source += ".byte " + std::to_string(i) + ", 0, 0x78, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0\n";
  // Apart from their number the rows are well formed, each with an id, the text "x", a condition
  // of 1 and a jump, so the count alone causes the refusal.
  Start("t", source + "END");
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(gScreenModeFlags.ChoiceActive, 0);
  EXPECT_EQ(boxes.messages().size(), 1u);
}

TEST_F(TextInstructionsTest, ChapterTitleLength) {
  testing_support::MessageCapture boxes;
  Start("t", {"CHAPTER-TITLE \"" + std::string(68, 't') + "\"", "VAR 1, 20, 0, 1",
              "CHAPTER-TITLE \"" + std::string(69, 'u') + "\"", "VAR 1, 21, 0, 1", "YIELD"});
  Step();
  // The title of 69 characters is refused with a box, yet the script runs on to the next VAR.
  EXPECT_EQ(GetVariable(21), 1);
  EXPECT_EQ(boxes.messages().size(), 1u);
  // The refusal leaves no title at all, not even the accepted one of 68 characters, so that one is
  // checked by a script of its own below.
  EXPECT_STREQ(ChapterTitle, "");

  Start("c", {"CHAPTER-TITLE \"" + std::string(68, 't') + "\"", "END"});
  Step();
  EXPECT_EQ(std::string(ChapterTitle), std::string(68, 't'));
  Start("r", {"CHAPTER-TITLE \"{Base:yomi}!\"", "END"});
  Step();
  // Of a base text with a reading only the base is kept.
  EXPECT_STREQ(ChapterTitle, "Base!");
}

// Hours 0 and 12 give the same two hour digits, and only the first character tells the halves of
// the day apart. Numbers are padded to two digits and the colon stays a single byte.
TEST_F(TextInstructionsTest, ClockTextIsFullWidth) {
  char text[128];
  FormatClockText(0, 5, text, sizeof text);
  EXPECT_STREQ(text, "\x82\x60\x82\x6C\x82\x4F\x82\x4F:\x82\x4F\x82\x54");
  FormatClockText(12, 30, text, sizeof text);
  EXPECT_STREQ(text, "\x82\x6F\x82\x6C\x82\x4F\x82\x4F:\x82\x52\x82\x4F");
}

TEST_F(TextInstructionsTest, NovelModeHidesTheWindowAndEndsBeforeText) {
  // The window is shown and a message active beforehand, so that the checks below see both being
  // switched off.
  ShowWindow();
  gMessageState.messageActive = 1;
  Start("t", R"(
    NOVEL-MODE 1
    TEXT 1, 0, 0, "x"
    END
  )");
  Step();
  EXPECT_EQ(gNovelPageState.novelMode, 1);
  EXPECT_EQ(gNovelPageState.windowFadeFlag, 1);
  EXPECT_EQ(m.messageActive, 0);
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(ScriptOffset(), 3);  // stopped before the text
}

// One recorded hook call: what is 0 for show, 1 for reset and 2 for fade. Reset and fade fill in
// only the label.
struct LabelCall {
  int32_t what, label, slot, a, b;
  std::string text;
};
// The hooks are free functions without access to the fixture, so their calls are gathered here.
// The list outlives a test and must be cleared before use.
std::vector<LabelCall> gLabelCalls;
void ShowLabel(int32_t label, const char* text, int32_t slot, int32_t a, int32_t b) {
  gLabelCalls.push_back({0, label, slot, a, b, text});
}
void ResetLabel(int32_t label) { gLabelCalls.push_back({1, label, 0, 0, 0, ""}); }
void FadeLabel(int32_t label) { gLabelCalls.push_back({2, label, 0, 0, 0, ""}); }

TEST_F(TextInstructionsTest, LabelsGetTheirSlotsAndValues) {
  gLabelCalls.clear();
  gTextEntryPoints.showTextLabel = ShowLabel;
  gTextEntryPoints.resetTextLabel = ResetLabel;
  gTextEntryPoints.fadeOutTextLabel = FadeLabel;
  Start("t", R"(
    CHAPTER-TITLE "Chapter"
    SHOW-CHAPTER-TITLE
    CLOCK 13, 7
    CLEAR-SPARE-LABELS
    YIELD
  )");
  Step();
  // Showing the title takes two calls, a reset and then the show. The clock adds one and the two
  // spare labels one each; setting the title by itself calls no hook.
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
  Start("c", {"CLEAR-SPARE-LABELS", "YIELD"});
  gMessageState.skipMode = 1;
  Step();
  ASSERT_EQ(gLabelCalls.size(), 2u);
  EXPECT_EQ(gLabelCalls[0].what, 1);
  EXPECT_EQ(gLabelCalls[1].label, kSpareLabel2);
}

TEST_F(TextInstructionsTest, NovelModeRightAfterATransitionGoesOn) {
  Start("t", {"NOVEL-MODE 0", "VAR 1, 20, 0, 1", "YIELD"});
  // Set after Start so that NOVEL-MODE, the script's first instruction, finds a transition before
  // it. The step then goes on to the VAR instead of ending, and the window stays visible.
  LastOpcode = 0x4A;
  gNovelPageState.windowFadeFlag = 1;
  ShowWindow();
  Step();
  EXPECT_EQ(gNovelPageState.windowFadeFlag, 0);
  EXPECT_EQ(GetVariable(20), 1);
  EXPECT_FALSE(Hidden());
}

TEST_F(TextInstructionsTest, SceneKeysTheReadMarks) {
  Run(R"(
    SCENE 12
    TEXT 4, 0, 0, "x"
    END
  )");
  EXPECT_EQ(gReadMapScene, 12);
  EXPECT_EQ(gReadMessageMap.messageCounters[12], 1);
  // The mark must go to the scene set just before the text; a count here would mean it was kept
  // under scene 0.
  EXPECT_EQ(gReadMessageMap.messageCounters[0], 0);
}

}  // namespace
