// The script assembler: turns the readable source form of a script (see
// tools/ASSEMBLER.md) into a script body and a complete ".vsc" file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AssembledScript {
  std::vector<uint8_t> body;  // plain instruction bytes
  int32_t trailer[2] = {0, 0};
};

// Assembles `source` (UTF-8). `fileName` is used in error messages, which
// have the form "file:line: message", one per line in `error`. Returns true
// on success; on failure `out` is left unspecified.
bool AssembleScript(std::string_view source, const std::string& fileName, AssembledScript* out,
                    std::string* error);

// The scrambling of stored script bodies: each stored byte is the plain byte
// rotated left by three bits; the loader rotates right by three.
inline uint8_t ScrambleScriptByte(uint8_t b) { return static_cast<uint8_t>((b << 3) | (b >> 5)); }
inline uint8_t DescrambleScriptByte(uint8_t b) { return static_cast<uint8_t>((b >> 3) | (b << 5)); }

// The bytes of a ".vsc" file: the body (scrambled unless `scramble` is
// false), then the two trailing values as plain little-endian i32.
std::string BuildScriptFile(const AssembledScript& script, bool scramble = true);

// Splits a ".vsc" file back into body and trailer, undoing the scrambling
// when `scrambled`. Fails on a file shorter than 8 bytes.
bool SplitScriptFile(std::string_view file, bool scrambled, AssembledScript* out, std::string* error);

// Assembles the source file `srcPath` into the ".vsc" file `outPath`.
bool AssembleScriptFile(const std::string& srcPath, const std::string& outPath, bool scramble,
                        std::string* error);
