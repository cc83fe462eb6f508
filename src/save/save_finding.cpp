/*
 * Answers questions about save files from their file times and a few bytes of their bodies,
 * without loading a game. The searches build on SaveFileTime, which takes regular files only, and
 * the readers on ReadSaveBodyRange, which finds the body behind an optional thumbnail. Nothing is
 * cached, so each answer reflects the folder at the time of the call.
 */
#include "save/save_finding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/byte_order.h"
#include "resources/image_container.h"
#include "save/slot_save.h"
#include "save/slot_save_file.h"

bool SaveFileTime(int32_t number, int32_t autosave, int64_t* seconds) {
  std::string path = SlotSavePath(number, autosave);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *seconds = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool ReadSaveBodyRange(int32_t number, int32_t autosave, size_t offset, uint8_t* out, size_t count) {
  std::string path = SlotSavePath(number, autosave);
  // Subtracting after the offset test keeps the range check from overflowing, as offset + count
  // could.
  if (path.empty() || offset > kSlotSaveBodySize || count > kSlotSaveBodySize - offset) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) >= kSlotSaveBodySize;
  uint8_t magic[4] = {};
  if (ok && static_cast<size_t>(st.st_size) != kSlotSaveBodySize) {
    // A file longer than a bare body must begin with a thumbnail chunk: large enough for its
    // header, and with the image magic in front.
    ok = st.st_size >= static_cast<off_t>(kSlotSaveBodySize + kThumbnailChunkHeaderSize) &&
         pread(fd, magic, sizeof magic, 0) == 4 && ByteReader(magic, 4).ReadU32() == kImageMagicVipf;
  }
  // The body is the end of the file: with 5000 bytes in front of it, body offset 0 is file offset
  // 5000, and a bare body starts at 0.
  off_t body = ok ? st.st_size - static_cast<off_t>(kSlotSaveBodySize) : 0;
  // A short read counts as a failure, so true means that all `count` bytes were filled.
  ok = ok && pread(fd, out, count, body + static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  close(fd);
  return ok;
}

int32_t ReadSaveTick(int32_t number, int32_t autosave, uint32_t* tick) {
  uint8_t bytes[4];
  *tick = 0;
  if (!ReadSaveBodyRange(number, autosave, 0, bytes, sizeof bytes)) return 0;
  *tick = ByteReader(bytes, sizeof bytes).ReadU32();
  return 1;
}

int32_t ReadAutosavePosition(int32_t number, char* scriptName, uint32_t* position) {
  // One read from the body's start through the 4-byte position also brings in the script name.
  uint8_t bytes[kSavedPositionOffset + 4];
  if (!ReadSaveBodyRange(number, 1, 0, bytes, sizeof bytes)) return 0;
  std::memcpy(scriptName, bytes + kSavedScriptNameOffset, kSavedScriptNameSize);
  // Ends the name whatever the file holds, leaving at most 16 characters.
  scriptName[kSavedScriptNameSize - 1] = 0;
  ByteReader r(bytes, sizeof bytes);
  r.Seek(kSavedPositionOffset);
  *position = r.ReadU32();
  return 1;
}

int32_t FindNewestSave(int32_t quick, int32_t autosave) {
  if (quick && autosave) return -1;
  int32_t first = autosave ? 1 : quick ? kFirstQuickSaveSlot : 1;
  int32_t last = autosave ? kAutosaveCount : kLastQuickSaveSlot;
  int32_t newest = -1;
  int64_t newestTime = 0;
  for (int32_t n = first; n <= last; ++n) {
    int64_t time;
    if (!SaveFileTime(n, autosave, &time)) continue;
    bool later = newest < 0 || time > newestTime;
    // File times count whole seconds, so two quick saves can tie. With equal times, ticks 500 in
    // slot 3 and 900 in slot 7 make 7 the newest. An unreadable tick counts as 0, and equal ticks
    // keep the lower number.
    if (!later && time == newestTime) {
      uint32_t tick, newestTick;
      ReadSaveTick(n, autosave, &tick);
      ReadSaveTick(newest, autosave, &newestTick);
      later = tick > newestTick;
    }
    if (later) {
      newest = n;
      newestTime = time;
    }
  }
  return newest;
}

int32_t FindNewestQuickSave() { return FindNewestSave(1, 0); }

int32_t ChooseNextQuickSaveSlot() {
  int32_t newest = FindNewestQuickSave();
  // 103 gives 104; 105 or no quick save gives 101.
  return newest < 0 || newest >= kLastQuickSaveSlot ? kFirstQuickSaveSlot : newest + 1;
}

int32_t SaveSlotExists(int32_t slot) {
  int64_t time;
  return SaveFileTime(slot, 0, &time) ? 1 : 0;
}

int32_t AutosaveExists(int32_t number) {
  int64_t time;
  return SaveFileTime(number, 1, &time) ? 1 : 0;
}

int32_t AnySaveExists() {
  int64_t time;
  for (int32_t n = kFirstQuickSaveSlot; n <= kLastQuickSaveSlot; ++n) {
    if (SaveFileTime(n, 0, &time)) return 1;
  }
  for (int32_t n = 1; n <= kAutosaveCount; ++n) {
    if (SaveFileTime(n, 1, &time)) return 1;
  }
  // Slot 101 was already tried in the first loop; trying it again does not change the answer.
  for (int32_t n = 1; n <= kFirstQuickSaveSlot; ++n) {
    if (SaveFileTime(n, 0, &time)) return 1;
  }
  return 0;
}
