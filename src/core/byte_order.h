// Little-endian numbers in byte buffers. Every number in the engine's files
// (archives, image containers, scripts, saves) and in the registry's DWORD
// values is stored low byte first; the engine's and the tools' readers and
// writers of them go through these two cursors.
//
// A ByteReader reads from a buffer of known size. A read that would pass the
// end reads nothing, returns 0 (or false), leaves the cursor where it was
// and sets Failed(), so that a run of reads can be checked once at its end
// and never touches a byte outside the buffer.
//
// A ByteWriter writes into a fixed buffer, bounded the same way, or into a
// vector that grows when a write passes its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteReader {
 public:
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  size_t Position() const { return position_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - position_; }
  bool Failed() const { return failed_; }

  // Moves the cursor to `position` (at most the size) or by `count`.
  bool Seek(size_t position);
  bool Skip(size_t count);

  uint8_t ReadU8() { return static_cast<uint8_t>(ReadUInt(1)); }
  uint16_t ReadU16() { return static_cast<uint16_t>(ReadUInt(2)); }
  uint32_t ReadU32() { return ReadUInt(4); }
  int8_t ReadI8() { return static_cast<int8_t>(ReadUInt(1)); }
  int16_t ReadI16() { return static_cast<int16_t>(ReadUInt(2)); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadUInt(4)); }
  // An unsigned number of `bytes` bytes (1..4).
  uint32_t ReadUInt(size_t bytes);

  // Copies `count` bytes to `out`; `out` is untouched when fewer are left.
  bool ReadBytes(void* out, size_t count);

 private:
  bool Has(size_t count);

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  bool failed_ = false;
};

class ByteWriter {
 public:
  // Writes into `size` bytes at `data`; a write past the end writes nothing.
  ByteWriter(void* data, size_t size) : data_(static_cast<uint8_t*>(data)), size_(size) {}
  // Writes into `grow` from its end on, growing it as needed.
  explicit ByteWriter(std::vector<uint8_t>* grow) : grow_(grow), position_(grow->size()) {}

  size_t Position() const { return position_; }
  bool Failed() const { return failed_; }

  // Moves the cursor to `position`, at most the end of what the buffer holds.
  bool Seek(size_t position);

  void WriteU8(uint8_t v) { WriteUInt(v, 1); }
  void WriteU16(uint16_t v) { WriteUInt(v, 2); }
  void WriteU32(uint32_t v) { WriteUInt(v, 4); }
  void WriteI16(int16_t v) { WriteUInt(static_cast<uint16_t>(v), 2); }
  void WriteI32(int32_t v) { WriteUInt(static_cast<uint32_t>(v), 4); }
  // The low `bytes` bytes (1..4) of `value`.
  void WriteUInt(uint32_t value, size_t bytes);
  bool WriteBytes(const void* data, size_t count);

 private:
  size_t End() const { return grow_ ? grow_->size() : size_; }
  // Room for `count` bytes at the cursor, the cursor moved past them; null
  // (and failed) when a fixed buffer has no room.
  uint8_t* Reserve(size_t count);

  uint8_t* data_ = nullptr;  // with `grow_`: its data as of the last write
  size_t size_ = 0;
  std::vector<uint8_t>* grow_ = nullptr;
  size_t position_ = 0;
  bool failed_ = false;
};
