/*
 * Converts the six global blocks to and from one fixed byte image and moves that image to and from
 * disk. Reading fills a separate buffer and decodes it into the engine's records only when its
 * size is exact, so a failed read leaves them alone. A file that cannot be used is either moved
 * aside or marked in gGlobalSaveKept, which WriteGlobalSave checks, so the read has to come before
 * the first write of a run.
 */
#include "save/global_save.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/save_folder.h"
#include "core/byte_order.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace {

constexpr size_t kPlayTimeOffset = 0;
constexpr size_t kVariablesOffset = 4;
constexpr size_t kGlobalVariableCount = 2000;
constexpr size_t kReadMapOffset = 4004;
constexpr size_t kReadMapSize = 1000000;
constexpr size_t kMessageCountersOffset = 1004004;
constexpr size_t kChoiceCountersOffset = 1008004;
constexpr size_t kCounterCount = 1000;
constexpr size_t kKeywordsOffset = 1012004;
constexpr size_t kKeywordsSize = 257;
// The blocks follow each other without gaps: 4 + 2000 x 2 = 4004, + 1,000,000 = 1,004,004, + 1000
// x 4 = 1,008,004, + 1000 x 4 = 1,012,004, + 257 = 1,012,261. The assertion checks the last sum
// alone, so a changed count needs the later offsets moved by hand.
static_assert(kKeywordsOffset + kKeywordsSize == kGlobalSaveSize);

// Set when "save000" exists but could not be read, or could not be moved
// aside: this run must not replace it.
bool gGlobalSaveKept = false;

// Names tried for a file moved aside: "save000.bad", then "save000.bad2"
// and so on, so that an earlier one is never replaced.
constexpr int kBadNameCount = 100;

// The format and both names are converted to the same code page before ShowMessage joins them. A
// format with a single %s leaves `second` unused.
void Report(const char* utf8Format, const std::string& second = {}) {
  std::string text = platform::Utf8ToCp932(utf8Format);
  std::string file = platform::Utf8ToCp932(GlobalSavePath());
  std::string other = platform::Utf8ToCp932(second);
  ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, text.c_str(), file.c_str(), other.c_str());
}

bool Exists(const std::string& path) {
  struct stat st;
  // Any failure other than "no such file" counts as existing, so a name that cannot be examined is
  // not taken for a free one.
  return stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Moves the file to the first free name; false when it stays in place.
bool MoveAside(const std::string& path, std::string* moved) {
  for (int i = 1; i <= kBadNameCount; ++i) {
    // The first try has no number: ".bad", then ".bad2" up to ".bad100".
    std::string name = path + ".bad" + (i == 1 ? std::string() : std::to_string(i));
    if (platform::MoveFileNoReplace(path, name)) {
      *moved = name;
      return true;
    }
    if (!Exists(name)) return false;  // the name was free: the move itself failed
  }
  return false;
}

// Marks the file as not to be replaced and returns 0, so ReadGlobalSave can hand the result
// straight on.
int KeepUnreadableFile() {
  gGlobalSaveKept = true;
  Report("セーブデータ[%s]を読み込めません。このファイルには今回の記録を書き込みません");
  return 0;
}

}  // namespace

std::string GlobalSavePath() { return gSaveFolderPath.folder + "/save000"; }

void EncodeGlobalSave(const GlobalSaveBlocks& b, uint8_t* image) {
  ByteWriter w(image, kGlobalSaveSize);
  w.Seek(kPlayTimeOffset);
  w.WriteU32(*b.playTimeTotal);
  w.Seek(kVariablesOffset);
  for (size_t i = 0; i < kGlobalVariableCount; ++i) w.WriteI16(b.globalVariables[i]);
  w.Seek(kReadMapOffset);
  w.WriteBytes(b.readMap, kReadMapSize);
  w.Seek(kMessageCountersOffset);
  for (size_t i = 0; i < kCounterCount; ++i) w.WriteI32(b.messageCounters[i]);
  w.Seek(kChoiceCountersOffset);
  for (size_t i = 0; i < kCounterCount; ++i) w.WriteI32(b.choiceCounters[i]);
  w.Seek(kKeywordsOffset);
  w.WriteBytes(b.keywordStates, kKeywordsSize);
}

void DecodeGlobalSave(const uint8_t* image, const GlobalSaveBlocks& b) {
  ByteReader r(image, kGlobalSaveSize);
  r.Seek(kPlayTimeOffset);
  *b.playTimeTotal = r.ReadU32();
  r.Seek(kVariablesOffset);
  for (size_t i = 0; i < kGlobalVariableCount; ++i) b.globalVariables[i] = r.ReadI16();
  r.Seek(kReadMapOffset);
  r.ReadBytes(b.readMap, kReadMapSize);
  r.Seek(kMessageCountersOffset);
  for (size_t i = 0; i < kCounterCount; ++i) b.messageCounters[i] = r.ReadI32();
  r.Seek(kChoiceCountersOffset);
  for (size_t i = 0; i < kCounterCount; ++i) b.choiceCounters[i] = r.ReadI32();
  r.Seek(kKeywordsOffset);
  r.ReadBytes(b.keywordStates, kKeywordsSize);
}

int WriteGlobalSave() {
  if (!gSaveFolderPath.usable || gGlobalSaveKept) return 0;
  std::vector<uint8_t> image(kGlobalSaveSize);
  // The whole image is built in memory first, so the file is replaced in one step.
  EncodeGlobalSave(EngineGlobalSaveBlocks(), image.data());
  return platform::WriteFileAtomically(GlobalSavePath(), image.data(), image.size()) ? 1 : -1;
}

void ResetGlobalSaveState() { gGlobalSaveKept = false; }

int ReadGlobalSave() {
  // Each read judges the file afresh; a mark from an earlier read must not block later writes.
  gGlobalSaveKept = false;
  if (!gSaveFolderPath.usable) return 0;
  std::string path = GlobalSavePath();
  struct stat st;
  // A missing file is the normal first start: 0 without a message, and writing stays allowed.
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : KeepUnreadableFile();
  // Tested before fopen, since opening something like a named pipe could wait without end.
  if (!S_ISREG(st.st_mode)) return KeepUnreadableFile();
  FILE* f = std::fopen(path.c_str(), "rb");
  // The file can vanish between stat and fopen; that too counts as no file.
  if (!f) return errno == ENOENT ? 0 : KeepUnreadableFile();
  // Room for one byte too many: a longer file yields 1,012,262 bytes and fails the size test, just
  // as a short one does.
  std::vector<uint8_t> image(kGlobalSaveSize + 1);
  size_t got = std::fread(image.data(), 1, image.size(), f);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return KeepUnreadableFile();
  if (got != kGlobalSaveSize) {
    std::string bad;
    if (MoveAside(path, &bad)) {
      Report("セーブデータ[%s]の大きさが正しくないため、読み込まずに%sへ移しました", bad);
    } else {
      // The file is still in place under its own name, so a later write would replace it; the mark
      // prevents that.
      gGlobalSaveKept = true;
      Report("セーブデータ[%s]の大きさが正しくありませんが、%sへ移せませんでした。このファイルには今回の記録を書き込みません",
             path + ".bad");
    }
    return 0;
  }
  DecodeGlobalSave(image.data(), EngineGlobalSaveBlocks());
  return 1;
}
