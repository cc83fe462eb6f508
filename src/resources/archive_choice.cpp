#include "resources/archive_choice.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/game_tables.h"
#include "resources/archive.h"

namespace {

constexpr const char* kPatchImageArchive = "CHIP+.ARC";
constexpr const char* kMainImageArchive = "CHIP.ARC";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const char* a, const char* b) {
  while (*a != '\0' && *b != '\0') {
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
    ++a;
    ++b;
  }
  return *a == *b;
}

bool StartsWithIgnoringCase(const char* s, const char* prefix) {
  for (; *prefix != '\0'; ++s, ++prefix) {
    if (*s == '\0' || LowerAscii(*s) != LowerAscii(*prefix)) return false;
  }
  return true;
}

// Probes an archive in the current directory for one member.
bool ArchiveHolds(const char* archive, const char* member) {
  ArchiveEntryStream s = OpenArchiveStream(archive, member, nullptr);
  bool held = s.file != nullptr;
  CloseArchiveStream(&s);
  return held;
}

bool IsContainerName(const char* imageName) {
  const char* dot = std::strchr(imageName, '.');
  return dot != nullptr && EqualsIgnoringCase(dot + 1, "vip");
}

// Steps shared by both choices: a container picture whose PNG twin is in the
// patch archive, or a picture that the patch archive holds itself.
bool InPatchArchive(const char* imageName) {
  if (IsContainerName(imageName)) {
    std::string twin(imageName, std::strrchr(imageName, '.') - imageName);
    twin += ".png";
    if (ArchiveHolds(kPatchImageArchive, twin.c_str())) return true;
  }
  return ArchiveHolds(kPatchImageArchive, imageName);
}

}  // namespace

const char* ResolveImageArchive(const char* imageName) {
  if (imageName == nullptr) return kMainImageArchive;
  if (InPatchArchive(imageName)) return kPatchImageArchive;
  if (!IsContainerName(imageName)) return kMainImageArchive;

  // Large pictures: the base name ends in "l" and begins with a table prefix.
  const char* dot = std::strchr(imageName, '.');
  if (dot == imageName || LowerAscii(dot[-1]) != 'l') return kMainImageArchive;
  for (size_t i = 0; i < kLargeImagePrefixCount; ++i) {
    if (StartsWithIgnoringCase(imageName, kLargeImagePrefixes[i].prefix)) {
      return kLargeImagePrefixes[i].archive;
    }
  }
  return kMainImageArchive;
}

void ResolveCellArchive(const char* imageName, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  if (imageName != nullptr && InPatchArchive(imageName)) {
    std::snprintf(out, outSize, "%s", kPatchImageArchive);
    return;
  }
  const char first = imageName != nullptr ? imageName[0] : '\0';
  std::snprintf(out, outSize, "Chip_%c.arc", first);
}
