// LZSS: arbitrary streams decode within their bounds, and every input
// survives a round trip through the coder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "resources/lzss.h"

namespace {

// The decoder as the format reads: one byte at a time through the ring.
size_t RingDecode(const uint8_t* in, size_t size, uint8_t* out, size_t limit) {
  uint8_t ring[4096] = {};
  uint32_t w = 1;
  size_t i = 0, n = 0;
  while (i < size) {
    uint32_t flags = in[i++];
    for (int b = 0; b < 8; ++b, flags >>= 1) {
      if (flags & 1) {
        if (i >= size || n >= limit) return n;
        ring[w] = out[n++] = in[i++];
        w = (w + 1) & 4095;
        continue;
      }
      if (i + 2 > size) return n;
      uint32_t p = (in[i] << 4) | (in[i + 1] >> 4);
      const uint32_t len = (in[i + 1] & 15) + 2;
      i += 2;
      if (p == 0) return n;
      for (uint32_t k = 0; k < len; ++k) {
        if (n >= limit) return n;
        ring[w] = out[n++] = ring[p];
        w = (w + 1) & 4095;
        p = (p + 1) & 4095;
      }
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the output bound; the rest is the stream.
  const size_t limit = static_cast<size_t>(ByteReader(data, size).ReadU16()) * 4;
  std::vector<uint8_t> out(limit), model(limit);
  const size_t got = DecodeLzss(data + 2, size - 2, out.data(), out.size());
  if (got > limit) std::abort();
  if (RingDecode(data + 2, size - 2, model.data(), model.size()) != got) std::abort();
  if (got != 0 && std::memcmp(out.data(), model.data(), got) != 0) std::abort();

  std::vector<uint8_t> coded;
  CompressLzssToBuffer(data, size, coded);
  std::vector<uint8_t> back(size);
  if (DecodeLzss(coded.data(), coded.size(), back.data(), back.size()) != size) std::abort();
  if (std::memcmp(back.data(), data, size) != 0) std::abort();
  return 0;
}
