/*
 * Loads the glossary file into a table and looks up titles and page texts in it. LoadTipsTable
 * reads the bytes whole and hands them to ParseTipsTable, which checks the layout and the listed
 * keywords' strings before it fills the caller's table. The lookups read gTipsTable alone, so they
 * answer null or -1 until that table has been loaded.
 */
#include "screens/tips_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

TipsTable gTipsTable;

namespace {

// The file is read whole; one larger than this is not a glossary.
constexpr size_t kMaxTipsBytes = 64u << 20;

// Index just past the string that starts at `at`, or 0 when it is not
// terminated inside the pool.
size_t StringEnd(const std::vector<char>& pool, size_t at) {
  // 0 can mean failure because the smallest real result is 1. In a pool of "ab", zero, "c", zero,
  // position 0 gives 3, 3 gives 5, and 5 gives 0.
  if (at >= pool.size()) return 0;
  const void* end = std::memchr(pool.data() + at, 0, pool.size() - at);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - pool.data()) + 1 : 0;
}

// The keyword's title and its pages all lie in the pool, each terminated.
bool KeywordStringsFit(const TipsTable& t, uint32_t id) {
  size_t at = t.offsets[id];
  // The bound is inclusive because the title comes before the pages: two pages mean three strings.
  // The 64-bit counter can pass even a count of 0xFFFFFFFF.
  for (uint64_t s = 0; s <= t.pageCounts[id]; ++s) {
    at = StringEnd(t.pool, at);
    if (at == 0) return false;
  }
  return true;
}

// Walks over `index` strings from the keyword's offset, so 0 is the title and 1 the first page.
// The pointer leads into the pool and dies when the table is reset or parsed again.
const char* KeywordString(const TipsTable& t, uint32_t id, int32_t index) {
  size_t at = t.offsets[id];
  for (int32_t s = 0; s < index; ++s) {
    at = StringEnd(t.pool, at);
    if (at == 0) return nullptr;
  }
  return StringEnd(t.pool, at) ? t.pool.data() + at : nullptr;
}

}  // namespace

void ResetTipsTable(TipsTable* table) { *table = TipsTable{}; }

int32_t ParseTipsTable(const uint8_t* data, size_t size, TipsTable* table) {
  ResetTipsTable(table);
  if (!data || size < 4) return 0;
  // The pool size is stored last but needed first: it tells where the tab lists begin.
  ByteReader tail(data + size - 4, 4);
  const uint32_t poolSize = tail.ReadU32();
  if (poolSize > size - 4) return 0;
  // Filled aside and moved over at the end, so a failure halfway leaves the caller's table empty.
  TipsTable t{};
  t.pool.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + poolSize);
  ByteReader r(data, size - 4);
  r.Seek(poolSize);
  for (std::vector<uint32_t>& tab : t.tabs) {
    const uint32_t count = r.ReadU32();
    // Every id takes four bytes: a count beyond the file fails before any allocation.
    if (r.Failed() || count > (size - 4) / 4) return 0;
    tab.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t id = r.ReadU32();
      // Ids index `offsets` and `pageCounts` directly later on, so they are bounded here.
      if (r.Failed() || id >= static_cast<uint32_t>(kKeywordCount)) return 0;
      tab.push_back(id);
    }
  }
  for (uint32_t& offset : t.offsets) offset = r.ReadU32();
  for (uint32_t& count : t.pageCounts) count = r.ReadU32();
  // The tables end exactly where the pool size is stored.
  if (r.Failed() || r.Position() != size - 4) return 0;
  // Keywords in no tab are not checked, which is why GetKeywordTitle first looks for a tab.
  for (const std::vector<uint32_t>& tab : t.tabs)
    for (uint32_t id : tab)
      if (!KeywordStringsFit(t, id)) return 0;
  *table = std::move(t);
  return 1;
}

int32_t LoadTipsTable(TipsTable* table) {
  ResetTipsTable(table);
  const std::string path = std::string(gSettingsBlock.installDir) + "/tips.dat";
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<uint8_t> bytes;
  bool readWhole = std::fseek(f, 0, SEEK_END) == 0;
  const long length = readWhole ? std::ftell(f) : -1;
  readWhole = length >= 0 && static_cast<size_t>(length) <= kMaxTipsBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (readWhole) {
    bytes.resize(static_cast<size_t>(length));
    // An empty file skips the read and is then refused by the parser, so it ends in the message.
    readWhole = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  if (readWhole && ParseTipsTable(bytes.data(), bytes.size(), table)) return 1;
  ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, "%s",
              platform::Utf8ToCp932("tips.dat を読めませんでした。用語集は空のまま続けます").c_str());
  return 0;
}

const char* GetKeywordText(int32_t tab, int32_t row, int32_t k) {
  if (tab < 0 || tab >= kGlossaryTabCount || row < 0 || k < 0) return nullptr;
  const std::vector<uint32_t>& list = gTipsTable.tabs[tab];
  if (static_cast<size_t>(row) >= list.size()) return nullptr;
  const uint32_t id = list[row];
  if (static_cast<uint32_t>(k) >= gTipsTable.pageCounts[id]) return nullptr;
  // Page k is string k + 1, since string 0 is the title.
  return KeywordString(gTipsTable, id, k + 1);
}

const char* GetKeywordTitle(int32_t keyword) {
  int32_t tab = -1, row = -1;
  FindKeywordTab(keyword, &tab, &row);
  return tab < 0 ? nullptr : KeywordString(gTipsTable, static_cast<uint32_t>(keyword), 0);
}

// The first match in tab order wins when a keyword is listed more than once.
void FindKeywordTab(int32_t keyword, int32_t* tab, int32_t* row) {
  *tab = *row = -1;
  for (int32_t t = 0; t < kGlossaryTabCount; ++t) {
    const std::vector<uint32_t>& list = gTipsTable.tabs[t];
    for (size_t i = 0; i < list.size(); ++i) {
      if (static_cast<int32_t>(list[i]) == keyword) {
        *tab = t;
        *row = static_cast<int32_t>(i);
        return;
      }
    }
  }
}
