// Archive bytes from the fuzzer: the whole table is parsed, then members are
// looked up and read through the engine's readers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "resources/archive.h"
#include "tools/lib/archive_writer.h"

namespace {

// The static initialiser makes the folder on the first call, and later calls return the same path,
// so inputs run in one process overwrite a single "fuzz.arc" instead of leaving a folder each.
const std::string& FuzzFolder() {
  static const std::string folder = [] {
    // mkdtemp writes the final name into this array, so it must be writable and cannot be a string
    // literal.
    char templ[] = "/tmp/fuzz_archive_XXXXXX";
    const char* made = mkdtemp(templ);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return folder;
}

// Reads at most 16384 bytes (four buffers) however large the stated size is, and stops early when
// the file ends first.
void ReadBounded(FILE* f, uint32_t size) {
  char buf[4096];
  uint32_t left = size < sizeof buf * 4 ? size : sizeof buf * 4;
  while (left > 0) {
    size_t want = left < sizeof buf ? left : sizeof buf;
    size_t got = fread(buf, 1, want, f);
    if (got == 0) break;
    left -= static_cast<uint32_t>(got);
  }
}

// Looks one member up by both routes. The second open takes no folder, so installDir must be set
// before the first probe.
void Probe(const char* member) {
  ArchiveEntryStream s = OpenArchiveStream("fuzz.arc", member, FuzzFolder().c_str());
  if (s.file != nullptr) ReadBounded(s.file, s.size);
  CloseArchiveStream(&s);
  uint32_t size = 0;
  FILE* f = OpenArchiveEntry("FUZZ.ARC", member, 1, &size);
  if (f != nullptr) {
    ReadBounded(f, size);
    fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + "/fuzz.arc";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  if (size > 0) fwrite(data, 1, size, out);
  // Closing flushes the bytes, which the probes then read back by file name.
  fclose(out);
  std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s",
                FuzzFolder().c_str());

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<ArchiveListedMember> listed;
  std::string error;
  ReadArchiveTable(bytes, &listed, &error);
  for (size_t i = 0; i < listed.size() && i < 32; ++i) Probe(listed[i].name.c_str());

  // Names that are not in a valid table still walk the search.
  static const char* const kNames[] = {"a.vip", "bg01.msk", "zzzzzzzzzzzz.ogg", "noext", "x.y.z"};
  for (const char* name : kNames) Probe(name);
  if (size >= 8) {
    // A name taken from the input's last bytes.
    std::string name(reinterpret_cast<const char*>(data) + size - 8, 8);
    // Cuts the name at its first zero byte; with none, all eight bytes stay.
    name.resize(strnlen(name.c_str(), name.size()));
    Probe(name.c_str());
  }
  return 0;
}
