// Writing a glossary "tips.dat" for tests and the demo game: the string
// pool (each keyword's title, then its pages), the ten tab lists, the 257
// pool offsets and page counts, and the pool's size at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TipsKeyword {
  uint32_t id = 0;
  std::string title;               // code page 932
  std::vector<std::string> pages;  // page texts with their markup
};

// tabs[t]: the keyword ids of tab t in display order (up to ten tabs).
std::string BuildTipsFile(const std::vector<TipsKeyword>& keywords, const std::vector<std::vector<uint32_t>>& tabs);
