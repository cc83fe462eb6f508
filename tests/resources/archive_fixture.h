// Shared helpers of the archive tests: archives built by the packer into a
// temporary folder, and a scoped change of the current directory.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/archive.h"
#include "resources/folder_listing.h"
#include "tests/support/test_support.h"
#include "tools/lib/archive_writer.h"

namespace archive_testing {

inline std::string MakeArchive(const std::vector<ArchiveInputMember>& members) {
  std::string bytes;
  std::string error;
  EXPECT_TRUE(BuildArchive(members, &bytes, &error)) << error;
  return bytes;
}

inline void WriteArchive(const std::string& path, const std::vector<ArchiveInputMember>& members) {
  testing_support::WriteFile(path, MakeArchive(members));
}

// Reads a whole member through an opened stream, bounded by its size.
inline std::string ReadMember(FILE* f, uint32_t size) {
  std::string data(size, '\0');
  size_t got = size == 0 ? 0 : fread(data.data(), 1, size, f);
  data.resize(got);
  return data;
}

// Makes `dir` the current directory while it lives.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf) != nullptr) old_ = buf;
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~ScopedCurrentDir() {
    if (!old_.empty()) (void)!chdir(old_.c_str());
  }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::string old_;
};

}  // namespace archive_testing
