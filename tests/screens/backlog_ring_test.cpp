// The backlog ring: line counts, the records of messages, choices, voices
// and appends, the cut of long texts, the saved block, and the replay of
// the newest voice.
#include "screens/backlog_ring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "script/text_instructions.h"
#include "screens/screens_entry_points.h"
#include "sound/voices.h"
#include "tests/sound/voice_fixture.h"
#include "text/message_state.h"

namespace {

// Fills the global message that RecordBacklog reads for commits and appends. Colours, fade and
// lastLineIndex are left as they are, so a test that needs them sets them itself before recording.
void SetMessage(const std::string& text, const char* name = nullptr) {
  std::snprintf(gMessageState.text, sizeof gMessageState.text, "%s", text.c_str());
  gMessageState.hasSpeakerName = name ? 1 : 0;
  std::snprintf(gMessageState.speakerName, sizeof gMessageState.speakerName, "%s", name ? name : "");
}

// A voice is not passed here: it has to be recorded beforehand, so that it already waits in the
// pending entry which this commit turns into the newest one.
void CommitMessage(const std::string& text, const char* name = nullptr) {
  SetMessage(text, name);
  RecordBacklog(kBacklogCommitMessage, nullptr, 0, 0, 0);
}

// A break is the two characters backslash and n, and it counts in neither line's bytes. In the
// lead byte case the pair would take bytes 52 and 53, so the first line stops at 51 and the second
// holds the pair and the b, 3 bytes.
TEST(BacklogRingTest, LinesAreCutAtBreaksAndAt52Bytes) {
  const std::string lead = "\x82\xa0";  // a double-byte character
  struct Case {
    const char* name;
    std::string text;
    // When set, the count is not capped at 3, yet the case still lists three lengths, as the array
    // passed in has room for no more.
    int32_t noVisibleText;
    int32_t count;
    std::vector<int32_t> bytes;
  } cases[] = {
      {"empty", "", 0, 0, {}},
      {"short", "abc", 0, 1, {3}},
      {"52 bytes", std::string(52, 'a'), 0, 1, {52}},
      {"60 bytes", std::string(60, 'a'), 0, 2, {52, 8}},
      {"52nd byte a lead byte", std::string(51, 'a') + lead + "b", 0, 2, {51, 3}},
      {"breaks", "ab\\ncd\\ne", 0, 3, {2, 2, 1}},
      {"capped at 3", "a\\nb\\nc\\nd", 0, 3, {1, 1, 1}},
      {"no visible text uncapped", "a\\nb\\nc\\nd", 1, 4, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CountMessageLines takes this flag from the global state, not from an argument, so it must be
    // set before each call.
    gMessageState.noVisibleText = c.noVisibleText;
    // Filled with -1 so that a length which was never written cannot pass for a real one.
    int32_t bytes[3] = {-1, -1, -1};
    EXPECT_EQ(CountMessageLines(c.text.c_str(), bytes), c.count);
    for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(bytes[i], c.bytes[i]) << i;
  }
}

TEST(BacklogRingTest, MessagesFillTheRingWhichWrapsAt256) {
  EXPECT_EQ(BacklogEntryCount(), 0);
  EXPECT_EQ(NewestBacklogIsMessage(), 0);
  gMessageState.textColour = 3;
  gMessageState.nameColour = 4;
  CommitMessage("hello", "Arisa");
  EXPECT_EQ(BacklogEntryCount(), 1);
  EXPECT_EQ(gBacklogRing.next, 1);
  const BacklogEntry& e = NewestBacklogEntry();
  EXPECT_STREQ(e.text, "hello");
  EXPECT_STREQ(e.speakerName, "Arisa");
  EXPECT_EQ(e.hasSpeakerName, 1);
  EXPECT_EQ(e.nameColour, 4);
  EXPECT_EQ(e.textColour, 3);
  EXPECT_EQ(e.lineCount, 1);
  EXPECT_EQ(NewestBacklogIsMessage(), 1);

  // With the first message this makes 300 commits. Number i lands in entry i % 256, so m299 is in
  // entry 43 and next is 44, while the count stays at 256.
  for (int i = 1; i < 300; ++i) CommitMessage("m" + std::to_string(i));
  EXPECT_EQ(BacklogEntryCount(), 256);
  EXPECT_EQ(gBacklogRing.next, 300 % 256);
  EXPECT_STREQ(NewestBacklogEntry().text, "m299");
}

TEST(BacklogRingTest, LongTextsAndNamesAreCutAtACharacterBoundary) {
  std::string text = std::string(274, 'a') + "\x82\xa0" + "tail";  // the pair would end at 276
  // The pair does not fit whole, so both its bytes are dropped and 51 remain; keeping one would
  // leave a lead byte without its partner.
  std::string name = std::string(51, 'n') + "\x82\xa0";
  CommitMessage(text, name.c_str());
  const BacklogEntry& e = NewestBacklogEntry();
  EXPECT_EQ(std::strlen(e.text), 274u);
  EXPECT_EQ(std::strlen(e.speakerName), 51u);
  // A "\n" is not split either.
  CommitMessage(std::string(274, 'a') + "\\n" + "x");
  // The backslash would be byte 275 and the n byte 276, so both go and the length is 274 again.
  EXPECT_EQ(std::strlen(NewestBacklogEntry().text), 274u);
}

TEST(BacklogRingTest, VoicesGoIntoThePendingEntryAndStayWithTheMessage) {
  // This second voice is left over on purpose: recording a first voice must clear it, or it would
  // be kept with a message it does not belong to. The second voice of a message is therefore
  // recorded after the first.
  RecordBacklog(kBacklogSecondVoice, "old0001.ogg", 0, 0, 0);
  // The three numbers end up as voiceMinor, voicePan and voiceReverb.
  RecordBacklog(kBacklogFirstVoice, "aris0001.ogg", 1, 300, 2);
  EXPECT_EQ(PendingBacklogEntry().secondVoice.present, 0);  // the first voice clears the second
  RecordBacklog(kBacklogSecondVoice, "mina0001.ogg", 0, -200, 0);
  CommitMessage("voiced");
  const BacklogEntry& e = NewestBacklogEntry();
  EXPECT_EQ(e.voicePresent, 1);
  EXPECT_STREQ(e.voiceFile, "aris0001.ogg");
  EXPECT_EQ(e.voiceMinor, 1);
  EXPECT_EQ(e.voicePan, 300);
  EXPECT_EQ(e.voiceReverb, 2);
  EXPECT_EQ(e.secondVoice.present, 1);
  EXPECT_STREQ(e.secondVoice.fileName, "mina0001.ogg");
  EXPECT_EQ(e.secondVoice.pan, -200);
  MarkBacklogVoiceAbsent();
  EXPECT_EQ(PendingBacklogEntry().voicePresent, 0);
}

// Options keep the position of their row. The hidden middle row leaves a gap with id 0 at index 1,
// so choiceCount and lineCount are 2 while the last option still sits at index 2, and chosenIndex
// is a row index as well.
TEST(BacklogRingTest, AChoiceRecordsItsOfferedOptions) {
  gChoiceBlock.rowCount = 3;
  const char* texts[] = {"left", "right", "up"};
  for (int i = 0; i < 3; ++i) {
    gChoiceBlock.rows[i].shown = i != 1;
    gChoiceBlock.rows[i].optionId = static_cast<uint16_t>(10 + i);
    std::snprintf(gChoiceBlock.rows[i].text, sizeof gChoiceBlock.rows[i].text, "%s", texts[i]);
  }
  // This also overwrites the terminator of "up", so the text now runs on to the zero bytes behind
  // the 60.
  std::memset(gChoiceBlock.rows[2].text, 'x', 60);  // longer than an option's field
  CommitMessage("question");
  RecordBacklog(kBacklogCommitChoice, nullptr, 2, 0, 0);
  const BacklogEntry& e = NewestBacklogEntry();
  EXPECT_EQ(e.choiceEntry, 1);
  EXPECT_EQ(e.chosenIndex, 2);
  EXPECT_EQ(e.choiceCount, 2);
  EXPECT_EQ(e.lineCount, 2);
  EXPECT_EQ(e.optionIds[0], 10);
  EXPECT_EQ(e.optionIds[1], 0);
  EXPECT_EQ(e.optionIds[2], 12);
  EXPECT_STREQ(e.text, "left");
  // The third option starts two fields into text, and 54 of its 60 bytes are kept.
  EXPECT_EQ(std::strlen(e.text + 2 * kBacklogOptionBytes), 54u);
  EXPECT_EQ(NewestBacklogIsMessage(), 0);
  EXPECT_EQ(BacklogEntryCount(), 2);
}

// An append replaces the text of the newest message with the longer one and recounts its lines,
// and it takes the next sub-voice place even when it has no voice. Once both places are used, a
// further append changes neither text nor line count.
TEST(BacklogRingTest, OnlyTheFirstTwoAppendsAreRecordedAndAChoiceIsPassedOver) {
  CommitMessage("first");
  gChoiceBlock.rowCount = 0;
  RecordBacklog(kBacklogCommitChoice, nullptr, 0, 0, 0);  // appends go to the message before it
  RecordBacklog(kBacklogFirstVoice, "aris0002.ogg", 0, 100, 1);
  SetMessage("first\\nsecond");
  // Becomes firstLine of the sub-voice, the zero-based line at which the appended part begins.
  gMessageState.lastLineIndex = 1;
  // The 1 goes with the voice waiting in the pending entry; the later appends pass 0 and have
  // none.
  RecordBacklog(kBacklogAppend, nullptr, 1, 0, 0);
  EXPECT_EQ(PendingBacklogEntry().voicePresent, 0);  // the voice went to the append
  SetMessage("first\\nsecond\\nthird");
  gMessageState.lastLineIndex = 2;
  RecordBacklog(kBacklogAppend, nullptr, 0, 0, 0);
  SetMessage("first\\nsecond\\nthird\\nfourth");
  RecordBacklog(kBacklogAppend, nullptr, 0, 0, 0);

  // Read by index because the newest entry is the choice, not the message that was appended to.
  const BacklogEntry& e = gBacklogRing.entries[0];
  EXPECT_EQ(e.subVoiceCount, 2);
  EXPECT_STREQ(e.text, "first\\nsecond\\nthird");
  EXPECT_EQ(e.lineCount, 3);
  EXPECT_EQ(e.subVoices[0].present, 1);
  EXPECT_EQ(e.subVoices[0].firstLine, 1);
  EXPECT_STREQ(e.subVoices[0].fileName, "aris0002.ogg");
  EXPECT_EQ(e.subVoices[0].pan, 100);
  EXPECT_EQ(e.subVoices[1].present, 0);
  EXPECT_EQ(e.subVoices[1].firstLine, 2);
}

// The fade flag is set ahead of each commit, which gives a newest message with a page break and
// then one without. An empty ring answers 0.
TEST(BacklogRingTest, ThePageBreakFollowsTheNewestMessagesFade) {
  EXPECT_EQ(HasNewestBacklogPageBreak(), 0);
  gMessageState.textFadeOut = 1;
  CommitMessage("faded");
  EXPECT_EQ(HasNewestBacklogPageBreak(), 1);
  gMessageState.textFadeOut = 0;
  CommitMessage("kept");
  EXPECT_EQ(HasNewestBacklogPageBreak(), 0);
}

TEST(BacklogRingTest, TheSavedBlockComesBackWholeAndABadOneIsRefused) {
  RecordBacklog(kBacklogFirstVoice, "aris0001.ogg", 0, 0, 0);
  CommitMessage("one", "Mina");
  CommitMessage("two");
  std::vector<uint8_t> bytes;
  ByteWriter w(&bytes);
  EncodeBacklogRing(w, 0);
  ASSERT_EQ(bytes.size(), kBacklogRingBytes);
  const BacklogRing saved = gBacklogRing;
  // The reset makes sure that what is compared below came out of the block and was not simply
  // still in memory.
  ResetBacklogRing();
  ByteReader r(bytes.data(), bytes.size());
  ASSERT_TRUE(DecodeBacklogRing(r));
  // Compares the whole ring byte for byte, so a field lost on the way shows up wherever it differs
  // from its reset value.
  EXPECT_EQ(std::memcmp(&saved, &gBacklogRing, sizeof saved), 0);

  // Count is at offset 4, next at 8 and the entries begin at 12. Each value is just too large: the
  // ring has 256 entries with indices 0 to 255, and an entry has two sub-voices.
  struct Case {
    const char* name;
    size_t offset;
    int32_t value;
  } bad[] = {
      {"count 257", 4, 257},
      {"next 256", 8, 256},
      {"choice count 6", 12 + offsetof(BacklogEntry, choiceCount), 6},
      {"sub-voices 3", 12 + offsetof(BacklogEntry, subVoiceCount), 3},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so that one bad field alone causes the refusal.
    std::vector<uint8_t> broken = bytes;
    ByteWriter at(broken.data(), broken.size());
    at.Seek(c.offset);
    at.WriteI32(c.value);
    ByteReader in(broken.data(), broken.size());
    EXPECT_FALSE(DecodeBacklogRing(in));
    // A refused block must leave the ring with the two entries decoded before.
    EXPECT_EQ(BacklogEntryCount(), 2);
  }
  ByteReader shortBlock(bytes.data(), bytes.size() - 1);
  EXPECT_FALSE(DecodeBacklogRing(shortBlock));

  // Texts without their terminator are ended in their fields.
  std::vector<uint8_t> open = bytes;
  // Fills the field to its last byte, terminator included, so decoding has to end the text itself
  // and gives up the last byte for it.
  std::memset(open.data() + 12 + offsetof(BacklogEntry, text), 'z', kBacklogTextBytes);
  std::memset(open.data() + 12 + offsetof(BacklogEntry, speakerName), 'z', kBacklogNameBytes);
  ByteReader in(open.data(), open.size());
  ASSERT_TRUE(DecodeBacklogRing(in));
  EXPECT_EQ(std::strlen(gBacklogRing.entries[0].text), static_cast<size_t>(kBacklogTextBytes - 1));
  EXPECT_EQ(std::strlen(gBacklogRing.entries[0].speakerName), static_cast<size_t>(kBacklogNameBytes - 1));
}

// The text pipeline feeds the ring through the engine's entries, and the
// newest voice is played again from it.
class BacklogVoiceTest : public sound_testing::VoiceTest {
 protected:
  // The fixture's set-up runs first; the entry points installed after it are what lets VOICE and
  // TEXT instructions reach the ring.
  void SetUp() override {
    VoiceTest::SetUp();
    InstallScreensEntryPoints();
  }
};

TEST_F(BacklogVoiceTest, AMessageKeepsTheVoiceJustBeforeItAndTheReplayPlaysIt) {
  Start({"VOICE 0, -1, 0, 0, 0, 0, \"aris0001\"", "TEXT 1, 0, 0, \"voiced line\"", "YIELD"});
  Step();
  ASSERT_EQ(BacklogEntryCount(), 1);
  EXPECT_STREQ(NewestBacklogEntry().text, "voiced line");
  EXPECT_EQ(NewestBacklogEntry().voicePresent, 1);
  EXPECT_STREQ(NewestBacklogEntry().voiceFile, "aris0001.ogg");
  EXPECT_EQ(CanReplayNewestVoice(), 1);

  // Kept for comparison, since the replay changes currentBank. Multiplying the bank by
  // kVoiceBankChannels gives the first channel of that bank.
  const int32_t bank = gVoiceBankState.currentBank;
  EXPECT_EQ(ReplayBacklogVoice(0, 1), 1);
  EXPECT_NE(gVoiceBankState.currentBank, bank);  // the replay plays on the other bank
  EXPECT_EQ(VoiceOpened(kVoiceBankChannels * gVoiceBankState.currentBank), "voice.arc:aris0001.ogg");

  // Mutes are kept per character, and the character is found from the voice's file name.
  gSettingsBlock.mute[kCharacterVoiceEntry + FindCharacterIndex("aris0001.ogg")] = 1;
  EXPECT_EQ(CanReplayNewestVoice(), 0);
  // Empties the slots of both banks, so that any slot occupied afterwards could only come from the
  // replay. The replay still returns 1 for a muted voice, which is why the slots are checked.
  for (int32_t c = 0; c < 2 * kVoiceBankChannels; ++c) DeleteSoundSlot(gSoundSystem->device, kVoiceFirstSlot + c);
  EXPECT_EQ(ReplayBacklogVoice(0, 1), 1);
  EXPECT_EQ(Occupied(), 0);  // a muted voice is passed over
  // Unmuted again so that the last check gets its 0 from the missing voice and not from the mute.
  gSettingsBlock.mute[kCharacterVoiceEntry + FindCharacterIndex("aris0001.ogg")] = 0;

  gMessageState.clickWait = 0;  // the reader clicked
  Run({"TEXT 2, 0, 0, \"quiet line\"", "YIELD"});
  ASSERT_EQ(BacklogEntryCount(), 2);
  EXPECT_EQ(NewestBacklogEntry().voicePresent, 0);  // no voice instruction just before it
  EXPECT_EQ(CanReplayNewestVoice(), 0);
}

}  // namespace

namespace {

// No TEXT follows the VOICE here, so the voice stays in the pending entry, the one whose length is
// asked for.
TEST_F(BacklogVoiceTest, TheVoiceLengthIsThePendingVoicesWhileItSounds) {
  EXPECT_EQ(VoiceLengthBytes(), 0);  // no voice yet
  Run({"VOICE 0, -1, 0, 0, 0, 0, \"aris0001\"", "YIELD"});
  StreamChannel* channel = Voice(kVoiceBankChannels * gVoiceBankState.currentBank);
  ASSERT_NE(channel, nullptr);
  // Checked apart from the equality below, which would also hold if both sides were 0.
  EXPECT_GT(VoiceLengthBytes(), 0);
  EXPECT_EQ(VoiceLengthBytes(), static_cast<int64_t>(GetChannelTotalBytes(channel)));
  // Muting the character after the voice has started is enough to bring the length to 0.
  gSettingsBlock.mute[kCharacterVoiceEntry + FindCharacterIndex("aris0001.ogg")] = 1;
  EXPECT_EQ(VoiceLengthBytes(), 0);
}

}  // namespace

namespace {

TEST_F(BacklogVoiceTest, AFullRingHandsTheNextMessageAnEmptyEntry) {
  // A voiced message, then enough unvoiced ones to wrap the ring back to
  // its entry: its voice still sounds, but the coming message has none.
  Run({"VOICE 0, -1, 0, 0, 0, 0, \"aris0001\"", "YIELD"});
  CommitMessage("voiced");
  // Shows that the voice has a channel, so the 0 at the end comes from the emptied entry and not
  // from a voice that never started.
  ASSERT_NE(Voice(kVoiceBankChannels * gVoiceBankState.currentBank), nullptr);
  // These 255 commits and the voiced one make 256, which brings next back to 0, the entry of the
  // voiced message.
  for (int32_t i = 1; i < kBacklogEntries; ++i) CommitMessage("quiet " + std::to_string(i));
  ASSERT_EQ(BacklogEntryCount(), kBacklogEntries);
  ASSERT_EQ(gBacklogRing.next, 0);
  // The entry is wiped as soon as it becomes pending; otherwise the next message would inherit the
  // old voice.
  EXPECT_EQ(PendingBacklogEntry().voicePresent, 0);
  EXPECT_EQ(PendingBacklogEntry().text[0], '\0');
  EXPECT_EQ(VoiceLengthBytes(), 0);
}

}  // namespace
