#include "screens/backlog_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/shell_services.h"

namespace {

constexpr int32_t kEntryLines = 4;  // an entry's lines before the blank line
constexpr int32_t kMessageLines = 3;
// "】" and "【" in code page 932, and "選択".
constexpr char kHeaderOpen[] = "\x81\x7a";
constexpr char kHeaderClose[] = "\x81\x79";
constexpr char kChoiceWord[] = "\x91\x49\x91\xf0";

BacklogLine Blank() {
  BacklogLine line{};
  line.entry = -1;
  line.colour = kBacklogPlainColour;
  std::fill(std::begin(line.glossary), std::end(line.glossary), static_cast<int16_t>(-1));
  return line;
}

// A header line with the name between the markers, the name cut to fit.
BacklogLine Header(const char* name, int32_t specialFont) {
  BacklogLine line = Blank();
  char cut[kBacklogNameBytes];
  std::snprintf(cut, sizeof cut, "%s", name);
  const size_t n = CutAtCharBoundary(cut, kBacklogLineBytes - 4);
  char* p = line.text;
  std::memcpy(p, kHeaderOpen, 2);
  std::memcpy(p + 2, cut, n);
  std::memcpy(p + 2 + n, kHeaderClose, sizeof kHeaderClose);
  line.specialFont = specialFont;
  return line;
}

int32_t EntryLineTotal(const BacklogEntry& e) {
  const int32_t options = std::clamp(e.choiceCount, 0, kBacklogOptionCount);
  return e.choiceEntry && options > 3 ? options + 2 : kEntryLines + 1;
}

void AddMessage(std::vector<BacklogLine>* out, const BacklogEntry& e, int32_t index) {
  out->push_back(Header(e.hasSpeakerName ? e.speakerName : "", e.useSpecialFont));
  const int32_t lines = std::clamp(e.lineCount, 0, kMessageLines);
  const int32_t length = static_cast<int32_t>(strnlen(e.text, sizeof e.text - 1));
  int32_t pos = 0;
  for (int32_t n = 0; n < lines && pos < length; ++n) {
    int32_t next = pos;
    const int32_t bytes = NextBacklogLine(e.text, pos, &next);
    BacklogLine line = Blank();
    line.entry = index;
    line.lineNumber = n;
    line.spanStart = pos;
    line.spanEnd = pos + bytes;
    line.colour = e.voicePresent ? kBacklogVoicedColour : kBacklogPlainColour;
    line.specialFont = e.useSpecialFont;
    std::memcpy(line.text, e.text + pos, static_cast<size_t>(bytes));
    for (int32_t i = 0; i < bytes && pos + i < kMessageTextBytes; ++i) line.glossary[i] = e.charGlossary[pos + i];
    out->push_back(line);
    pos = next;
  }
}

void AddChoice(std::vector<BacklogLine>* out, const BacklogEntry& e) {
  BacklogLine header = Header(kChoiceWord, 0);
  out->push_back(header);
  for (int32_t i = 0; i < kBacklogOptionCount; ++i) {
    const char* option = e.text + kBacklogOptionBytes * i;
    if (e.optionIds[i] == 0 && option[0] == '\0') continue;
    BacklogLine line = Blank();
    // Numbered in a buffer that holds the whole option, then cut where a
    // character ends: cut in the line itself, a double-byte character
    // could lose its second byte.
    char numbered[kBacklogOptionBytes + 16];
    std::snprintf(numbered, sizeof numbered, "%d.%.*s", i + 1, kBacklogOptionBytes - 1, option);
    std::memcpy(line.text, numbered, CutAtCharBoundary(numbered, kBacklogLineBytes) + 1);
    line.colour = i == e.chosenIndex ? kBacklogChosenColour : kBacklogPlainColour;
    out->push_back(line);
  }
}

}  // namespace

bool IsBacklogHeaderLine(const BacklogLine& line) { return std::strncmp(line.text, kHeaderOpen, 2) == 0; }

std::vector<BacklogLine> BuildBacklogLines(const BacklogRing& ring) {
  const int32_t count = std::clamp(ring.count, 0, kBacklogEntries);
  const int32_t next = std::clamp(ring.next, 0, kBacklogEntries - 1);
  // While the ring is full the pending entry is also the oldest: it is
  // being overwritten and is not shown.
  const bool full = count == kBacklogEntries;
  const int32_t first = full ? (next + 1) % kBacklogEntries : (next - count + kBacklogEntries) % kBacklogEntries;
  const int32_t shown = full ? kBacklogEntries - 1 : count;

  int32_t total = 0;
  for (int32_t k = 0; k < shown; ++k) total += EntryLineTotal(ring.entries[(first + k) % kBacklogEntries]);
  std::vector<BacklogLine> lines;
  if (total < kBacklogVisibleRows + 1) lines.assign(static_cast<size_t>(kBacklogVisibleRows + 1 - total), Blank());

  for (int32_t k = 0; k < shown; ++k) {
    const int32_t index = (first + k) % kBacklogEntries;
    const BacklogEntry& e = ring.entries[index];
    if (k > 0) lines.push_back(Blank());
    const size_t start = lines.size();
    if (e.choiceEntry) {
      AddChoice(&lines, e);
    } else {
      AddMessage(&lines, e, index);
    }
    while (lines.size() - start < kEntryLines) lines.push_back(Blank());
  }
  // Fewer lines than the rows: blank lines above fill the rows.
  if (total < kBacklogVisibleRows + 1) lines.resize(kBacklogVisibleRows, Blank());
  return lines;
}
