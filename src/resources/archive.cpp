#include "resources/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "platform/text_codec.h"
#include "resources/folder_listing.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Code page 932 text to a UTF-8 file-system name; plain ASCII is the same in
// both, so it skips the converter.
std::string ToFileSystemName(const char* cp932) {
  const char* p = cp932;
  while (*p != '\0' && static_cast<unsigned char>(*p) < 0x80) ++p;
  if (*p == '\0') return std::string(cp932, p - cp932);
  return platform::Cp932ToUtf8(cp932);
}

// A folder from the engine as a UTF-8 prefix that ends in '/' (or stays
// empty). Backslash separators become '/'; converting first keeps the
// trail bytes of double-byte characters (which may be 0x5C) intact.
std::string FolderPrefix(const char* folder, bool alwaysSeparate) {
  std::string dir = ToFileSystemName(folder);
  for (char& c : dir) {
    if (c == '\\') c = '/';
  }
  if (alwaysSeparate || (!dir.empty() && dir.back() != '/')) dir += '/';
  return dir;
}

// A name handed in by a script or a caller must be one plain file name:
// not empty, no '/' or '\\' separator, no "..".
bool IsPlainName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    auto b = static_cast<uint8_t>(*p);
    const auto next = static_cast<uint8_t>(p[1]);
    if (platform::IsCp932LeadByte(b) && next >= 0x40 && next <= 0xFC && next != 0x7F) {
      ++p;  // the trail byte may be 0x5C and is not a separator
      continue;
    }
    if (*p == '/' || *p == '\\') return false;
    if (*p == '.' && p[1] == '.') return false;
  }
  return true;
}

// Table reads go straight to the descriptor (pread), so the stream's own
// position and buffer stay untouched until it is placed at the member.
bool ReadAt(int fd, uint64_t offset, void* buf, size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  while (n > 0) {
    ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
    if (got <= 0) return false;
    p += got;
    offset += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

// Member entries of one table as the binary search asks for them. Once the
// remaining range fits in one small block it is read at once, so a search
// costs a few reads rather than one per step; the entries seen are the same.
class MemberTableReader {
 public:
  MemberTableReader(int fd, uint64_t tableOffset) : fd_(fd), tableOffset_(tableOffset) {}

  const unsigned char* Entry(int64_t index, int64_t low, int64_t high) {
    if (index >= windowFirst_ && index < windowFirst_ + windowCount_) {
      return window_.get() + (index - windowFirst_) * kArchiveMemberEntrySize;
    }
    if (high - low + 1 <= kWindowEntries) {
      if (!window_) window_ = std::make_unique<unsigned char[]>(kWindowEntries * kArchiveMemberEntrySize);
      if (!ReadAt(fd_, tableOffset_ + static_cast<uint64_t>(low) * kArchiveMemberEntrySize, window_.get(),
                  static_cast<size_t>(high - low + 1) * kArchiveMemberEntrySize)) {
        return nullptr;
      }
      windowFirst_ = low;
      windowCount_ = high - low + 1;
      return window_.get() + (index - low) * kArchiveMemberEntrySize;
    }
    if (!ReadAt(fd_, tableOffset_ + static_cast<uint64_t>(index) * kArchiveMemberEntrySize, single_,
                kArchiveMemberEntrySize)) {
      return nullptr;
    }
    return single_;
  }

 private:
  static constexpr int64_t kWindowEntries = 1024;
  int fd_;
  uint64_t tableOffset_;
  int64_t windowFirst_ = 0;
  int64_t windowCount_ = 0;
  std::unique_ptr<unsigned char[]> window_;
  unsigned char single_[kArchiveMemberEntrySize];
};

bool EqualsIgnoringCase(const char* a, const char* b) {
  while (*a != '\0' && *b != '\0') {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
    ++a;
    ++b;
  }
  return *a == *b;
}

// Looks `memberName` up in the open archive. On a find the stream is left at
// the member's first byte. Every count, offset and size read from the file is
// checked against the file's length before it is used.
bool FindArchiveMember(FILE* f, uint64_t fileSize, const char* memberName, uint32_t* size) {
  const int fd = fileno(f);
  if (fd < 0) return false;

  const char* dot = std::strchr(memberName, '.');
  const char* wantedExt = dot != nullptr ? dot + 1 : "";

  // The type count and the first block of type entries in one read.
  constexpr uint64_t kTypeBlock = 64;
  unsigned char head[4 + kTypeBlock * kArchiveTypeEntrySize];
  const uint64_t headBytes = fileSize < sizeof head ? fileSize : sizeof head;
  if (headBytes < 4 || !ReadAt(fd, 0, head, static_cast<size_t>(headBytes))) return false;
  const uint64_t typeCount = ByteReader(head, static_cast<size_t>(headBytes)).ReadU32();
  if (4 + typeCount * kArchiveTypeEntrySize > fileSize) return false;

  ArchiveTypeEntry type{};
  bool typeFound = false;
  const unsigned char* types = head + 4;
  unsigned char more[kTypeBlock * kArchiveTypeEntrySize];
  for (uint64_t i = 0; i < typeCount; ++i) {
    if (i % kTypeBlock == 0 && i > 0) {
      const uint64_t n = typeCount - i < kTypeBlock ? typeCount - i : kTypeBlock;
      if (!ReadAt(fd, 4 + i * kArchiveTypeEntrySize, more, static_cast<size_t>(n * kArchiveTypeEntrySize))) {
        return false;
      }
      types = more;
    }
    const unsigned char* raw = types + (i % kTypeBlock) * kArchiveTypeEntrySize;
    if (std::memchr(raw, '\0', 4) == nullptr) return false;  // unterminated extension
    std::memcpy(type.extension, raw, 4);
    if (EqualsIgnoringCase(type.extension, wantedExt)) {
      ByteReader entry(raw, kArchiveTypeEntrySize);
      entry.Skip(sizeof type.extension);
      type.memberCount = entry.ReadU32();
      type.tableOffset = entry.ReadU32();
      typeFound = true;
      break;
    }
  }
  if (!typeFound) return false;
  if (static_cast<uint64_t>(type.tableOffset) +
          static_cast<uint64_t>(type.memberCount) * kArchiveMemberEntrySize >
      fileSize) {
    return false;
  }

  MemberTableReader table(fd, type.tableOffset);
  int64_t low = 0;
  int64_t high = static_cast<int64_t>(type.memberCount) - 1;
  char key[kArchiveMaxNameLength + 1 + kArchiveMaxExtensionLength + 1];
  while (low <= high) {
    const int64_t mid = (low + high) / 2;
    const unsigned char* raw = table.Entry(mid, low, high);
    if (raw == nullptr) return false;
    const void* nul = std::memchr(raw, '\0', sizeof(ArchiveMemberEntry::name));
    if (nul == nullptr) return false;  // unterminated name
    size_t nameLen = static_cast<const unsigned char*>(nul) - raw;
    std::memcpy(key, raw, nameLen);
    key[nameLen] = '.';
    std::strcpy(key + nameLen + 1, type.extension);

    const int order = CompareArchiveKey(memberName, key);
    if (order == 0) {
      ByteReader entry(raw, kArchiveMemberEntrySize);
      entry.Skip(sizeof(ArchiveMemberEntry::name));
      const uint32_t memberSize = entry.ReadU32();
      const uint32_t memberOffset = entry.ReadU32();
      if (static_cast<uint64_t>(memberOffset) + memberSize > fileSize) return false;
      if (fseeko(f, static_cast<off_t>(memberOffset), SEEK_SET) != 0) return false;
      *size = memberSize;
      return true;
    }
    if (order > 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return false;
}

// Only regular files count: a folder of a matching name is not opened, and
// a named pipe or a device is not waited on (the open does not block, and
// blocking reads come back only for a regular file).
FILE* OpenRegularFile(const std::string& path, uint64_t* fileSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    ::close(fd);
    return nullptr;
  }
  *fileSize = static_cast<uint64_t>(st.st_size);
  return f;
}

// Opens a data file for reading raw bytes: by its name as given, else by the
// file of the folder whose name matches without regard to case.
FILE* OpenDataFile(const std::string& dirPrefix, const std::string& name, uint64_t* fileSize) {
  const std::string exact = dirPrefix + name;
  if (FILE* f = OpenRegularFile(exact, fileSize)) return f;
  const std::string resolved = ResolveFolderEntry(dirPrefix, name);
  if (resolved == exact) return nullptr;
  return OpenRegularFile(resolved, fileSize);
}

FILE* OpenMemberAt(const std::string& dirPrefix, const char* archiveName, const char* memberName,
                   uint32_t* size) {
  if (!IsPlainName(archiveName) || !IsPlainName(memberName)) return nullptr;
  uint64_t fileSize = 0;
  FILE* f = OpenDataFile(dirPrefix, ToFileSystemName(archiveName), &fileSize);
  if (f == nullptr) return nullptr;
  if (!FindArchiveMember(f, fileSize, memberName, size)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace

int CompareArchiveKey(const char* wanted, const char* key) {
  for (size_t i = 0;; ++i) {
    const char w = wanted[i];
    const char k = key[i];
    if (w == '\0' && k == '\0') return 0;
    if (k == '\0') return 1;   // the key ends first: it is the smaller
    if (w == '\0') return -1;  // the wanted name ends first
    const auto uw = static_cast<int8_t>(UpperAscii(w));
    const auto uk = static_cast<int8_t>(UpperAscii(k));
    if (uw != uk) return uk < uw ? 1 : -1;
  }
}

ArchiveEntryStream OpenArchiveStream(const char* archiveName, const char* memberName,
                                     const char* folder) {
  ArchiveEntryStream result{0, nullptr};
  if (archiveName == nullptr) {
    // A loose file, relative to the current directory.
    if (!IsPlainName(memberName)) return result;
    uint64_t fileSize = 0;
    result.file = OpenDataFile("", ToFileSystemName(memberName), &fileSize);
    return result;
  }
  const std::string prefix = folder != nullptr ? FolderPrefix(folder, false) : std::string();
  uint32_t size = 0;
  FILE* f = OpenMemberAt(prefix, archiveName, memberName, &size);
  if (f != nullptr) {
    result.file = f;
    result.size = size;
  }
  return result;
}

int CloseArchiveStream(ArchiveEntryStream* stream) {
  if (stream == nullptr || stream->file == nullptr) return 0;
  int r = std::fclose(stream->file);
  stream->file = nullptr;
  return r;
}

FILE* OpenArchiveEntry(const char* archiveName, const char* memberName, int useInstallDir,
                       uint32_t* size) {
  const char* source = useInstallDir != 0 ? gSettingsBlock.installDir : gSettingsBlock.installSrc;
  // The settings text is bounded by its field even when it lacks a terminator.
  std::string folder(source, strnlen(source, sizeof(gSettingsBlock.installDir)));
  uint32_t found = 0;
  FILE* f = OpenMemberAt(FolderPrefix(folder.c_str(), true), archiveName, memberName, &found);
  if (f != nullptr && size != nullptr) *size = found;
  return f;
}
