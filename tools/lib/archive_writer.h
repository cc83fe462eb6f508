// Writing and reading whole archive files (".arc") for tests, the demo game
// and brevalon-tool. The writer sorts every type's member table the way the
// engine's binary search expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveInputMember {
  std::string name;  // "base.ext", code page 932, base 1..12 bytes, ext 1..3 bytes
  std::string data;
};

struct ArchiveListedMember {
  std::string name;  // "base.ext" as stored
  uint32_t size = 0;
  uint32_t offset = 0;
};

// Builds the bytes of an archive holding `members`. Members are grouped by
// extension without regard to case (one type each, extension stored in
// lower case, types in byte order); each type's table is sorted by the
// member key. Fails (with `error` set) on a name that does not fit, a name
// whose key equals another's without regard to case, or an archive beyond
// 4 GiB.
bool BuildArchive(const std::vector<ArchiveInputMember>& members, std::string* out,
                  std::string* error);

// Reads and checks the whole table of an archive held in memory: every
// extension and name terminated, every table and member inside the bytes.
bool ReadArchiveTable(const std::string& bytes, std::vector<ArchiveListedMember>* out,
                      std::string* error);

// Packs every regular file of `dir` (names as UTF-8) into the archive file
// `outPath`.
bool PackFolder(const std::string& dir, const std::string& outPath, std::string* error);

// Lists the archive file at `path`.
bool ListArchiveFile(const std::string& path, std::vector<ArchiveListedMember>* out,
                     std::string* error);

// Copies the member `name` (code page 932, matched without regard to case)
// of the archive file at `path` into `data`.
bool ExtractArchiveMember(const std::string& path, const std::string& name, std::string* data,
                          std::string* error);
