/*
 * Describes the layout of script instructions as data and decodes bytes against that description.
 * The table gives each opcode a mnemonic and an operand list, and the first lookup by opcode
 * builds an index from opcode to row. DecodeInstruction finds the row, reads its operands one
 * after another through ReadOperand, and for a choice goes on through the rows, each a common head
 * followed by operands that depend on the head's last byte. Results go into the caller's
 * DecodedInstruction, whose texts point into the script bytes, so those bytes must outlive it.
 */
#include "script/instruction_table.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "core/byte_order.h"

namespace {

using K = OperandKind;

constexpr OperandSpec kI8(const char* n) { return {K::I8, n}; }
constexpr OperandSpec kU8(const char* n) { return {K::U8, n}; }
constexpr OperandSpec kI16(const char* n) { return {K::I16, n}; }
constexpr OperandSpec kU16(const char* n) { return {K::U16, n}; }
constexpr OperandSpec kU32(const char* n) { return {K::U32, n}; }
// The extra flag leaves the kind at U8, so the decoder reads and stores such an operand exactly as
// it does one from kU8.
constexpr OperandSpec kHex8(const char* n) { return {K::U8, n, true}; }
constexpr OperandSpec kHex32(const char* n) { return {K::U32, n, true}; }
constexpr OperandSpec kStr(const char* n) { return {K::String, n}; }
// A reserved byte is an operand like the others and takes a place in the decoded list. In MAT-LOAD
// the set is operand 0, the reserved byte 1 and the name 2, so a handler has to count it when it
// picks operands by position.
constexpr OperandSpec kRes = {K::Reserved, "reserved"};
constexpr OperandSpec kJump(const char* n) { return {K::JumpTarget, n}; }
constexpr OperandSpec kSkip(const char* n) { return {K::SkipOffset, n}; }

// Shorthands for operand groups that several instructions share.
#define START_TRACKS kU8("whitelist"), kI8("easing"), kI8("hurry mode"), kU32("pause"), kRes
// Expands to bare list items, so it belongs inside the braces of an operand list. The items take
// 1+1+1+4+1 = 8 bytes, which with the opcode gives the length 9 of PULSE and PULSE-SET.
#define PULSE_ARGS kU8("cycle tenths"), kU8("peak alpha"), kU8("additive"), kHex32("colour"), kRes
#define TRACK_ARGS kI8("layer"), kI8("track"), kU8("wait"), kRes
// 1+2+2+1 = 6 bytes, hence the length 7 of the three marker instructions that use it. A change
// here changes the layout of all three.
#define MARKER_ARGS kI8("index"), kI16("x"), kI16("y"), kRes

// Counts the operands while copying them, so a row can't state a wrong operand count; the length
// is still given by hand and must be kept in step with the list. As the table is constinit, a list
// longer than the operand array fails to compile instead of writing past its end.
constexpr InstructionInfo Fixed(uint8_t op, const char* mn, uint8_t len, std::initializer_list<OperandSpec> ops) {
  InstructionInfo info{op, mn, InstructionForm::Fixed, len, 0, {}};
  for (const OperandSpec& o : ops) info.operands[info.operandCount++] = o;
  return info;
}

}  // namespace

// Lengths count the opcode and every reserved byte; strings count as empty.
constinit const InstructionInfo kInstructionTable[] = {
    // Control, choices.
    Fixed(0x01, "IF", 11, {kHex8("kind"), kI16("variable"), kI16("value"), kSkip("skip"), kRes}),
    {0x02, "CHOICE", InstructionForm::Choice, 3, 2, {kI8("row count"), kRes}},
    Fixed(0x03, "VAR", 8, {kI8("operation"), kI16("target"), kU8("value is variable"), kI16("value"), kRes}),
    Fixed(0x04, "QUIT", 1, {}),
    Fixed(0x05, "WAIT", 3, {kI8("mode"), kRes}),
    Fixed(0x06, "JUMP", 6, {kJump("offset"), kRes}),
    Fixed(0x07, "GOTO-SCRIPT", 2, {kStr("name")}),
    Fixed(0x08, "YIELD", 2, {kRes}),
    Fixed(0x09, "CALL-SCRIPT", 2, {kStr("name")}),
    Fixed(0x0A, "RETURN", 2, {kRes}),
    Fixed(0x0B, "TIMER", 3, {kU8("tenths"), kRes}),
    Fixed(0x0C, "TIMER-EXPIRED", 4, {kI16("variable"), kRes}),
    Fixed(0x0D, "FILL", 8, {kI16("first"), kI16("count"), kU16("value"), kRes}),
    Fixed(0x0E, "INPUT-LOCK", 3, {kU8("on"), kRes}),
    // Music, voices, sound effects.
    Fixed(0x21, "BGM", 12,
          {kU8("cross-fade"), kU16("fade ms"), kI8("balance"), kI16("loop count"), kU32("start delay ms"),
           kStr("name")}),
    Fixed(0x22, "BGM-STOP", 5, {kU8("fade"), kU16("ms"), kRes}),
    Fixed(0x23, "VOICE", 11,
          {kHex8("flags"), kI16("layer"), kI16("track"), kI16("kind"), kI8("pan"), kI8("reverb"), kStr("name")}),
    Fixed(0x24, "VOICE-STOP", 2, {kRes}),
    Fixed(0x25, "SE", 13,
          {kI8("slot"), kI8("loops"), kU8("wait"), kU8("fade-in"), kU16("fade-in ms"), kI8("volume step"),
           kU16("delay ms"), kI8("pan"), kI8("reverb"), kStr("name")}),
    Fixed(0x26, "SE-STOP", 3, {kI8("slot"), kRes}),
    Fixed(0x27, "VOICE2", 11,
          {kHex8("flags"), kI16("layer"), kI16("track"), kI16("kind"), kI8("pan"), kI8("reverb"), kStr("name")}),
    Fixed(0x28, "SE-VOLUME", 6, {kI8("slot"), kI8("volume step"), kU16("ms"), kRes}),
    Fixed(0x29, "SE-FADE", 5, {kI8("slot"), kU16("ms"), kRes}),
    Fixed(0x30, "BGM-BALANCE", 5, {kI8("balance"), kU16("ms"), kRes}),
    Fixed(0x31, "SE-WAIT", 3, {kI8("slot"), kRes}),
    Fixed(0x32, "SE-WAIT-FADE", 3, {kI8("slot"), kRes}),
    Fixed(0x33, "BGM-POSITION", 8, {kI16("var m"), kI16("var s"), kI16("var ms"), kRes}),
    // Text, layers, effects.
    Fixed(0x41, "TEXT", 6, {kU16("message number"), kI8("kind"), kI8("text colour"), kStr("text")}),
    Fixed(0x42, "TEXT-SPEAKER", 8,
          {kU16("message number"), kI8("kind"), kI8("name colour"), kI8("text colour"), kStr("name"),
           kStr("text")}),
    Fixed(0x43, "ANIMATION", 8, {kI8("layer"), kI16("x"), kI16("y"), kHex8("flags"), kStr("name")}),
    Fixed(0x44, "TRACK-STOP", 5, {TRACK_ARGS}),
    Fixed(0x45, "TRACK-START", 5, {TRACK_ARGS}),
    Fixed(0x46, "BACKGROUND", 11, {kU16("x"), kU16("y"), kHex32("part mask"), kHex8("flags"), kStr("name")}),
    Fixed(0x47, "BG-SHOW", 3, {kU8("mode"), kRes}),
    Fixed(0x48, "SPRITE", 13,
          {kI8("sprite"), kI16("x"), kI16("y"), kHex32("part mask"), kHex8("flags"), kU8("plain"), kStr("name")}),
    Fixed(0x49, "SPRITE-SHOW", 4, {kI8("sprite"), kU8("on"), kRes}),
    Fixed(0x4A, "TRANSITION", 7, {kI8("type"), kU16("duration ms"), kU16("cut-off ms"), kRes}),
    Fixed(0x4B, "MOVE", 21,
          {kI8("layer code"), kI16("dx"), kI16("dy"), kU32("duration"), kI16("end action"), kU32("fade duration"),
           kU32("delay"), kRes}),
    Fixed(0x4C, "START-MOVES", 9, {START_TRACKS}),
    Fixed(0x4D, "SCREEN-EFFECT", 14,
          {kI8("kind"), kI8("count"), kI16("p1"), kI16("p2"), kI16("no-wait"), kI16("p3"), kI16("p4"), kRes}),
    Fixed(0x4E, "WEATHER", 5, {kI8("type"), kI8("level"), kU8("scatter"), kRes}),
    Fixed(0x4F, "TRACK-HALT", 5, {TRACK_ARGS}),
    Fixed(0x50, "SELECT-MAP", 2, {kStr("name")}),
    Fixed(0x51, "SELECT-RESULT", 6, {kI16("var a"), kI16("var b"), kRes}),
    Fixed(0x52, "SELECT-FREE", 3, {kRes, kRes}),
    Fixed(0x53, "OVERLAY", 7, {kHex8("flags"), kI16("x"), kI16("y"), kStr("name")}),
    Fixed(0x54, "RULE-MASK", 2, {kStr("name")}),
    Fixed(0x55, "RULE-MASK-FREE", 2, {kRes}),
    Fixed(0x56, "OVERLAY-FREE", 2, {kRes}),
    Fixed(0x57, "OVERLAY-MOVE", 10, {kI16("x"), kI16("y"), kU32("duration"), kRes}),
    Fixed(0x58, "CELL-OFFSET", 9, {kI8("layer"), kI8("cell"), kU8("wait"), kI16("x"), kI16("y"), kRes}),
    Fixed(0x59, "WEATHER-CLIP", 2, {kStr("name")}),
    Fixed(0x60, "WEATHER-CLIP-FREE", 2, {kRes}),
    Fixed(0x61, "MOVIE", 3, {kI8("mode - 1"), kStr("file name")}),
    Fixed(0x62, "SCREEN-EFFECT-OFF", 2, {kRes}),
    Fixed(0x63, "SPRITE-ADDITIVE", 4, {kI8("sprite"), kU8("on"), kRes}),
    Fixed(0x64, "SPRITE-ZOOM", 9, {kI8("sprite"), kI16("sx"), kI16("sy"), kI16("angle"), kRes}),
    Fixed(0x65, "ZOOM-CENTRE", 6, {kI16("x"), kI16("y"), kRes}),
    Fixed(0x66, "ZOOM", 23,
          {kI8("layer"), kI16("sx"), kI16("sy"), kI8("rotate forward"), kI16("angle"), kU32("duration"),
           kI16("end action"), kU32("fade duration"), kU32("delay")}),
    Fixed(0x67, "START-ZOOMS", 9, {START_TRACKS}),
    Fixed(0x68, "BG-ZOOM", 10, {kI16("sx"), kI16("sy"), kI16("centre x"), kI16("centre y"), kRes}),
    Fixed(0x69, "ZOOM-MODE", 3, {kI8("mode"), kRes}),
    Fixed(0x70, "START-BOTH", 9, {START_TRACKS}),
    Fixed(0x71, "FACE", 2, {kStr("name")}),
    Fixed(0x72, "FACE-FREE", 2, {kRes}),
    Fixed(0x73, "INSET", 11, {kU16("x"), kU16("y"), kHex32("part mask"), kHex8("flags"), kStr("name")}),
    Fixed(0x74, "INSET-SHOW", 3, {kU8("on"), kRes}),
    Fixed(0x75, "INSET-FRAME", 10, {kI16("x"), kI16("y"), kI16("w"), kI16("h"), kRes}),
    Fixed(0x76, "INSET-MOVE", 18,
          {kI16("x"), kI16("y"), kU32("duration"), kI8("easing"), kU8("shorten mode"), kI16("end action"),
           kU32("fade"), kRes}),
    Fixed(0x77, "INSET-PAN", 10, {kI16("x"), kI16("y"), kU32("duration"), kRes}),
    Fixed(0x78, "PULSE", 9, {PULSE_ARGS}),
    Fixed(0x79, "PULSE-OFF", 2, {kRes}),
    // Waits, screens, state.
    Fixed(0x81, "NOP", 3, {kRes, kRes}),
    Fixed(0x82, "PAUSE", 4, {kI16("ms"), kRes}),
    Fixed(0x83, "LOAD-SCREEN", 2, {kRes}),
    Fixed(0x84, "SAVE-SCREEN", 2, {kRes}),
    Fixed(0x85, "MENU-SET", 3, {kI8("mode"), kRes}),
    Fixed(0x86, "SYSTEM-INFO", 3, {kRes, kRes}),
    Fixed(0x87, "SKIP-STATE", 4, {kI16("variable"), kRes}),
    Fixed(0x88, "MOTION-STATE", 4, {kRes, kRes, kRes}),
    Fixed(0x89, "CLEAR-UI", 2, {kRes}),
    Fixed(0x8A, "BACKLOG", 2, {kRes}),
    Fixed(0x8B, "SETTINGS", 2, {kRes}),
    Fixed(0x8C, "SCENE", 4, {kU16("scene number"), kRes}),
    Fixed(0x8D, "QUIT-ASK", 2, {kRes}),
    Fixed(0x8E, "AUTOSAVE", 2, {kRes}),
    // Background position, markers, labels, fog, fairy.
    Fixed(0xA0, "BG-POSITION", 7, {kU16("x"), kU16("y"), kHex8("flags"), kRes}),
    Fixed(0xA1, "SPRITE-POSITION", 8, {kI8("sprite"), kI16("x"), kI16("y"), kHex8("flags"), kRes}),
    Fixed(0xA2, "MARKER", 7, {MARKER_ARGS}),
    Fixed(0xA3, "MARKER-MOVE", 7, {MARKER_ARGS}),
    Fixed(0xA4, "MARKER-RING", 7, {MARKER_ARGS}),
    Fixed(0xA5, "MARKER-HIDE", 3, {kI8("index"), kRes}),
    Fixed(0xA6, "MOVIE-STOP", 2, {kRes}),
    Fixed(0xA7, "SHOW-CHAPTER-TITLE", 2, {kRes}),
    Fixed(0xA8, "FOG", 17,
          {kU8("c0"), kU8("c1"), kU8("c2"), kU8("alpha from"), kU8("alpha to"), kU16("alpha cycle ms"),
           kI16("x travel"), kU16("x cycle ms"), kI16("y travel"), kU16("y cycle ms"), kRes}),
    Fixed(0xA9, "FOG-OFF", 2, {kRes}),
    Fixed(0xAA, "CLOCK", 4, {kI8("hour"), kI8("minute"), kRes}),
    Fixed(0xAB, "SAVE-STATE", 2, {kRes}),
    Fixed(0xAC, "CLEAR-SPARE-LABELS", 2, {kRes}),
    Fixed(0xAD, "FAIRY", 11, {kI8("cell"), kU32("duration ms"), kU32("interval ms"), kRes}),
    Fixed(0xAE, "FAIRY-OFF", 2, {kRes}),
    // Zoom target, .mat animations, pictures, ticker.
    Fixed(0xB1, "BG-ZOOM-TARGET", 6, {kI16("x"), kI16("y"), kRes}),
    Fixed(0xB2, "MAT-LOAD", 4, {kI8("set"), kRes, kStr("name")}),
    Fixed(0xB3, "MAT-UNLOAD", 3, {kI8("set"), kRes}),
    Fixed(0xB4, "MAT-START", 13,
          {kI8("instance"), kI8("set"), kI16("x"), kI16("y"), kU32("value"), kU8("skip mode"), kRes}),
    Fixed(0xB5, "MAT-STOP", 8, {kI8("instance"), kI8("set"), kU32("fade ms"), kRes}),
    Fixed(0xB6, "APPEND-TEXT", 4, {kU16("message number"), kStr("text")}),
    Fixed(0xB7, "SCENE-PICTURE", 7, {kI8("index"), kI16("x"), kI16("y"), kStr("name")}),
    Fixed(0xB8, "SCENE-PICTURE-SHOW", 4, {kI8("index"), kU8("on"), kRes}),
    Fixed(0xB9, "SPRITE-EFFECT", 4, {kI8("sprite"), kI8("code"), kRes}),
    Fixed(0xBA, "TICKER", 13,
          {kI16("a"), kI16("b"), kU8("c1"), kU8("c2"), kU8("c3"), kU8("c4"), kU8("c5"), kI16("width"),
           kStr("text")}),
    Fixed(0xBB, "TICKER-OFF", 2, {kRes}),
    Fixed(0xBC, "LAYER-FILTER", 5, {kI8("layer"), kI8("filter"), kI8("strength"), kRes}),
    Fixed(0xBD, "FREE-SCROLL", 3, {kI8("on"), kRes}),
    Fixed(0xBE, "EXCHANGE-SPRITES", 4, {kI8("sprite a"), kI8("sprite b"), kRes}),
    Fixed(0xBF, "PULSE-SET", 9, {PULSE_ARGS}),
    // Chapter title, saving, novel mode, pictures.
    Fixed(0xE0, "CHAPTER-TITLE", 2, {kStr("title")}),
    Fixed(0xE2, "QUICK-LOAD", 2, {kRes}),
    Fixed(0xE3, "QUICK-SAVE", 2, {kRes}),
    Fixed(0xE4, "NOVEL-MODE", 3, {kI8("backdrop mode"), kRes}),
    Fixed(0xE5, "NEW-PAGE", 2, {kRes}),
    Fixed(0xE6, "END-STEP", 3, {kRes, kRes}),
    Fixed(0xE7, "KEYWORD", 4, {kI16("keyword id"), kRes}),
    Fixed(0xE8, "REDRAW-TEXT", 2, {kStr("unused")}),
    Fixed(0xE9, "REDRAW", 2, {kRes}),
    Fixed(0xEA, "MASKED-PICTURE", 3, {kI8("layer number"), kStr("name")}),
    Fixed(0xEB, "MASKED-PICTURE-FREE", 2, {kRes}),
    Fixed(0xFF, "END", 1, {}),
};

// Taken from the array itself, so a new row is picked up by the opcode index, the mnemonic search
// and the pass-over registration without further changes.
const size_t kInstructionCount = sizeof(kInstructionTable) / sizeof(kInstructionTable[0]);

// The action kind must stay last: DecodeInstruction takes the final head operand to choose the
// layout that follows. With an empty text the head is 2+1+1+2+1 = 7 bytes.
constinit const OperandSpec kChoiceRowHead[kChoiceRowHeadOperands] = {
    kU16("option id"), kStr("text"), kU8("condition is variable"), kI16("condition"), kU8("action kind")};

namespace {

// Has the widths and order of the VAR instruction's operands, but the operation is unsigned here
// and signed there: a byte 0xFF decodes to 255 in a choice row and to -1 in VAR.
const OperandSpec kChoiceVarAction[] = {kU8("operation"), kI16("target"), kU8("value is variable"), kI16("value"),
                                        kRes};
const OperandSpec kChoiceJumpAction[] = {kJump("offset"), kRes};
const OperandSpec kChoiceScriptAction[] = {kStr("script name")};

// Opcode -> index into kInstructionTable, or -1; built on first use.
struct OpcodeIndex {
  // Signed and 16 bits wide, so that -1 fits beside any row number a table of one-byte opcodes can
  // need.
  int16_t index[256];
  OpcodeIndex() {
    // The opcodes have gaps, such as 0x34 to 0x40, and those entries must read as "none" and not
    // as row 0. If two rows had the same opcode, the later one would win.
    for (int16_t& i : index) i = -1;
    for (size_t i = 0; i < kInstructionCount; ++i) index[kInstructionTable[i].opcode] = static_cast<int16_t>(i);
  }
};

const OpcodeIndex& GetOpcodeIndex() {
  // Initialised once, on the first call, even when several threads arrive together. The table it
  // reads is constant-initialised, so a lookup made during the start-up of other globals works
  // too.
  static const OpcodeIndex index;
  return index;
}

// Reads one operand at `*pos`; false when it would run past `size`.
bool ReadOperand(const uint8_t* body, size_t size, size_t* pos, OperandKind kind, DecodedOperand* out) {
  // Every field is set before the first check, so a failed read leaves zeros and no text from an
  // earlier use of the same object. The offset is where the operand begins, and `*pos` moves only
  // on success.
  out->kind = kind;
  out->value = 0;
  out->raw = 0;
  out->text = nullptr;
  out->textLength = 0;
  out->offset = static_cast<uint32_t>(*pos);
  if (kind == OperandKind::String) {
    // The search stops at the end of the body, so a string without its terminator counts as
    // truncated. The comparison also keeps `size - *pos` from wrapping around when the position is
    // already at or past the end.
    const void* nul = *pos < size ? std::memchr(body + *pos, 0, size - *pos) : nullptr;
    if (nul == nullptr) return false;
    // The length leaves out the terminator while the position steps over it: for "ab" at position
    // 3 the length is 2 and the next operand starts at 6.
    size_t len = static_cast<const uint8_t*>(nul) - (body + *pos);
    // Points into the body; nothing is copied.
    out->text = reinterpret_cast<const char*>(body + *pos);
    out->textLength = static_cast<uint32_t>(len);
    *pos += len + 1;
    return true;
  }
  ByteReader r(body, size);
  r.Seek(*pos);
  const uint32_t raw = r.ReadUInt(OperandKindSize(kind));
  if (r.Failed()) return false;
  // The raw bits are kept beside the signed value, for operands where the two differ.
  out->raw = raw;
  switch (kind) {
    // The narrowing cast brings back the sign: a byte 0xFF gives the value -1 while raw stays 255.
    case OperandKind::I8: out->value = static_cast<int8_t>(raw); break;
    case OperandKind::I16: out->value = static_cast<int16_t>(raw); break;
    case OperandKind::I32:
    case OperandKind::U32:
    case OperandKind::JumpTarget:
    // The upper half of the 32-bit range turns negative here, so 0xFFFFFFFF becomes -1; code that
    // needs such an operand unsigned has to take raw.
    case OperandKind::SkipOffset: out->value = static_cast<int32_t>(raw); break;
    // U8, U16 and reserved bytes come here and are never negative, as they fill at most 16 bits.
    default: out->value = static_cast<int32_t>(raw); break;
  }
  *pos = r.Position();
  return true;
}

}  // namespace

// Gives the bytes a kind takes in the script. Strings report 0 because their size depends on the
// data; ReadOperand deals with them before it asks for a size.
size_t OperandKindSize(OperandKind kind) {
  switch (kind) {
    case OperandKind::I8:
    case OperandKind::U8:
    case OperandKind::Reserved: return 1;
    case OperandKind::I16:
    case OperandKind::U16: return 2;
    case OperandKind::I32:
    case OperandKind::U32:
    case OperandKind::JumpTarget:
    case OperandKind::SkipOffset: return 4;
    case OperandKind::String: return 0;
  }
  return 0;
}

// An opcode is one byte, so it can't index outside the 256 entries. The result points into the
// constant table and is null for an opcode without a row.
const InstructionInfo* FindInstructionInfo(uint8_t opcode) {
  int16_t i = GetOpcodeIndex().index[opcode];
  return i < 0 ? nullptr : &kInstructionTable[i];
}

const InstructionInfo* FindInstructionByMnemonic(const char* mnemonic) {
  if (mnemonic == nullptr) return nullptr;
  for (size_t i = 0; i < kInstructionCount; ++i) {
    // Ignores case, so "if" finds IF, and returns the first match in table order. It walks the
    // whole table for an unknown name, unlike the indexed lookup by opcode.
    if (strcasecmp(kInstructionTable[i].mnemonic, mnemonic) == 0) return &kInstructionTable[i];
  }
  return nullptr;
}

// Sets the count on every path. An unknown kind gives null and 0, which the decoder has to tell
// apart from a layout, since the bytes after it can't be measured.
const OperandSpec* ChoiceActionLayout(uint8_t actionKind, int* count) {
  switch (actionKind) {
    case kChoiceActionVar: *count = 5; return kChoiceVarAction;
    case kChoiceActionJump: *count = 2; return kChoiceJumpAction;
    case kChoiceActionScript: *count = 1; return kChoiceScriptAction;
    default: *count = 0; return nullptr;
  }
}

int DecodeInstruction(const uint8_t* body, size_t size, size_t pos, DecodedInstruction* out) {
  // Cleared before any check, so that after a failure the counts describe only what was read.
  // Operand slots beyond the counts are not cleared and may hold data of an earlier decode.
  out->info = nullptr;
  out->opcode = 0;
  out->position = pos;
  out->length = 0;
  out->operandCount = 0;
  out->choiceRowCount = 0;
  // Also covers a position exactly at the end, where there is no opcode left to read; the opcode
  // then stays 0.
  if (body == nullptr || pos >= size) return kDecodeTruncated;
  out->opcode = body[pos];
  const InstructionInfo* info = FindInstructionInfo(out->opcode);
  if (info == nullptr) return kDecodeUnknownOpcode;
  out->info = info;
  size_t p = pos + 1;
  for (int i = 0; i < info->operandCount; ++i) {
    if (!ReadOperand(body, size, &p, info->operands[i].kind, &out->operands[i])) return kDecodeTruncated;
    // Raised after each successful read, so on truncation it gives the number of complete
    // operands.
    out->operandCount = i + 1;
  }
  if (info->form == InstructionForm::Choice) {
    int rows = out->operands[0].value;
    // The row count is a signed byte, so 0xFF arrives as -1 and is refused along with counts above
    // the size of the row array. Zero rows are accepted.
    if (rows < 0 || rows > kMaxChoiceRows) return kDecodeBadForm;
    for (int r = 0; r < rows; ++r) {
      DecodedChoiceRow& row = out->choiceRows[r];
      // Rows are reused with the output object, so the count starts anew. It then runs through
      // head and action alike: a VAR action follows the five head operands in slots 5 to 9.
      row.operandCount = 0;
      for (int i = 0; i < kChoiceRowHeadOperands; ++i) {
        if (!ReadOperand(body, size, &p, kChoiceRowHead[i].kind, &row.operands[row.operandCount])) {
          return kDecodeTruncated;
        }
        ++row.operandCount;
      }
      int actionCount = 0;
      const OperandSpec* action =
          ChoiceActionLayout(static_cast<uint8_t>(row.operands[kChoiceRowHeadOperands - 1].raw), &actionCount);
      // Without a known layout the end of this row, and so the start of the next, can't be found;
      // decoding stops here.
      if (action == nullptr) return kDecodeBadForm;
      for (int i = 0; i < actionCount; ++i) {
        if (!ReadOperand(body, size, &p, action[i].kind, &row.operands[row.operandCount])) return kDecodeTruncated;
        ++row.operandCount;
      }
      // Counts a row only once its action is complete; a row cut short stays out of the count.
      out->choiceRowCount = r + 1;
    }
  }
  // Measured from the bytes read and not taken from the table, whose length counts strings as
  // empty and leaves out choice rows. A choice with one row, an empty text and a jump gives 3+7+5
  // = 15. After a failure the length stays 0, so a caller must check the result before advancing
  // by it.
  out->length = p - pos;
  return kDecodeOk;
}
