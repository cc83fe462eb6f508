/*
 * Reads what the save/load screen shows of a save, straight from its file and without loading the
 * game state. ReadSaveSlotTexts fetches two ranges of the body, the caption and the message and
 * choice records, and ReadSaveSlotInfo decodes the latter into a SaveSlotInfo. SaveSlotInfoLines
 * later turns that into at most two short lines. Text is code page 932, so lengths are in bytes
 * and cuts go through CharacterCut to keep two-byte characters whole.
 */
#include "save/save_slot_info.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/text_codec.h"
#include "save/save_finding.h"
#include "save/slot_save.h"
#include "save/slot_save_file.h"
#include "save/save_sync.h"
#include "save/slot_save_blocks.h"
#include "save/slot_save_records.h"
#include "script/text_instructions.h"
#include "text/message_state.h"

namespace {

constexpr size_t kMessageLineBytes = 52;
// Lines of up to 32 bytes stay whole. Longer ones keep at most 30 bytes, which with the two-byte
// ellipsis makes 32 again.
constexpr size_t kEllipsisFrom = 33;
constexpr size_t kEllipsisCut = 30;
constexpr const char kEllipsis[] = "\x81\x63";  // "…" in code page 932
constexpr int32_t kMaxLines = 2;
// A thumbnail packs 43,200 bytes; a chunk far beyond that is no thumbnail.
constexpr size_t kMaxThumbnailChunkSize = kThumbnailChunkHeaderSize + (1u << 20);
// Spans from the start of the message state to the end of the choice block, so one read covers
// both.
constexpr size_t kRecordsSize = kSavedChoiceBlockOffset + sizeof(ChoiceBlock) - kSavedMessageStateOffset;

bool Lead(char c) { return platform::IsCp932LeadByte(static_cast<uint8_t>(c)); }

// Copies a field that may lack its terminator: at most field bytes, then
// cut to fit `out` (outSize - 1 bytes) at a character boundary.
void CopyCapped(const char* field, size_t fieldSize, char* out, size_t outSize) {
  const size_t length = strnlen(field, fieldSize);
  // outSize must be at least 1: the subtraction is unsigned and would wrap at 0.
  const size_t cut = CharacterCut(field, length, outSize - 1);
  std::memcpy(out, field, cut);
  out[cut] = 0;
}

// Where the next "\n" mark starts at or after `from`, or `length`.
size_t FindLineMark(const char* text, size_t length, size_t from) {
  for (size_t i = from; i < length;) {
    if (text[i] == '\\' && i + 1 < length && text[i + 1] == 'n') return i;
    // Goes by whole characters because the second byte of a two-byte character can equal a
    // backslash, which would otherwise pass for the start of a mark.
    i += Lead(text[i]) ? 2 : 1;
  }
  return length;
}

std::string LocalTimeText(bool exists, int64_t seconds, bool date) {
  if (!exists) return date ? "----/--/--" : "--:--";
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  if (!localtime_r(&t, &local)) return date ? "----/--/--" : "--:--";
  char text[32];
  if (date) {
    std::snprintf(text, sizeof text, "%4d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  }
  return text;
}

}  // namespace

size_t CharacterCut(const char* text, size_t length, size_t limit) {
  size_t i = 0;
  while (i < length) {
    const size_t step = Lead(text[i]) ? 2 : 1;
    // Three two-byte characters with a limit of 5 give 4: the third would end at 6.
    if (i + step > limit) break;
    i += step;
  }
  // A lead byte at the very end steps i past length, so the result is held to length.
  return i < length ? i : length;
}

void ReadSaveSlotInfo(const uint8_t* records, size_t size, SaveSlotInfo* info) {
  *info = SaveSlotInfo{};
  if (!records || size < kRecordsSize) return;
  auto message = std::make_unique<MessageState>();
  auto choice = std::make_unique<ChoiceBlock>();
  SaveSync sync(records, size);
  SyncMessageState(sync, *message);
  // Offsets here count from the start of the message state, where the records begin, not from the
  // start of the body.
  sync.Seek(kSavedChoiceBlockOffset - kSavedMessageStateOffset);
  SyncChoiceBlock(sync, *choice);
  // Nothing has been written to info yet, so records that fail to decode leave it empty, with
  // present 0.
  if (sync.Failed()) return;

  // An active choice takes precedence over a message that is active too.
  if (choice->active) {
    info->kind = 1;
    info->rowCount = choice->rowCount < 0 ? 0 : choice->rowCount > kSlotInfoRows ? kSlotInfoRows : choice->rowCount;
    for (int32_t i = 0; i < kSlotInfoRows; ++i) {
      info->rowFlags[i] = choice->rows[i].shown;
      CopyCapped(choice->rows[i].text, sizeof choice->rows[i].text, info->text + i * kSlotInfoRowBytes,
                 kSlotInfoRowBytes);
    }
    info->present = 1;
  } else if (message->messageActive) {
    CopyCapped(message->text, sizeof message->text, info->text, sizeof info->text);
    info->present = 1;
  }
}

// False only when the caption cannot be read, and both outputs are then empty. If just the records
// fail, the result is still true with an empty summary.
bool ReadSaveSlotTexts(int32_t number, int32_t autosave, SaveSlotInfo* info,
                       char (&caption)[kSlotCaptionBytes + 1]) {
  *info = SaveSlotInfo{};
  std::memset(caption, 0, sizeof caption);
  char field[kSlotCaptionBytes];
  if (!ReadSaveBodyRange(number, autosave, kSlotSaveCaptionOffset, reinterpret_cast<uint8_t*>(field), sizeof field)) {
    return false;
  }
  // The caption has one byte more than the field, so a field filled to its end still gets a
  // terminator.
  CopyCapped(field, sizeof field, caption, sizeof caption);
  std::unique_ptr<uint8_t[]> records(new uint8_t[kRecordsSize]);
  if (ReadSaveBodyRange(number, autosave, kSavedMessageStateOffset, records.get(), kRecordsSize)) {
    ReadSaveSlotInfo(records.get(), kRecordsSize, info);
  }
  return true;
}

bool ReadSaveSlotThumbnail(int32_t number, int32_t autosave, uint8_t* planes) {
  const std::string path = SlotSavePath(number, autosave);
  if (path.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st;
  // The lower bound keeps the unsigned subtractions from wrapping; the upper one limits how much
  // is allocated for a file of unexpected size.
  bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) > kSlotSaveBodySize + kThumbnailChunkHeaderSize &&
            static_cast<uint64_t>(st.st_size) - kSlotSaveBodySize <= kMaxThumbnailChunkSize;
  std::vector<uint8_t> chunk;
  if (ok) {
    // The chunk stands before the body, so its size is what the file has beyond the body, and
    // reading begins at offset 0.
    chunk.resize(static_cast<size_t>(st.st_size) - kSlotSaveBodySize);
    ok = std::fread(chunk.data(), 1, chunk.size(), f) == chunk.size();
  }
  std::fclose(f);
  return ok && DecodeThumbnailChunk(chunk.data(), chunk.size(), planes);
}

std::vector<std::string> SaveSlotInfoLines(const SaveSlotInfo& info) {
  std::vector<std::string> lines;
  if (!info.present) return lines;
  if (info.kind == 1) {
    int32_t number = 1;
    for (int32_t i = 0; i < kSlotInfoRows && static_cast<int32_t>(lines.size()) < kMaxLines; ++i) {
      if (info.rowFlags[i] == 0) continue;
      const char* row = info.text + i * kSlotInfoRowBytes;
      // Numbers count shown rows only: with rows 0 and 2 shown the labels are 1 and 2. The label
      // is part of the length that gets truncated.
      lines.push_back(TruncateWithEllipsis(std::to_string(number++) + "." +
                                           std::string(row, strnlen(row, kSlotInfoRowBytes))));
    }
    return lines;
  }
  const char* text = info.text;
  const size_t length = strnlen(text, sizeof info.text);
  size_t from = 0;
  while (from < length && static_cast<int32_t>(lines.size()) < kMaxLines) {
    const size_t mark = FindLineMark(text, length, from);
    // A mark takes two bytes and is skipped. Two marks in a row give an empty line, which counts
    // towards the two.
    size_t end = mark, next = mark < length ? mark + 2 : length;
    // An overlong stretch is split with nothing skipped: 60 single-byte characters become 52 and
    // 8, and the first part is then shortened with an ellipsis.
    if (mark - from > kMessageLineBytes) {
      end = from + CharacterCut(text + from, mark - from, kMessageLineBytes);
      next = end;
    }
    lines.push_back(TruncateWithEllipsis(std::string(text + from, end - from)));
    from = next;
  }
  return lines;
}

std::string TruncateWithEllipsis(const std::string& line) {
  if (line.size() < kEllipsisFrom) return line;
  return line.substr(0, CharacterCut(line.data(), line.size(), kEllipsisCut)) + kEllipsis;
}

std::string SaveDateText(bool exists, int64_t seconds) { return LocalTimeText(exists, seconds, true); }
std::string SaveTimeText(bool exists, int64_t seconds) { return LocalTimeText(exists, seconds, false); }
