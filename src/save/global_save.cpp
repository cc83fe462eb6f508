#include "save/global_save.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/save_folder.h"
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
static_assert(kKeywordsOffset + kKeywordsSize == kGlobalSaveSize);

void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Set when "save000" exists but could not be read, or could not be moved
// aside: this run must not replace it.
bool gGlobalSaveKept = false;

// Names tried for a file moved aside: "save000.bad", then "save000.bad2"
// and so on, so that an earlier one is never replaced.
constexpr int kBadNameCount = 100;

void Report(const char* utf8Format, const std::string& second = {}) {
  std::string text = platform::Utf8ToCp932(utf8Format);
  std::string file = platform::Utf8ToCp932(GlobalSavePath());
  std::string other = platform::Utf8ToCp932(second);
  ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, text.c_str(), file.c_str(), other.c_str());
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Moves the file to the first free name; false when it stays in place.
bool MoveAside(const std::string& path, std::string* moved) {
  for (int i = 1; i <= kBadNameCount; ++i) {
    std::string name = path + ".bad" + (i == 1 ? std::string() : std::to_string(i));
    if (platform::MoveFileNoReplace(path, name)) {
      *moved = name;
      return true;
    }
    if (!Exists(name)) return false;  // the name was free: the move itself failed
  }
  return false;
}

int KeepUnreadableFile() {
  gGlobalSaveKept = true;
  Report("セーブデータ[%s]を読み込めません。このファイルには今回の記録を書き込みません");
  return 0;
}

}  // namespace

std::string GlobalSavePath() { return gSaveFolderPath.folder + "/save000"; }

void EncodeGlobalSave(const GlobalSaveBlocks& b, uint8_t* image) {
  Put32(image + kPlayTimeOffset, *b.playTimeTotal);
  for (size_t i = 0; i < kGlobalVariableCount; ++i) {
    uint16_t v = static_cast<uint16_t>(b.globalVariables[i]);
    image[kVariablesOffset + 2 * i] = static_cast<uint8_t>(v);
    image[kVariablesOffset + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  std::memcpy(image + kReadMapOffset, b.readMap, kReadMapSize);
  for (size_t i = 0; i < kCounterCount; ++i) {
    Put32(image + kMessageCountersOffset + 4 * i, static_cast<uint32_t>(b.messageCounters[i]));
    Put32(image + kChoiceCountersOffset + 4 * i, static_cast<uint32_t>(b.choiceCounters[i]));
  }
  std::memcpy(image + kKeywordsOffset, b.keywordStates, kKeywordsSize);
}

void DecodeGlobalSave(const uint8_t* image, const GlobalSaveBlocks& b) {
  *b.playTimeTotal = Get32(image + kPlayTimeOffset);
  for (size_t i = 0; i < kGlobalVariableCount; ++i) {
    uint16_t v = static_cast<uint16_t>(image[kVariablesOffset + 2 * i] | image[kVariablesOffset + 2 * i + 1] << 8);
    b.globalVariables[i] = static_cast<int16_t>(v);
  }
  std::memcpy(b.readMap, image + kReadMapOffset, kReadMapSize);
  for (size_t i = 0; i < kCounterCount; ++i) {
    b.messageCounters[i] = static_cast<int32_t>(Get32(image + kMessageCountersOffset + 4 * i));
    b.choiceCounters[i] = static_cast<int32_t>(Get32(image + kChoiceCountersOffset + 4 * i));
  }
  std::memcpy(b.keywordStates, image + kKeywordsOffset, kKeywordsSize);
}

int WriteGlobalSave() {
  if (!gSaveFolderPath.usable || gGlobalSaveKept) return 0;
  std::vector<uint8_t> image(kGlobalSaveSize);
  EncodeGlobalSave(EngineGlobalSaveBlocks(), image.data());
  return platform::WriteFileAtomically(GlobalSavePath(), image.data(), image.size()) ? 1 : 0;
}

int ReadGlobalSave() {
  gGlobalSaveKept = false;
  if (!gSaveFolderPath.usable) return 0;
  std::string path = GlobalSavePath();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : KeepUnreadableFile();
  if (!S_ISREG(st.st_mode)) return KeepUnreadableFile();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return errno == ENOENT ? 0 : KeepUnreadableFile();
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
      gGlobalSaveKept = true;
      Report("セーブデータ[%s]の大きさが正しくありませんが、%sへ移せませんでした。このファイルには今回の記録を書き込みません",
             path + ".bad");
    }
    return 0;
  }
  DecodeGlobalSave(image.data(), EngineGlobalSaveBlocks());
  return 1;
}
