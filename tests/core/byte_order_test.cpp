/*
 * Pins down how integers pass low byte first through a cursor over a byte buffer. ByteReader
 * covers memory it is given, while ByteWriter either fills a fixed buffer or extends a vector. A
 * refused access sets the failure flag but does not block later ones that fit, so a caller can do
 * a run of accesses and look at Failed once.
 */
#include "core/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ByteReaderTest, ReadsLowByteFirstWithSigns) {
  // The first pass uses 1 + 2 + 2 + 4 + 4 = 13 bytes, all of them, hence Remaining is 0.
  const uint8_t bytes[] = {0x81, 0xFE, 0xFF, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x80};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.ReadU8(), 0x81);
  EXPECT_EQ(r.ReadI16(), -2);  // FE FF
  EXPECT_EQ(r.ReadU16(), 0x1234);
  EXPECT_EQ(r.ReadU32(), 0x12345678u);
  EXPECT_EQ(r.ReadI32(), static_cast<int32_t>(0x80FFFFFFu));
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_FALSE(r.Failed());

  ByteReader s(bytes, sizeof bytes);
  // 0x81 is 129 unsigned and 129 - 256 = -127 signed.
  EXPECT_EQ(s.ReadI8(), -127);
  EXPECT_EQ(s.ReadUInt(3), 0x34FFFEu);
}

// Every read that would pass the end reads nothing: it gives 0 (or false),
// the cursor stays and the reader remembers the failure.
TEST(ByteReaderTest, ReadsPastTheEndReadNothing) {
  const uint8_t bytes[] = {1, 2, 3};
  struct Case {
    const char* what;
    bool (*read)(ByteReader&);
  };
  const Case cases[] = {
      {"u32", [](ByteReader& r) { return r.ReadU32() == 0; }},
      {"i32", [](ByteReader& r) { return r.ReadI32() == 0; }},
      {"bytes", [](ByteReader& r) {
         uint8_t out[4] = {9, 9, 9, 9};
         // Three of the four bytes exist, yet none may be copied: the 9 has to survive.
         return !r.ReadBytes(out, 4) && out[0] == 9;
       }},
      {"skip", [](ByteReader& r) { return !r.Skip(4); }},
      {"huge skip", [](ByteReader& r) { return !r.Skip(SIZE_MAX); }},
      {"seek", [](ByteReader& r) { return !r.Seek(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.Seek(0));
    EXPECT_TRUE(c.read(r));
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_EQ(r.ReadU16(), 0x0201) << "the bytes before the end still read";
  }

  ByteReader atEnd(bytes, sizeof bytes);
  // The end itself is a valid position; seeking to 4 is what fails.
  EXPECT_TRUE(atEnd.Seek(3));
  EXPECT_EQ(atEnd.ReadU8(), 0);
  EXPECT_TRUE(atEnd.Failed());
  ByteReader empty(nullptr, 0);
  // Zero bytes always fit, so even a null buffer reads without a failure.
  EXPECT_TRUE(empty.ReadBytes(nullptr, 0));
  EXPECT_FALSE(empty.Failed());
}

TEST(ByteWriterTest, FixedBufferWritesInPlaceAndStopsAtItsEnd) {
  uint8_t buffer[7] = {};
  ByteWriter w(buffer, sizeof buffer);
  w.WriteU16(0x1234);
  w.WriteI32(-2);
  EXPECT_FALSE(w.Failed());
  w.WriteU16(0xABCD);  // one byte left: nothing is written
  EXPECT_TRUE(w.Failed());
  EXPECT_EQ(w.Position(), 6u);
  // The refused write left the cursor at 6, so a single byte still fits in the last place.
  w.WriteU8(0x77);
  const uint8_t want[] = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x77};
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 7), std::vector<uint8_t>(want, want + 7));
  EXPECT_FALSE(w.Seek(8));
  EXPECT_TRUE(w.Seek(2));
  // Fills indexes 2 to 4 as 0C 0B 0A and leaves index 5 alone.
  w.WriteUInt(0x0A0B0C, 3);
  EXPECT_EQ(buffer[2], 0x0C);
  EXPECT_EQ(buffer[4], 0x0A);
  EXPECT_EQ(buffer[5], 0xFF);
}

TEST(ByteWriterTest, VectorGrowsFromItsEndAndKeepsWhatItHeld) {
  std::vector<uint8_t> out = {0xEE};
  // The cursor starts behind the existing 0xEE, not at 0.
  ByteWriter w(&out);
  w.WriteU32(0x01020304);
  const uint8_t tail[] = {5, 6};
  EXPECT_TRUE(w.WriteBytes(tail, 2));
  EXPECT_EQ(out, (std::vector<uint8_t>{0xEE, 4, 3, 2, 1, 5, 6}));
  EXPECT_TRUE(w.Seek(1));
  w.WriteU16(0xFFFF);  // overwrites inside, the size stays
  EXPECT_EQ(out.size(), 7u);
  EXPECT_EQ(out[2], 0xFF);
  EXPECT_TRUE(w.Seek(6));
  // At index 6 of 7 the low byte 08 replaces the 6 and the 09 is appended.
  w.WriteU16(0x0908);  // passes the end: grows by one
  EXPECT_EQ(out, (std::vector<uint8_t>{0xEE, 0xFF, 0xFF, 2, 1, 5, 8, 9}));
  EXPECT_FALSE(w.Failed());

  std::vector<uint8_t> bytes;
  ByteWriter round(&bytes);
  for (int16_t v : {int16_t{-32768}, int16_t{-1}, int16_t{0}, int16_t{32767}}) round.WriteI16(v);
  ByteReader r(bytes.data(), bytes.size());
  for (int16_t v : {int16_t{-32768}, int16_t{-1}, int16_t{0}, int16_t{32767}}) EXPECT_EQ(r.ReadI16(), v);
}

}  // namespace
