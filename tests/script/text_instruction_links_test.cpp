// What the text instructions hand to the backlog, the read map's bounds and
// scene, "SelAuto", and text operands cut off by the end of the script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/read_message_map.h"
#include "script/text_instructions.h"
#include "script_fixture.h"
#include "text/message_typing.h"

namespace {

struct BacklogCall {
  int32_t operation, voiceJustRan;
};
std::vector<BacklogCall> gBacklogCalls;
int gVoiceAbsentMarks = 0;
int gLineCounts = 0;

void RecordBacklog(int32_t operation, int32_t voiceJustRan) { gBacklogCalls.push_back({operation, voiceJustRan}); }
void MarkVoiceAbsent() { ++gVoiceAbsentMarks; }
int32_t CountLines(const char*, const int32_t*) {
  ++gLineCounts;
  return 1;
}

Body& Text(Body& b, int number, int kind, const std::string& text) {
  return b.U8(0x41).I16(number).U8(kind).U8(0).Str(text);
}
Body& Speaker(Body& b, int number, int kind, const std::string& name, const std::string& text) {
  return b.U8(0x42).I16(number).U8(kind).U8(0).U8(0).Str(name).Str(text);
}
Body& Scene(Body& b, int number) { return b.U8(0x8C).I16(number).U8(0); }

class TextInstructionLinksTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ClearReadMessageMap();
    ResetTextInstructions();
    ResetMessageTyping();
    gTextInstructionLinks = TextInstructionLinks{};
    gTextInstructionLinks.recordBacklog = RecordBacklog;
    gTextInstructionLinks.markBacklogVoiceAbsent = MarkVoiceAbsent;
    gTextInstructionLinks.countMessageLines = CountLines;
    gBacklogCalls.clear();
    gVoiceAbsentMarks = 0;
    gLineCounts = 0;
  }
  void TearDown() override {
    gTextInstructionLinks = TextInstructionLinks{};
    ClearReadMessageMap();
    ResetTextInstructions();
    ScriptTest::TearDown();
  }
  // Ends the message's wait as a click would.
  static void Click() {
    gMessageState.clickWait = 0;
    gMessageState.messageActive = 0;
  }
  static bool Marked(int scene, int number) {
    return (gReadMessageMap.bits[scene * kReadMapBytesPerScene + number / 8] >> (number & 7)) & 1;
  }
};

TEST_F(TextInstructionLinksTest, MessagesGoToTheBacklogByKind) {
  Body b;
  Speaker(b, 1, 0, "アリサ", "こんにちは");
  Text(b, 2, 3, "続き");  // kind 3: counted, not a new entry
  Text(b, 3, 0, "%K");    // nothing visible: not committed
  b.End();
  Start("t", b);
  Step();
  ASSERT_EQ(gBacklogCalls.size(), 1u);
  EXPECT_EQ(gBacklogCalls[0].operation, 1);
  EXPECT_EQ(gBacklogCalls[0].voiceJustRan, 0);
  EXPECT_EQ(gVoiceAbsentMarks, 1);  // no voice instruction came before it
  EXPECT_STREQ(gMessageState.speakerName, "アリサ");
  Click();
  Step();
  EXPECT_EQ(gBacklogCalls.size(), 1u);
  EXPECT_GE(gLineCounts, 1);
  Click();
  Step();
  EXPECT_EQ(gBacklogCalls.size(), 1u);
  EXPECT_EQ(gVoiceAbsentMarks, 3);
}

TEST_F(TextInstructionLinksTest, AppendedTextJoinsThePreviousEntry) {
  Body b;
  Text(b, 1, 0, "前半");
  b.U8(0xB6).I16(2).Str("後半");
  b.End();
  Start("t", b);
  Step();
  gMessageState.revealedBytes = 2;  // typing has begun
  Click();
  Step();
  ASSERT_EQ(gBacklogCalls.size(), 2u);
  EXPECT_EQ(gBacklogCalls[1].operation, 3);
  EXPECT_STREQ(gMessageState.text, "前半後半");
  EXPECT_TRUE(Marked(0, 2));
}

TEST_F(TextInstructionLinksTest, ReadMarksFollowTheScene) {
  Body b;
  Scene(b, 3);
  Text(b, 9, 0, "a");
  Scene(b, 1000);  // outside the map: nothing is marked
  Text(b, 10, 0, "b");
  b.End();
  Start("t", b);
  Step();
  EXPECT_EQ(gMessageState.sceneNumber, 3);
  EXPECT_TRUE(Marked(3, 9));
  EXPECT_EQ(gReadMessageMap.messageCounters[3], 1);
  Click();
  Step();
  EXPECT_EQ(gMessageState.sceneNumber, 1000);
  EXPECT_EQ(IsMessageRead(10, 1), 0);
  int32_t total = 0;
  for (int32_t c : gReadMessageMap.messageCounters) total += c;
  EXPECT_EQ(total, 1);
}

TEST_F(TextInstructionLinksTest, NumbersPastTheSceneAreNeitherMarkedNorRead) {
  struct Case {
    int number;
    bool fits;
  };
  for (Case c : {Case{7999, true}, Case{8000, false}, Case{65535, false}}) {
    ClearReadMessageMap();
    gMessageState.sceneNumber = 2;
    MarkMessageRead(static_cast<uint16_t>(c.number), 0);
    EXPECT_EQ(IsMessageRead(static_cast<uint16_t>(c.number), 1), c.fits ? 1 : 0) << c.number;
    EXPECT_EQ(gReadMessageMap.messageCounters[2], c.fits ? 1 : 0) << c.number;
    // Nothing spills into the next scene.
    for (int i = 0; i < kReadMapBytesPerScene; ++i) ASSERT_EQ(gReadMessageMap.bits[3 * kReadMapBytesPerScene + i], 0);
  }
}

TEST_F(TextInstructionLinksTest, SelAutoEndsAutoAdvanceAtAShownChoice) {
  for (int selAuto : {0, 1}) {
    gSettingsBlock.selAuto = selAuto;
    Body b;
    b.U8(0x02).U8(1).U8(0);
    b.I16(1).Str("はい").U8(0).I16(1).U8(6).I32(0).U8(0);
    b.End();
    Start("t", b);
    gTickTimerState.AutoMode = 1;
    Step();
    EXPECT_EQ(gScreenModeFlags.ChoiceActive, 1);
    EXPECT_EQ(gTickTimerState.AutoMode, selAuto ? 0 : 1) << "SelAuto " << selAuto;
    ResetTextInstructions();
    ResetScreenModeFlags();
  }
}

TEST_F(TextInstructionLinksTest, TextCutOffByTheEndOfTheScriptIsNotShown) {
  Body b;
  b.U8(0x42).I16(1).U8(0).U8(0).U8(0).Str("名前");
  b.U8('a').U8('b');  // the text runs past the end without its terminator
  Start("t", b);
  Step();
  EXPECT_EQ(gMessageState.messageActive, 0);
  EXPECT_EQ(gMessageState.text[0], '\0');
  EXPECT_EQ(gMessageState.speakerName[0], '\0');
  EXPECT_TRUE(gBacklogCalls.empty());
}

}  // namespace
