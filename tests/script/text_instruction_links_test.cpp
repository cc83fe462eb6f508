// What the text instructions hand to the backlog, the read map's bounds and
// scene, "SelAuto", and text operands cut off by the end of the script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_codec.h"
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

void RecordBacklog(int32_t operation, const char*, int32_t voiceJustRan, int32_t, int32_t) {
  gBacklogCalls.push_back({operation, voiceJustRan});
}
void MarkVoiceAbsent() { ++gVoiceAbsentMarks; }
int32_t CountLines(const char*, int32_t*) {
  ++gLineCounts;
  return 1;
}

class TextInstructionLinksTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    gScreensEntryPoints.recordBacklog = RecordBacklog;
    gScreensEntryPoints.markBacklogVoiceAbsent = MarkVoiceAbsent;
    gScreensEntryPoints.countMessageLines = CountLines;
    gBacklogCalls.clear();
    gVoiceAbsentMarks = 0;
    gLineCounts = 0;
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
  Start("t", R"(
    TEXT-SPEAKER 1, 0, 0, 0, "アリサ", "こんにちは"
    TEXT 2, 3, 0, "続き"  ; kind 3: counted, not a new entry
    TEXT 3, 0, 0, "%K"    ; nothing visible: not committed
    END
  )");
  Step();
  ASSERT_EQ(gBacklogCalls.size(), 1u);
  EXPECT_EQ(gBacklogCalls[0].operation, 1);
  EXPECT_EQ(gBacklogCalls[0].voiceJustRan, 0);
  EXPECT_EQ(gVoiceAbsentMarks, 1);  // no voice instruction came before it
  EXPECT_EQ(gMessageState.speakerName, platform::Utf8ToCp932("アリサ"));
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
  Start("t", R"(
    TEXT 1, 0, 0, "前半"
    APPEND-TEXT 2, "後半"
    END
  )");
  Step();
  gMessageState.revealedBytes = 2;  // typing has begun
  Click();
  Step();
  ASSERT_EQ(gBacklogCalls.size(), 2u);
  EXPECT_EQ(gBacklogCalls[1].operation, 3);
  EXPECT_EQ(gMessageState.text, platform::Utf8ToCp932("前半後半"));
  EXPECT_TRUE(Marked(0, 2));
}

TEST_F(TextInstructionLinksTest, ReadMarksFollowTheScene) {
  Start("t", R"(
    SCENE 3
    TEXT 9, 0, 0, "a"
    SCENE 1000  ; outside the map: nothing is marked
    TEXT 10, 0, 0, "b"
    END
  )");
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
    Start("t", R"(
      CHOICE
        OPTION 1, "はい", 0, 1, JUMP 0
      END
    )");
    gTickTimerState.AutoMode = 1;
    Step();
    EXPECT_EQ(gScreenModeFlags.ChoiceActive, 1);
    EXPECT_EQ(gTickTimerState.AutoMode, selAuto ? 0 : 1) << "SelAuto " << selAuto;
    ResetTextInstructions();
    ResetScreenModeFlags();
  }
}

TEST_F(TextInstructionLinksTest, TextCutOffByTheEndOfTheScriptIsNotShown) {
  // A TEXT-SPEAKER whose text "ab" runs past the end without its terminator.
  Start("t", R"(
    .byte 0x42, 1, 0, 0, 0, 0
    .byte 0x96, 0xBC, 0x91, 0x4F, 0  ; the name "名前"
    .byte 0x61, 0x62
  )");
  Step();
  EXPECT_EQ(gMessageState.messageActive, 0);
  EXPECT_EQ(gMessageState.text[0], '\0');
  EXPECT_EQ(gMessageState.speakerName[0], '\0');
  EXPECT_TRUE(gBacklogCalls.empty());
}

}  // namespace
