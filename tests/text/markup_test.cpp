/*
 * Checks the parser that removes tags from a message and turns them into per-byte attributes and
 * flags in the global gMessageState, and the extraction of ruby groups that runs before it. Text
 * is edited in place: tags vanish, %N becomes a two-byte break, and each remaining byte has
 * entries for colour, size, wait, effect and glossary. Ruby positions are counted in the text as
 * it will be after parsing. The record is reset before each parse, except where a test continues a
 * shown message.
 */
#include "text/markup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings_block.h"
#include "core/variable_table.h"
#include "script/interpreter.h"
#include "sound/sound_entry_points.h"
#include "text/keyword_states.h"
#include "text/message_state.h"
#include "text/novel_page_state.h"

namespace {

// Resets the record the way the text opcodes do before they parse.
void ResetForMessage() {
  // Zero is not neutral for the fields set below: size 0 would give invisible text, and 0 is a
  // valid glossary number and a valid trigger position.
  std::memset(&gMessageState, 0, sizeof gMessageState);
  gMessageState.sizePercent = 100;
  gMessageState.noVisibleText = 1;
  gMessageState.motionTriggerPos = -1;
  for (auto& g : gMessageState.charGlossary) g = -1;
  gNovelPageState = {};
  gSettingsBlock.effectSkip = 0;
  InputLock = 0;
}

std::string Parse(const std::string& source, int32_t defaultColour = 0) {
  ResetForMessage();
  std::strncpy(gMessageState.text, source.c_str(), sizeof gMessageState.text - 1);
  ParseMessageMarkup(gMessageState.text, 0, 0, defaultColour);
  return gMessageState.text;
}

// A read-only view of the record, so checks cannot change it by mistake.
const MessageState& ms = gMessageState;

TEST(Markup, ColourCodes) {
  struct Case {
    const char* text;
    std::string out;
    int colour;
  } cases[] = {
      {"%CFFFFa", "a", 15}, {"%C000Fa", "a", 1}, {"%C55FFa", "a", 3},
      {"%C1234a", "a", 4},  // not a code: the default stays
      {"a%C", "a", 4},      // cut short: only the tag goes
  };
  // The default of 4 differs from the other expected colours, which shows when a tag had no
  // effect.
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text, 4), c.out) << c.text;
    EXPECT_EQ(ms.charColour[0], c.colour) << c.text;
  }
  EXPECT_EQ(Parse("a%CFFFF\x82\xa0"), "a\x82\xa0");
  // A colour change works from its position onwards, and both bytes of a double-byte character get
  // it.
  EXPECT_EQ(ms.charColour[0], 0);
  EXPECT_EQ(ms.charColour[1], 15);
  EXPECT_EQ(ms.charColour[2], 15);
}

TEST(Markup, Sizes) {
  struct Case {
    const char* text;
    int size;
  } cases[] = {
      {"%XS12a", 49}, {"%XS18a", 74}, {"%XS24a", 99}, {"%XS36a", 149}, {"%XS99a", 99},
      {"%XS00a", 99}, {"%XSzza", 99}, {"%XS12%XEa", 100}, {"%150a", 150}, {"%abca", 100},
      {"%999a", 255},  // clamped to what the size byte holds
      {"%-50a", 0},    {"%XS-9a", 99},  // a negative glyph size counts as "%XS00"
      {"%XS-1a", 99},  {"%XS90a", 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text), "a") << c.text;
    // The size sits in the low byte of the layout entry, so a larger value would spill into the
    // bits above it.
    EXPECT_EQ(ms.charLayout[0] & 0xFF, static_cast<uint32_t>(c.size)) << c.text;
    EXPECT_EQ(ms.sizePercent, c.size) << c.text;
  }
  EXPECT_EQ(Parse("a%15"), "a15");  // size tag cut short: only "%" removed
  EXPECT_EQ(ms.sizePercent, 100);
}

TEST(Markup, Waits) {
  // %WS sets the wait for each following character until %WE, while %T below covers just the next
  // one.
  Parse("%WS999ab%WEc");
  EXPECT_EQ(ms.charWait[0], 999);
  EXPECT_EQ(ms.charWait[1], 999);
  EXPECT_EQ(ms.charWait[2], 0);
  Parse("%WS200\x82\xa0" "b");
  EXPECT_EQ(ms.charWait[0], 200);
  EXPECT_EQ(ms.charWait[1], 200);
  EXPECT_EQ(ms.charWait[2], 200);
  Parse("a%T500bc");
  EXPECT_EQ(ms.charWait[0], 0);
  EXPECT_EQ(ms.charWait[1], 500);
  EXPECT_EQ(ms.charWait[2], 0);
  // Negative and non-numeric operands never make huge waits.
  Parse("%WS-99a%T-10b%WSxyzc");
  // These must end up as 0: read as a large unsigned number, a negative wait would stall the
  // message.
  EXPECT_EQ(ms.charWait[0], 0);
  EXPECT_EQ(ms.charWait[1], 0);
  EXPECT_EQ(ms.charWait[2], 0);
}

TEST(Markup, Effects) {
  EXPECT_EQ(Parse("%AS03ab%AEc%as07d%ASe"), "abcde");
  // The stored effect is the operand plus one, because 0 means no effect. So 03 gives 4, and an
  // operand that is not a number counts as 0 and gives 1.
  EXPECT_EQ(ms.charEffect[0], 4);
  EXPECT_EQ(ms.charEffect[1], 4);
  EXPECT_EQ(ms.charEffect[2], 0);
  EXPECT_EQ(ms.charEffect[3], 8);
  EXPECT_EQ(ms.charEffect[4], 8);  // "%AS" cut short: only the tag goes
  Parse("%ASxxa");
  EXPECT_EQ(ms.charEffect[0], 1);
}

TEST(Markup, LineBreaksAndAlignment) {
  // %N and a written break end up as the same two bytes, and their layout entries stay 0, unlike
  // those of visible characters.
  EXPECT_EQ(Parse("ab\\ncd%Nef"), "ab\\ncd\\nef");
  EXPECT_EQ(ms.endsWithLineBreak, 0);
  EXPECT_EQ(ms.charLayout[2], 0u);
  EXPECT_EQ(ms.charLayout[3], 0u);
  EXPECT_EQ(Parse("%CFFFFab%N%K"), "ab\\n");
  // The %K behind the break is not text, so the message still counts as ending with a break.
  EXPECT_EQ(ms.endsWithLineBreak, 1);
  EXPECT_EQ(ms.charColour[2], 15);
  EXPECT_EQ(ms.waitForClick, 1);
  Parse("%LCa");
  // One tag sets the alignment for lines beyond the first as well.
  EXPECT_EQ(ms.lineAlign[0], 1);
  EXPECT_EQ(ms.lineAlign[2], 1);
  Parse("%LRa");
  EXPECT_EQ(ms.lineAlign[1], 2);
}

TEST(Markup, FlagsAndRemovedTags) {
  EXPECT_EQ(Parse("%P%p%FE%FS%X123%Ka%FF"), "a");
  EXPECT_EQ(ms.waitForClick, 1);
  EXPECT_EQ(ms.showAll, 1);
  EXPECT_EQ(ms.noVisibleText, 0);
  EXPECT_EQ(Parse("%K%P"), "");
  // Tags alone do not make a message visible, so the flag keeps the 1 from the reset.
  EXPECT_EQ(ms.noVisibleText, 1);
  EXPECT_EQ(Parse("ab%Wcd"), "abcd");
  EXPECT_EQ(ms.motionTriggerPos, 2);
  EXPECT_EQ(Parse("%Ka%Wb"), "ab");
  // The two bytes of %K count here, 2 + 1 = 3, although b ends up at index 1. In the case before,
  // no tag comes first and both counts agree.
  EXPECT_EQ(ms.motionTriggerPos, 3);  // position in the input text
}

TEST(Markup, FadeOutUnlessSkipping) {
  Parse("a%O");
  EXPECT_EQ(ms.fadeRequested, 1);
  EXPECT_EQ(ms.textFadeOut, 1);
  ResetForMessage();
  // Skip mode suppresses the fade, and so does effectSkip in the next case.
  gMessageState.skipMode = 1;
  std::strcpy(gMessageState.text, "a%E");
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
  EXPECT_EQ(ms.textFadeOut, 0);
  ResetForMessage();
  gSettingsBlock.effectSkip = 1;
  std::strcpy(gMessageState.text, "a%O");
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
  EXPECT_EQ(ms.textFadeOut, 0);
  ResetForMessage();
  // Both are set after the reset, which clears them. With InputLock at 1 the fade happens in spite
  // of effectSkip.
  gSettingsBlock.effectSkip = 1;
  InputLock = 1;
  std::strcpy(gMessageState.text, "a%O");
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
  EXPECT_EQ(ms.textFadeOut, 1);
  gSettingsBlock.effectSkip = 0;
  InputLock = 0;
}

TEST(Markup, VoiceLengthGoesToVariable993) {
  // The old value must not survive: without a voice hook the variable is set to 0.
  SetVariable(kVarVoiceSyncLength, 77);
  Parse("a%V");
  EXPECT_EQ(GetVariable(kVarVoiceSyncLength), 0);  // no voice: cleared
  gSoundEntryPoints.voiceLengthBytes = [] { return static_cast<int64_t>(88250); };
  Parse("a%V");
  EXPECT_EQ(GetVariable(kVarVoiceSyncLength), 1764);
  gSoundEntryPoints.voiceLengthBytes = [] { return static_cast<int64_t>(100000000); };
  Parse("%Va");
  // The length is capped at 32767, the largest signed 16-bit value.
  EXPECT_EQ(GetVariable(kVarVoiceSyncLength), 32767);
  // The hook table is global, so a hook left here would feed later tests with a %V tag.
  gSoundEntryPoints.voiceLengthBytes = nullptr;
  SetVariable(kVarVoiceSyncLength, 0);
}

TEST(Markup, GlossarySpans) {
  std::memset(KeywordStates, 0, sizeof KeywordStates);
  KeywordStates[13] = 2;
  // Four spans count: 012, 013, xyz and -05. The last two have no usable number, so they end the
  // span before them and leave their text at -1. The final %TS has no operand and only disappears.
  EXPECT_EQ(Parse("a%TS012bc%TEd%TS013e%TSxyzf%TS-05g%TS"), "abcdefg");
  EXPECT_EQ(ms.charGlossary[0], -1);
  EXPECT_EQ(ms.charGlossary[1], 12);
  EXPECT_EQ(ms.charGlossary[2], 12);
  EXPECT_EQ(ms.charGlossary[3], -1);
  EXPECT_EQ(ms.charGlossary[4], 13);
  EXPECT_EQ(ms.charGlossary[5], -1);
  EXPECT_EQ(ms.charGlossary[6], -1);
  EXPECT_EQ(ms.glossarySpanCount, 4);  // the cut-short one does not count
  // Showing a keyword raises its state from 0 to 1. The 2 in entry 13 must not be lowered again.
  EXPECT_EQ(KeywordStates[12], 1);
  EXPECT_EQ(KeywordStates[13], 2);
  Parse("%TS999a");  // outside the keyword table: stored, unlocks nothing
  EXPECT_EQ(ms.charGlossary[0], 999);
}

TEST(Markup, OperandsNeverSplitADoubleByteCharacter) {
  // "値は100%です": the "%" would take "で" and half of "す"; it goes alone.
  EXPECT_EQ(Parse("\x92\x6c\x82\xcd" "100%\x82\xc5\x82\xb7"), "\x92\x6c\x82\xcd" "100\x82\xc5\x82\xb7");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ms.charLayout[i] & 0xFF, 100u) << i;
  // The same for every tag with an operand; whole characters may be taken.
  struct Case {
    const char* text;
    std::string out;
  } cases[] = {
      {"%TS\x82\xc5\x82\xb7", "\x82\xc5\x82\xb7"},
      {"%AS0\x82\xc5", "0\x82\xc5"},
      {"%XS0\x82\xc5", "0\x82\xc5"},
      {"%C0\x82\xc5\x82\xb7", "0\x82\xc5\x82\xb7"},
      {"%C\x82\xc5\x82\xb7" "a", "a"},  // two whole characters: not a code
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.out) << c.text;
  Parse("%TS\x82\xc5\x82\xb7");
  EXPECT_EQ(ms.charGlossary[0], -1);
  EXPECT_EQ(ms.glossarySpanCount, 0);
  EXPECT_EQ(GetMarkupTagLength("%\x82\xc5\x82\xb7"), 1);
  // Two operand bytes would be the 0 and the first half of the character, so only the three tag
  // bytes count. In the next line the two bytes are one whole character and are taken, which makes
  // 5.
  EXPECT_EQ(GetMarkupTagLength("%AS0\x82\xc5"), 3);
  EXPECT_EQ(GetMarkupTagLength("%AS\x82\xc5"), 5);
}

TEST(Markup, ResumeKeepsShownAttributes) {
  Parse("%CFFFF%TS005ab");
  std::strcat(gMessageState.text, "%TEcd");
  // The arguments 1 and 2 resume the parse behind the two bytes already shown. The default colour
  // of 0 is not applied there, and %TE closes a span opened in the earlier parse.
  ParseMessageMarkup(gMessageState.text, 1, 2, 0);
  EXPECT_STREQ(gMessageState.text, "abcd");
  EXPECT_EQ(ms.charColour[1], 15);
  EXPECT_EQ(ms.charGlossary[1], 5);
  EXPECT_EQ(ms.charColour[2], 15);  // colour carried on from the shown part
  EXPECT_EQ(ms.charGlossary[2], -1);
}

TEST(Markup, NovelModeDropsTrailingBreak) {
  ResetForMessage();
  gNovelPageState.novelMode = 1;
  std::strcpy(gMessageState.text, "ab\\n%K");
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
  // The break goes although %K follows it, and endsWithLineBreak stays 0 while the click wait is
  // kept.
  EXPECT_STREQ(gMessageState.text, "ab");
  EXPECT_EQ(ms.waitForClick, 1);
  EXPECT_EQ(ms.endsWithLineBreak, 0);
  gNovelPageState = {};
}

TEST(Markup, LongTextIsCutAtCharacterBoundary) {
  // A text that fills the buffer without a terminator; its last character
  // would end past byte 1023.
  std::string s(1022, 'a');
  s += "\x82\xa0";
  ResetForMessage();
  // The character takes bytes 1022 and 1023, and the last one is needed for the terminator.
  // Cutting there would leave a lone lead byte, so the whole character goes.
  std::memcpy(gMessageState.text, s.data(), 1024);
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
  EXPECT_EQ(std::strlen(gMessageState.text), 1022u);
}

TEST(Markup, TagLength) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {
      {"abc", 0}, {"\\n", 0}, {"%CFFFF", 6}, {"%CFF", 2}, {"%TS012", 6}, {"%TS0", 3},
      {"%WS100", 6}, {"%X123", 5}, {"%150", 4}, {"%15", 1}, {"%AS01", 5}, {"%XS24", 5},
      {"%as01", 5}, {"%AS0", 3}, {"%K", 2}, {"%N", 2}, {"%T500", 5}, {"%T5", 2},
  };
  // A tag whose operand is cut short counts with its letters only: "%CFF" is 2 and "%TS0" is 3.
  // For a size tag that leaves just the percent sign, and 0 means no tag.
  for (const Case& c : cases) EXPECT_EQ(GetMarkupTagLength(c.text), c.length) << c.text;
}

TEST(Ruby, GroupsAreRecorded) {
  ResetForMessage();
  // Base of two double-byte characters, reading of three.
  char text[1024] = "%CFFFFa{\x8a\xbf\x8e\x9a:\x82\xa9\x82\xf1\x82\xb6}b";
  ExtractRubyAnnotations(text, 0);
  EXPECT_STREQ(text, "%CFFFFa\x8a\xbf\x8e\x9a" "b");
  ASSERT_EQ(ms.rubyCount, 1);
  // The colour tag in front does not count, since parsing will remove it; only the a does.
  EXPECT_EQ(ms.ruby[0].start, 1);
  EXPECT_EQ(ms.ruby[0].readingChars, 3);
  EXPECT_EQ(ms.ruby[0].baseBytes, 4);
  EXPECT_STREQ(ms.ruby[0].reading, "\x82\xa9\x82\xf1\x82\xb6");
}

TEST(Ruby, LineBreakTagCountsAsText) {
  ResetForMessage();
  char text[1024] = "a%Nb%K{c:d}";
  ExtractRubyAnnotations(text, 0);
  EXPECT_STREQ(text, "a%Nb%Kc");
  // %N counts as two bytes and %K as none: 1 + 2 + 1 = 4.
  EXPECT_EQ(ms.ruby[0].start, 4);  // "a\nb" before it in the parsed text
}

TEST(Ruby, TagsInsideTheBaseAreNotBaseBytes) {
  ResetForMessage();
  char text[1024] = "{a%CFFFFb%150c:x}d{e:y}";
  ExtractRubyAnnotations(text, 0);
  EXPECT_STREQ(text, "a%CFFFFb%150cde");
  ASSERT_EQ(ms.rubyCount, 2);
  EXPECT_EQ(ms.ruby[0].start, 0);
  // The base is a, b and c. The tags between them stay in the text for the parser but add nothing
  // to the length.
  EXPECT_EQ(ms.ruby[0].baseBytes, 3);
  EXPECT_EQ(ms.ruby[1].start, 4);  // "abcd" before it in the parsed text
  EXPECT_EQ(ms.ruby[1].baseBytes, 1);
}

TEST(Ruby, MalformedOrLongGroupsLeaveTheText) {
  // The faults in turn: no reading, no closing brace, and a reading of 31 bytes, one more than
  // fits. The braces then stay in the text.
  const char* cases[] = {"a{bc", "a{b:cd", "a{b:0123456789012345678901234567890}"};
  for (const char* c : cases) {
    ResetForMessage();
    char text[1024];
    std::strcpy(text, c);
    ExtractRubyAnnotations(text, 0);
    EXPECT_STREQ(text, c);
    EXPECT_EQ(ms.rubyCount, 0);
  }
  ResetForMessage();
  char ok[1024] = "{b:012345678901234567890123456789}";  // 30 bytes: fits
  ExtractRubyAnnotations(ok, 0);
  EXPECT_STREQ(ok, "b");
  EXPECT_EQ(ms.rubyCount, 1);
}

TEST(Ruby, TwentyFirstGroupLosesItsReading) {
  ResetForMessage();
  std::string s;
  for (int i = 0; i < 21; ++i) s += "{x:y}";
  char text[1024];
  std::strcpy(text, s.c_str());
  ExtractRubyAnnotations(text, 0);
  EXPECT_EQ(std::string(text), std::string(21, 'x'));
  // 20 groups can be stored. The last one still loses its braces and reading, so no markup shows
  // up in the message.
  EXPECT_EQ(ms.rubyCount, 20);
  EXPECT_EQ(ms.ruby[19].start, 19);
  // Appending keeps the earlier entries.
  gMessageState.rubyCount = 1;
  char more[1024] = "{p:q}";
  // The second argument keeps the first entry, and the new group is written behind it over the
  // older ones.
  ExtractRubyAnnotations(more, 1);
  EXPECT_EQ(ms.rubyCount, 2);
  EXPECT_STREQ(ms.ruby[0].reading, "y");
  EXPECT_STREQ(ms.ruby[1].reading, "q");
}

TEST(Ruby, BraceAsTrailByteIsNotAGroup) {
  ResetForMessage();
  // 0x7B and 0x7D, the codes of the two braces, are also valid trail bytes. The scan must step
  // over whole characters or it would find a group here.
  char text[1024] = "\x83{\x83}";  // two double-byte characters
  ExtractRubyAnnotations(text, 0);
  EXPECT_STREQ(text, "\x83{\x83}");
  EXPECT_EQ(ms.rubyCount, 0);
}

}  // namespace
