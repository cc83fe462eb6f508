// The voice-pan table "pan.dat": for each character picture, where the
// character's face sits, and the start of that character's voice file
// names, so that a voice can be panned to the sprite that speaks it.
//
// The file (little-endian): a u32 count, then `count` records of 32 bytes.
// It is outside data: the count is bounded by the file's size, and the
// names are cut at the end of their fields when they carry no terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kPanEntryBytes = 32;
constexpr size_t kPanPictureNameBytes = 13;
constexpr size_t kPanVoicePrefixBytes = 15;

struct PanEntry {
  int32_t offset;  // subtracted from the layer's position
  char pictureName[kPanPictureNameBytes + 1];  // the layer picture it belongs to
  char voicePrefix[kPanVoicePrefixBytes + 1];  // empty: every voice matches
};

struct PanTable {
  uint32_t count = 0;
  std::vector<PanEntry> entries;  // `count` records in file order
};

extern PanTable gPanTable;

// The table from the bytes of a "pan.dat". The entries are the records of
// the header's count that the data reaches; a record cut short by the end
// keeps zeros for its missing bytes.
void ParsePanTable(const uint8_t* data, size_t size, PanTable* table);
// Reads "pan.dat" from the installation folder (the current directory after
// start-up); a missing file gives an empty table.
void LoadPanTable(PanTable* table);
// The first entry whose picture name equals `pictureName` without regard to
// case, or null.
const PanEntry* FindPanEntryByName(const PanTable& table, const char* pictureName);

void ResetPanTable();
