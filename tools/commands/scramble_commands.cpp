// "scramble IN OUT" and "descramble IN OUT": convert a script file between
// its plain form and the stored form the loader reads. Only the body is
// changed; the two trailing values stay as they are.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/tool_command.h"

namespace {

constexpr size_t kTrailerSize = 8;

uint8_t RotateLeft3(uint8_t b) { return static_cast<uint8_t>((b << 3) | (b >> 5)); }
uint8_t RotateRight3(uint8_t b) { return static_cast<uint8_t>((b >> 3) | (b << 5)); }

int ConvertScript(const std::vector<std::string>& args, uint8_t (*convert)(uint8_t)) {
  if (args.size() != 2) return ToolError("expected IN OUT");
  std::ifstream in(args[0], std::ios::binary);
  if (!in) return ToolError("cannot open " + args[0]);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < kTrailerSize) return ToolError(args[0] + ": a script file has at least 8 bytes");
  size_t bodySize = data.size() - kTrailerSize;
  for (size_t i = 0; i < bodySize; ++i) data[i] = static_cast<char>(convert(static_cast<uint8_t>(data[i])));
  std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
  if (!out) return ToolError("cannot create " + args[1]);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) return ToolError("cannot write " + args[1]);
  return 0;
}

int RunScramble(const std::vector<std::string>& args) { return ConvertScript(args, RotateLeft3); }
int RunDescramble(const std::vector<std::string>& args) { return ConvertScript(args, RotateRight3); }

ToolCommandRegistrar gScrambleCommand("scramble", "IN OUT", RunScramble);
ToolCommandRegistrar gDescrambleCommand("descramble", "IN OUT", RunDescramble);

}  // namespace
