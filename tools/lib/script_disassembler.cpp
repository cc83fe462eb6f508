/*
 * Turns a script body into assembler source in three passes. The first splits the body into
 * decoded instructions and single raw bytes and records where each piece starts; the second
 * gathers the jump targets that fall on such a start; the third prints the pieces in body order,
 * placing label lines and using label names in operands. The order matters, because a forward jump
 * can be judged only once all piece starts are known. String operands go through
 * FormatScriptString, which keeps UTF-8 only where converting back gives the stored bytes.
 */
#include "tools/lib/script_disassembler.h"

#include <cstdio>
#include <set>
#include <vector>

#include "platform/text_codec.h"
#include "script/instruction_table.h"

namespace {

// One instruction, or one byte that does not start an instruction.
struct Piece {
  size_t offset;
  bool decoded;
};

// Label lines and jump operands both take their text from here, so the two spellings agree. Offset
// 0x1A gives L00001A; an offset above 0xFFFFFF just takes more digits.
std::string LabelName(size_t offset) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "L%06zX", offset);
  return buf;
}

// Bytes from 0x80 up are let through, so a multi-byte UTF-8 character is not broken up by escapes.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '"' || c == '\\'; }

void AppendEscaped(std::string* out, unsigned char c) {
  switch (c) {
    case '"': *out += "\\\""; return;
    case '\\': *out += "\\\\"; return;
    case '\n': *out += "\\n"; return;
    case '\t': *out += "\\t"; return;
    case '\r': *out += "\\r"; return;
    // Takes any byte, printable ones too: the second byte of a pair that does not convert may be
    // 0x41 and then becomes \x41.
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      *out += buf;
    }
  }
}

class Disassembler {
 public:
  explicit Disassembler(const AssembledScript& script) : script_(script) {}
  std::string Run();

 private:
  // The offset a jump operand leads to, or -1 when it lies outside the body.
  int64_t TargetOf(const DecodedOperand& op, const DecodedInstruction& ins) const {
    // A skip counts from the end of its own instruction: position 0x10, length 5 and value 3 lead
    // to 0x18. A jump target is an absolute offset. Signed 64-bit arithmetic lets a skip to before
    // the body show up as negative.
    int64_t t = op.kind == OperandKind::SkipOffset ? static_cast<int64_t>(ins.position + ins.length) + op.value
                                                   : static_cast<int64_t>(op.raw);
    // The body size itself passes, since a jump may lead to just behind the last instruction.
    return t >= 0 && t <= static_cast<int64_t>(script_.body.size()) ? t : -1;
  }
  void CollectTarget(const DecodedOperand& op, const DecodedInstruction& ins) {
    if (op.kind != OperandKind::JumpTarget && op.kind != OperandKind::SkipOffset) return;
    int64_t t = TargetOf(op, ins);
    // A target in the middle of an instruction has no line that could carry its label, so it is
    // dropped here and FormatOperand prints the plain number.
    if (t >= 0 && boundaries_.count(static_cast<size_t>(t))) labels_.insert(static_cast<size_t>(t));
  }
  std::string FormatOperand(const DecodedOperand& op, const OperandSpec* spec, const DecodedInstruction& ins) const;
  // Appends the non-reserved operands, then " [r, ...]" when a reserved
  // byte is not zero.
  void AppendOperands(std::string* line, const DecodedOperand* ops, const OperandSpec* specs, int count,
                      const DecodedInstruction& ins, bool* first) const;

  // Held by reference, so the script must outlive the disassembler.
  const AssembledScript& script_;
  std::vector<Piece> pieces_;
  // The start of each piece, plus the body size.
  std::set<size_t> boundaries_;
  // The part of boundaries_ that some jump or skip leads to; complete before any operand is
  // formatted.
  std::set<size_t> labels_;
};

std::string Disassembler::FormatOperand(const DecodedOperand& op, const OperandSpec* spec,
                                        const DecodedInstruction& ins) const {
  if (spec != nullptr && spec->hex) {
    char buf[16];
    // Padded to the operand's full width, two digits per byte: 0x1F in a two-byte operand prints
    // as 0x001F.
    std::snprintf(buf, sizeof buf, "0x%0*X", static_cast<int>(2 * OperandKindSize(op.kind)), op.raw);
    return buf;
  }
  switch (op.kind) {
    case OperandKind::String: return FormatScriptString(op.text, op.textLength);
    case OperandKind::U8:
    case OperandKind::U16:
    case OperandKind::U32:
    case OperandKind::Reserved: return std::to_string(op.raw);
    case OperandKind::JumpTarget:
    case OperandKind::SkipOffset: {
      int64_t t = TargetOf(op, ins);
      if (t >= 0 && labels_.count(static_cast<size_t>(t))) return LabelName(static_cast<size_t>(t));
      // Without a label the operand's own number is written, for a skip the distance and not the
      // offset it leads to.
      return std::to_string(op.value);
    }
    default: return std::to_string(op.value);
  }
}

void Disassembler::AppendOperands(std::string* line, const DecodedOperand* ops, const OperandSpec* specs,
                                  int count, const DecodedInstruction& ins, bool* first) const {
  // Zero values are collected as well, so that each keeps its place in the list: 0 followed by 5
  // gives [0, 5], while 0 and 0 give nothing.
  std::string reserved;
  bool anyReserved = false;
  for (int k = 0; k < count; ++k) {
    if (ops[k].kind == OperandKind::Reserved) {
      if (!reserved.empty()) reserved += ", ";
      reserved += std::to_string(ops[k].raw);
      anyReserved |= ops[k].raw != 0;
      continue;
    }
    *line += *first ? " " : ", ";
    *first = false;
    *line += FormatOperand(ops[k], specs != nullptr ? &specs[k] : nullptr, ins);
  }
  if (anyReserved) *line += " [" + reserved + "]";
}

std::string Disassembler::Run() {
  const std::vector<uint8_t>& body = script_.body;
  size_t pos = 0;
  // Large record: kept once and decoded again for each use.
  DecodedInstruction ins;
  while (pos < body.size()) {
    Piece piece{pos, false};
    if (DecodeInstruction(body.data(), body.size(), pos, &ins) == kDecodeOk) {
      piece.decoded = true;
      pos += ins.length;
    } else {
      // Moving on by one byte retries decoding at the next offset, so a bad byte does not turn the
      // rest of the body into raw data.
      pos += 1;
    }
    boundaries_.insert(piece.offset);
    pieces_.push_back(piece);
  }
  // Lets a jump to the end of the body get a label, which is printed after the last piece.
  boundaries_.insert(body.size());
  for (const Piece& p : pieces_) {
    if (!p.decoded) continue;
    // Pieces keep only their offset; the body has not changed, so decoding there again gives the
    // same instruction.
    DecodeInstruction(body.data(), body.size(), p.offset, &ins);
    for (int k = 0; k < ins.operandCount; ++k) CollectTarget(ins.operands[k], ins);
    for (int r = 0; r < ins.choiceRowCount; ++r) {
      for (int k = 0; k < ins.choiceRows[r].operandCount; ++k) CollectTarget(ins.choiceRows[r].operands[k], ins);
    }
  }

  std::string out;
  out += "; script body of " + std::to_string(body.size()) + " bytes\n";
  out += ".trailer " + std::to_string(script_.trailer[0]) + ", " + std::to_string(script_.trailer[1]) + "\n";
  std::string rawLine;
  size_t rawCount = 0;
  auto flushRaw = [&]() {
    if (rawCount == 0) return;
    out += "    .byte" + rawLine + "\n";
    rawLine.clear();
    rawCount = 0;
  };
  for (const Piece& p : pieces_) {
    if (labels_.count(p.offset)) {
      // Pending raw bytes lie before this offset and must come out first, or the label would name
      // an earlier position.
      flushRaw();
      out += LabelName(p.offset) + ":\n";
    }
    if (!p.decoded) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", body[p.offset]);
      rawLine += rawCount == 0 ? " " : ", ";
      rawLine += buf;
      // A line holds at most 16 bytes; a shorter one ends at a label, an instruction or the end of
      // the body.
      if (++rawCount == 16) flushRaw();
      continue;
    }
    flushRaw();
    DecodeInstruction(body.data(), body.size(), p.offset, &ins);
    std::string line = std::string("    ") + ins.info->mnemonic;
    bool first = true;
    if (ins.info->form == InstructionForm::Choice) {
      // The row count is implied by the OPTION lines; only the reserved
      // byte of the header is written.
      AppendOperands(&line, ins.operands + 1, nullptr, ins.operandCount - 1, ins, &first);
      out += line + "\n";
      for (int r = 0; r < ins.choiceRowCount; ++r) {
        const DecodedChoiceRow& row = ins.choiceRows[r];
        std::string option = "        OPTION";
        bool firstOption = true;
        // The last operand of the row head is left out of this list; the action's code is shown as
        // a mnemonic instead.
        AppendOperands(&option, row.operands, kChoiceRowHead, kChoiceRowHeadOperands - 1, ins, &firstOption);
        const InstructionInfo* action = FindInstructionInfo(static_cast<uint8_t>(row.operands[4].raw));
        option += std::string(", ") + (action != nullptr ? action->mnemonic : "?");
        // A fresh flag makes the action's first operand follow the mnemonic after a space instead
        // of a comma.
        bool firstAction = true;
        int actionCount = 0;
        const OperandSpec* actionSpecs = ChoiceActionLayout(static_cast<uint8_t>(row.operands[4].raw), &actionCount);
        AppendOperands(&option, row.operands + kChoiceRowHeadOperands, actionSpecs,
                       row.operandCount - kChoiceRowHeadOperands, ins, &firstAction);
        out += option + "\n";
      }
      continue;
    }
    AppendOperands(&line, ins.operands, ins.info->operands, ins.operandCount, ins, &first);
    out += line + "\n";
  }
  flushRaw();
  if (labels_.count(body.size())) out += LabelName(body.size()) + ":\n";
  return out;
}

}  // namespace

std::string FormatScriptString(const char* text, size_t length) {
  std::string_view cp(text, length);
  std::string utf8 = platform::Cp932ToUtf8(cp);
  std::string out = "\"";
  // One conversion of the whole text settles the usual case; if a single byte differs on the way
  // back, the slower branch decides per character.
  if (platform::Utf8ToCp932(utf8) == cp) {
    for (unsigned char c : utf8) {
      if (NeedsEscape(c)) {
        AppendEscaped(&out, c);
      } else {
        out += static_cast<char>(c);
      }
    }
  } else {
    // Character by character: those that convert both ways as UTF-8, the
    // others byte by byte as escapes.
    size_t i = 0;
    while (i < cp.size()) {
      auto c = static_cast<unsigned char>(cp[i]);
      // A lead byte at the very end has no partner and is handled as a single byte.
      size_t n = platform::IsCp932LeadByte(c) && i + 1 < cp.size() ? 2 : 1;
      std::string_view ch = cp.substr(i, n);
      if (c < 0x80) {
        if (NeedsEscape(c)) {
          AppendEscaped(&out, c);
        } else {
          out += static_cast<char>(c);
        }
      } else {
        std::string u = platform::Cp932ToUtf8(ch);
        if (platform::Utf8ToCp932(u) == ch) {
          out += u;
        } else {
          for (unsigned char b : ch) AppendEscaped(&out, b);
        }
      }
      i += n;
    }
  }
  out += "\"";
  return out;
}

std::string DisassembleScript(const AssembledScript& script) {
  Disassembler d(script);
  return d.Run();
}
