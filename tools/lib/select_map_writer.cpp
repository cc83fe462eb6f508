/*
 * Serialises a selection map into a fixed layout of 4 + 13 + 255 x 4 + 25 x 16 = 1437 bytes,
 * whatever the sizes of the input.
 */
#include "tools/lib/select_map_writer.h"

#include "core/byte_order.h"

std::string BuildSelectMapTable(const SelectMapTable& table) {
  std::vector<uint8_t> bytes;
  ByteWriter w(&bytes);
  w.WriteU32(table.value);
  // Shorter names are padded with zeros, longer ones cut after 13 bytes.
  for (size_t i = 0; i < 13; ++i) w.WriteU8(i < table.maskName.size() ? static_cast<uint8_t>(table.maskName[i]) : 0);
  for (size_t id = 0; id < 255; ++id) w.WriteU32(id < table.variables.size() ? table.variables[id] : 0);
  for (size_t row = 0; row < 25; ++row) {
    for (size_t col = 0; col < 16; ++col) {
      const bool present = row < table.grid.size() && col < table.grid[row].size();
      w.WriteU8(present ? table.grid[row][col] : 0);
    }
  }
  return std::string(bytes.begin(), bytes.end());
}
