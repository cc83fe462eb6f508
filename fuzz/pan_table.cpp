// "pan.dat" bytes from the fuzzer: parsed, and every entry's names looked
// up, so that a name read past its field or a count beyond the file shows.
#include <cstdint>
#include <cstring>

#include "sound/pan_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PanTable table;
  ParsePanTable(data, size, &table);
  if (table.entries.size() != table.count || table.count > size / 32 + 1) __builtin_trap();
  for (const PanEntry& e : table.entries) {
    if (std::strlen(e.pictureName) > kPanPictureNameBytes || std::strlen(e.voicePrefix) > kPanVoicePrefixBytes)
      __builtin_trap();
    if (FindPanEntryByName(table, e.pictureName) == nullptr) __builtin_trap();
  }
  return 0;
}
