/*
 * Checks the script instruction table and the decoder that reads bytecode by it. The length test
 * builds an all-zero instruction from the operand list of each listed opcode and decodes it back,
 * so table, layout and decoder have to agree on one byte count. Further tests pin exact operand
 * values, the variable-length CHOICE form, and the failures for unknown opcodes, bad forms and
 * truncated input. A decode fills a DecodedInstruction owned by the caller, whose string operands
 * point into the input bytes, so the buffer has to outlive the result.
 */
#include "script/instruction_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Every instruction with its total length as documented: the fixed part and
// how many strings add their byte length to it.
struct LengthCase {
  uint8_t opcode;
  const char* mnemonic;
  int length;   // with all strings empty (string bytes excluded, terminators included)
  int strings;  // number of string operands
};

// CHOICE (0x02) has no row here because its length depends on its rows; the table test allows for
// it with one extra entry. Lengths count the opcode byte, so GOTO-SCRIPT's 2 is the opcode plus
// the terminator of its one string, and QUIT and END are a bare opcode.
const LengthCase kLengths[] = {
    {0x01, "IF", 11, 0},
    {0x03, "VAR", 8, 0},
    {0x04, "QUIT", 1, 0},
    {0x05, "WAIT", 3, 0},
    {0x06, "JUMP", 6, 0},
    {0x07, "GOTO-SCRIPT", 2, 1},
    {0x08, "YIELD", 2, 0},
    {0x09, "CALL-SCRIPT", 2, 1},
    {0x0A, "RETURN", 2, 0},
    {0x0B, "TIMER", 3, 0},
    {0x0C, "TIMER-EXPIRED", 4, 0},
    {0x0D, "FILL", 8, 0},
    {0x0E, "INPUT-LOCK", 3, 0},
    {0x21, "BGM", 12, 1},
    {0x22, "BGM-STOP", 5, 0},
    {0x23, "VOICE", 11, 1},
    {0x24, "VOICE-STOP", 2, 0},
    {0x25, "SE", 13, 1},
    {0x26, "SE-STOP", 3, 0},
    {0x27, "VOICE2", 11, 1},
    {0x28, "SE-VOLUME", 6, 0},
    {0x29, "SE-FADE", 5, 0},
    {0x30, "BGM-BALANCE", 5, 0},
    {0x31, "SE-WAIT", 3, 0},
    {0x32, "SE-WAIT-FADE", 3, 0},
    {0x33, "BGM-POSITION", 8, 0},
    {0x41, "TEXT", 6, 1},
    {0x42, "TEXT-SPEAKER", 8, 2},
    {0x43, "ANIMATION", 8, 1},
    {0x44, "TRACK-STOP", 5, 0},
    {0x45, "TRACK-START", 5, 0},
    {0x46, "BACKGROUND", 11, 1},
    {0x47, "BG-SHOW", 3, 0},
    {0x48, "SPRITE", 13, 1},
    {0x49, "SPRITE-SHOW", 4, 0},
    {0x4A, "TRANSITION", 7, 0},
    {0x4B, "MOVE", 21, 0},
    {0x4C, "START-MOVES", 9, 0},
    {0x4D, "SCREEN-EFFECT", 14, 0},
    {0x4E, "WEATHER", 5, 0},
    {0x4F, "TRACK-HALT", 5, 0},
    {0x50, "SELECT-MAP", 2, 1},
    {0x51, "SELECT-RESULT", 6, 0},
    {0x52, "SELECT-FREE", 3, 0},
    {0x53, "OVERLAY", 7, 1},
    {0x54, "RULE-MASK", 2, 1},
    {0x55, "RULE-MASK-FREE", 2, 0},
    {0x56, "OVERLAY-FREE", 2, 0},
    {0x57, "OVERLAY-MOVE", 10, 0},
    {0x58, "CELL-OFFSET", 9, 0},
    {0x59, "WEATHER-CLIP", 2, 1},
    {0x60, "WEATHER-CLIP-FREE", 2, 0},
    {0x61, "MOVIE", 3, 1},
    {0x62, "SCREEN-EFFECT-OFF", 2, 0},
    {0x63, "SPRITE-ADDITIVE", 4, 0},
    {0x64, "SPRITE-ZOOM", 9, 0},
    {0x65, "ZOOM-CENTRE", 6, 0},
    {0x66, "ZOOM", 23, 0},
    {0x67, "START-ZOOMS", 9, 0},
    {0x68, "BG-ZOOM", 10, 0},
    {0x69, "ZOOM-MODE", 3, 0},
    {0x70, "START-BOTH", 9, 0},
    {0x71, "FACE", 2, 1},
    {0x72, "FACE-FREE", 2, 0},
    {0x73, "INSET", 11, 1},
    {0x74, "INSET-SHOW", 3, 0},
    {0x75, "INSET-FRAME", 10, 0},
    {0x76, "INSET-MOVE", 18, 0},
    {0x77, "INSET-PAN", 10, 0},
    {0x78, "PULSE", 9, 0},
    {0x79, "PULSE-OFF", 2, 0},
    {0x81, "NOP", 3, 0},
    {0x82, "PAUSE", 4, 0},
    {0x83, "LOAD-SCREEN", 2, 0},
    {0x84, "SAVE-SCREEN", 2, 0},
    {0x85, "MENU-SET", 3, 0},
    {0x86, "SYSTEM-INFO", 3, 0},
    {0x87, "SKIP-STATE", 4, 0},
    {0x88, "MOTION-STATE", 4, 0},
    {0x89, "CLEAR-UI", 2, 0},
    {0x8A, "BACKLOG", 2, 0},
    {0x8B, "SETTINGS", 2, 0},
    {0x8C, "SCENE", 4, 0},
    {0x8D, "QUIT-ASK", 2, 0},
    {0x8E, "AUTOSAVE", 2, 0},
    {0xA0, "BG-POSITION", 7, 0},
    {0xA1, "SPRITE-POSITION", 8, 0},
    {0xA2, "MARKER", 7, 0},
    {0xA3, "MARKER-MOVE", 7, 0},
    {0xA4, "MARKER-RING", 7, 0},
    {0xA5, "MARKER-HIDE", 3, 0},
    {0xA6, "MOVIE-STOP", 2, 0},
    {0xA7, "SHOW-CHAPTER-TITLE", 2, 0},
    {0xA8, "FOG", 17, 0},
    {0xA9, "FOG-OFF", 2, 0},
    {0xAA, "CLOCK", 4, 0},
    {0xAB, "SAVE-STATE", 2, 0},
    {0xAC, "CLEAR-SPARE-LABELS", 2, 0},
    {0xAD, "FAIRY", 11, 0},
    {0xAE, "FAIRY-OFF", 2, 0},
    {0xB1, "BG-ZOOM-TARGET", 6, 0},
    {0xB2, "MAT-LOAD", 4, 1},
    {0xB3, "MAT-UNLOAD", 3, 0},
    {0xB4, "MAT-START", 13, 0},
    {0xB5, "MAT-STOP", 8, 0},
    {0xB6, "APPEND-TEXT", 4, 1},
    {0xB7, "SCENE-PICTURE", 7, 1},
    {0xB8, "SCENE-PICTURE-SHOW", 4, 0},
    {0xB9, "SPRITE-EFFECT", 4, 0},
    {0xBA, "TICKER", 13, 1},
    {0xBB, "TICKER-OFF", 2, 0},
    {0xBC, "LAYER-FILTER", 5, 0},
    {0xBD, "FREE-SCROLL", 3, 0},
    {0xBE, "EXCHANGE-SPRITES", 4, 0},
    {0xBF, "PULSE-SET", 9, 0},
    {0xE0, "CHAPTER-TITLE", 2, 1},
    {0xE2, "QUICK-LOAD", 2, 0},
    {0xE3, "QUICK-SAVE", 2, 0},
    {0xE4, "NOVEL-MODE", 3, 0},
    {0xE5, "NEW-PAGE", 2, 0},
    {0xE6, "END-STEP", 3, 0},
    {0xE7, "KEYWORD", 4, 0},
    {0xE8, "REDRAW-TEXT", 2, 1},
    {0xE9, "REDRAW", 2, 0},
    {0xEA, "MASKED-PICTURE", 3, 1},
    {0xEB, "MASKED-PICTURE-FREE", 2, 0},
    {0xFF, "END", 1, 0},
};

// Builds an instruction of the given opcode with every operand zero and
// every string set to `text`.
std::vector<uint8_t> BuildZeroInstruction(const InstructionInfo& info, const std::string& text) {
  // Callers pass fixed-form instructions only; the rows of a CHOICE are decoded into choiceRows
  // and have to be written out by hand.
  std::vector<uint8_t> out{info.opcode};
  for (int i = 0; i < info.operandCount; ++i) {
    if (info.operands[i].kind == OperandKind::String) {
      // The terminator goes in even when text is empty, which is why base lengths count it:
      // GOTO-SCRIPT takes 2 bytes with "" and 7 with "abcde".
      out.insert(out.end(), text.begin(), text.end());
      out.push_back(0);
    } else {
      // A zero of any width is just that many zero bytes, so byte order plays no part here.
      out.insert(out.end(), OperandKindSize(info.operands[i].kind), 0);
    }
  }
  return out;
}

TEST(InstructionTableTest, EveryOpcodeHasItsDocumentedLength) {
  for (const LengthCase& c : kLengths) {
    SCOPED_TRACE(c.mnemonic);
    const InstructionInfo* info = FindInstructionInfo(c.opcode);
    // info is dereferenced below, so a missing entry ends the whole test here and later rows are
    // not tried; SCOPED_TRACE names the row that failed.
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->mnemonic, c.mnemonic);
    EXPECT_EQ(info->baseLength, c.length);
    int strings = 0;
    for (int i = 0; i < info->operandCount; ++i) strings += info->operands[i].kind == OperandKind::String;
    EXPECT_EQ(strings, c.strings);
    // The layout adds up to the same length, once with empty strings and
    // once with five-byte strings.
    for (const std::string text : {"", "abcde"}) {
      std::vector<uint8_t> bytes = BuildZeroInstruction(*info, text);
      // TEXT-SPEAKER, for example, has base length 8 and two strings: 8 bytes with empty strings,
      // 8 + 5 * 2 = 18 with "abcde".
      EXPECT_EQ(bytes.size(), c.length + text.size() * c.strings);
      DecodedInstruction d;
      ASSERT_EQ(DecodeInstruction(bytes.data(), bytes.size(), 0, &d), kDecodeOk);
      EXPECT_EQ(d.length, bytes.size());
      // Pointers are compared, not contents: the decoder has to hand out the same table entry that
      // the lookup returns.
      EXPECT_EQ(d.info, info);
    }
  }
}

TEST(InstructionTableTest, TableHoldsExactlyTheDefinedOpcodes) {
  // The defined opcodes are written as inclusive ranges, independently of kLengths. They add up to
  // 128: the 127 rows of kLengths plus CHOICE.
  std::set<int> expected;
  auto range = [&](int a, int b) {
    for (int i = a; i <= b; ++i) expected.insert(i);
  };
  range(0x01, 0x0E);
  range(0x21, 0x29);
  range(0x30, 0x33);
  range(0x41, 0x4F);
  range(0x50, 0x59);
  range(0x60, 0x69);
  range(0x70, 0x79);
  range(0x81, 0x8E);
  range(0xA0, 0xAE);
  range(0xB1, 0xBF);
  range(0xE0, 0xE0);
  range(0xE2, 0xEB);
  range(0xFF, 0xFF);
  std::set<int> actual;
  std::set<std::string> mnemonics;
  // Starting at -1 lets any first opcode pass. The strict comparison also catches a duplicate
  // opcode, which the set would silently merge.
  int previous = -1;
  for (size_t i = 0; i < kInstructionCount; ++i) {
    actual.insert(kInstructionTable[i].opcode);
    mnemonics.insert(kInstructionTable[i].mnemonic);
    EXPECT_GT(kInstructionTable[i].opcode, previous) << "table is ordered by opcode";
    previous = kInstructionTable[i].opcode;
  }
  EXPECT_EQ(actual, expected);
  // A repeated mnemonic would collapse in the set and leave it smaller than the table.
  EXPECT_EQ(mnemonics.size(), kInstructionCount) << "mnemonics are unique";
  EXPECT_EQ(sizeof(kLengths) / sizeof(kLengths[0]) + 1, kInstructionCount);  // + CHOICE
  // Walks all byte values, so the lookup has to return null in the gaps, such as 0x0F or 0xE1, as
  // well as find what is defined.
  for (int op = 0; op < 256; ++op) {
    EXPECT_EQ(FindInstructionInfo(static_cast<uint8_t>(op)) != nullptr, expected.count(op) == 1) << op;
  }
}

TEST(InstructionTableTest, MnemonicLookupIgnoresCase) {
  // Null is ruled out first because the next line dereferences the result.
  ASSERT_NE(FindInstructionByMnemonic("goto-script"), nullptr);
  EXPECT_EQ(FindInstructionByMnemonic("goto-script")->opcode, 0x07);
  EXPECT_EQ(FindInstructionByMnemonic("Choice")->opcode, 0x02);
  // An unknown name and a null name both give null, so a caller has one failure to test for.
  EXPECT_EQ(FindInstructionByMnemonic("NO-SUCH"), nullptr);
  EXPECT_EQ(FindInstructionByMnemonic(nullptr), nullptr);
}

TEST(InstructionTableTest, DecodesEveryIntegerKindLittleEndianWithItsSignedness) {
  // MOVE: i8, i16, i16, u32, i16, u32, u32, reserved.
  const uint8_t move[] = {0x4B, 0xFF, 0xFE, 0xFF, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80, 0x00,
                          0x80, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E};
  DecodedInstruction d;
  ASSERT_EQ(DecodeInstruction(move, sizeof move, 0, &d), kDecodeOk);
  EXPECT_EQ(d.length, 21u);
  ASSERT_EQ(d.operandCount, 8);
  EXPECT_EQ(d.operands[0].value, -1);  // i8: the layer code is signed
  EXPECT_EQ(d.operands[1].value, -2);   // i16
  EXPECT_EQ(d.operands[2].value, 0x1234);
  // raw is compared for the two u32 operands with the top bit set, because 0x80000000 and
  // 0xFFFFFFFF do not fit a signed 32-bit number.
  EXPECT_EQ(d.operands[3].raw, 0x80000000u);  // u32 above INT32_MAX
  EXPECT_EQ(d.operands[4].value, -32768);     // i16 0x8000
  EXPECT_EQ(d.operands[5].value, 1);
  EXPECT_EQ(d.operands[6].raw, 0xFFFFFFFFu);
  EXPECT_EQ(d.operands[7].kind, OperandKind::Reserved);
  EXPECT_EQ(d.operands[7].value, 0x7E);
  // With the instruction at position 0, the opcode takes byte 0 and the i8 takes byte 1, so the
  // first i16 starts at 2.
  EXPECT_EQ(d.operands[1].offset, 2u);

  // CLOCK: i8 hour, i8 minute; FILL's u16 value.
  const uint8_t clock[] = {0xAA, 0xF6, 0x05, 0x00};
  ASSERT_EQ(DecodeInstruction(clock, sizeof clock, 0, &d), kDecodeOk);
  // 0xF6 is 246 unsigned; as an i8 it is 246 - 256 = -10.
  EXPECT_EQ(d.operands[0].value, -10);
  EXPECT_EQ(d.operands[1].value, 5);
  const uint8_t fill[] = {0x0D, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00};
  ASSERT_EQ(DecodeInstruction(fill, sizeof fill, 0, &d), kDecodeOk);
  // The bytes FF FF would be -1 in an i16; the u16 kind has to keep them at 65535.
  EXPECT_EQ(d.operands[2].value, 65535);
  // INPUT-LOCK's u8 on.
  const uint8_t lock[] = {0x0E, 0xFF, 0x00};
  ASSERT_EQ(DecodeInstruction(lock, sizeof lock, 0, &d), kDecodeOk);
  // The same byte 0xFF gave -1 as the i8 of MOVE, so only the operand kind decides the sign.
  EXPECT_EQ(d.operands[0].value, 255);
}

TEST(InstructionTableTest, DecodesStringsInPlaceAndJumpOperands) {
  // A TEXT-SPEAKER at offset 3 of a body, then an IF with a negative skip.
  std::vector<uint8_t> body = {0x08, 0x00, 0x08, 0x42, 0x07, 0x00, 0x01, 0x02, 0x03, 'A', 'l', 0, 'h', 'i', '!', 0,
                               0x01, 0x13, 0x05, 0x00, 0x06, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x00};
  DecodedInstruction d;
  ASSERT_EQ(DecodeInstruction(body.data(), body.size(), 3, &d), kDecodeOk);
  // position echoes the offset the decode started from, while length counts from there: base
  // length 8 plus 2 and 3 string bytes is 13, which puts the IF at 3 + 13 = 16.
  EXPECT_EQ(d.position, 3u);
  EXPECT_EQ(d.length, 13u);
  EXPECT_EQ(d.operands[0].value, 7);
  EXPECT_EQ(std::string(d.operands[4].text, d.operands[4].textLength), "Al");
  // The text is not copied. It points at byte 9 of body, after the opcode at 3 and the number
  // operands at 4 to 8, so body must not be changed or freed while d is in use.
  EXPECT_EQ(d.operands[4].text, reinterpret_cast<const char*>(body.data() + 9));
  EXPECT_EQ(std::string(d.operands[5].text), "hi!");
  // textLength leaves out the terminator, but the terminator is still there in body, so text also
  // works as a C string.
  EXPECT_EQ(d.operands[5].textLength, 3u);

  ASSERT_EQ(DecodeInstruction(body.data(), body.size(), 16, &d), kDecodeOk);
  EXPECT_EQ(d.length, 11u);
  EXPECT_EQ(d.operands[0].value, 0x13);
  EXPECT_EQ(d.operands[3].kind, OperandKind::SkipOffset);
  // F0 FF FF FF is 0xFFFFFFF0 in little-endian order, which is -16 when signed: a skip can point
  // backwards.
  EXPECT_EQ(d.operands[3].value, -16);

  const uint8_t jump[] = {0x06, 0x10, 0x00, 0x00, 0x00, 0x00};
  ASSERT_EQ(DecodeInstruction(jump, sizeof jump, 0, &d), kDecodeOk);
  // The kind is what tells a JumpTarget from the SkipOffset of an IF, as both are four-byte
  // numbers.
  EXPECT_EQ(d.operands[0].kind, OperandKind::JumpTarget);
  EXPECT_EQ(d.operands[0].value, 16);
}

TEST(InstructionTableTest, DecodesChoiceRowsOfEveryActionKind) {
  // After a three-byte header, each row starts with a two-byte id, a string, a condition kind, a
  // two-byte condition and an action kind. What follows depends on the action, so rows have no
  // fixed stride: these take 15, 12 and 11 bytes, 41 with the header.
  std::vector<uint8_t> body = {0x02, 3, 0x00,
                               // row 1: id 5, "a", literal condition 1, VAR 1 target 10 value 20
                               5, 0, 'a', 0, 0, 1, 0, 3, 1, 10, 0, 0, 20, 0, 0,
                               // row 2: id 6, "", variable condition 300, JUMP 0x40
                               6, 0, 0, 1, 0x2C, 0x01, 6, 0x40, 0, 0, 0, 0,
                               // row 3: id 7, "c", GOTO-SCRIPT "s1"
                               7, 0, 'c', 0, 0, 0, 0, 7, 's', '1', 0};
  DecodedInstruction d;
  ASSERT_EQ(DecodeInstruction(body.data(), body.size(), 0, &d), kDecodeOk);
  EXPECT_EQ(d.length, body.size());
  ASSERT_EQ(d.choiceRowCount, 3);
  // Five operands are common to the rows. VAR adds five more, JUMP two and GOTO-SCRIPT one, which
  // gives the 10, 7 and 6 checked here.
  EXPECT_EQ(d.choiceRows[0].operandCount, 10);
  EXPECT_EQ(d.choiceRows[0].operands[0].value, 5);
  EXPECT_STREQ(d.choiceRows[0].operands[1].text, "a");
  EXPECT_EQ(d.choiceRows[0].operands[4].value, kChoiceActionVar);
  EXPECT_EQ(d.choiceRows[0].operands[6].value, 10);
  EXPECT_EQ(d.choiceRows[0].operands[8].value, 20);
  EXPECT_EQ(d.choiceRows[1].operandCount, 7);
  // 2C 01 is 0x012C, or 300, so the condition has to be read as two bytes.
  EXPECT_EQ(d.choiceRows[1].operands[3].value, 300);
  EXPECT_EQ(d.choiceRows[1].operands[5].kind, OperandKind::JumpTarget);
  EXPECT_EQ(d.choiceRows[1].operands[5].value, 0x40);
  EXPECT_EQ(d.choiceRows[2].operandCount, 6);
  EXPECT_STREQ(d.choiceRows[2].operands[5].text, "s1");

  // A row count of zero is valid: the header alone is a complete instruction of three bytes.
  const uint8_t empty[] = {0x02, 0, 0};
  ASSERT_EQ(DecodeInstruction(empty, sizeof empty, 0, &d), kDecodeOk);
  EXPECT_EQ(d.length, 3u);
  EXPECT_EQ(d.choiceRowCount, 0);
}

TEST(InstructionTableTest, RejectsChoicesOutsideTheFormat) {
  // These two arrays hold only the header. Getting kDecodeBadForm and not kDecodeTruncated shows
  // that the row count is judged before any row is read.
  const uint8_t six[] = {0x02, 6, 0};
  const uint8_t negative[] = {0x02, 0xFF, 0};
  // One row with id 1, an empty string and the literal condition 1, followed by action kind 4,
  // which is not an accepted action.
  const uint8_t badKind[] = {0x02, 1, 0, 1, 0, 0, 0, 1, 0, 4, 0};
  DecodedInstruction d;
  EXPECT_EQ(DecodeInstruction(six, sizeof six, 0, &d), kDecodeBadForm);
  EXPECT_EQ(DecodeInstruction(negative, sizeof negative, 0, &d), kDecodeBadForm);
  EXPECT_EQ(DecodeInstruction(badKind, sizeof badKind, 0, &d), kDecodeBadForm);
}

TEST(InstructionTableTest, UnknownOpcodesFail) {
  // The values sit in the gaps beside the defined ranges, where an off-by-one in the table or the
  // lookup would show.
  for (int op : {0x00, 0x0F, 0x20, 0x2A, 0x40, 0x5A, 0x80, 0x8F, 0xB0, 0xC0, 0xE1, 0xFE}) {
    const uint8_t body[] = {static_cast<uint8_t>(op), 0, 0, 0, 0, 0, 0, 0};
    DecodedInstruction d;
    EXPECT_EQ(DecodeInstruction(body, sizeof body, 0, &d), kDecodeUnknownOpcode) << op;
    // The opcode is reported even though the decode fails, so a caller can say which byte was not
    // recognised; info is null and must not be followed.
    EXPECT_EQ(d.opcode, op);
    EXPECT_EQ(d.info, nullptr);
  }
}

// Every proper prefix of a valid instruction is truncated. The bytes are
// copied into a buffer of exactly the prefix's size so that AddressSanitizer
// would catch a read past the end.
TEST(InstructionTableTest, TruncatedInstructionsFailWithoutReadingPastTheEnd) {
  std::vector<std::vector<uint8_t>> samples;
  for (size_t i = 0; i < kInstructionCount; ++i) {
    // A CHOICE cannot be built from operands alone, so one is added by hand after the loop.
    if (kInstructionTable[i].form == InstructionForm::Fixed) {
      samples.push_back(BuildZeroInstruction(kInstructionTable[i], "xyz"));
    }
  }
  // Two rows, a JUMP of 13 bytes and a GOTO-SCRIPT of 10, make 26 bytes with the header, so the
  // cuts fall inside numbers, inside strings and between rows.
  samples.push_back({0x02, 2, 0, 5, 0, 'a', 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 6, 0, 'b', 0, 0, 1, 0, 7, 's', 0});
  for (const std::vector<uint8_t>& full : samples) {
    DecodedInstruction d;
    ASSERT_EQ(DecodeInstruction(full.data(), full.size(), 0, &d), kDecodeOk) << int(full[0]);
    // The full length has to be exact first; if the decoder needed fewer bytes, the longest
    // prefixes would decode and the loop below would mean nothing.
    ASSERT_EQ(d.length, full.size());
    for (size_t n = 0; n < full.size(); ++n) {
      // For n = 0 one byte is allocated but the size passed is still 0, so the decoder gets a real
      // pointer with nothing to read.
      std::unique_ptr<uint8_t[]> prefix(new uint8_t[n == 0 ? 1 : n]);
      std::memcpy(prefix.get(), full.data(), n);
      EXPECT_EQ(DecodeInstruction(prefix.get(), n, 0, &d), kDecodeTruncated) << int(full[0]) << " at " << n;
    }
  }
  DecodedInstruction d;
  const uint8_t one[] = {0xFF};
  // A position at the end or past it leaves nothing to decode. Position 5 in a body of 1 matters
  // because an unsigned size minus position would wrap to a huge remainder. A null body is
  // accepted with size 0.
  EXPECT_EQ(DecodeInstruction(one, 1, 1, &d), kDecodeTruncated);
  EXPECT_EQ(DecodeInstruction(one, 1, 5, &d), kDecodeTruncated);
  EXPECT_EQ(DecodeInstruction(nullptr, 0, 0, &d), kDecodeTruncated);
}

}  // namespace
