/*
 * Assembles script source text into bytecode and converts between bytecode and the file form with
 * its 8 trailing bytes. Source lines are tokenized and parsed into items one at a time, with
 * labels noted as item indexes. Once the whole source is read, Layout gives the items their
 * offsets and sizes, and Emit encodes them and resolves the labels. Errors are collected as text
 * along the way, so one run can report several, and success means that no text was collected.
 */
#include "tools/lib/script_assembler.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <strings.h>

#include "core/byte_order.h"
#include "platform/text_codec.h"
#include "script/instruction_table.h"

namespace {

enum class TokenType { Word, Number, String, Comma, Colon, Open, Close };

// Punctuation tokens carry their character in `text` so that error messages can quote it.
struct Token {
  TokenType type;
  std::string text;   // Word: the word; String: the code page 932 bytes
  int64_t number = 0;
};

enum class ValueType { Number, String, Label };

// One operand as written. A label stays a name until Emit, because offsets do not exist while
// lines are still being parsed.
struct Value {
  ValueType type;
  int64_t number = 0;
  std::string text;  // String: code page 932 bytes; Label: the name
};

// One OPTION line. `values` holds the head operands first and the action's operands after them;
// Layout and Emit split the list at the same index, kChoiceRowHeadOperands - 1.
struct ChoiceRowSource {
  int line = 0;
  uint8_t actionKind = 0;
  std::vector<Value> values;  // every non-reserved operand of the row, action kind excluded
  std::vector<int64_t> reserved;
  bool hasReserved = false;
};

// One unit of output: an instruction with its operands, or the bytes of a .byte line. A CHOICE
// owns its option rows, so they count towards its size. `offset` is measured from the start of the
// body and, like `size`, is 0 until Layout runs.
struct Item {
  int line = 0;
  const InstructionInfo* info = nullptr;  // null: raw bytes
  std::vector<Value> values;
  std::vector<int64_t> reserved;
  bool hasReserved = false;
  std::vector<ChoiceRowSource> rows;
  std::vector<uint8_t> raw;
  size_t offset = 0;
  size_t size = 0;
};

// A label after the last item has an `itemIndex` equal to the number of items, which EncodeValue
// turns into the end of the body.
struct LabelDef {
  size_t itemIndex;  // the label stands for the offset of this item (or the end)
  int line;
};

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
// The '-' keeps a mnemonic such as GOTO-SCRIPT in one word. It cannot start a word, so a leading
// '-' is left to the number branch of Tokenize.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

// Stricter than what Tokenize accepts as a word: '.' and '-' are refused, which keeps directives
// and hyphenated mnemonics from serving as labels.
bool IsLabelName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

// Returns -1 for a character that is no hex digit; callers test for it before using the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Converts a UTF-8 piece of a string literal; false when any character has
// no code page 932 form. The converter writes '?' for such characters, so a
// conversion is complete exactly when it writes no more '?' than it read.
bool AppendConverted(const std::string& utf8, std::string* out) {
  if (utf8.empty()) return true;
  std::string cp = platform::Utf8ToCp932(utf8);
  // Counting bytes works for double-byte text too: in code page 932 a second byte is at least
  // 0x40, above '?' at 0x3F, and UTF-8 uses bytes from 0x80 up for its longer forms.
  size_t inMarks = 0, outMarks = 0;
  for (char c : utf8) inMarks += c == '?';
  for (char c : cp) outMarks += c == '?';
  if (inMarks != outMarks) return false;
  out->append(cp);
  return true;
}

// Holds the state of one assembly. Nothing resets the items, labels or errors, so each source
// needs an object of its own and a single call of Run.
class Assembler {
 public:
  Assembler(const std::string& fileName) : fileName_(fileName) {}

  bool Run(std::string_view source, AssembledScript* out, std::string* error);

 private:
  // Only records the message. The caller decides whether to drop the line or carry on checking.
  void Error(int line, const std::string& message) {
    errors_ += fileName_ + ":" + std::to_string(line) + ": " + message + "\n";
  }

  bool Tokenize(std::string_view text, int line, std::vector<Token>* tokens);
  void ParseLine(const std::vector<Token>& tokens, int line);
  bool ParseValues(const std::vector<Token>& t, size_t* i, int line, std::vector<Value>* values);
  bool ParseReserved(const std::vector<Token>& t, size_t* i, int line, std::vector<int64_t>* reserved);
  void ParseInstruction(const InstructionInfo* info, const std::vector<Token>& t, size_t i, int line);
  void ParseOption(const std::vector<Token>& t, size_t i, int line);
  void ParseDirective(const std::string& name, const std::vector<Token>& t, size_t i, int line);

  bool CheckValues(const char* what, const OperandSpec* specs, int count, const std::vector<Value>& values,
                   size_t reservedGiven, bool hasReserved, int line);
  bool ValidateLiterals(const char* what, const OperandSpec* specs, int count, const std::vector<Value>& values,
                        size_t firstValue, const std::vector<int64_t>& reserved, int line);
  void Layout();
  void Emit(AssembledScript* out);
  bool EncodeValue(const OperandSpec& spec, const Value& v, const Item& item, int line, const char* what,
                   std::vector<uint8_t>* out);

  std::string fileName_;
  std::string errors_;
  std::vector<Item> items_;
  // Filled during parsing and read by Emit, so a jump may name a label defined further down.
  std::map<std::string, LabelDef> labels_;
  // Stays at two zeros when the source has no .trailer line.
  int32_t trailer_[2] = {0, 0};
  bool haveTrailer_ = false;
  // An index rather than a pointer, because adding to `items_` can move the items; -1 means that
  // no CHOICE is open.
  long openChoice_ = -1;  // index of the CHOICE that OPTION lines add to
};

// Splits one line into tokens. On false `tokens` may be half filled, and Run then skips the line.
bool Assembler::Tokenize(std::string_view s, int line, std::vector<Token>* tokens) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == ';') {
      // A ';' starts a comment only outside strings, as the string branch consumes its text up to
      // the closing quote.
      break;
    } else if (c == ',') {
      tokens->push_back({TokenType::Comma, ",", 0});
      ++i;
    } else if (c == ':') {
      tokens->push_back({TokenType::Colon, ":", 0});
      ++i;
    } else if (c == '[') {
      tokens->push_back({TokenType::Open, "[", 0});
      ++i;
    } else if (c == ']') {
      tokens->push_back({TokenType::Close, "]", 0});
      ++i;
    } else if (c == '"') {
      ++i;
      // `pending` gathers UTF-8 text still to be converted and `bytes` the finished result.
      // Keeping them apart lets \x bytes bypass the converter.
      std::string bytes, pending;
      bool closed = false;
      while (i < s.size()) {
        char d = s[i];
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        if (d != '\\') {
          pending += d;
          ++i;
          continue;
        }
        // A backslash at the very end of the line leaves `closed` false and is reported as an
        // unterminated string.
        if (i + 1 >= s.size()) break;
        char e = s[i + 1];
        i += 2;
        switch (e) {
          case 'n': pending += '\n'; break;
          case 't': pending += '\t'; break;
          case 'r': pending += '\r'; break;
          case '\\': pending += '\\'; break;
          case '"': pending += '"'; break;
          case 'x': {
            int h1 = i < s.size() ? HexDigit(s[i]) : -1;
            int h2 = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
            if (h1 < 0 || h2 < 0) {
              Error(line, "\\x in a string needs two hex digits");
              return false;
            }
            i += 2;
            // A raw byte, stored as it is without conversion.
            if (!AppendConverted(pending, &bytes)) {
              Error(line, "string has a character that code page 932 cannot hold");
              return false;
            }
            // The text before the escape has just been moved to `bytes`, so the raw byte lands
            // behind it: ab\x41 gives the two converted letters, then 0x41.
            pending.clear();
            bytes += static_cast<char>(h1 * 16 + h2);
            break;
          }
          default:
            Error(line, std::string("unknown escape \\") + e + " in a string");
            return false;
        }
      }
      if (!closed) {
        Error(line, "unterminated string");
        return false;
      }
      if (!AppendConverted(pending, &bytes)) {
        Error(line, "string has a character that code page 932 cannot hold");
        return false;
      }
      // Strings are written with a closing zero byte, so a zero inside, for instance from \x00,
      // has to be refused.
      if (bytes.find('\0') != std::string::npos) {
        Error(line, "string holds a NUL byte, which would end it early");
        return false;
      }
      tokens->push_back({TokenType::String, bytes, 0});
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               ((c == '-' || c == '+') && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      bool negative = c == '-';
      if (c == '-' || c == '+') ++i;
      int base = 10;
      // The prefix is removed before digits are read, so a bare 0x leaves `i` at `start` and is
      // reported as malformed.
      if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
      }
      size_t start = i;
      uint64_t v = 0;
      bool overflow = false;
      // Runs over word characters rather than digits, so 12ab is one malformed number instead of a
      // 12 followed by a word.
      while (i < s.size() && IsWordChar(s[i])) {
        int d = HexDigit(s[i]);
        if (d < 0 || d >= base) {
          Error(line, "malformed number '" + std::string(s.substr(start, i - start + 1)) + "'");
          return false;
        }
        v = v * base + d;
        // The flag stays set once raised. A long run of digits can wrap the 64-bit `v` back to a
        // small value, which a test after the loop would miss.
        if (v > 0xFFFFFFFFull) overflow = true;
        ++i;
      }
      if (i == start) {
        Error(line, "malformed number");
        return false;
      }
      if (overflow) {
        Error(line, "number '" + std::string(s.substr(start, i - start)) + "' is too large");
        return false;
      }
      int64_t n = static_cast<int64_t>(v);
      // The limit above applies to the magnitude, so -4294967295 passes here. Whether it fits is
      // decided later, by the operand or directive that takes it.
      tokens->push_back({TokenType::Number, "", negative ? -n : n});
    } else if (IsWordStart(c)) {
      size_t start = i;
      while (i < s.size() && IsWordChar(s[i])) ++i;
      tokens->push_back({TokenType::Word, std::string(s.substr(start, i - start)), 0});
    } else {
      Error(line, std::string("unexpected character '") + c + "'");
      return false;
    }
  }
  return true;
}

// Reads comma-separated operands and leaves `*i` at the first token it does not take: the end, a
// '[' or whatever follows an operand without a comma. An empty list is valid here; counts are the
// caller's concern.
bool Assembler::ParseValues(const std::vector<Token>& t, size_t* i, int line, std::vector<Value>* values) {
  if (*i >= t.size() || t[*i].type == TokenType::Open) return true;
  while (true) {
    // Reached only after a comma, as an empty list has already returned.
    if (*i >= t.size()) {
      Error(line, "missing operand after ','");
      return false;
    }
    const Token& tok = t[*i];
    if (tok.type == TokenType::Number) {
      values->push_back({ValueType::Number, tok.number, ""});
    } else if (tok.type == TokenType::String) {
      values->push_back({ValueType::String, 0, tok.text});
    } else if (tok.type == TokenType::Word) {
      values->push_back({ValueType::Label, 0, tok.text});
    } else {
      Error(line, "expected an operand, found '" + tok.text + "'");
      return false;
    }
    ++*i;
    if (*i >= t.size() || t[*i].type == TokenType::Open) return true;
    if (t[*i].type != TokenType::Comma) {
      // An OPTION's action mnemonic follows its condition without a comma;
      // the caller decides whether a word may follow here.
      return true;
    }
    ++*i;
  }
}

// Expects `*i` at the '[', which callers check. At least one number is required, and the closing
// bracket must be the last token of the line.
bool Assembler::ParseReserved(const std::vector<Token>& t, size_t* i, int line, std::vector<int64_t>* reserved) {
  ++*i;  // '['
  while (true) {
    if (*i >= t.size() || t[*i].type != TokenType::Number) {
      Error(line, "expected a number inside [ ]");
      return false;
    }
    reserved->push_back(t[*i].number);
    ++*i;
    if (*i < t.size() && t[*i].type == TokenType::Comma) {
      ++*i;
      continue;
    }
    if (*i < t.size() && t[*i].type == TokenType::Close) {
      ++*i;
      if (*i < t.size()) {
        Error(line, "unexpected '" + t[*i].text + "' after ]");
        return false;
      }
      return true;
    }
    Error(line, "expected ',' or ']'");
    return false;
  }
}

// Compares counts only. It must run before ValidateLiterals, SizeOf and the encoding of the same
// operands, since those take one value per non-reserved entry without testing the list's length.
bool Assembler::CheckValues(const char* what, const OperandSpec* specs, int count, const std::vector<Value>& values,
                            size_t reservedGiven, bool hasReserved, int line) {
  size_t wanted = 0, reservedWanted = 0;
  std::string names;
  for (int k = 0; k < count; ++k) {
    if (specs[k].kind == OperandKind::Reserved) {
      ++reservedWanted;
      continue;
    }
    if (wanted > 0) names += ", ";
    names += specs[k].name;
    ++wanted;
  }
  if (values.size() != wanted) {
    Error(line, std::string(what) + " expects " + std::to_string(wanted) + " operand" + (wanted == 1 ? "" : "s") +
                    (wanted ? " (" + names + ")" : "") + ", got " + std::to_string(values.size()));
    return false;
  }
  // The bracket list is optional, and Emit writes zeros when it is missing. When given, it must
  // name every reserved byte.
  if (hasReserved && reservedGiven != reservedWanted) {
    Error(line, std::string(what) + " has " + std::to_string(reservedWanted) + " reserved byte" +
                    (reservedWanted == 1 ? "" : "s") + ", [ ] gives " + std::to_string(reservedGiven));
    return false;
  }
  return true;
}

// The item is stored only after its checks pass, so a bad line adds no bytes and later lines are
// still parsed.
void Assembler::ParseInstruction(const InstructionInfo* info, const std::vector<Token>& t, size_t i, int line) {
  Item item;
  item.line = line;
  item.info = info;
  if (!ParseValues(t, &i, line, &item.values)) return;
  if (i < t.size() && t[i].type == TokenType::Open) {
    item.hasReserved = true;
    if (!ParseReserved(t, &i, line, &item.reserved)) return;
  }
  if (i < t.size()) {
    Error(line, "unexpected '" + t[i].text + "' after the operands of " + info->mnemonic);
    return;
  }
  if (info->form == InstructionForm::Choice) {
    // The row count is not written: it is the number of OPTION lines.
    if (!item.values.empty()) {
      Error(line, "CHOICE takes no operands; its options follow on OPTION lines");
      return;
    }
    if (item.hasReserved && item.reserved.size() != 1) {
      Error(line, "CHOICE has 1 reserved byte, [ ] gives " + std::to_string(item.reserved.size()));
      return;
    }
    // Skips operand 0, the row count, and checks just the entry after it. The value list is empty
    // here, so that entry has to be the reserved one.
    if (!ValidateLiterals(info->mnemonic, info->operands + 1, 1, item.values, 0, item.reserved, line)) return;
  } else if (!CheckValues(info->mnemonic, info->operands, info->operandCount, item.values, item.reserved.size(),
                          item.hasReserved, line) ||
             !ValidateLiterals(info->mnemonic, info->operands, info->operandCount, item.values, 0, item.reserved,
                               line)) {
    return;
  }
  items_.push_back(std::move(item));
  if (info->form == InstructionForm::Choice) openChoice_ = static_cast<long>(items_.size()) - 1;
}

// Handles lines such as: OPTION 1, "Go", 0, 0, JUMP end. A comma stands before the action but not
// after it, so ParseValues takes the mnemonic as the last head value and stops there. The row is
// added to the open CHOICE only when it is fully checked.
void Assembler::ParseOption(const std::vector<Token>& t, size_t i, int line) {
  if (openChoice_ < 0) {
    Error(line, "OPTION outside a CHOICE (options follow their CHOICE line directly)");
    return;
  }
  Item& choice = items_[openChoice_];
  if (choice.rows.size() >= static_cast<size_t>(kMaxChoiceRows)) {
    Error(line, "a CHOICE holds at most " + std::to_string(kMaxChoiceRows) + " options");
    return;
  }
  ChoiceRowSource row;
  row.line = line;
  if (!ParseValues(t, &i, line, &row.values)) return;
  // The last value parsed is the action mnemonic when no comma followed it.
  if (row.values.size() != kChoiceRowHeadOperands || row.values.back().type != ValueType::Label) {
    Error(line, "OPTION expects: option id, text, condition is variable, condition, then VAR, JUMP or "
                "GOTO-SCRIPT with its operands");
    return;
  }
  std::string action = row.values.back().text;
  // The mnemonic is replaced by its opcode in `actionKind`, which Emit puts back in this place as
  // a number.
  row.values.pop_back();
  const InstructionInfo* actionInfo = FindInstructionByMnemonic(action.c_str());
  if (actionInfo == nullptr ||
      (actionInfo->opcode != kChoiceActionVar && actionInfo->opcode != kChoiceActionJump &&
       actionInfo->opcode != kChoiceActionScript)) {
    Error(line, "OPTION action must be VAR, JUMP or GOTO-SCRIPT, not '" + action + "'");
    return;
  }
  row.actionKind = actionInfo->opcode;
  std::vector<Value> actionValues;
  // A '[' directly after the mnemonic means an action without operands. Its count is still
  // compared with the action's layout below.
  if (i < t.size() && t[i].type != TokenType::Open) {
    if (!ParseValues(t, &i, line, &actionValues)) return;
  }
  if (i < t.size() && t[i].type == TokenType::Open) {
    row.hasReserved = true;
    if (!ParseReserved(t, &i, line, &row.reserved)) return;
  }
  if (i < t.size()) {
    Error(line, "unexpected '" + t[i].text + "' in OPTION");
    return;
  }
  // The action's operands depend on its kind, so they are checked against a layout of their own.
  int actionCount = 0;
  const OperandSpec* layout = ChoiceActionLayout(row.actionKind, &actionCount);
  std::string what = std::string("OPTION action ") + actionInfo->mnemonic;
  if (!CheckValues(what.c_str(), layout, actionCount, actionValues, row.reserved.size(), row.hasReserved, line)) {
    return;
  }
  row.values.insert(row.values.end(), actionValues.begin(), actionValues.end());
  std::vector<int64_t> noReserved;
  // Head and action are checked separately within the joined list; the second call starts at the
  // first action value.
  if (!ValidateLiterals("OPTION", kChoiceRowHead, kChoiceRowHeadOperands - 1, row.values, 0, noReserved, line) ||
      !ValidateLiterals("OPTION", layout, actionCount, row.values, kChoiceRowHeadOperands - 1, row.reserved, line)) {
    return;
  }
  choice.rows.push_back(std::move(row));
}

// Directive names are compared exactly, so .BYTE is unknown, whereas OPTION is matched in either
// case.
void Assembler::ParseDirective(const std::string& name, const std::vector<Token>& t, size_t i, int line) {
  std::vector<Value> values;
  if (!ParseValues(t, &i, line, &values)) return;
  if (i < t.size()) {
    Error(line, "unexpected '" + t[i].text + "' after " + name);
    return;
  }
  for (const Value& v : values) {
    if (v.type != ValueType::Number) {
      Error(line, name + " takes numbers only");
      return;
    }
  }
  if (name == ".byte") {
    if (values.empty()) {
      Error(line, ".byte needs at least one value");
      return;
    }
    Item item;
    item.line = line;
    for (const Value& v : values) {
      // Signed and unsigned spellings are both accepted: -1 and 255 store the same byte, 0xFF.
      if (v.number < -128 || v.number > 255) {
        Error(line, ".byte value " + std::to_string(v.number) + " out of range -128..255");
        return;
      }
      item.raw.push_back(static_cast<uint8_t>(v.number));
    }
    // `info` was left null, which marks the item as raw bytes for Layout and Emit.
    items_.push_back(std::move(item));
  } else if (name == ".trailer") {
    if (values.size() != 2) {
      Error(line, ".trailer expects 2 values");
      return;
    }
    if (haveTrailer_) {
      Error(line, ".trailer given twice");
      return;
    }
    for (int k = 0; k < 2; ++k) {
      if (values[k].number < INT32_MIN || values[k].number > 0xFFFFFFFFll) {
        Error(line, ".trailer value out of range");
        return;
      }
      // Going through uint32_t keeps the bit pattern, so 0xFFFFFFFF and -1 are stored alike.
      trailer_[k] = static_cast<int32_t>(static_cast<uint32_t>(values[k].number));
    }
    haveTrailer_ = true;
  } else {
    Error(line, "unknown directive '" + name + "'");
  }
}

// Takes an optional label, then an OPTION, a directive or an instruction.
void Assembler::ParseLine(const std::vector<Token>& t, int line) {
  // Blank and comment lines leave here before `openChoice_` is touched, so they may stand between
  // a CHOICE and its options.
  if (t.empty()) return;
  size_t i = 0;
  if (t.size() >= 2 && t[0].type == TokenType::Word && t[1].type == TokenType::Colon) {
    // A label closes the CHOICE. It stands for the next item, so an option after it would go into
    // an item that lies before the label.
    openChoice_ = -1;
    const std::string& name = t[0].text;
    if (!IsLabelName(name)) {
      Error(line, "bad label name '" + name + "' (letters, digits and '_', not starting with a digit)");
    } else {
      // The label refers to the item added next, on this line or a later one. When the name
      // exists, emplace keeps the first definition, whose line the message quotes.
      auto [it, inserted] = labels_.emplace(name, LabelDef{items_.size(), line});
      if (!inserted) {
        Error(line, "label '" + name + "' already defined at line " + std::to_string(it->second.line));
      }
    }
    i = 2;
    if (i >= t.size()) return;
  }
  if (t[i].type != TokenType::Word) {
    Error(line, "expected an instruction, found '" + (t[i].type == TokenType::Number ? std::to_string(t[i].number)
                                                                                     : t[i].text) + "'");
    return;
  }
  const std::string& word = t[i].text;
  // Tested before the CHOICE is closed below, so that consecutive OPTION lines reach the same one.
  if (strcasecmp(word.c_str(), "OPTION") == 0) {
    ParseOption(t, i + 1, line);
    return;
  }
  openChoice_ = -1;
  if (word[0] == '.') {
    ParseDirective(word, t, i + 1, line);
    return;
  }
  const InstructionInfo* info = FindInstructionByMnemonic(word.c_str());
  if (info == nullptr) {
    Error(line, "unknown instruction '" + word + "'");
    return;
  }
  ParseInstruction(info, t, i + 1, line);
}

// Checks the operands that need no label: kinds and ranges of literals and
// reserved bytes. Label references are checked when the offsets are known.
bool Assembler::ValidateLiterals(const char* what, const OperandSpec* specs, int count,
                                 const std::vector<Value>& values, size_t firstValue,
                                 const std::vector<int64_t>& reserved, int line) {
  bool ok = true;
  // Two cursors walk side by side: a reserved entry advances `r`, every other entry advances `v`.
  size_t v = firstValue, r = 0;
  for (int k = 0; k < count; ++k) {
    if (specs[k].kind == OperandKind::Reserved) {
      // Reserved bytes left out of the source need no check, as Emit writes them as 0.
      if (r < reserved.size() && (reserved[r] < -128 || reserved[r] > 255)) {
        Error(line, std::string("reserved byte of ") + what + ": value " + std::to_string(reserved[r]) +
                        " out of range -128..255");
        ok = false;
      }
      ++r;
      continue;
    }
    const Value& value = values[v++];
    std::string where = std::string("operand '") + specs[k].name + "' of " + what;
    bool isJump = specs[k].kind == OperandKind::JumpTarget || specs[k].kind == OperandKind::SkipOffset;
    if (specs[k].kind == OperandKind::String) {
      if (value.type != ValueType::String) {
        Error(line, where + " must be a string");
        ok = false;
      }
      continue;
    }
    if (value.type == ValueType::String) {
      Error(line, where + " must be a number, not a string");
      ok = false;
    } else if (value.type == ValueType::Label) {
      // Only jump targets and skip offsets can take a name. Whether the label exists is not known
      // yet, as it may be defined later.
      if (!isJump) {
        Error(line, where + " must be a number, not '" + value.text + "'");
        ok = false;
      } else if (!IsLabelName(value.text)) {
        Error(line, "bad label name '" + value.text + "'");
        ok = false;
      }
    } else {
      size_t size = OperandKindSize(specs[k].kind);
      // The range joins the signed and unsigned ones of the operand's size: 1 byte allows
      // -128..255, 2 bytes -32768..65535.
      int64_t lo = -(int64_t{1} << (8 * size - 1));
      int64_t hi = (int64_t{1} << (8 * size)) - 1;
      if (value.number < lo || value.number > hi) {
        Error(line, where + ": value " + std::to_string(value.number) + " out of range " + std::to_string(lo) +
                        ".." + std::to_string(hi));
        ok = false;
      }
    }
  }
  return ok;
}

// Must agree byte for byte with what Emit writes for the same operands, or the labels behind them
// point to the wrong place. A string counts its closing zero, so abc takes 4 bytes.
size_t SizeOf(const OperandSpec* specs, int count, const std::vector<Value>& values) {
  size_t size = 0, v = 0;
  for (int k = 0; k < count; ++k) {
    if (specs[k].kind == OperandKind::Reserved) {
      size += 1;
      continue;
    }
    const Value& value = values[v++];
    size += specs[k].kind == OperandKind::String ? value.text.size() + 1 : OperandKindSize(specs[k].kind);
  }
  return size;
}

// Runs after the last line is parsed, since a CHOICE grows with its options, and before Emit,
// which needs the final offsets and sizes.
void Assembler::Layout() {
  size_t offset = 0;
  for (Item& item : items_) {
    item.offset = offset;
    if (item.info == nullptr) {
      item.size = item.raw.size();
    } else {
      // For a CHOICE, `baseLength` has to match the opcode and operands that Emit writes ahead of
      // the rows. For other forms the 1 is the opcode.
      item.size = item.info->form == InstructionForm::Choice
                      ? item.info->baseLength
                      : 1 + SizeOf(item.info->operands, item.info->operandCount, item.values);
      for (const ChoiceRowSource& row : item.rows) {
        // The stored values lack the action kind, so the head is measured without its last operand
        // and one byte is added for it.
        item.size += SizeOf(kChoiceRowHead, kChoiceRowHeadOperands - 1, row.values) + 1;
        int count = 0;
        const OperandSpec* layout = ChoiceActionLayout(row.actionKind, &count);
        // Copied out because SizeOf counts values from the start of the list it is given.
        std::vector<Value> actionValues(row.values.begin() + (kChoiceRowHeadOperands - 1), row.values.end());
        item.size += SizeOf(layout, count, actionValues);
      }
    }
    offset += item.size;
  }
}

// Appends one operand to `out`, or records an error and appends nothing. It relies on Layout for
// label offsets.
bool Assembler::EncodeValue(const OperandSpec& spec, const Value& v, const Item& item, int line, const char* what,
                            std::vector<uint8_t>* out) {
  std::string where = std::string("operand '") + spec.name + "' of " + what;
  if (spec.kind == OperandKind::String) {
    if (v.type != ValueType::String) {
      Error(line, where + " must be a string");
      return false;
    }
    out->insert(out->end(), v.text.begin(), v.text.end());
    out->push_back(0);
    return true;
  }
  int64_t n = 0;
  bool isJump = spec.kind == OperandKind::JumpTarget || spec.kind == OperandKind::SkipOffset;
  if (v.type == ValueType::String) {
    Error(line, where + " must be a number, not a string");
    return false;
  }
  if (v.type == ValueType::Label) {
    if (!isJump) {
      Error(line, where + " must be a number, not '" + v.text + "'");
      return false;
    }
    auto it = labels_.find(v.text);
    if (it == labels_.end()) {
      Error(line, "undefined label '" + v.text + "'");
      return false;
    }
    // A label behind the last item has no item to ask, so it gets the end of the body, or 0 when
    // there are no items.
    size_t target = it->second.itemIndex < items_.size() ? items_[it->second.itemIndex].offset
                                                         : (items_.empty() ? 0 : items_.back().offset + items_.back().size);
    n = static_cast<int64_t>(target);
    // A skip is counted from the end of the item. At offset 10 with size 5, a label at 40 gives 25
    // and one at 0 gives -15, while a jump target stays 40 or 0. Inside an OPTION the item is the
    // whole CHOICE with its rows.
    if (spec.kind == OperandKind::SkipOffset) n -= static_cast<int64_t>(item.offset + item.size);
  } else {
    n = v.number;
  }
  size_t size = OperandKindSize(spec.kind);
  int64_t lo = -(int64_t{1} << (8 * size - 1));
  int64_t hi = (int64_t{1} << (8 * size)) - 1;
  // Literals passed the same test while parsing; here it also covers label values, which did not
  // exist then.
  if (n < lo || n > hi) {
    Error(line, where + ": value " + std::to_string(n) + " out of range " + std::to_string(lo) + ".." +
                    std::to_string(hi));
    return false;
  }
  // The cast keeps the two's complement pattern, so -15 becomes 0xFFFFFFF1 before it is written at
  // the operand's size.
  ByteWriter(out).WriteUInt(static_cast<uint32_t>(n), size);
  return true;
}

// Writes the items in order. Errors are added to `errors_` and the failed operand is left out, so
// the body is usable only when Run returns true.
void Assembler::Emit(AssembledScript* out) {
  out->body.clear();
  for (const Item& item : items_) {
    if (item.info == nullptr) {
      out->body.insert(out->body.end(), item.raw.begin(), item.raw.end());
      continue;
    }
    std::vector<uint8_t> bytes{item.info->opcode};
    // Encodes a run of operands into `bytes`. The caller holds `reservedIndex`, so a row's bracket
    // list continues from its head into its action instead of starting over.
    auto encodeGroup = [&](const OperandSpec* specs, int count, const std::vector<Value>& values, size_t firstValue,
                           const std::vector<int64_t>& reserved, size_t* reservedIndex, int line,
                           const char* what) {
      size_t v = firstValue;
      for (int k = 0; k < count; ++k) {
        if (specs[k].kind == OperandKind::Reserved) {
          int64_t r = *reservedIndex < reserved.size() ? reserved[*reservedIndex] : 0;
          ++*reservedIndex;
          if (r < -128 || r > 255) {
            Error(line, std::string("reserved byte of ") + what + ": value " + std::to_string(r) +
                            " out of range -128..255");
            r = 0;
          }
          bytes.push_back(static_cast<uint8_t>(r));
          continue;
        }
        // A failed operand has recorded its error; the rest is still checked.
        EncodeValue(specs[k], values[v++], item, line, what, &bytes);
      }
    };
    size_t reservedIndex = 0;
    if (item.info->form == InstructionForm::Choice) {
      // The row count is not written in the source: it is the number of
      // OPTION lines.
      std::vector<Value> head{{ValueType::Number, static_cast<int64_t>(item.rows.size()), ""}};
      encodeGroup(item.info->operands, item.info->operandCount, head, 0, item.reserved, &reservedIndex, item.line,
                  item.info->mnemonic);
    } else {
      encodeGroup(item.info->operands, item.info->operandCount, item.values, 0, item.reserved, &reservedIndex,
                  item.line, item.info->mnemonic);
    }
    for (const ChoiceRowSource& row : item.rows) {
      // Starts at 0 for each row, because each OPTION line has its own bracket list.
      size_t rowReserved = 0;
      std::vector<Value> head(row.values.begin(), row.values.begin() + (kChoiceRowHeadOperands - 1));
      head.push_back({ValueType::Number, row.actionKind, ""});
      encodeGroup(kChoiceRowHead, kChoiceRowHeadOperands, head, 0, row.reserved, &rowReserved, row.line, "OPTION");
      int count = 0;
      const OperandSpec* layout = ChoiceActionLayout(row.actionKind, &count);
      // Starts at the first action value; the ones before it went out with the head.
      encodeGroup(layout, count, row.values, kChoiceRowHeadOperands - 1, row.reserved, &rowReserved, row.line,
                  "OPTION");
    }
    out->body.insert(out->body.end(), bytes.begin(), bytes.end());
  }
  out->trailer[0] = trailer_[0];
  out->trailer[1] = trailer_[1];
}

// Fills `out` even when there are errors, and sets `error` on success too, to an empty string.
bool Assembler::Run(std::string_view source, AssembledScript* out, std::string* error) {
  int line = 0;
  size_t start = 0;
  // A UTF-8 byte order mark, as some editors write, is skipped.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    // The last line may lack a newline. A '\r' before the newline is skipped by Tokenize as blank
    // space.
    if (end == std::string_view::npos) end = source.size();
    ++line;
    std::vector<Token> tokens;
    if (Tokenize(source.substr(start, end - start), line, &tokens)) ParseLine(tokens, line);
    if (end == source.size()) break;
    start = end + 1;
  }
  // Lines with errors were left out; the rest is still laid out so that
  // label errors are reported too.
  Layout();
  Emit(out);
  if (error != nullptr) *error = errors_;
  return errors_.empty();
}

}  // namespace

// `fileName` is used only in front of error messages; nothing is opened here.
bool AssembleScript(std::string_view source, const std::string& fileName, AssembledScript* out,
                    std::string* error) {
  Assembler assembler(fileName);
  return assembler.Run(source, out, error);
}

// Scrambles the body alone and writes the trailer plain. SplitScriptFile reverses this and needs
// the same choice of flag.
std::string BuildScriptFile(const AssembledScript& script, bool scramble) {
  std::string file;
  file.reserve(script.body.size() + 8);
  for (uint8_t b : script.body) file += static_cast<char>(scramble ? ScrambleScriptByte(b) : b);
  // The string gets its full length before the writer takes a pointer into it, as growing it later
  // could move the bytes.
  file.resize(script.body.size() + 8);
  ByteWriter trailer(file.data() + script.body.size(), 8);
  for (int32_t v : script.trailer) trailer.WriteI32(v);
  return file;
}

// Splits off the last 8 bytes as the trailer; a file of exactly 8 bytes gives an empty body.
bool SplitScriptFile(std::string_view file, bool scrambled, AssembledScript* out, std::string* error) {
  if (file.size() < 8) {
    if (error != nullptr) *error = "a script file holds at least its 8 trailing bytes";
    return false;
  }
  // Cannot wrap, because shorter files were turned away above.
  size_t bodySize = file.size() - 8;
  out->body.resize(bodySize);
  for (size_t i = 0; i < bodySize; ++i) {
    auto b = static_cast<uint8_t>(file[i]);
    out->body[i] = scrambled ? DescrambleScriptByte(b) : b;
  }
  ByteReader trailer(file.data() + bodySize, 8);
  for (int32_t& v : out->trailer) v = trailer.ReadI32();
  return true;
}

bool AssembleScriptFile(const std::string& srcPath, const std::string& outPath, bool scramble,
                        std::string* error) {
  std::ifstream in(srcPath, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = "cannot open " + srcPath + "\n";
    return false;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AssembledScript script;
  // The output is opened only after assembly succeeds, so a source with errors leaves an existing
  // output file as it was.
  if (!AssembleScript(source, srcPath, &script, error)) return false;
  std::string file = BuildScriptFile(script, scramble);
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  // Closed before the test because buffered data may be written only now, and a failure to do so
  // shows in the stream state.
  out.close();
  if (!out) {
    if (error != nullptr) *error = "cannot write " + outPath + "\n";
    return false;
  }
  return true;
}
