// LZSS: arbitrary streams decode within their bounds, and every input
// survives a round trip through the coder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the output bound; the rest is the stream.
  const size_t limit = static_cast<size_t>(data[0] | data[1] << 8) * 4;
  std::vector<uint8_t> out(limit);
  const size_t got = DecodeLzss(data + 2, size - 2, out.data(), out.size());
  if (got > limit) std::abort();

  std::vector<uint8_t> coded;
  CompressLzssToBuffer(data, size, coded);
  std::vector<uint8_t> back(size);
  if (DecodeLzss(coded.data(), coded.size(), back.data(), back.size()) != size) std::abort();
  if (std::memcmp(back.data(), data, size) != 0) std::abort();
  return 0;
}
