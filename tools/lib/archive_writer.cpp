/*
 * Turns named byte strings into one archive image and reads such an image back into a list of
 * names, sizes and offsets. The image holds a type count, the type table, one member table per
 * type, then the members' data in the order of their entries. PackFolder feeds files through
 * BuildArchive, while listing and extraction load the whole archive and depend on the bounds
 * checks of ReadArchiveTable. Failure is a false result plus a message, which a null `error`
 * declines.
 */
#include "tools/lib/archive_writer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/byte_order.h"
#include "platform/text_codec.h"
#include "resources/archive.h"

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

struct PendingMember {
  std::string base;
  std::string key;  // base + "." + stored extension
  // Points into the caller's `members`, which BuildArchive neither copies nor changes, so the
  // pointer holds until the data is appended.
  const std::string* data;
};

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return !in.bad();
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool BuildArchive(const std::vector<ArchiveInputMember>& members, std::string* out,
                  std::string* error) {
  // Extension (lower case) -> members of that type.
  std::map<std::string, std::vector<PendingMember>> types;
  for (const ArchiveInputMember& m : members) {
    // The split is at the first dot, so "a.b.c" gives the base "a" and the extension "b.c", which
    // the test for a further dot then rejects.
    const size_t dot = m.name.find('.');
    if (dot == std::string::npos) return Fail(error, "member name without an extension: " + m.name);
    std::string base = m.name.substr(0, dot);
    std::string ext = LowerAscii(m.name.substr(dot + 1));
    if (base.empty() || base.size() > kArchiveMaxNameLength) {
      return Fail(error, "member base name must be 1 to 12 bytes: " + m.name);
    }
    if (ext.empty() || ext.size() > kArchiveMaxExtensionLength || ext.find('.') != std::string::npos) {
      return Fail(error, "member extension must be 1 to 3 bytes without a dot: " + m.name);
    }
    if (base.find('\0') != std::string::npos || ext.find('\0') != std::string::npos) {
      return Fail(error, "member name holds a NUL byte");
    }
    types[ext].push_back(PendingMember{base, base + "." + ext, &m.data});
  }

  for (auto& [ext, list] : types) {
    std::sort(list.begin(), list.end(), [](const PendingMember& a, const PendingMember& b) {
      return CompareArchiveKey(a.key.c_str(), b.key.c_str()) < 0;
    });
    // The sort and this test share CompareArchiveKey, so equal keys end up side by side and
    // comparing neighbours is enough to find them.
    for (size_t i = 1; i < list.size(); ++i) {
      if (CompareArchiveKey(list[i - 1].key.c_str(), list[i].key.c_str()) == 0) {
        return Fail(error, "two members with the same name: " + list[i - 1].key + ", " + list[i].key);
      }
    }
  }

  uint64_t tableBytes = 4 + kArchiveTypeEntrySize * static_cast<uint64_t>(types.size());
  for (const auto& [ext, list] : types) tableBytes += kArchiveMemberEntrySize * uint64_t{list.size()};
  uint64_t total = tableBytes;
  for (const auto& [ext, list] : types) {
    for (const PendingMember& m : list) total += m.data->size();
  }
  // The sums are kept in 64 bits and checked before the archive is allocated. With the total held
  // to 32 bits, the narrowing casts of counts, sizes and offsets below lose nothing.
  if (total > UINT32_MAX) return Fail(error, "archive would exceed 4 GiB");

  // The zero fill supplies terminators and padding: an extension or name is written below without
  // a NUL of its own.
  std::string bytes(static_cast<size_t>(tableBytes), '\0');
  ByteWriter table(bytes.data(), bytes.size());
  table.WriteU32(static_cast<uint32_t>(types.size()));
  // Three cursors advance together over type entries, member entries and data. With two types of 3
  // and 1 members, the second type's member table starts three member entries after the first
  // one's, and its data follows the data of those three members.
  size_t typeAt = 4;
  size_t memberAt = 4 + kArchiveTypeEntrySize * types.size();
  uint64_t dataAt = tableBytes;
  for (const auto& [ext, list] : types) {
    table.Seek(typeAt);
    table.WriteBytes(ext.data(), ext.size());
    table.Seek(typeAt + sizeof(ArchiveTypeEntry::extension));
    table.WriteU32(static_cast<uint32_t>(list.size()));
    table.WriteU32(static_cast<uint32_t>(memberAt));
    typeAt += kArchiveTypeEntrySize;
    for (const PendingMember& m : list) {
      table.Seek(memberAt);
      table.WriteBytes(m.base.data(), m.base.size());
      table.Seek(memberAt + sizeof(ArchiveMemberEntry::name));
      table.WriteU32(static_cast<uint32_t>(m.data->size()));
      table.WriteU32(static_cast<uint32_t>(dataAt));
      dataAt += m.data->size();
      memberAt += kArchiveMemberEntrySize;
    }
  }
  // The table is finished by now because `table` writes into the buffer of `bytes`, which growing
  // may move. The data loop must walk types and members in the same order as the table loop, or
  // the recorded offsets would point at the wrong members.
  bytes.reserve(static_cast<size_t>(total));
  for (const auto& [ext, list] : types) {
    for (const PendingMember& m : list) bytes += *m.data;
  }
  *out = std::move(bytes);
  return true;
}

bool ReadArchiveTable(const std::string& bytes, std::vector<ArchiveListedMember>* out,
                      std::string* error) {
  // After a failure `out` may still hold the members listed before the bad entry.
  out->clear();
  const uint64_t fileSize = bytes.size();
  if (fileSize < 4) return Fail(error, "archive shorter than its type count");
  ByteReader r(bytes.data(), bytes.size());
  const uint64_t typeCount = r.ReadU32();
  if (4 + typeCount * kArchiveTypeEntrySize > fileSize) {
    return Fail(error, "type table runs past the end of the archive");
  }
  for (uint64_t t = 0; t < typeCount; ++t) {
    const size_t at = static_cast<size_t>(4 + t * kArchiveTypeEntrySize);
    // The terminator must lie within the 4-byte field, since the string built next from a bare
    // pointer reads up to the first NUL.
    if (std::memchr(&bytes[at], '\0', 4) == nullptr) return Fail(error, "unterminated extension");
    const std::string ext(bytes.c_str() + at);
    r.Seek(at + sizeof(ArchiveTypeEntry::extension));
    const uint64_t count = r.ReadU32();
    const uint64_t table = r.ReadU32();
    if (table + count * kArchiveMemberEntrySize > fileSize) {
      return Fail(error, "member table of type \"" + ext + "\" runs past the end of the archive");
    }
    for (uint64_t i = 0; i < count; ++i) {
      const size_t m = static_cast<size_t>(table + i * kArchiveMemberEntrySize);
      if (std::memchr(&bytes[m], '\0', 13) == nullptr) return Fail(error, "unterminated member name");
      ArchiveListedMember listed;
      listed.name = std::string(bytes.c_str() + m) + "." + ext;
      r.Seek(m + sizeof(ArchiveMemberEntry::name));
      listed.size = r.ReadU32();
      listed.offset = r.ReadU32();
      // Widened before adding: an offset of 0xFFFFFFFF with a size of 2 would wrap to 1 in 32 bits
      // and pass.
      if (uint64_t{listed.offset} + listed.size > fileSize) {
        return Fail(error, "member " + listed.name + " runs past the end of the archive");
      }
      out->push_back(std::move(listed));
    }
  }
  return true;
}

bool PackFolder(const std::string& dir, const std::string& outPath, std::string* error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) return Fail(error, "cannot read folder " + dir + ": " + ec.message());
  // Directory order is unspecified. BuildArchive sorts the members again, so this order does not
  // reach the archive; it settles which unusable file is reported first.
  std::sort(files.begin(), files.end());

  std::vector<ArchiveInputMember> members;
  for (const auto& path : files) {
    const std::string utf8 = path.filename().string();
    ArchiveInputMember m;
    m.name = platform::Utf8ToCp932(utf8);
    // A character that code page 932 lacks does not survive the conversion there and back, so
    // comparing with the starting text detects it.
    if (platform::Cp932ToUtf8(m.name) != utf8) {
      return Fail(error, "file name has no code page 932 form: " + utf8);
    }
    if (!ReadWholeFile(path.string(), &m.data)) return Fail(error, "cannot read " + path.string());
    members.push_back(std::move(m));
  }
  std::string bytes;
  if (!BuildArchive(members, &bytes, error)) return false;
  if (!WriteWholeFile(outPath, bytes)) return Fail(error, "cannot write " + outPath);
  return true;
}

bool ListArchiveFile(const std::string& path, std::vector<ArchiveListedMember>* out,
                     std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return Fail(error, "cannot read " + path);
  return ReadArchiveTable(bytes, out, error);
}

bool ExtractArchiveMember(const std::string& path, const std::string& name, std::string* data,
                          std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return Fail(error, "cannot read " + path);
  std::vector<ArchiveListedMember> members;
  if (!ReadArchiveTable(bytes, &members, error)) return false;
  const std::string wanted = UpperAscii(name);
  for (const ArchiveListedMember& m : members) {
    if (UpperAscii(m.name) == wanted) {
      *data = bytes.substr(m.offset, m.size);
      return true;
    }
  }
  return Fail(error, "no member " + name + " in " + path);
}
