/*
 * Reads "pan.dat" into a table of fixed-size records and looks them up by picture name.
 * LoadPanTable collects the bytes, up to a limit, and ParsePanTable turns them into entries. The
 * table is emptied first, so a missing file or a short header leaves it empty.
 */
#include "sound/pan_table.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/byte_order.h"
#include "resources/archive.h"

PanTable gPanTable;

namespace {

constexpr size_t kPanHeaderBytes = 4;
// A "pan.dat" larger than this is read only this far (32767 records).
constexpr size_t kPanFileLimit = kPanHeaderBytes + kPanEntryBytes * 32767;

// A name field copied with a terminator of our own after its last byte.
void CopyField(const uint8_t* field, size_t size, char* out) {
  std::memcpy(out, field, size);
  out[size] = '\0';
}

}  // namespace

void ParsePanTable(const uint8_t* data, size_t size, PanTable* table) {
  *table = PanTable{};
  ByteReader header(data, size);
  const uint32_t count = header.ReadU32();
  if (header.Failed()) return;
  const size_t body = size - kPanHeaderBytes;
  // Rounded up, so a record cut off by the end of the data still counts. With two and a half
  // records present and a count of 10, n is 3 and the missing tail of the third reads as zeros.
  const size_t reached = (body + kPanEntryBytes - 1) / kPanEntryBytes;
  const size_t n = count < reached ? count : reached;
  table->count = static_cast<uint32_t>(n);
  table->entries.resize(n);
  for (size_t i = 0; i < n; ++i) {
    uint8_t record[kPanEntryBytes] = {};
    const size_t at = kPanHeaderBytes + i * kPanEntryBytes;
    const size_t have = size - at < kPanEntryBytes ? size - at : kPanEntryBytes;
    std::memcpy(record, data + at, have);
    ByteReader r(record, sizeof record);
    PanEntry& e = table->entries[i];
    e.offset = r.ReadI32();
    CopyField(record + 4, kPanPictureNameBytes, e.pictureName);
    CopyField(record + 4 + kPanPictureNameBytes, kPanVoicePrefixBytes, e.voicePrefix);
  }
}

void LoadPanTable(PanTable* table) {
  *table = PanTable{};
  ArchiveEntryStream file = OpenArchiveStream(nullptr, "pan.dat", nullptr);
  if (!file.file) return;
  std::vector<uint8_t> bytes;
  uint8_t block[4096];
  size_t got;
  while (bytes.size() < kPanFileLimit && (got = std::fread(block, 1, sizeof block, file.file)) > 0)
    bytes.insert(bytes.end(), block, block + got);
  CloseArchiveStream(&file);
  // The last block may run past the limit, so the surplus is cut off.
  if (bytes.size() > kPanFileLimit) bytes.resize(kPanFileLimit);
  ParsePanTable(bytes.data(), bytes.size(), table);
}

// Ignores case and returns the first match. The pointer leads into the table's own entries and is
// lost when the table is loaded again or reset.
const PanEntry* FindPanEntryByName(const PanTable& table, const char* pictureName) {
  if (!pictureName) return nullptr;
  for (const PanEntry& e : table.entries)
    if (strcasecmp(e.pictureName, pictureName) == 0) return &e;
  return nullptr;
}

void ResetPanTable() { gPanTable = PanTable{}; }
