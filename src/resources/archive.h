// Archive files (".arc"): a table of types by extension, each with a table
// of members sorted by name, then the members' bytes. The readers open one
// member and hand back a stdio stream positioned at its first byte; they keep
// no state between calls, so any thread may open its own stream.
//
// Names are code page 932 text. Archive and loose file names are matched
// against the folder's files without regard to letter case.
#pragma once

#include <cstdint>
#include <cstdio>

// One type entry of the archive's first table (12 bytes on disk).
struct ArchiveTypeEntry {
  char extension[4];     // without the dot, NUL-terminated inside the 4 bytes
  uint32_t memberCount;  // members of this extension
  uint32_t tableOffset;  // absolute file offset of the member table
};

// One member entry (21 bytes on disk, packed).
struct ArchiveMemberEntry {
  char name[13];    // base name, NUL-terminated inside the 13 bytes
  uint32_t size;    // member size in bytes
  uint32_t offset;  // absolute file offset of the member's first byte
};

constexpr uint32_t kArchiveTypeEntrySize = 12;
constexpr uint32_t kArchiveMemberEntrySize = 21;
constexpr uint32_t kArchiveMaxExtensionLength = 3;
constexpr uint32_t kArchiveMaxNameLength = 12;

// The result of opening a member or a loose file.
struct ArchiveEntryStream {
  uint32_t size;  // member size; 0 for a loose file and on failure
  FILE* file;     // positioned at the member's first byte; null on failure
};

// Opens `memberName` ("name.ext") inside `archiveName` in `folder` (null:
// the current directory). With no archive name, opens `memberName` itself
// as a loose file relative to the current directory, with size 0. On any
// failure the result is {0, nullptr}.
ArchiveEntryStream OpenArchiveStream(const char* archiveName, const char* memberName,
                                     const char* folder);

// Closes the stream's file when there is one and clears it; returns the
// close result, or 0 when there was nothing to close.
int CloseArchiveStream(ArchiveEntryStream* stream);

// Opens `memberName` inside `archiveName` in the install folder
// ("InstallDir") when `useInstallDir` is non-zero, else in the source folder
// ("InstallSrc"). Returns the positioned stream and writes the member size
// through `size` (only on success); null on failure.
FILE* OpenArchiveEntry(const char* archiveName, const char* memberName, int useInstallDir,
                       uint32_t* size);

// Compares a wanted member name with a member key ("name.ext") the way the
// member tables are ordered: ASCII letters upper-cased, bytes as signed 8-bit
// values, the string that ends first sorting first. Negative, 0 or positive.
int CompareArchiveKey(const char* wanted, const char* key);
