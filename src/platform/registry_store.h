// A typed key/value store standing in for the user's part of the registry.
// Each key is one text file under $XDG_CONFIG_HOME (default ~/.config):
// the key "software\Tandrell\brevalon_t" is Tandrell/brevalon_t.reg. The
// file uses the familiar .reg text form, one value a line:
//   "Name"=dword:0000000a        a 32-bit value (REG_DWORD)
//   "Name"=hex:01,02,03          raw bytes (REG_BINARY)
//   "Name"="text"                a string (REG_SZ), UTF-8 in the file
//   "Name"=hex(N):..             raw bytes of any other type N
// Values keep their type and raw bytes exactly. Strings inside the engine
// are code page 932; a string that does not convert back to the same bytes
// is written as hex(1) so that nothing is lost.
//
// A key is read whole when it is opened; writes change the open key and are
// stored when it is closed, atomically (a temporary file beside it, fsync,
// rename), together with every value the caller did not touch. A line that
// cannot be parsed is skipped for reading and written back unchanged, so a
// hand edit that went wrong loses neither itself nor the other values; so
// are comment lines, and other keys' sections with everything in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

struct RegValue {
  std::string name;  // code page 932
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct RegKey {
  std::string filePath;
  std::string keyPath;  // as given to open, e.g. "software\Tandrell\brevalon_t"
  // Parsed values and unparsable lines, in file order. A line entry has an
  // empty `line` for a value.
  struct Entry {
    RegValue value;
    std::string line;
    bool isLine = false;
    // Stood above the key's section header, and is written there again.
    bool beforeSection = false;
    // Belongs to another key's section: kept as it stands, never a value.
    bool foreign = false;
  };
  std::vector<Entry> entries;
  bool dirty = false;
};

// The file that holds a key ("software\" is dropped, "\" separates folders,
// ".reg" is appended). Empty when the path has an empty, "." or ".."
// component or no configuration folder can be found.
std::string RegKeyFilePath(const std::string& keyPath);

// Opens an existing key; null when its file is missing or cannot be read.
RegKey* RegOpenKey(const std::string& keyPath);
// Opens a key and creates it (an empty file) when it is missing; null when
// both fail.
RegKey* RegCreateKey(const std::string& keyPath);
// Stores the key when it was changed, then frees it. False when the store
// failed (the file on disk is then the old one).
bool RegCloseKey(RegKey* key);
// Stores the key now; false on failure.
bool RegFlushKey(RegKey* key);
// Removes the temporary files that stores of the key left behind when the
// process was killed mid-way (those older than a minute, so that a store
// under way in another process is left alone).
void RegRemoveStaleTempFiles(const std::string& keyPath);

// The value's type and bytes; false when the key has no such value. Names
// compare without regard to ASCII letter case.
bool RegQueryValue(const RegKey* key, const char* name, uint32_t* type, std::vector<uint8_t>* data);
// Sets (adds or replaces) a value.
void RegSetValue(RegKey* key, const char* name, uint32_t type, const void* data, size_t size);
// Sets a 32-bit REG_DWORD value.
void RegSetDword(RegKey* key, const char* name, uint32_t value);
// Removes every value and every kept line.
void RegClearKey(RegKey* key);

// The file text of a set of entries, and its parser (exposed for tests and
// the fuzz target). Parsing never fails: lines it does not understand are
// kept as line entries.
std::string FormatRegFile(const RegKey& key);
void ParseRegFile(const std::string& text, RegKey* key);

}  // namespace platform
