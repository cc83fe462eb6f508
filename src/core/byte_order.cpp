/*
 * Moves a bounded cursor over bytes, low byte first. Reads pass through Has and writes through
 * Reserve, which check the room before the cursor moves. A failure mark is never cleared here.
 */
#include "core/byte_order.h"

#include <cstring>

bool ByteReader::Has(size_t count) {
  // Comparing with what remains avoids a sum of position and count that could overflow.
  if (count <= Remaining()) return true;
  failed_ = true;
  return false;
}

bool ByteReader::Seek(size_t position) {
  if (position > size_) {
    failed_ = true;
    return false;
  }
  position_ = position;
  return true;
}

bool ByteReader::Skip(size_t count) {
  if (!Has(count)) return false;
  position_ += count;
  return true;
}

uint32_t ByteReader::ReadUInt(size_t bytes) {
  if (!Has(bytes)) return 0;
  uint32_t v = 0;
  // The bytes 34 12 give 0x1234. Bytes past the fourth are skipped, as a shift by 32 would be
  // undefined.
  for (size_t i = 0; i < bytes && i < 4; ++i) v |= static_cast<uint32_t>(data_[position_ + i]) << (8 * i);
  position_ += bytes;
  return v;
}

bool ByteReader::ReadBytes(void* out, size_t count) {
  if (!Has(count)) return false;
  if (count > 0) std::memcpy(out, data_ + position_, count);
  position_ += count;
  return true;
}

bool ByteWriter::Seek(size_t position) {
  if (position > End()) {
    failed_ = true;
    return false;
  }
  position_ = position;
  return true;
}

uint8_t* ByteWriter::Reserve(size_t count) {
  if (grow_ != nullptr) {
    // With 10 bytes held and the cursor at 8, reserving 4 resizes to 12. Resizing can move the
    // storage, so data_ is fetched again.
    if (count > grow_->size() - position_) grow_->resize(position_ + count);
    data_ = grow_->data();
  } else if (count > size_ - position_) {
    failed_ = true;
    return nullptr;
  }
  uint8_t* p = data_ + position_;
  position_ += count;
  return p;
}

void ByteWriter::WriteUInt(uint32_t value, size_t bytes) {
  if (bytes == 0) return;
  uint8_t* p = Reserve(bytes);
  if (p == nullptr) return;
  for (size_t i = 0; i < bytes; ++i) p[i] = i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
}

bool ByteWriter::WriteBytes(const void* data, size_t count) {
  if (count == 0) return true;
  uint8_t* p = Reserve(count);
  if (p == nullptr) return false;
  std::memcpy(p, data, count);
  return true;
}
