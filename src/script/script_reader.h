// Bounded reads of the operands of the instruction at the script position.
// Every read checks the body's end; an instruction that would run past it
// reads as the end of the script.
#pragma once

#include <cstdint>
#include <cstring>

#include "script/script_state.h"

struct ScriptReader {
  const uint8_t* at;  // the opcode byte
  int32_t left;       // bytes from the opcode to the end of the body

  static ScriptReader AtPosition() {
    return ScriptReader{gScriptState.position, gScriptState.buffer ? ScriptBytesLeft() : 0};
  }
  bool Has(int32_t length) const { return length >= 0 && length <= left; }
  uint8_t U8(int32_t offset) const { return at[offset]; }
  int8_t I8(int32_t offset) const { return static_cast<int8_t>(at[offset]); }
  int16_t I16(int32_t offset) const {
    return static_cast<int16_t>(static_cast<uint16_t>(at[offset] | (at[offset + 1] << 8)));
  }
  uint16_t U16(int32_t offset) const { return static_cast<uint16_t>(at[offset] | (at[offset + 1] << 8)); }
  int32_t I32(int32_t offset) const {
    return static_cast<int32_t>(static_cast<uint32_t>(at[offset]) | (static_cast<uint32_t>(at[offset + 1]) << 8) |
                                (static_cast<uint32_t>(at[offset + 2]) << 16) |
                                (static_cast<uint32_t>(at[offset + 3]) << 24));
  }
  // Length of the NUL-terminated string at offset, without its NUL; -1 when
  // it has no NUL before the body ends.
  int32_t StringLength(int32_t offset) const {
    if (offset >= left) return -1;
    const void* nul = std::memchr(at + offset, 0, static_cast<size_t>(left - offset));
    if (!nul) return -1;
    return static_cast<int32_t>(static_cast<const uint8_t*>(nul) - (at + offset));
  }
  const char* String(int32_t offset) const { return reinterpret_cast<const char*>(at + offset); }
};

// Advances the position by an instruction's length.
inline void AdvanceScript(int32_t length) { SetScriptOffset(static_cast<int64_t>(ScriptOffset()) + length); }
