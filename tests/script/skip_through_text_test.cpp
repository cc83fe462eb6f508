// Skipping across several messages, pass by pass: which way of skipping
// goes through unread text and which stops at it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/read_message_map.h"
#include "script/text_instructions.h"
#include "script_fixture.h"
#include "text/message_typing.h"

namespace {

enum class Start { kNone, kHeldKey, kSkipMode };

struct Case {
  const char* name;
  int skipType, autoSkip;
  bool read1, read2, read3;
  Start start;
  int stopsAt;  // message left waiting for the reader; 0: every message passed
};

class SkipThroughText : public ScriptTest {
 protected:
  // Three messages of scene 1, then the script idles on a YIELD loop.
  void StartScript() {
    Start("t", R"(
      SCENE 1
      TEXT 1, 0, 0, "text 1%K"
      TEXT 2, 0, 0, "text 2%K"
      TEXT 3, 0, 0, "text 3%K"
    idle:
      YIELD
      JUMP idle
    )");
  }

  // One main-loop pass: the step, then the typing, which under a skip mode
  // shows the whole text at once.
  void Pass(int32_t held) {
    StepScript(1000, held);
    MessageState& m = gMessageState;
    if (m.messageActive && (m.skipMode || m.readSkipMode)) {
      m.revealedBytes = static_cast<int32_t>(std::strlen(m.text));
      m.typingDone = 1;
    }
  }
};

TEST_F(SkipThroughText, WhichSkipGoesThroughUnreadText) {
  const Case cases[] = {
      {"held skip key, SkipType 1, nothing read", 1, 0, false, false, false, Start::kHeldKey, 0},
      {"held skip key, SkipType 0", 0, 0, false, false, false, Start::kHeldKey, 0},
      {"F7 skip, SkipType 1, stops at the first unread", 1, 0, true, false, false, Start::kSkipMode, 2},
      {"F7 skip, SkipType 1, all read", 1, 0, true, true, true, Start::kSkipMode, 0},
      {"F7 skip, SkipType 0, nothing read after the first", 0, 0, true, false, false, Start::kSkipMode, 0},
      {"AutoSkip over read text, stops at unread", 0, 1, true, true, false, Start::kNone, 3},
      {"AutoSkip, first message unread", 0, 1, false, true, true, Start::kNone, 1},
      {"no skipping", 1, 1, false, false, false, Start::kNone, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    gSettingsBlock.skipType = c.skipType;
    gSettingsBlock.autoSkip = c.autoSkip;
    gMessageState.sceneNumber = 1;
    if (c.read1) MarkMessageRead(1, 0);
    if (c.read2) MarkMessageRead(2, 0);
    if (c.read3) MarkMessageRead(3, 0);
    StartScript();
    const int32_t held = c.start == Start::kHeldKey ? 1 : 0;
    Pass(held);
    // The reader's key starts skipping on the first message.
    if (c.start != Start::kNone) gMessageState.skipMode = 1;
    for (int i = 0; i < 20; ++i) Pass(held);

    const MessageState& m = gMessageState;
    if (c.stopsAt == 0) {
      // The last message was passed too; the script idles without one.
      EXPECT_EQ(m.messageNumber, 3);
      EXPECT_EQ(m.messageActive, 0);
      EXPECT_EQ(m.clickWait, 0);
    } else {
      EXPECT_EQ(m.messageNumber, c.stopsAt);
      EXPECT_EQ(m.messageActive, 1);
      EXPECT_EQ(m.clickWait, 1);
      EXPECT_EQ(m.skipMode, 0);
      EXPECT_EQ(m.readSkipMode, 0);
    }
    EXPECT_EQ(IsMessageRead(3, 1), c.stopsAt == 0 || c.stopsAt == 3 || c.read3 ? 1 : 0);
  }
}

// Letting go of the skip key mid-way: an F7-style skip that goes on without
// the key stops at the next unread message under "SkipType" 1.
TEST_F(SkipThroughText, ReleasedSkipKeyStopsAtTheNextUnreadMessage) {
  gSettingsBlock.skipType = 1;
  gMessageState.sceneNumber = 1;
  StartScript();
  Pass(0);
  gMessageState.skipMode = 1;
  Pass(1);  // message 1 shown whole
  Pass(1);  // message 1 passed, message 2 set up under the held key
  EXPECT_EQ(gMessageState.messageNumber, 2);
  EXPECT_EQ(gMessageState.skipMode, 1);
  Pass(0);  // message 2 passed; message 3 is unread and the key is up
  EXPECT_EQ(gMessageState.messageNumber, 3);
  EXPECT_EQ(gMessageState.skipMode, 0);
  for (int i = 0; i < 5; ++i) Pass(0);
  EXPECT_EQ(gMessageState.messageActive, 1);
  EXPECT_EQ(gMessageState.messageNumber, 3);
}

}  // namespace
