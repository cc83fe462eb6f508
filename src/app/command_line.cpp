#include "app/command_line.h"

#include <cstdint>
#include <cstring>

#include "core/shell_globals.h"
#include "platform/text_codec.h"

namespace {

bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Printable single-byte characters of code page 932: ASCII graphic
// characters and the blank, and the half-width katakana.
bool IsPrintable(uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }

// Length in bytes of a legal double-byte character at p, else 0.
size_t DoubleByteAt(const uint8_t* p) {
  return platform::IsCp932LeadByte(p[0]) && IsTrailByte(p[1]) ? 2 : 0;
}

// Runs over double-byte characters and printable single-byte characters up
// to the end, a non-printable byte or a byte for which stop() holds.
template <typename Stop>
size_t MeasureRun(const uint8_t* p, Stop stop) {
  size_t n = 0;
  for (;;) {
    if (size_t d = DoubleByteAt(p + n)) {
      n += d;
      continue;
    }
    uint8_t b = p[n];
    if (b == 0 || !IsPrintable(b) || stop(b)) return n;
    ++n;
  }
}

// A switch token ends at a blank or a comma.
size_t MeasureSwitchToken(const uint8_t* p) {
  return MeasureRun(p, [](uint8_t b) { return b == ' ' || b == ','; });
}

// A quoted name ends at the next double quote.
size_t MeasureQuotedName(const uint8_t* p) {
  return MeasureRun(p, [](uint8_t b) { return b == '"'; });
}

// Copies a name into the start name, cut to fit without splitting a
// double-byte character.
void CopyStartName(char* startName, const uint8_t* name, size_t length) {
  size_t n = 0;
  while (n < length) {
    size_t step = DoubleByteAt(name + n) ? 2 : 1;
    if (n + step > static_cast<size_t>(kStartNameSize - 1)) break;
    n += step;
  }
  std::memcpy(startName, name, n);
  startName[n] = '\0';
}

}  // namespace

std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!line.empty()) line += ' ';
    // "/l" followed by its name as the next argument: the name joins the
    // switch, in quotes when it holds a blank or a comma.
    if (arg == "/l" && i + 1 < argc) {
      std::string name = argv[++i];
      if (name.find_first_of(" ,") != std::string::npos) line += "/l\"" + name + '"';
      else line += "/l" + name;
      continue;
    }
    bool needsQuotes = arg.find_first_of(" ,") != std::string::npos;
    // "/l" with its name in the same argument: the quotes go around the
    // name alone, since the switch reads a quoted name only right after "l".
    if (needsQuotes && arg.size() > 2 && arg.compare(0, 2, "/l") == 0 && arg[2] != '"') {
      line += "/l\"" + arg.substr(2) + '"';
    } else if (needsQuotes) {
      line += '"' + arg + '"';
    } else {
      line += arg;
    }
  }
  return platform::Utf8ToCp932(line);
}

int ParseCommandLine(const char* commandLine, char* startName, int* startFromSave) {
  const auto* p = reinterpret_cast<const uint8_t*>(commandLine);
  size_t i = 0;
  while (p[i] != 0) {
    if (p[i] != '/') {
      ++i;
      continue;
    }
    const uint8_t* token = p + i + 1;
    size_t length = MeasureSwitchToken(token);
    if (length == 0) return -1;
    switch (token[0]) {
      case 'l': {
        if (length == 1) return -1;
        if (token[1] == '"') {
          size_t nameLength = MeasureQuotedName(token + 2);
          CopyStartName(startName, token + 2, nameLength);
          *startFromSave = 1;
          // Resume at the closing quote (or at the byte that ended the name
          // when the quote is missing), which is never past the end.
          i += 1 + 1 + 1 + nameLength;
          continue;
        }
        CopyStartName(startName, token + 1, length - 1);
        *startFromSave = 1;
        break;
      }
      case 's': ForceDisplayDialog = 1; break;
      case 'w': IgnoreMouseWheel = 1; break;
      default: break;
    }
    i += 1 + length;
  }
  if (startName[0] == '\0') std::strcpy(startName, "START");
  return 0;
}
