// One cursor that runs a record's fields both ways: writing them into a
// byte image or reading them back from one, field by field and
// little-endian. Each saved record has one function over this cursor, so
// that its writer and its reader are the same lines and cannot drift apart;
// the function ends with Expect(offset), which checks that the record took
// exactly the bytes its layout gives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_order.h"

class SaveSync {
 public:
  // Writes into `size` bytes at `image`.
  SaveSync(uint8_t* image, size_t size) : writer_(image, size), reader_(nullptr, 0), writing_(true) {}
  // Reads from `size` bytes at `image`.
  SaveSync(const uint8_t* image, size_t size) : writer_(nullptr, 0), reader_(image, size), writing_(false) {}

  bool Writing() const { return writing_; }
  bool Failed() const { return failed_ || writer_.Failed() || reader_.Failed(); }
  size_t Position() const { return writing_ ? writer_.Position() : reader_.Position(); }
  void Seek(size_t position);

  void U8(uint8_t& v);
  void I16(int16_t& v);
  void U16(uint16_t& v);
  void I32(int32_t& v);
  void U32(uint32_t& v);
  void U64(uint64_t& v);
  void F64(double& v);
  void Bytes(void* data, size_t count);
  // A field the image keeps but the record does not hold (a pointer of the
  // 32-bit layout, padding): zeros written, the bytes passed over on read.
  void Zeros(size_t count);

  template <typename T, size_t N>
  void I32Array(T (&values)[N]) {
    for (auto& v : values) I32(v);
  }

  // Marks the cursor failed unless it stands at `position`.
  void Expect(size_t position);

 private:
  ByteWriter writer_;
  ByteReader reader_;
  bool writing_;
  bool failed_ = false;
};
