#include "resources/lzss.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A plain ring decoder written straight from the format, used as the model
// the fast decoder must agree with.
Bytes ModelDecode(const Bytes& in, size_t limit) {
  uint8_t ring[4096] = {};
  uint32_t w = 1;
  Bytes out;
  size_t i = 0;
  while (i < in.size()) {
    uint32_t flags = in[i++];
    for (int b = 0; b < 8; ++b, flags >>= 1) {
      if (flags & 1) {
        if (i >= in.size() || out.size() >= limit) return out;
        out.push_back(in[i]);
        ring[w] = in[i++];
        w = (w + 1) & 4095;
      } else {
        if (i + 2 > in.size()) return out;
        uint32_t p = (in[i] << 4) | (in[i + 1] >> 4);
        uint32_t n = (in[i + 1] & 15) + 2;
        i += 2;
        if (p == 0) return out;
        for (uint32_t k = 0; k < n; ++k) {
          if (out.size() >= limit) return out;
          uint8_t c = ring[p];
          out.push_back(c);
          ring[w] = c;
          w = (w + 1) & 4095;
          p = (p + 1) & 4095;
        }
      }
    }
  }
  return out;
}

Bytes Decode(const Bytes& in, size_t limit) {
  Bytes out(limit + 16, 0xEE);  // guard bytes after the limit
  size_t n = DecodeLzss(in.data(), in.size(), out.data(), limit);
  for (size_t i = limit; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the limit";
  out.resize(n);
  return out;
}

Bytes Compress(const Bytes& in) {
  Bytes out;
  size_t n = CompressLzssToBuffer(in.data(), in.size(), out);
  EXPECT_EQ(n, out.size());
  return out;
}

// Walks a coded stream item by item; checks that no reference names ring
// position 0 before the end item and that the end item closes the stream.
void ExpectWellFormed(const Bytes& coded) {
  size_t i = 0;
  while (i < coded.size()) {
    uint32_t flags = coded[i++];
    for (int b = 0; b < 8; ++b, flags >>= 1) {
      if (flags & 1) {
        ASSERT_LT(i, coded.size());
        ++i;
      } else {
        ASSERT_LE(i + 2, coded.size());
        uint32_t p = (coded[i] << 4) | (coded[i + 1] >> 4);
        if (p == 0) {
          EXPECT_EQ(coded[i + 1], 0);
          EXPECT_EQ(i + 2, coded.size()) << "bytes after the end item";
          return;
        }
        i += 2;
      }
    }
  }
  FAIL() << "no end item";
}

TEST(LzssDecode, KnownStreams) {
  struct Case {
    const char* name;
    Bytes coded;
    Bytes expected;
  };
  const Case cases[] = {
      {"end item only", {0x00, 0x00, 0x00}, {}},
      {"overlapping copy", {0x01, 'A', 0x00, 0x13, 0x00, 0x00}, Bytes(6, 'A')},
      {"flag bits from the lowest", {0x05, 'X', 0x00, 0x10, 'Y', 0x00, 0x00}, {'X', 'X', 'X', 'Y'}},
      {"ring starts zero", {0x02, 0x06, 0x42, 'Z', 0x00, 0x00}, {0, 0, 0, 0, 'Z'}},
      {"longest reference", {0x01, 'q', 0x00, 0x1F, 0x00, 0x00}, Bytes(18, 'q')},
      {"second group", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9', 0x00, 0x80, 0x00, 0x00},
       {'1', '2', '3', '4', '5', '6', '7', '8', '9', '8', '9'}},
      {"rest of flag byte ignored after end", {0xFE, 0x00, 0x00, 'x', 'y'}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.coded, 100), c.expected) << c.name;
  }
}

TEST(LzssDecode, StopsAtInputAndOutputBounds) {
  // No end item: the input runs out inside a group, inside a reference.
  EXPECT_EQ(Decode({0x03, 'a', 'b'}, 10), (Bytes{'a', 'b'}));
  EXPECT_EQ(Decode({0x01, 'a', 0x00}, 10), (Bytes{'a'}));
  EXPECT_EQ(Decode({0x01}, 10), Bytes{});
  EXPECT_EQ(Decode({}, 10), Bytes{});
  // Output bound inside a literal run and inside a reference.
  EXPECT_EQ(Decode({0xFF, '1', '2', '3', '4'}, 2), (Bytes{'1', '2'}));
  EXPECT_EQ(Decode({0x01, 'A', 0x00, 0x1F, 0x00, 0x00}, 7), Bytes(7, 'A'));
  EXPECT_EQ(Decode({0x01, 'A', 0x00, 0x1F}, 0), Bytes{});
}

TEST(LzssDecode, AgreesWithRingModelOnRandomStreams) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    Bytes coded;
    const int groups = 1 + static_cast<int>(rng() % 1200);
    for (int g = 0; g < groups; ++g) {
      uint8_t flags = static_cast<uint8_t>(rng());
      coded.push_back(flags);
      for (int b = 0; b < 8; ++b) {
        if (flags >> b & 1) {
          coded.push_back(static_cast<uint8_t>(rng() % 4));
        } else {
          uint32_t p = 1 + rng() % 4095;
          coded.push_back(static_cast<uint8_t>(p >> 4));
          coded.push_back(static_cast<uint8_t>((p & 15) << 4 | (rng() & 15)));
        }
      }
    }
    if (round % 3 == 0) coded.resize(coded.size() - rng() % 5);
    const size_t limit = round % 4 == 0 ? rng() % 3000 : 200000;
    ASSERT_EQ(Decode(coded, limit), ModelDecode(coded, limit)) << "round " << round;
  }
}

// References chosen by their distance back from the write position: the
// short distances the decoder copies by pattern, the distances around a word
// and the whole ring, over outputs of several rings' worth of bytes; with
// the limit set anywhere, including inside the last groups.
TEST(LzssDecode, AgreesWithRingModelAtEveryDistance) {
  std::mt19937 rng(77);
  const uint32_t distances[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 4095, 4096};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Bytes coded;
    uint32_t writePosition = 1;
    size_t produced = 0;
    while (produced < 20000) {
      uint8_t flags = static_cast<uint8_t>(rng());
      coded.push_back(flags);
      for (int b = 0; b < 8; ++b) {
        if (flags >> b & 1) {
          coded.push_back(static_cast<uint8_t>(rng()));
          writePosition = (writePosition + 1) & 4095;
          ++produced;
          continue;
        }
        const uint32_t distance = distances[rng() % std::size(distances)];
        uint32_t p = (writePosition - distance) & 4095;
        if (p == 0) p = 4095;  // position 0 would end the stream
        const uint32_t length = 2 + rng() % 16;
        coded.push_back(static_cast<uint8_t>(p >> 4));
        coded.push_back(static_cast<uint8_t>((p & 15) << 4 | (length - 2)));
        writePosition = (writePosition + length) & 4095;
        produced += length;
      }
    }
    coded.insert(coded.end(), {0x00, 0x00, 0x00});
    const size_t limit = round % 2 == 0 ? produced + 64 : 4096 + rng() % (produced - 4096);
    ASSERT_EQ(Decode(coded, limit), ModelDecode(coded, limit));
  }
}

TEST(LzssCompress, EmptyInputIsTheEndGroup) {
  EXPECT_EQ(Compress({}), (Bytes{0x00, 0x00, 0x00}));
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CompressLzss(nullptr, f, 0), 3u);
  EXPECT_EQ(std::ftell(f), 3);
  std::fclose(f);
}

TEST(LzssCompress, EndItemClosesOpenGroupOrStandsAlone) {
  // Eight distinct bytes fill one group of literals; the end item then takes
  // a group of its own.
  const Bytes eight{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  EXPECT_EQ(Compress(eight), (Bytes{0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0x00, 0x00}));
  // One byte: a literal, then the end item in the same group.
  EXPECT_EQ(Compress({'z'}), (Bytes{0x01, 'z', 0x00, 0x00}));
  // A run: a literal, then a reference to position 1 that overlaps itself.
  EXPECT_EQ(Compress(Bytes(6, 'A')), (Bytes{0x01, 'A', 0x00, 0x13, 0x00, 0x00}));
}

TEST(LzssCompress, RoundTrips) {
  std::mt19937 rng(99);
  std::vector<Bytes> inputs;
  for (size_t n : {1, 2, 16, 17, 18, 19, 4095, 4096, 4097, 8200}) {
    Bytes random(n);
    for (auto& b : random) b = static_cast<uint8_t>(rng());
    inputs.push_back(random);
    Bytes small(n);
    for (auto& b : small) b = static_cast<uint8_t>(rng() % 3);
    inputs.push_back(small);
  }
  inputs.push_back(Bytes(100000, 0));
  inputs.push_back(Bytes(70000, 0xFF));
  Bytes pattern;
  for (int i = 0; i < 60000; ++i) pattern.push_back(static_cast<uint8_t>((i * 7) % 251 ^ (i / 300)));
  inputs.push_back(pattern);
  // A picture-like plane: smooth gradients with noise.
  Bytes plane(320 * 240);
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>((i % 320) / 3 + (rng() % 4));
  inputs.push_back(plane);

  for (const Bytes& in : inputs) {
    const Bytes coded = Compress(in);
    ExpectWellFormed(coded);
    EXPECT_EQ(Decode(coded, in.size() + 100), in) << "size " << in.size();
    EXPECT_LE(coded.size(), in.size() + in.size() / 8 + 4);
  }
  // Long runs compress to about one reference per 17 bytes.
  EXPECT_LT(Compress(Bytes(100000, 0)).size(), 100000u / 17 * 2 + 100000u / 17 / 8 + 16);
}

TEST(LzssCompress, WritesToStreamAtItsPosition) {
  Bytes in(5000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i / 10);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs("HEAD", f);
  uint32_t n = CompressLzss(in.data(), f, static_cast<uint32_t>(in.size()));
  EXPECT_EQ(std::ftell(f), static_cast<long>(4 + n));
  Bytes coded(n);
  std::fseek(f, 4, SEEK_SET);
  ASSERT_EQ(std::fread(coded.data(), 1, n, f), n);
  std::fclose(f);
  EXPECT_EQ(coded, Compress(in));
  EXPECT_EQ(CompressLzss(in.data(), nullptr, 10), 0u);
}

}  // namespace
