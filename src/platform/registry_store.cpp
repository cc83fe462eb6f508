/*
 * Keeps registry keys as text files in .reg syntax below the user's configuration directory, one
 * file per key. Opening a key reads its whole file into an entry list; queries and sets work on
 * that list in memory, and a flush, or closing a key marked dirty, writes the file anew. Comments,
 * values that do not parse and other keys' sections stay in the list as raw lines, so that saving
 * writes them back. Names and texts are code page 932 in memory and UTF-8 in the file. An opened
 * key belongs to the caller until RegCloseKey frees it.
 */
#include "platform/registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>

#include "platform/text_codec.h"

namespace platform {
namespace {

constexpr const char* kHeaderLine = "Windows Registry Editor Version 5.00";

// Folds the ASCII letters by hand, so the process locale has no influence; bytes from 0x80 up must
// match exactly.
bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A relative path in either variable is ignored, as it would make the files depend on the working
// directory. With no usable variable the result is empty, which makes RegKeyFilePath and so the
// opening of a key fail.
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config";
  return std::string();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string TrimSpaces(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Reads a quoted text with \\ and \" escapes starting at text[*pos] == '"';
// on success *pos is behind the closing quote.
bool ParseQuoted(const std::string& text, size_t* pos, std::string* out) {
  // *pos moves only on success, but *out may hold a partial text after a failure. A missing
  // closing quote or an escape other than the two known ones fails, and ParseRegFile then keeps
  // the line as raw text.
  size_t i = *pos;
  if (i >= text.size() || text[i] != '"') return false;
  ++i;
  out->clear();
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= text.size()) return false;
      char n = text[i + 1];
      if (n != '\\' && n != '"') return false;
      out->push_back(n);
      i += 2;
      continue;
    }
    out->push_back(c);
    ++i;
  }
  return false;
}

// "01,02,ff" (spaces allowed around the bytes, empty list allowed).
bool ParseHexList(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  std::string s = TrimSpaces(text);
  if (s.empty()) return true;
  size_t i = 0;
  for (;;) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // Two digits are required here, also after a comma, so "01," and "1,2" fail.
    if (i + 2 > s.size()) return false;
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<uint8_t>(hi * 16 + lo));
    i += 2;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
  }
}

// Reads one trimmed line of the form name=data; "@" stands for the empty name. On failure *value
// may already be partly filled, so the caller must not use it then.
bool ParseValueLine(const std::string& line, RegValue* value) {
  size_t pos = 0;
  std::string name;
  if (line.empty()) return false;
  if (line[0] == '@') {
    pos = 1;
  } else if (!ParseQuoted(line, &pos, &name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  if (name.find('\0') != std::string::npos) return false;  // names are C texts
  ++pos;
  std::string rest = TrimSpaces(line.substr(pos));
  value->name = Utf8ToCp932(name);
  value->data.clear();
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    std::string text;
    // Text behind the closing quote makes the line unreadable rather than being dropped.
    if (!ParseQuoted(rest, &p, &text) || p != rest.size()) return false;
    std::string cp = Utf8ToCp932(text);
    value->type = kRegSz;
    value->data.assign(cp.begin(), cp.end());
    // The zero belongs to the stored data, and StringWritesAsText insists on it when the value is
    // written again.
    value->data.push_back(0);
    return true;
  }
  if (rest.compare(0, 6, "dword:") == 0) {
    std::string digits = rest.substr(6);
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t v = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    value->type = kRegDword;
    // Low byte first, the layout FormatValue reads back: "dword:0000001f" gives 1f 00 00 00.
    for (int i = 0; i < 4; ++i) value->data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return true;
  }
  if (rest.compare(0, 4, "hex:") == 0) {
    value->type = kRegBinary;
    return ParseHexList(rest.substr(4), &value->data);
  }
  if (rest.compare(0, 4, "hex(") == 0) {
    size_t close = rest.find(')');
    // The type has one to eight hex digits, so that it fits 32 bits: they start at index 4, which
    // puts the bracket at 5 to 12. In "hex(2):41,00" it is at 5 and the bytes start at 7.
    if (close == std::string::npos || close == 4 || close > 12) return false;
    if (close + 1 >= rest.size() || rest[close + 1] != ':') return false;
    uint32_t type = 0;
    for (size_t i = 4; i < close; ++i) {
      int d = HexDigit(rest[i]);
      if (d < 0) return false;
      type = type * 16 + static_cast<uint32_t>(d);
    }
    value->type = type;
    return ParseHexList(rest.substr(close + 2), &value->data);
  }
  return false;
}

// Raw lines are passed over because their value part means nothing; ParseRegFile may leave a
// half-parsed one there.
const RegKey::Entry* FindEntry(const RegKey* key, const char* name) {
  for (const RegKey::Entry& e : key->entries) {
    if (!e.isLine && EqualsNoCase(e.value.name, name)) return &e;
  }
  return nullptr;
}

// Both written by FormatRegFile and compared against by ParseRegFile, so a change here makes the
// sections of existing files count as another key's.
std::string SectionLine(const std::string& keyPath) { return "[HKEY_CURRENT_USER\\" + Cp932ToUtf8(keyPath) + "]"; }

RegKey::Entry* FindEntry(RegKey* key, const char* name) {
  // The cast to const picks the other overload; without it this function would call itself without
  // end.
  return const_cast<RegKey::Entry*>(FindEntry(static_cast<const RegKey*>(key), name));
}

// The reverse of ParseQuoted: a\b becomes "a\\b", quotes included. Going byte by byte is enough
// for UTF-8, whose multi-byte characters contain no byte below 0x80.
std::string EscapeQuoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

void AppendHexList(const std::vector<uint8_t>& data, std::string* out) {
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out->push_back(',');
    out->push_back(kDigits[data[i] >> 4]);
    out->push_back(kDigits[data[i] & 15]);
  }
}

// A REG_SZ that survives the trip through UTF-8 unchanged and fits on one
// line is written as text.
bool StringWritesAsText(const std::vector<uint8_t>& data, std::string* utf8) {
  // Data without a final zero cannot be text, since reading a quoted text appends one. Zeros
  // further inside fail the control character test below.
  if (data.empty() || data.back() != 0) return false;
  std::string cp(data.begin(), data.end() - 1);
  for (unsigned char c : cp) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  *utf8 = Cp932ToUtf8(cp);
  // Bytes that the conversion would change make the caller fall back to the hex form, which keeps
  // them exactly.
  return Utf8ToCp932(*utf8) == cp;
}

// Picks the most readable form that loses nothing. A kRegDword value that is not four bytes long,
// or a kRegSz value that is not plain text, goes to the last branch, which records the type number
// and the raw bytes.
std::string FormatValue(const RegValue& v) {
  std::string line = EscapeQuoted(Cp932ToUtf8(v.name)) + "=";
  std::string utf8;
  if (v.type == kRegDword && v.data.size() == 4) {
    uint32_t x = static_cast<uint32_t>(v.data[0]) | static_cast<uint32_t>(v.data[1]) << 8 |
                 static_cast<uint32_t>(v.data[2]) << 16 | static_cast<uint32_t>(v.data[3]) << 24;
    char buf[24];
    std::snprintf(buf, sizeof buf, "dword:%08x", x);
    line += buf;
  } else if (v.type == kRegSz && StringWritesAsText(v.data, &utf8)) {
    line += EscapeQuoted(utf8);
  } else if (v.type == kRegBinary) {
    line += "hex:";
    AppendHexList(v.data, &line);
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    line += buf;
    AppendHexList(v.data, &line);
  }
  return line;
}

// *missing is set only when the file does not exist. Other failures leave it false, so that
// OpenKeyFile does not put an empty key in place of a file it merely could not read.
bool ReadWholeFile(const std::string& path, std::string* out, bool* missing) {
  *missing = false;
  // A named pipe in the file's place is not waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *missing = errno == ENOENT;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// A write may take only part of the text, so the loop goes on from the bytes already written; an
// interrupted call is repeated.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the file beside its final place, flushes it to disk and renames
// it over the old one, so that a failure leaves the old file intact.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
  std::filesystem::path p(path);
  std::error_code ec;
  // An error here is not looked at: without the directory mkstemp fails next.
  std::filesystem::create_directories(p.parent_path(), ec);
  // The temporary file lies in the same directory because rename cannot cross file systems.
  // mkstemp replaces the six X in place, so tmp then holds the real name; RegRemoveStaleTempFiles
  // relies on this pattern.
  std::string tmp = path + ".tmp.XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close stands first so that it also runs after a failed write; its own error counts as a
  // failure too.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Flushing the directory makes the rename itself last through a power loss. The new file is
  // already in place, so a failure here is not reported.
  int dir = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Null when the path is unusable or the file cannot be read. With `create`, a missing file is
// written at once with just the header and the section line, so a key that cannot be stored fails
// here and not at the first flush.
RegKey* OpenKeyFile(const std::string& keyPath, bool create) {
  std::string file = RegKeyFilePath(keyPath);
  if (file.empty()) return nullptr;
  std::string text;
  bool missing = false;
  auto* key = new RegKey;
  key->filePath = file;
  key->keyPath = keyPath;
  if (ReadWholeFile(file, &text, &missing)) {
    ParseRegFile(text, key);
    return key;
  }
  if (create && missing && WriteFileAtomically(file, FormatRegFile(*key))) return key;
  delete key;
  return nullptr;
}

}  // namespace

// Maps "Software\Foo\Bar" to Foo/Bar.reg below the configuration directory; the leading
// "software\" is dropped in any case of letters. An empty result means that the key has no file.
std::string RegKeyFilePath(const std::string& keyPath) {
  std::string rest = keyPath;
  if (rest.size() >= 9 && EqualsNoCase(rest.substr(0, 9), "software\\")) rest = rest.substr(9);
  if (rest.empty()) return std::string();
  std::string home = ConfigHome();
  if (home.empty()) return std::string();
  std::string relative;
  size_t start = 0;
  for (;;) {
    size_t end = rest.find('\\', start);
    std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Such parts would name a place outside the key's own folder or no file at all, so the whole
    // path is refused; a backslash at the end leaves an empty part and is refused as well.
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) return std::string();
    if (!relative.empty()) relative += '/';
    relative += Cp932ToUtf8(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return home + "/" + relative + ".reg";
}

RegKey* RegOpenKey(const std::string& keyPath) { return OpenKeyFile(keyPath, false); }

RegKey* RegCreateKey(const std::string& keyPath) { return OpenKeyFile(keyPath, true); }

// Writes even when nothing is marked dirty. After a failure the mark stays as it was, so a changed
// key is tried again on the next flush or on closing.
bool RegFlushKey(RegKey* key) {
  if (!key) return false;
  if (!WriteFileAtomically(key->filePath, FormatRegFile(*key))) return false;
  key->dirty = false;
  return true;
}

void RegRemoveStaleTempFiles(const std::string& keyPath) {
  const std::string file = RegKeyFilePath(keyPath);
  if (file.empty()) return;
  const std::filesystem::path p(file);
  // The names WriteFileAtomically gives its temporary files.
  const std::string prefix = p.filename().string() + ".tmp.";
  const std::string folder = p.parent_path().string();
  const time_t now = ::time(nullptr);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(p.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // mkstemp fills in exactly six characters, so for Bar.reg a name like Bar.reg.tmp.a1B2c3
    // matches and a longer or shorter one is left alone.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    const std::string path = folder + "/" + name;
    // lstat does not follow symbolic links, so a link is not taken for a regular file; files of
    // other users stay too.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // The minute's grace spares a temporary file that another running process is just writing.
    if (now - st.st_mtime > 60) ::unlink(path.c_str());
  }
}

// The key is freed even when saving fails; false then means that the unsaved changes are lost.
bool RegCloseKey(RegKey* key) {
  if (!key) return false;
  bool ok = !key->dirty || RegFlushKey(key);
  delete key;
  return ok;
}

// Either output may be null when the caller does not need it. False means no such value, and the
// outputs are untouched.
bool RegQueryValue(const RegKey* key, const char* name, uint32_t* type, std::vector<uint8_t>* data) {
  if (!key || !name) return false;
  const RegKey::Entry* e = FindEntry(key, name);
  if (!e) return false;
  if (type) *type = e->value.type;
  if (data) *data = e->value.data;
  return true;
}

// An existing value keeps its place and the spelling of its name. The change reaches the disk with
// the next flush or close.
void RegSetValue(RegKey* key, const char* name, uint32_t type, const void* data, size_t size) {
  if (!key || !name) return;
  RegKey::Entry* e = FindEntry(key, name);
  if (!e) {
    // A new value joins the key's own lines, ahead of other keys' sections.
    auto at = key->entries.end();
    while (at != key->entries.begin() && std::prev(at)->foreign) --at;
    e = &*key->entries.emplace(at);
    e->value.name = name;
  }
  e->value.type = type;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Null data stores an empty value whatever the size says.
  e->value.data.assign(bytes, bytes + (bytes ? size : 0));
  key->dirty = true;
}

void RegSetDword(RegKey* key, const char* name, uint32_t value) {
  uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 24)};
  RegSetValue(key, name, kRegDword, b, 4);
}

// Removes the raw lines as well: comments and other keys' sections are gone from the file after
// the next save.
void RegClearKey(RegKey* key) {
  if (!key) return;
  key->entries.clear();
  key->dirty = true;
}

std::string FormatRegFile(const RegKey& key) {
  // A raw line may contain line breaks of its own, from a wrapped hex list, and goes out wrapped
  // as it was read.
  auto entry = [](const RegKey::Entry& e) { return (e.isLine ? e.line : FormatValue(e.value)) + '\n'; };
  // ParseRegFile drops the header and empty lines, so repeated saving does not pile them up.
  std::string out = std::string(kHeaderLine) + "\n\n";
  for (const RegKey::Entry& e : key.entries)
    if (e.beforeSection) out += entry(e);
  out += SectionLine(key.keyPath) + "\n";
  // The key's own lines follow its section line, and other keys' sections
  // come after them (also those that stood before it), so that reading the
  // file again finds every value of the key in its own section.
  for (const RegKey::Entry& e : key.entries)
    if (!e.beforeSection && !e.foreign) out += entry(e);
  for (const RegKey::Entry& e : key.entries)
    if (!e.beforeSection && e.foreign) out += entry(e);
  return out;
}

// Replaces the key's entries with those of the text; filePath, keyPath and dirty stay as they are.
// No line is an error: what cannot be read as a value is kept as it stands.
void ParseRegFile(const std::string& text, RegKey* key) {
  key->entries.clear();
  // Where the lines stand: above any section, in the key's own section
  // (named by the key, or the first one when the key has no path), or in
  // another key's section.
  enum class Place { kBefore, kOwn, kForeign } place = Place::kBefore;
  bool ownSectionSeen = false;
  const std::string ownSection = SectionLine(key->keyPath);
  size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Every carriage return at the end goes, so that a line reads the same
    // after it has been written back with one line break.
    while (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A line ending in a backslash continues on the next one (long hex
    // lists are wrapped that way).
    std::string joined = raw;
    // Only a quoted name with a hex value continues. `"a"=hex:01,\` followed by `  02` is parsed
    // as `"a"=hex:01,02`, while raw keeps both lines in case the result does not parse.
    while (!joined.empty() && joined.back() == '\\' && joined.compare(0, 1, "\"") == 0 &&
           joined.find("=hex") != std::string::npos && pos < text.size()) {
      size_t e2 = text.find('\n', pos);
      if (e2 == std::string::npos) e2 = text.size();
      std::string next = text.substr(pos, e2 - pos);
      pos = e2 + 1;
      while (!next.empty() && next.back() == '\r') next.pop_back();
      raw += "\n" + next;
      joined.pop_back();
      joined += TrimSpaces(next);
    }
    std::string trimmed = TrimSpaces(joined);
    // The header and the key's section line are written anew on saving.
    if (trimmed.empty() || (place == Place::kBefore && (trimmed == kHeaderLine || trimmed == "REGEDIT4"))) continue;
    RegKey::Entry entry;
    entry.beforeSection = place == Place::kBefore;
    if (trimmed[0] == '[') {
      // The own section line is matched without regard to case. Its first occurrence is dropped,
      // since FormatRegFile writes it; a later one is kept as a raw line, and the values below it
      // still belong to the key.
      const bool own = key->keyPath.empty() ? !ownSectionSeen : EqualsNoCase(trimmed, ownSection.c_str());
      if (own && !ownSectionSeen) {
        ownSectionSeen = true;
        place = Place::kOwn;
        continue;
      }
      place = own ? Place::kOwn : Place::kForeign;
      // A section line met while still above all sections must not be written there, or the lines
      // meant for the top would end up beneath it.
      entry.beforeSection = false;
    }
    entry.foreign = place == Place::kForeign;
    // Values above the first section count as the key's own; those in foreign sections are not
    // parsed, so lookups cannot find them.
    if (trimmed[0] != ';' && trimmed[0] != '[' && !entry.foreign && ParseValueLine(trimmed, &entry.value)) {
      if (RegKey::Entry* old = FindEntry(key, entry.value.name.c_str())) {
        old->value = std::move(entry.value);  // the last of duplicate names holds
      } else {
        key->entries.push_back(std::move(entry));
      }
    } else {
      entry.isLine = true;
      entry.line = raw;
      key->entries.push_back(std::move(entry));
    }
  }
}

}  // namespace platform
