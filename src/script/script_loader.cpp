/*
 * Turns a script name into the running script. LoadScript frees the current body, has
 * ReadScriptFile fill a local ScriptState, and passes that to InstallScript, which makes it global
 * and resets the position. ReadScriptFile writes to its output only after its checks and reads
 * have succeeded, so a caller can also read ahead and install later. Ownership of the buffer moves
 * with the record: from the reader to its caller, then to gScriptState.
 */
#include "script/script_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/byte_order.h"
#include "platform/text_codec.h"
#include "resources/archive.h"
#include "script/script_state.h"

namespace {

// Scripts larger than this are refused rather than allocated.
constexpr uint32_t kMaxScriptFileSize = 64u * 1024u * 1024u;
constexpr uint32_t kTrailerSize = 8;

// Body bytes are stored rotated left by 3 bits within the byte; loading
// rotates them back.
uint8_t RotateRight3(uint8_t stored) { return static_cast<uint8_t>((stored >> 3) | (stored << 5)); }

bool ReadExact(FILE* file, void* out, size_t size) { return size == 0 || std::fread(out, 1, size, file) == size; }

bool IsSkippableName(const char* name) {
  for (const char* const* entry = SkippableScripts; *entry; ++entry) {
    if (strcasecmp(*entry, name) == 0) return true;
  }
  return false;
}

}  // namespace

bool IsPlainScriptName(const char* name) {
  if (!name) return false;
  size_t len = std::strlen(name);
  // At most 19 bytes leaves room for the NUL in the zeroed name arrays.
  if (len >= static_cast<size_t>(kScriptNameSize)) return false;
  for (size_t i = 0; i < len; ++i) {
    uint8_t b = static_cast<uint8_t>(name[i]);
    // A lead byte in the last place has no trail byte to skip, so it falls through to the tests
    // below.
    if (platform::IsCp932LeadByte(b) && i + 1 < len) {
      ++i;  // the trail byte may look like a backslash
      continue;
    }
    if (b == '/' || b == '\\') return false;
    if (b == '.' && i + 1 < len && name[i + 1] == '.') return false;
  }
  return true;
}

int32_t LoadScript(const char* requested) {
  // The name may point into the body that is freed below.
  char name[kScriptNameSize] = {};
  bool usable = IsPlainScriptName(requested);
  if (usable) std::memcpy(name, requested, std::strlen(requested));
  if (gScriptState.buffer) {
    std::free(gScriptState.buffer);
    gScriptState.buffer = nullptr;
    gScriptState.position = nullptr;
  }
  if (!usable) return 0;
  ScriptState loaded = gScriptState;
  if (!ReadScriptFile(name, &loaded)) return 0;
  InstallScript(&loaded);
  return 1;
}

void InstallScript(ScriptState* loaded) {
  // The pointer comparison keeps a record that shares the running buffer from freeing the body it
  // is about to install.
  if (gScriptState.buffer && gScriptState.buffer != loaded->buffer) std::free(gScriptState.buffer);
  gScriptState = *loaded;
  gScriptState.position = gScriptState.buffer;
  ScriptSkippable = IsSkippableName(gScriptState.name) ? 1 : 0;
  *loaded = {};
}

int32_t ReadScriptFile(const char* requested, ScriptState* out) {
  if (!IsPlainScriptName(requested)) return 0;
  char name[kScriptNameSize] = {};
  std::memcpy(name, requested, std::strlen(requested));
  // 19 name bytes, 4 for the extension and the NUL need 24 of these 28 bytes.
  char fileName[kScriptNameSize + 8];
  std::snprintf(fileName, sizeof fileName, "%s.vsc", name);

  FILE* file = nullptr;
  uint32_t fileSize = 0;
  int32_t fromPatchArchive = 0;
  ArchiveEntryStream loose = OpenArchiveStream(nullptr, fileName, nullptr);
  if (loose.file) {
    file = loose.file;
    if (std::fseek(file, 0, SEEK_END) != 0) {
      std::fclose(file);
      return 0;
    }
    long end = std::ftell(file);
    if (end < 0 || static_cast<unsigned long>(end) > kMaxScriptFileSize || std::fseek(file, 0, SEEK_SET) != 0) {
      std::fclose(file);
      return 0;
    }
    fileSize = static_cast<uint32_t>(end);
  } else {
    fromPatchArchive = 1;
    file = OpenArchiveEntry("QOR+.ARC", fileName, 1, &fileSize);
    if (!file) {
      fromPatchArchive = 0;
      file = OpenArchiveEntry("QOR.ARC", fileName, 1, &fileSize);
      if (!file) return 0;
    }
  }
  // The lower bound keeps the unsigned subtraction below from wrapping: 5 - 8 would give
  // 4294967293. A file of exactly 8 bytes passes with an empty body.
  if (fileSize < kTrailerSize || fileSize > kMaxScriptFileSize) {
    std::fclose(file);
    return 0;
  }

  uint32_t bodySize = fileSize - kTrailerSize;
  // One spare byte keeps the block non-null for an empty body.
  auto* body = static_cast<uint8_t*>(std::malloc(bodySize + 1));
  if (!body) {
    std::fclose(file);
    return 0;
  }
  uint8_t trailer[kTrailerSize];
  bool ok = ReadExact(file, body, bodySize) && ReadExact(file, trailer, kTrailerSize);
  std::fclose(file);
  if (!ok) {
    std::free(body);
    return 0;
  }
  // Only the body is rotated; the trailer is used as stored. A stored 0x0F becomes 0x01 | 0xE0 =
  // 0xE1.
  for (uint32_t i = 0; i < bodySize; ++i) body[i] = RotateRight3(body[i]);
  // The spare byte ends the body with a zero that out->size does not count.
  body[bodySize] = 0;

  out->fromPatchArchive = fromPatchArchive;
  std::memset(out->name, 0, sizeof out->name);
  std::memcpy(out->name, name, std::strlen(name));
  out->size = static_cast<int32_t>(bodySize);
  ByteReader trailerReader(trailer, sizeof trailer);
  out->trailer[0] = trailerReader.ReadI32();
  out->trailer[1] = trailerReader.ReadI32();
  out->buffer = body;
  out->position = body;
  return 1;
}
