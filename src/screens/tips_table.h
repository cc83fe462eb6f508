// The glossary's data, "tips.dat" in the installation folder: a pool of
// zero-terminated strings (each keyword's title, then one string per page),
// ten tab lists of keyword ids, and each keyword's pool offset and page
// count. Read once at start-up and kept for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/keyword_states.h"

constexpr int32_t kGlossaryTabCount = 10;

struct TipsTable {
  std::vector<char> pool;  // empty: no glossary
  std::vector<uint32_t> tabs[kGlossaryTabCount];  // keyword ids in display order
  uint32_t offsets[kKeywordCount];
  uint32_t pageCounts[kKeywordCount];
};

extern TipsTable gTipsTable;

// Fills the table from the bytes of a "tips.dat"; a file that does not hold
// together (offsets, counts or ids outside their bounds, an unterminated
// string) leaves the table empty and answers 0.
int32_t ParseTipsTable(const uint8_t* data, size_t size, TipsTable* table);
// Reads "tips.dat" from "InstallDir". A missing file leaves the glossary
// empty; a corrupt one too, with a message. 1 when a glossary was read.
int32_t LoadTipsTable(TipsTable* table);

// The keyword's title, or null when the glossary does not hold it.
const char* GetKeywordTitle(int32_t keyword);
// String k + 1 of the keyword at that tab and row (page k), or null.
const char* GetKeywordText(int32_t tab, int32_t row, int32_t k);
// Tab and row of the keyword, both -1 when it is in no tab.
void FindKeywordTab(int32_t keyword, int32_t* tab, int32_t* row);

void ResetTipsTable(TipsTable* table);
