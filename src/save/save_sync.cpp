/*
 * Moves record fields between variables and a byte image, in the direction fixed when the cursor
 * was constructed. Wider types are built on narrower ones, doubles through their 64 bits. A failed
 * seek or position check sets a flag that later calls leave set.
 */
#include "save/save_sync.h"

#include <bit>

void SaveSync::Seek(size_t position) {
  bool ok = writing_ ? writer_.Seek(position) : reader_.Seek(position);
  if (!ok) failed_ = true;
}

void SaveSync::U8(uint8_t& v) {
  if (writing_) writer_.WriteU8(v); else v = reader_.ReadU8();
}

void SaveSync::I16(int16_t& v) {
  if (writing_) writer_.WriteI16(v); else v = reader_.ReadI16();
}

void SaveSync::U16(uint16_t& v) {
  if (writing_) writer_.WriteU16(v); else v = reader_.ReadU16();
}

void SaveSync::I32(int32_t& v) {
  if (writing_) writer_.WriteI32(v); else v = reader_.ReadI32();
}

void SaveSync::U32(uint32_t& v) {
  if (writing_) writer_.WriteU32(v); else v = reader_.ReadU32();
}

void SaveSync::U64(uint64_t& v) {
  uint32_t low = static_cast<uint32_t>(v);
  uint32_t high = static_cast<uint32_t>(v >> 32);
  U32(low);
  U32(high);
  // The low half travels first: 0x0000000100000002 is stored as 2, then 1. Writing leaves v alone.
  if (!writing_) v = (static_cast<uint64_t>(high) << 32) | low;
}

void SaveSync::F64(double& v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  U64(bits);
  if (!writing_) v = std::bit_cast<double>(bits);
}

void SaveSync::Bytes(void* data, size_t count) {
  if (writing_) writer_.WriteBytes(data, count); else reader_.ReadBytes(data, count);
}

void SaveSync::Zeros(size_t count) {
  if (!writing_) {
    // Reading never looks at these bytes, so nonzero leftovers are accepted.
    reader_.Skip(count);
    return;
  }
  for (size_t i = 0; i < count; ++i) writer_.WriteU8(0);
}

void SaveSync::Expect(size_t position) {
  if (Position() != position) failed_ = true;
}
