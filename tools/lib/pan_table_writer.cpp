/*
 * Serialises the count and then the rows through one ByteWriter into a byte string.
 */
#include "tools/lib/pan_table_writer.h"


#include <utility>

#include "core/byte_order.h"

std::string BuildPanTable(const std::vector<PanTableRow>& rows, int64_t count) {
  std::vector<uint8_t> bytes;
  ByteWriter w(&bytes);
  w.WriteU32(static_cast<uint32_t>(count >= 0 ? count : static_cast<int64_t>(rows.size())));
  for (const PanTableRow& row : rows) {
    w.WriteI32(row.offset);
    // Ties a name to its field width: a longer name is cut there, a shorter one is filled up with
    // zeros.
    for (const auto& [text, size] : {std::pair{&row.pictureName, 13}, std::pair{&row.voicePrefix, 15}})
      for (int i = 0; i < size; ++i) w.WriteU8(i < static_cast<int>(text->size()) ? uint8_t((*text)[i]) : 0);
  }
  return std::string(bytes.begin(), bytes.end());
}
