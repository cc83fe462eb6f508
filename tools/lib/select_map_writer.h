// Writing a selection map ".tbl" for tests and the demo game: a u32 value,
// the hit mask's 13-byte base name, the variable bound to each id 1..255
// and the 25 x 16 focus grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SelectMapTable {
  uint32_t value = 0;
  std::string maskName;  // without ".msk"; 13 bytes leave no terminator
  // variables[i]: the variable bound to id i + 1 (missing ids: 0).
  std::vector<uint32_t> variables;
  // Row after row, 16 ids each (missing cells: 0).
  std::vector<std::vector<uint8_t>> grid;
};

// The file's 1437 bytes.
std::string BuildSelectMapTable(const SelectMapTable& table);
