/*
 * Checks the script assembler and disassembler against each other and against exact bytes.
 * Assembling turns source text into a body of instruction bytes and two trailer numbers;
 * disassembling turns these into text that has to assemble to the same body again. The tests cover
 * operands, labels, choices, strings, error messages and the file form, in which the body is
 * scrambled and the trailer is not. Random and damaged bodies make the same round trip, so the
 * disassembler has to give valid source even for bytes that are not instructions.
 */
#include "tools/lib/script_assembler.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "script/instruction_table.h"
#include "tests/support/test_support.h"
#include "tools/lib/script_disassembler.h"

namespace {

// Every mnemonic at least once, with forward and backward labels, every
// choice action, strings in Japanese, explicit reserved bytes and raw bytes.
const char kEveryMnemonic[] = R"(; a script that uses every instruction
.trailer 7, -1

start:
    SCENE 100
    CHAPTER-TITLE "第一章　はじまり"
    SHOW-CHAPTER-TITLE
    CLOCK 13, 5
    CLEAR-SPARE-LABELS
    TEXT 1, 0, 0, "こんにちは、世界。"
    TEXT-SPEAKER 2, 0, 1, 2, "春香", "「おはよう」"
    APPEND-TEXT 3, "%Kつづき"
    IF 0x13, 10, 930, skip_block
    IF 3, 11, -5, skip_block
    VAR 1, 10, 0, 42
    VAR 4, 11, 1, 10
    FILL 20, 5, 65535
skip_block:
    TIMER 30
    TIMER-EXPIRED 12
    WAIT 0
    YIELD
    INPUT-LOCK 1
    NOP
    PAUSE 500
    QUIT-ASK
    CHOICE
        OPTION 1, "右へ行く", 0, 1, VAR 1, 100, 0, 1
        OPTION 2, "左へ行く", 1, 101, JUMP start
        OPTION 3, "帰る", 0, 1, GOTO-SCRIPT "home"
    CHOICE
    BGM 1, 1000, 10, -1, 0, "bgm01"
    BGM-STOP 1, 500
    BGM-BALANCE 5, 200
    BGM-POSITION 50, 51, 52
    VOICE 3, 1, 2, 0, 101, 0, "v_haru_001"
    VOICE2 0, -1, 0, 1, -20, 2, "v_aki_002.ogg"
    VOICE-STOP
    SE 0, 1, 1, 1, 300, 8, 0, -10, 0, "se_door"
    SE-STOP -1
    SE-VOLUME 1, 5, 100
    SE-FADE 2, 400
    SE-WAIT 0
    SE-WAIT-FADE 1
    BACKGROUND 0, 0, 0xFFFFFFFF, 0, "bg_room"
    BG-POSITION 100, 50, 0
    BG-SHOW 1
    BG-ZOOM 150, 150, 640, 360
    BG-ZOOM-TARGET 600, 300
    SPRITE 0, 200, -40, 1, 0, 1, "ch_haru"
    SPRITE-POSITION 1, 300, 0, 3
    SPRITE-SHOW 0, 1
    SPRITE-ADDITIVE 0, 0
    SPRITE-ZOOM 0, 100, 100, 5
    SPRITE-EFFECT 2, 3
    EXCHANGE-SPRITES 0, 1
    ZOOM-CENTRE 640, 360
    ZOOM-MODE 1
    LAYER-FILTER 1, 2, 3
    FREE-SCROLL 1
    ANIMATION 2, 10, 20, 0, "anim_wave"
    TRACK-STOP 2, 3, 1
    TRACK-START 2, 3, 0
    TRACK-HALT 2, 3, 0
    CELL-OFFSET 2, 0, 0, -4, 8
    MOVE 103, 5, -5, 400, 0, 0, 0
    ZOOM 0, 120, 120, 1, -300, 1000, -1, 200, 0
    START-MOVES 1, 2, 0, 0
    START-ZOOMS 0, 1, 1, 100
    START-BOTH 0, 0, 2, 0
    RULE-MASK "rule01"
    TRANSITION 3, 800, 0
    RULE-MASK-FREE
    SCREEN-EFFECT 1, 10, 8, 8, 0, 0, 0
    SCREEN-EFFECT-OFF
    PULSE 10, 128, 1, 0x00FF8040
    PULSE-SET 20, 64, 0, 0x000000FF
    PULSE-OFF
    WEATHER 3, 1, 1
    WEATHER-CLIP "clip_window"
    WEATHER-CLIP-FREE
    FOG 200, 210, 220, 0, 128, 3000, -100, 4000, 50, 5000
    FOG-OFF
    FAIRY 1, 2000, 3
    FAIRY-OFF
    OVERLAY 0, 100, 100, "ov_rain"
    OVERLAY-MOVE 200, 100, 1000
    OVERLAY-FREE
    INSET 900, 40, 1, 0, "inset_map"
    INSET-SHOW 1
    INSET-FRAME 0, 0, 320, 180
    INSET-MOVE 800, 40, 500, 1, 0, 0, 0
    INSET-PAN 10, 10, 300
    SCENE-PICTURE 0, 10, 10, "pic_letter"
    SCENE-PICTURE-SHOW 0, 0
    MASKED-PICTURE 3, "mask_pic"
    MASKED-PICTURE-FREE
    MARKER 0, 100, 200
    MARKER-MOVE 0, 150, 250
    MARKER-RING 0, 200, 300
    MARKER-HIDE 0
    MAT-LOAD 1, "mat_sparkle"
    MAT-START 0, 1, 640, 360, 0, 2
    MAT-STOP 0, 1, 500
    MAT-UNLOAD 1
    TICKER 0, 680, 255, 255, 255, 0, 0, 1280, "お知らせ"
    TICKER-OFF
    FACE "face_haru"
    FACE-FREE
    NOVEL-MODE 1
    NEW-PAGE
    REDRAW-TEXT ""
    REDRAW
    NOVEL-MODE 0
    MOVIE 2, "op.mpg"
    MOVIE-STOP
    SELECT-MAP "map01"
    SELECT-RESULT 60, 61
    SELECT-FREE
    MENU-SET 0
    SYSTEM-INFO
    SKIP-STATE 62
    MOTION-STATE [0, 0, 9]
    CLEAR-UI
    KEYWORD 12
    SAVE-STATE
    AUTOSAVE
    QUICK-SAVE
    LOAD-SCREEN
    SAVE-SCREEN
    BACKLOG
    SETTINGS
    END-STEP
    CALL-SCRIPT "sub01"
    RETURN [1]
    QUICK-LOAD
    JUMP the_end
    .byte 0x00, 0xFE, 0xE1
    GOTO-SCRIPT "next"
    QUIT
the_end:
    END
)";

// Uses EXPECT, so after a failure the test goes on with whatever the assembler left in the result.
// The name test.src is what error messages carry in front of the line number.
AssembledScript Assemble(const std::string& source) {
  AssembledScript out;
  std::string error;
  EXPECT_TRUE(AssembleScript(source, "test.src", &out, &error)) << error;
  return out;
}

// The counterpart for bad source: here success fails the test, and the collected error text is
// returned for the caller to search.
std::string AssembleError(const std::string& source) {
  AssembledScript out;
  std::string error;
  EXPECT_FALSE(AssembleScript(source, "test.src", &out, &error)) << source;
  return error;
}

// Takes ints so that character literals and values above 127 can share one list without narrowing
// errors; each is cut to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

TEST(ScriptAssemblerTest, EveryMnemonicAssemblesAndDecodes) {
  AssembledScript script = Assemble(kEveryMnemonic);
  EXPECT_EQ(script.trailer[0], 7);
  EXPECT_EQ(script.trailer[1], -1);
  std::set<std::string> seen;
  // Walks the body by the decoded length of each instruction. Bytes that do not decode, such as
  // those from the .byte line, are stepped over one at a time.
  size_t pos = 0;
  while (pos < script.body.size()) {
    DecodedInstruction d;
    int r = DecodeInstruction(script.body.data(), script.body.size(), pos, &d);
    if (r != kDecodeOk) {
      ++pos;  // the raw bytes
      continue;
    }
    seen.insert(d.info->mnemonic);
    pos += d.length;
  }
  // Goes through the whole instruction table, so an instruction added there without a line in the
  // script above makes this test fail.
  for (size_t i = 0; i < kInstructionCount; ++i) {
    EXPECT_EQ(seen.count(kInstructionTable[i].mnemonic), 1u) << kInstructionTable[i].mnemonic;
  }
}

TEST(ScriptAssemblerTest, EveryMnemonicSourceRoundTripsThroughTheDisassembler) {
  AssembledScript script = Assemble(kEveryMnemonic);
  std::string text = DisassembleScript(script);
  AssembledScript again = Assemble(text);
  // Bodies are compared rather than sources, because label names are not kept: start comes back as
  // L000000, named after its offset.
  EXPECT_EQ(again.body, script.body);
  EXPECT_EQ(again.trailer[0], script.trailer[0]);
  EXPECT_EQ(again.trailer[1], script.trailer[1]);
  // The disassembly is a fixed point.
  EXPECT_EQ(DisassembleScript(again), text);
  // Labels, Japanese text and reserved bytes survive in readable form.
  EXPECT_NE(text.find("CHAPTER-TITLE \"第一章　はじまり\""), std::string::npos) << text;
  EXPECT_NE(text.find("OPTION 2, \"左へ行く\", 1, 101, JUMP L000000"), std::string::npos) << text;
  EXPECT_NE(text.find("MOTION-STATE [0, 0, 9]"), std::string::npos) << text;
  EXPECT_NE(text.find("RETURN [1]"), std::string::npos) << text;
  EXPECT_NE(text.find(".byte 0x00, 0xFE, 0xE1"), std::string::npos) << text;
  // Bit sets and colours read in hexadecimal.
  EXPECT_NE(text.find("BACKGROUND 0, 0, 0xFFFFFFFF, 0x00, \"bg_room\""), std::string::npos) << text;
  EXPECT_NE(text.find("PULSE 10, 128, 1, 0x00FF8040"), std::string::npos) << text;
  EXPECT_NE(text.find("IF 0x13, 10, 930, L"), std::string::npos) << text;
}

TEST(ScriptAssemblerTest, EncodesOperandsLittleEndianWithStringsInCodePage932) {
  AssembledScript s = Assemble(
      "TEXT 0x1234, -1, 2, \"あA\"\n"
      "MOVE 0, -2, 0x8000, 0xFFFFFFFF, 1, 2, 3\n"
      "SE-STOP -1\n");
  // As a byte -1 is FF, in 16 bits -2 is FE FF and 0x8000 is 00 80, so signed and unsigned
  // spellings are both accepted. あ is 82 A0, and a zero ends the string. The last 00 follows
  // SE-STOP's one operand byte without being given in the source.
  EXPECT_EQ(s.body, Bytes({0x41, 0x34, 0x12, 0xFF, 0x02, 0x82, 0xA0, 'A', 0x00,
                           0x4B, 0x00, 0xFE, 0xFF, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
                           0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00,
                           0x26, 0xFF, 0x00}));
}

TEST(ScriptAssemblerTest, SignedOperandsDisassembleSigned) {
  // The MOVE layer code is a signed byte; codes 101..106 shake a layer.
  std::string text = DisassembleScript(Assemble("MOVE 0xFF, 0, 0, 0, 0, 0, 0\nMOVE 103, 0, 0, 0, 0, 0, 0\n"));
  EXPECT_NE(text.find("MOVE -1, 0, 0, 0, 0, 0, 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MOVE 103, 0, 0, 0, 0, 0, 0\n"), std::string::npos) << text;
}

TEST(ScriptAssemblerTest, LabelsBecomeAbsoluteOffsetsOrSkipsFromTheEndOfTheIf) {
  // A JUMP holds the target's offset itself, while an IF holds the distance from the first byte
  // after it. Both are 32-bit fields, at byte 1 of the JUMP and byte 6 of the IF, and one reserved
  // byte follows them.
  AssembledScript s = Assemble(
      "top:\n"
      "    YIELD\n"                  // 0..1
      "    IF 3, 1, 2, after\n"      // 2..12, skip counts from 13
      "    JUMP top\n"               // 13..18
      "after: IF 4, 1, 2, top\n"     // 19..29, skip = 0 - 30
      "    JUMP end\n"               // 30..35
      "end:\n");
  ASSERT_EQ(s.body.size(), 36u);
  EXPECT_EQ(s.body[2], 0x01);
  EXPECT_EQ(s.body[8], 6);  // 19 - 13
  EXPECT_EQ(s.body[9], 0);
  EXPECT_EQ(s.body[13], 0x06);
  EXPECT_EQ(s.body[14], 0);
  // -30 as i32.
  EXPECT_EQ(Bytes({s.body[25], s.body[26], s.body[27], s.body[28]}), Bytes({0xE2, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(s.body[31], 36);  // the end of the body

  std::string text = DisassembleScript(s);
  // Label names are offsets in six hexadecimal digits: 19 is 000013 and 36 is 000024. The latter
  // stands after the last instruction, which is allowed.
  EXPECT_NE(text.find("IF 0x03, 1, 2, L000013"), std::string::npos) << text;
  EXPECT_NE(text.find("IF 0x04, 1, 2, L000000"), std::string::npos) << text;
  EXPECT_NE(text.find("JUMP L000024\nL000024:"), std::string::npos) << text;
}

TEST(ScriptAssemblerTest, TargetsOffInstructionBoundariesStayNumbers) {
  // 3 lies inside the first JUMP, which covers 0 to 5. The IF ends at 17, so -100 leads to -83,
  // and 100000 is past the end of the 23-byte body. No label can stand at these places, so the
  // numbers are kept and assemble to the same bytes.
  AssembledScript s = Assemble("JUMP 3\nIF 1, 0, 0, -100\nJUMP 100000\n");
  std::string text = DisassembleScript(s);
  EXPECT_NE(text.find("JUMP 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("IF 0x01, 0, 0, -100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("JUMP 100000\n"), std::string::npos) << text;
  EXPECT_EQ(Assemble(text).body, s.body);
}

TEST(ScriptAssemblerTest, ChoiceRowsAreWrittenInTheirLayout) {
  AssembledScript s = Assemble(
      "CHOICE [9]\n"
      "  OPTION 5, \"a\", 0, 1, VAR 1, 10, 0, 20\n"
      "  ; a comment between options\n"
      "  OPTION 6, \"\", 1, 300, JUMP 0x40 [2]\n"
      "  OPTION 7, \"c\", 0, 0, GOTO-SCRIPT \"s1\"\n");
  // After the opcode come the number of options, 3, and the reserved byte given as [9]. A row is a
  // 16-bit number, the zero-ended text, one byte, another 16-bit number and then the action as an
  // ordinary instruction: 3 for VAR, 6 for JUMP, 7 for GOTO-SCRIPT. 300 shows as 2C 01, and the
  // JUMP ends with its own reserved byte, 2.
  EXPECT_EQ(s.body, Bytes({0x02, 3, 9,
                           5, 0, 'a', 0, 0, 1, 0, 3, 1, 10, 0, 0, 20, 0, 0,
                           6, 0, 0, 1, 0x2C, 0x01, 6, 0x40, 0, 0, 0, 2,
                           7, 0, 'c', 0, 0, 0, 0, 7, 's', '1', 0}));
  // Without options the count is 0, and a reserved byte that is not given is written as 0.
  EXPECT_EQ(Assemble("CHOICE\n").body, Bytes({0x02, 0, 0}));
}

TEST(ScriptAssemblerTest, StringsConvertBothWays) {
  // U+301C and U+FF5E both map to 0x8160, which reads back as U+FF5E.
  AssembledScript s = Assemble("FACE \"ｱｲｳ〜漢字\\n\\t\\\"q\\\\\"\n");
  std::vector<uint8_t> expected = {0x71, 0xB1, 0xB2, 0xB3};
  std::string kanji = "\x81\x60\x8A\xBF\x8E\x9A";  // 〜 漢 字
  expected.insert(expected.end(), kanji.begin(), kanji.end());
  for (char c : std::string("\n\t\"q\\")) expected.push_back(static_cast<uint8_t>(c));
  expected.push_back(0);
  EXPECT_EQ(s.body, expected);
  EXPECT_NE(DisassembleScript(s).find("FACE \"ｱｲｳ～漢字\\n\\t\\\"q\\\\\""), std::string::npos)
      << DisassembleScript(s);
}

TEST(ScriptAssemblerTest, BytesThatAreNotTextBecomeEscapesAndRoundTrip) {
  // A lone lead byte, an unmapped pair and a control byte inside good text.
  AssembledScript s;
  // 0x81 could open a pair, but the byte after it is the terminator, which must not be taken in as
  // the second half. The lone byte therefore becomes an escape.
  s.body = {0x71, 0x82, 0xA0, 0x81, 0x00};
  std::string text = DisassembleScript(s);
  EXPECT_NE(text.find("FACE \"あ\\x81\""), std::string::npos) << text;
  EXPECT_EQ(Assemble(text).body, s.body);

  s.body = {0x71, 0x85, 0x40, 0x01, 'a', 0x00};
  text = DisassembleScript(s);
  // An escape takes exactly two hexadecimal digits. The letter a after \x01 is such a digit too,
  // and reading it along would give 0x1A instead of 0x01 and 'a'.
  EXPECT_NE(text.find("\\x85\\x40\\x01a"), std::string::npos) << text;
  EXPECT_EQ(Assemble(text).body, s.body);
  EXPECT_EQ(Assemble("FACE \"\\x85\\x40\\x01a\"").body, s.body);
}

TEST(ScriptAssemblerTest, ErrorsNameFileAndLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Each message is searched for within the error text, so it may leave out the end. Lines count
  // from 1, blank ones included. WAIT takes -128..255 because its byte may be written signed or
  // unsigned. Another instruction closes a CHOICE, which is why the OPTION after YIELD is refused.
  // 0x100000000 is one more than 32 bits can hold.
  const Case cases[] = {
      {"YIELD\nFROB 1\n", "test.src:2: unknown instruction 'FROB'"},
      {"\n\nTEXT 1, 0, \"x\"\n", "test.src:3: TEXT expects 4 operands (message number, kind, text colour, text), got 3"},
      {"FACE \"😀\"\n", "test.src:1: string has a character that code page 932 cannot hold"},
      {"FACE \"abc\n", "test.src:1: unterminated string"},
      {"FACE \"a\\x00b\"\n", "test.src:1: string holds a NUL byte"},
      {"FACE \"a\\q\"\n", "test.src:1: unknown escape \\q"},
      {"YIELD\n  JUMP nowhere\n", "test.src:2: undefined label 'nowhere'"},
      {"a:\nYIELD\na: YIELD\n", "test.src:3: label 'a' already defined at line 1"},
      {"WAIT 300\n", "test.src:1: operand 'mode' of WAIT: value 300 out of range -128..255"},
      {"SCENE 70000\n", "test.src:1: operand 'scene number' of SCENE: value 70000 out of range"},
      {"FACE 12\n", "test.src:1: operand 'name' of FACE must be a string"},
      {"WAIT \"x\"\n", "test.src:1: operand 'mode' of WAIT must be a number"},
      {"WAIT here\nhere:\n", "test.src:1: operand 'mode' of WAIT must be a number, not 'here'"},
      {"OPTION 1, \"a\", 0, 1, JUMP 0\n", "test.src:1: OPTION outside a CHOICE"},
      {"CHOICE\nYIELD\nOPTION 1, \"a\", 0, 1, JUMP 0\n", "test.src:3: OPTION outside a CHOICE"},
      {"CHOICE\nOPTION 1, \"a\", 0, 1, TEXT 0\n", "test.src:2: OPTION action must be VAR, JUMP or GOTO-SCRIPT"},
      {"CHOICE\nOPTION 1, \"a\", 0, 1, VAR 1, 2\n", "test.src:2: OPTION action VAR expects 4 operands"},
      {"CHOICE\n" "OPTION 1, \"a\", 0, 1, JUMP 0\n" "OPTION 1, \"a\", 0, 1, JUMP 0\n"
       "OPTION 1, \"a\", 0, 1, JUMP 0\n" "OPTION 1, \"a\", 0, 1, JUMP 0\n" "OPTION 1, \"a\", 0, 1, JUMP 0\n"
       "OPTION 1, \"a\", 0, 1, JUMP 0\n",
       "test.src:7: a CHOICE holds at most 5 options"},
      {"CHOICE 2\n", "test.src:1: CHOICE takes no operands"},
      {"YIELD [1, 2]\n", "test.src:1: YIELD has 1 reserved byte, [ ] gives 2"},
      {"YIELD [300]\n", "test.src:1: reserved byte of YIELD: value 300 out of range"},
      {".byte 256\n", "test.src:1: .byte value 256 out of range"},
      {".trailer 1\n", "test.src:1: .trailer expects 2 values"},
      {".word 1\n", "test.src:1: unknown directive '.word'"},
      {"9lives: YIELD\n", "test.src:1: malformed number '9l'"},
      {"3, YIELD\n", "test.src:1: expected an instruction, found '3'"},
      {"JUMP a-b\n", "test.src:1: bad label name 'a-b'"},
      {"WAIT 0x\n", "test.src:1: malformed number"},
      {"WAIT 12z\n", "test.src:1: malformed number"},
      {"JUMP 0x100000000\n", "test.src:1: number '100000000' is too large"},
      {"YIELD @\n", "test.src:1: unexpected character '@'"},
  };
  for (const Case& c : cases) {
    std::string error = AssembleError(c.source);
    EXPECT_NE(error.find(c.message), std::string::npos) << "source: " << c.source << "\nerror: " << error;
  }
}

TEST(ScriptAssemblerTest, ReportsEveryErrorNotOnlyTheFirst) {
  // The first and third lines are wrong and the second is good, so the assembler has to go on
  // after an error and report both in one text.
  std::string error = AssembleError("FROB\nYIELD\nWAIT 999\n");
  EXPECT_NE(error.find("test.src:1:"), std::string::npos);
  EXPECT_NE(error.find("test.src:3:"), std::string::npos);
}

TEST(ScriptAssemblerTest, AcceptsCommentsCaseAndBlankLines) {
  // The source opens with a UTF-8 byte order mark, has one CRLF line end and spells its mnemonics
  // in lower case. Loop stands after the two bytes of yield, so the jump's target is 2.
  AssembledScript s = Assemble("\xEF\xBB\xBF; heading\n\n   yield   ; trailing\r\nLoop:  jump Loop\n");
  EXPECT_EQ(s.body, Bytes({0x08, 0x00, 0x06, 0x02, 0x00, 0x00, 0x00, 0x00}));
  // A semicolon inside quotes is text; the one after them starts a comment.
  EXPECT_EQ(Assemble("FACE \"a;b\" ; c\n").body, Bytes({0x71, 'a', ';', 'b', 0x00}));
}

TEST(ScriptAssemblerTest, AnyBodyRoundTripsThroughTheDisassembler) {
  // The fixed seed gives the same 300 bodies on each run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  AssembledScript every = Assemble(kEveryMnemonic);
  for (int round = 0; round < 300; ++round) {
    AssembledScript s;
    if (round % 3 == 0) {
      // Random bytes.
      s.body.resize(rng() % 200);
      for (uint8_t& b : s.body) b = static_cast<uint8_t>(rng());
    } else {
      // A real script with a few bytes changed or cut off.
      s.body = every.body;
      for (int k = 0; k < 4; ++k) s.body[rng() % s.body.size()] = static_cast<uint8_t>(rng());
      // The new length is below the full one and may fall inside an instruction, which leaves an
      // incomplete one at the end.
      if (round % 3 == 2) s.body.resize(rng() % s.body.size());
    }
    s.trailer[0] = static_cast<int32_t>(rng());
    s.trailer[1] = static_cast<int32_t>(rng());
    std::string text = DisassembleScript(s);
    AssembledScript back;
    std::string error;
    ASSERT_TRUE(AssembleScript(text, "round.src", &back, &error)) << error << "\n" << text;
    // Whatever the disassembler makes of the damage, raw bytes or instructions, has to encode to
    // the same bytes again, reserved ones included.
    ASSERT_EQ(back.body, s.body) << text;
    EXPECT_EQ(back.trailer[0], s.trailer[0]);
    EXPECT_EQ(back.trailer[1], s.trailer[1]);
  }
}

TEST(ScriptAssemblerTest, ScriptFilesScrambleTheBodyOnly) {
  AssembledScript s;
  s.body = {0x01, 0x80, 0xFF, 0x41};
  s.trailer[0] = 0x11223344;
  s.trailer[1] = -2;
  std::string file = BuildScriptFile(s);
  // The four body bytes are scrambled; the trailer numbers follow unchanged in little-endian
  // order, 0x11223344 as 44 33 22 11. The scrambled bytes agree with a left rotation by three
  // bits: 0x41 becomes 0x0A, and 0xFF stays as it is.
  EXPECT_EQ(file, std::string("\x08\x04\xFF\x0A\x44\x33\x22\x11\xFE\xFF\xFF\xFF", 12));
  EXPECT_EQ(BuildScriptFile(s, false), std::string("\x01\x80\xFF\x41\x44\x33\x22\x11\xFE\xFF\xFF\xFF", 12));
  // Shows for all 256 values that descrambling undoes scrambling, which the four bytes above
  // cannot do.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(DescrambleScriptByte(ScrambleScriptByte(static_cast<uint8_t>(b))), b);
  }

  AssembledScript back;
  std::string error;
  ASSERT_TRUE(SplitScriptFile(file, true, &back, &error));
  EXPECT_EQ(back.body, s.body);
  EXPECT_EQ(back.trailer[0], s.trailer[0]);
  EXPECT_EQ(back.trailer[1], s.trailer[1]);
  // Eight bytes are just the trailer, so the body is empty; seven cannot hold it and are refused.
  ASSERT_TRUE(SplitScriptFile(std::string(8, '\0'), true, &back, &error));
  EXPECT_TRUE(back.body.empty());
  EXPECT_FALSE(SplitScriptFile(std::string(7, '\0'), true, &back, &error));
  EXPECT_FALSE(error.empty());
}

TEST(ScriptAssemblerTest, AssemblesSourceFilesIntoScriptFiles) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir.File("a.src"), ".trailer 1, 2\nTEXT 1, 0, 0, \"やあ\"\nEND\n");
  std::string error;
  ASSERT_TRUE(AssembleScriptFile(dir.File("a.src"), dir.File("a.vsc"), true, &error)) << error;
  AssembledScript back;
  ASSERT_TRUE(SplitScriptFile(testing_support::ReadFile(dir.File("a.vsc")), true, &back, &error));
  // Both calls pass true for scrambling, so the body reads back plain. TEXT is followed by its
  // 16-bit number, two single bytes and the string; END is the single byte 0xFF.
  EXPECT_EQ(back.body, Bytes({0x41, 1, 0, 0, 0, 0x82, 0xE2, 0x82, 0xA0, 0, 0xFF}));
  EXPECT_EQ(back.trailer[1], 2);

  testing_support::WriteFile(dir.File("bad.src"), "YIELD\nBOGUS\n");
  EXPECT_FALSE(AssembleScriptFile(dir.File("bad.src"), dir.File("bad.vsc"), true, &error));
  // The error names the source by the path that was passed in, not by the file name alone.
  EXPECT_NE(error.find(dir.File("bad.src") + ":2: unknown instruction 'BOGUS'"), std::string::npos) << error;
  EXPECT_FALSE(AssembleScriptFile(dir.File("missing.src"), dir.File("m.vsc"), true, &error));
}

}  // namespace
