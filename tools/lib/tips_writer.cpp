/*
 * Packs all keyword text into one pool while noting where each id starts, then writes the tab
 * lists and the per-id tables from those notes.
 */
#include "tools/lib/tips_writer.h"

#include "core/byte_order.h"

std::string BuildTipsFile(const std::vector<TipsKeyword>& keywords, const std::vector<std::vector<uint32_t>>& tabs) {
  constexpr size_t kIds = 257;
  std::vector<uint32_t> offsets(kIds, 0), pageCounts(kIds, 0);
  std::string pool;
  for (const TipsKeyword& k : keywords) {
    // Ids above 256 leave no text behind; for a repeated id the last offset and count win.
    if (k.id >= kIds) continue;
    // Taken before the title is appended: after title "AB" and page "C", the next keyword starts
    // at 5.
    offsets[k.id] = static_cast<uint32_t>(pool.size());
    pageCounts[k.id] = static_cast<uint32_t>(k.pages.size());
    pool += k.title;
    pool.push_back('\0');
    for (const std::string& page : k.pages) {
      pool += page;
      pool.push_back('\0');
    }
  }
  std::vector<uint8_t> bytes(pool.begin(), pool.end());
  ByteWriter w(&bytes);
  for (size_t t = 0; t < 10; ++t) {
    const std::vector<uint32_t> none;
    // A missing tab is written as a zero count.
    const std::vector<uint32_t>& list = t < tabs.size() ? tabs[t] : none;
    w.WriteU32(static_cast<uint32_t>(list.size()));
    for (uint32_t id : list) w.WriteU32(id);
  }
  for (uint32_t o : offsets) w.WriteU32(o);
  for (uint32_t c : pageCounts) w.WriteU32(c);
  w.WriteU32(static_cast<uint32_t>(pool.size()));
  return std::string(bytes.begin(), bytes.end());
}
