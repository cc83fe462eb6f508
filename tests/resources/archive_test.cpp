/*
 * Checks the archive reader against archives from the packer and against tables built or damaged
 * by hand. A lookup goes from the folder and archive name to the type entry of the extension, then
 * by binary search to the member, and ends in a stream placed at the member's first byte.
 * OpenArchiveEntry takes its folder from the global gSettingsBlock, so the tests that fill it
 * empty it again at their end.
 */
#include "resources/archive.h"

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "tests/resources/archive_fixture.h"

namespace {

using archive_testing::MakeArchive;
using archive_testing::ReadMember;
using archive_testing::ScopedCurrentDir;
using archive_testing::WriteArchive;
using testing_support::TempDir;
using testing_support::WriteFile;

// The names are picked for the sort order and the name checks: a1 is a prefix of a10, '_' lies
// between the upper and lower case letters, and the 0x5C trail byte equals a backslash but must
// not count as a path separator.
std::vector<ArchiveInputMember> SampleMembers() {
  return {
      {"bg01.vip", "background one"},
      {"a1.vip", "A-one"},
      {"a10.vip", "A-ten"},
      {"a_b.vip", "underscore"},
      {"Zed.vip", "zed"},
      {"empty.vip", ""},
      {"bg01.msk", "mask of bg01"},
      {"\x83\x5C.vip", "double-byte name with a 0x5C trail byte"},
      {"snd.ogg", "ogg data"},
  };
}

class ArchiveTest : public ::testing::Test {
 protected:
  // Each test starts with a new data.arc in its own folder, so a test may overwrite it with a
  // damaged one.
  void SetUp() override { WriteArchive(dir_.File("data.arc"), SampleMembers()); }

  // Opens through OpenArchiveStream in the temp folder; returns the member
  // bytes, or "<missing>".
  std::string Lookup(const char* member) {
    // An empty member has an open stream and size 0 and gives an empty string, so it stays
    // distinct from a missing one, which has no stream at all.
    ArchiveEntryStream s = OpenArchiveStream("data.arc", member, dir_.path().c_str());
    if (s.file == nullptr) {
      EXPECT_EQ(s.size, 0u);
      return "<missing>";
    }
    std::string data = ReadMember(s.file, s.size);
    EXPECT_EQ(CloseArchiveStream(&s), 0);
    // Closing clears the pointer, which lets a caller use the same stream object again.
    EXPECT_EQ(s.file, nullptr);
    return data;
  }

  TempDir dir_;
};

TEST_F(ArchiveTest, FindsMembersWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"bg01.vip", "background one"},
      {"BG01.VIP", "background one"},
      {"Bg01.Msk", "mask of bg01"},
      {"a1.vip", "A-one"},  // a prefix of a10: A1.VIP sorts before A10.VIP
      {"A10.vip", "A-ten"},
      {"A_B.VIP", "underscore"},
      {"zed.vip", "zed"},
      {"empty.vip", ""},
      {"\x83\x5C.vip", "double-byte name with a 0x5C trail byte"},
      {"SND.OGG", "ogg data"},
      {"a.vip", "<missing>"},
      {"a100.vip", "<missing>"},
      {"bg01.png", "<missing>"},   // no such type
      {"bg01", "<missing>"},       // no dot: the empty extension
      {"bg01.vip.vip", "<missing>"},
      {"x.bg01.vip", "<missing>"},  // extension "bg01.vip"
      {"bg0.vip", "<missing>"},
      {"bg011.vip", "<missing>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lookup(c.name), c.expected) << c.name;
}

TEST_F(ArchiveTest, StreamStartsAtMemberAndReportsItsSize) {
  ArchiveEntryStream s = OpenArchiveStream("data.arc", "a10.vip", dir_.path().c_str());
  ASSERT_NE(s.file, nullptr);
  EXPECT_EQ(s.size, 5u);
  std::vector<ArchiveListedMember> listed;
  std::string error;
  // The offset is read a second way, from the listing of the whole table, so the stream position
  // is not checked against the code that set it.
  ASSERT_TRUE(ReadArchiveTable(testing_support::ReadFile(dir_.File("data.arc")), &listed, &error));
  uint32_t offset = 0;
  for (const auto& m : listed) {
    if (m.name == "a10.vip") offset = m.offset;
  }
  EXPECT_EQ(ftell(s.file), static_cast<long>(offset));
  CloseArchiveStream(&s);
}

TEST_F(ArchiveTest, EveryMemberOfALargeArchiveIsFound) {
  // Names mixing letters, digits, '_' and '-' in both cases exercise the
  // packer's order against the reader's binary search.
  std::vector<ArchiveInputMember> members;
  // Eight characters, so the remainder by 8 below reaches each of them and leaves out the
  // terminator.
  const char alphabet[] = "aB3_-zY9";
  // A fixed seed gives the same 600 names on each run, so a failure can be repeated. The unsigned
  // product wraps by definition.
  uint32_t seed = 12345;
  for (int i = 0; i < 600; ++i) {
    std::string base;
    seed = seed * 1103515245u + 12345u;
    int len = 1 + static_cast<int>((seed >> 16) % 12);
    for (int k = 0; k < len; ++k) {
      seed = seed * 1103515245u + 12345u;
      base += alphabet[(seed >> 16) % 8];
    }
    base += std::to_string(i);
    // A name field is 13 bytes, 12 characters and a terminator. The cut is made at the front so
    // that the number stays whole: 12 letters and "599" make 15 characters, and the first three
    // go.
    if (base.size() > 12) base = base.substr(base.size() - 12);
    // Every third member goes under a second type, so both tables are searched. The data repeats
    // the number, which shows a hit on the wrong entry.
    members.push_back({base + (i % 3 == 0 ? ".msk" : ".vip"), "#" + std::to_string(i)});
  }
  WriteArchive(dir_.File("big.arc"), members);
  for (const auto& m : members) {
    ArchiveEntryStream s = OpenArchiveStream("big.arc", m.name.c_str(), dir_.path().c_str());
    ASSERT_NE(s.file, nullptr) << m.name;
    EXPECT_EQ(ReadMember(s.file, s.size), m.data) << m.name;
    CloseArchiveStream(&s);
  }
}

TEST_F(ArchiveTest, MemberOutOfOrderIsNotFound) {
  // One extension means one type entry, so the member table follows the count and that entry
  // directly.
  std::string bytes = MakeArchive({{"a.vip", "1"}, {"b.vip", "2"}, {"c.vip", "3"}});
  // Swap the first and last member entries: the table then reads c, b, a.
  const size_t table = 4 + kArchiveTypeEntrySize;
  std::string first = bytes.substr(table, kArchiveMemberEntrySize);
  std::string last = bytes.substr(table + 2 * kArchiveMemberEntrySize, kArchiveMemberEntrySize);
  bytes.replace(table, kArchiveMemberEntrySize, last);
  bytes.replace(table + 2 * kArchiveMemberEntrySize, kArchiveMemberEntrySize, first);
  WriteFile(dir_.File("data.arc"), bytes);
  // The middle entry is looked at first, so b is still found. The search for a then turns to the
  // lower half, meets c there and gives up.
  EXPECT_EQ(Lookup("b.vip"), "2");
  EXPECT_EQ(Lookup("a.vip"), "<missing>");
  EXPECT_EQ(Lookup("c.vip"), "<missing>");
}

TEST_F(ArchiveTest, OnlyTheFirstTypeOfAnExtensionIsSearched) {
  // Two type entries "vip" and "VIP"; the member lives under the second.
  std::string bytes(4 + 2 * 12 + 21 + 3, '\0');
  // The layout is a 4-byte count, type entries at 4 and 16, one 21-byte member entry at 28 and the
  // data at 49, 52 bytes in all. Setting the low byte of each little-endian number is enough,
  // because the string starts as zeros.
  bytes[0] = 2;
  std::memcpy(&bytes[4], "vip", 3);  // count 0, table at 0
  std::memcpy(&bytes[16], "VIP", 3);
  bytes[20] = 1;                      // count 1
  bytes[24] = 28;                     // table at 28
  std::memcpy(&bytes[28], "x", 1);
  bytes[28 + 13] = 3;                 // size 3
  bytes[28 + 17] = 49;                // offset 49
  std::memcpy(&bytes[49], "abc", 3);
  WriteFile(dir_.File("data.arc"), bytes);
  // Extensions match without regard to case, so "vip" is taken first, and its count of 0 ends the
  // search before "VIP" is reached.
  EXPECT_EQ(Lookup("x.vip"), "<missing>");
  // Renaming the first type lets the second be found.
  bytes[4] = 'q';
  WriteFile(dir_.File("data.arc"), bytes);
  EXPECT_EQ(Lookup("x.vip"), "abc");
}

// Byte offsets inside the sample archive built with one type "vip" holding
// a, b, c (tables first, then the data).
constexpr size_t kType0 = 4;
// These offsets hold only for a single type entry of 12 bytes.
constexpr size_t kMembers = 4 + 12;
// The entry of b, the middle of three and so the first one a binary search looks at. Inside an
// entry the name is at 0, the size at 13 and the offset at 17.
constexpr size_t kMid = kMembers + 21;

// Overwrites four bytes in place and does not lengthen the string, so `at` must leave four bytes
// before its end.
void PutU32(std::string* b, size_t at, uint32_t v) {
  ByteWriter w(b->data(), b->size());
  w.Seek(at);
  w.WriteU32(v);
}

TEST_F(ArchiveTest, CorruptTablesFailCleanly) {
  const std::string good = MakeArchive({{"a.vip", "AAAA"}, {"b.vip", "BBBB"}, {"c.vip", "CCCC"}});
  struct Corruption {
    const char* what;
    std::function<void(std::string*)> apply;
  } corruptions[] = {
      {"empty file", [](std::string* b) { b->clear(); }},
      {"short type count", [](std::string* b) { b->resize(3); }},
      {"type count 0", [](std::string* b) { PutU32(b, 0, 0); }},
      {"type count beyond the file", [](std::string* b) { PutU32(b, 0, 1000); }},
      {"type count that overflows", [](std::string* b) { PutU32(b, 0, 0xFFFFFFFFu); }},
      {"type table cut short", [](std::string* b) { b->resize(kType0 + 6); }},
      {"extension without terminator", [](std::string* b) { std::memcpy(&(*b)[kType0], "vipx", 4); }},
      {"member count 0", [](std::string* b) { PutU32(b, kType0 + 4, 0); }},
      {"member count beyond the file", [](std::string* b) { PutU32(b, kType0 + 4, 100000); }},
      {"member count that overflows", [](std::string* b) { PutU32(b, kType0 + 4, 0xFFFFFFFFu); }},
      {"table offset beyond the file", [](std::string* b) { PutU32(b, kType0 + 8, 0x7FFFFFF0u); }},
      {"table offset near 4 GiB", [](std::string* b) { PutU32(b, kType0 + 8, 0xFFFFFFF0u); }},
      {"member table cut short", [](std::string* b) { b->resize(kMid + 10); }},
      {"name without terminator", [](std::string* b) { std::memset(&(*b)[kMid], 'b', 13); }},
      {"member offset beyond the file", [](std::string* b) { PutU32(b, kMid + 17, 0x10000); }},
      {"member size beyond the file", [](std::string* b) { PutU32(b, kMid + 13, 0x10000); }},
      {"offset plus size beyond 4 GiB",
       [](std::string* b) {
         // 0x20 + 0xFFFFFFF0 is 0x100000010, which 32 bits cut to 0x10. That would pass as a place
         // inside the 91-byte file, so the sum has to be checked without wrapping.
         PutU32(b, kMid + 13, 0x20);
         PutU32(b, kMid + 17, 0xFFFFFFF0u);
       }},
  };
  {
    // The good archive and the offsets above agree.
    WriteFile(dir_.File("data.arc"), good);
    // Without this check a wrong offset constant could make every damaged case fail for some other
    // reason.
    ASSERT_EQ(Lookup("b.vip"), "BBBB");
  }
  for (const Corruption& c : corruptions) {
    // Each case damages a new copy, so no damage carries over to the next.
    std::string bytes = good;
    c.apply(&bytes);
    WriteFile(dir_.File("data.arc"), bytes);
    EXPECT_EQ(Lookup("b.vip"), "<missing>") << c.what;
    std::strcpy(gSettingsBlock.installDir, dir_.path().c_str());
    // A marker value: a failed open must leave the caller's size as it was.
    uint32_t size = 0xDEADBEEF;
    FILE* f = OpenArchiveEntry("data.arc", "b.vip", 1, &size);
    EXPECT_EQ(f, nullptr) << c.what;
    if (f != nullptr) fclose(f);
    EXPECT_EQ(size, 0xDEADBEEFu) << c.what;
  }
  // The settings block is global and outlives the test, so the folder is emptied for those that
  // follow.
  gSettingsBlock.installDir[0] = '\0';
}

TEST_F(ArchiveTest, MissingArchiveFails) {
  ArchiveEntryStream s = OpenArchiveStream("nothere.arc", "bg01.vip", dir_.path().c_str());
  EXPECT_EQ(s.file, nullptr);
  EXPECT_EQ(s.size, 0u);
  // Closing a stream that never opened, or a null pointer, returns 0, so callers can close without
  // asking first.
  EXPECT_EQ(CloseArchiveStream(&s), 0);
  EXPECT_EQ(CloseArchiveStream(nullptr), 0);
}

// Opening a pipe for reading normally blocks until a writer appears, so a reader that simply
// opened it would hang here instead of failing.
TEST_F(ArchiveTest, ANamedPipeInPlaceOfAnArchiveIsNotWaitedOn) {
  ASSERT_EQ(mkfifo(dir_.File("pipe.arc").c_str(), 0600), 0);
  ArchiveEntryStream s = OpenArchiveStream("pipe.arc", "bg01.vip", dir_.path().c_str());
  EXPECT_EQ(s.file, nullptr);
  CloseArchiveStream(&s);
}

TEST_F(ArchiveTest, NamesWithPathsAreNotOpened) {
  testing_support::WriteFile(dir_.File("loose.txt"), "x");
  const std::string sub = dir_.File("sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  WriteArchive(sub + "/inner.arc", {{"bg01.vip", "inner"}});
  // The last name holds no separator; its two dots in a row are enough to have it refused.
  const char* badMembers[] = {"../bg01.vip", "sub/bg01.vip", "sub\\bg01.vip", "..", "", "a..vip"};
  for (const char* name : badMembers) EXPECT_EQ(Lookup(name), "<missing>") << name;
  // sub/inner.arc exists and holds the member, so the null stream comes from the separator in the
  // name and not from a missing file.
  const char* badArchives[] = {"sub/inner.arc", "sub\\inner.arc", "../data.arc", ""};
  for (const char* archive : badArchives) {
    ArchiveEntryStream s = OpenArchiveStream(archive, "bg01.vip", dir_.path().c_str());
    EXPECT_EQ(s.file, nullptr) << archive;
    CloseArchiveStream(&s);
  }
  // From inside sub, "../loose.txt" names a file that exists, so it must be turned down for its
  // path.
  ScopedCurrentDir cwd(sub);
  const char* badLoose[] = {"../loose.txt", "..\\loose.txt", "/etc/passwd", ""};
  for (const char* name : badLoose) {
    ArchiveEntryStream s = OpenArchiveStream(nullptr, name, nullptr);
    EXPECT_EQ(s.file, nullptr) << name;
    CloseArchiveStream(&s);
  }
}

TEST_F(ArchiveTest, FolderIsJoinedWithOrWithoutTrailingSeparator) {
  const std::string sub = dir_.File("Sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  WriteArchive(sub + "/inner.arc", {{"bg01.vip", "inner"}});
  // Both kinds of slash serve as separators, and a trailing one must not be doubled or left out.
  // The upper-case archive name makes the search without regard to case take part as well.
  for (const std::string& folder : {sub, sub + "/", dir_.path() + "\\Sub", dir_.path() + "\\Sub\\"}) {
    ArchiveEntryStream s = OpenArchiveStream("INNER.ARC", "bg01.vip", folder.c_str());
    ASSERT_NE(s.file, nullptr) << folder;
    EXPECT_EQ(ReadMember(s.file, s.size), "inner");
    CloseArchiveStream(&s);
  }
  // No folder: the current directory.
  ScopedCurrentDir cwd(sub);
  ArchiveEntryStream s = OpenArchiveStream("inner.arc", "BG01.vip", nullptr);
  ASSERT_NE(s.file, nullptr);
  EXPECT_EQ(ReadMember(s.file, s.size), "inner");
  CloseArchiveStream(&s);
  // An empty folder is the current directory too.
  s = OpenArchiveStream("inner.arc", "BG01.vip", "");
  EXPECT_NE(s.file, nullptr);
  CloseArchiveStream(&s);
}

TEST_F(ArchiveTest, DoubleByteFolderNamesKeepTheirTrailBytes) {
  // U+30BD is 0x83 0x5C in code page 932: its trail byte is a backslash.
  const std::string utf8Folder = dir_.File("\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88");
  ASSERT_EQ(mkdir(utf8Folder.c_str(), 0755), 0);
  WriteArchive(utf8Folder + "/data.arc", {{"bg01.vip", "in a double-byte folder"}});
  // The same three characters as the UTF-8 folder, in code page 932. The folder has to be
  // converted before it is used on disk; splitting at the 0x5C byte would cut the first character
  // in half.
  const std::string cp932Folder = dir_.path() + "/\x83\x5C\x83\x74\x83\x67";
  ArchiveEntryStream s = OpenArchiveStream("DATA.ARC", "bg01.vip", cp932Folder.c_str());
  ASSERT_NE(s.file, nullptr);
  EXPECT_EQ(ReadMember(s.file, s.size), "in a double-byte folder");
  CloseArchiveStream(&s);
}

// A folder can be opened for reading on POSIX systems and fails only when read, so a successful
// open does not prove that there is a file. Both ways in are tried, as an archive and as a loose
// file.
TEST_F(ArchiveTest, AFolderIsNotAnArchive) {
  const std::string sub = dir_.File("folder.arc");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  ArchiveEntryStream s = OpenArchiveStream("folder.arc", "bg01.vip", dir_.path().c_str());
  EXPECT_EQ(s.file, nullptr);
  ScopedCurrentDir cwd(dir_.path());
  s = OpenArchiveStream(nullptr, "FOLDER.ARC", nullptr);
  EXPECT_EQ(s.file, nullptr);
}

TEST_F(ArchiveTest, LooseFileIsOpenedFromTheCurrentDirectoryWithSizeZero) {
  WriteFile(dir_.File("Loose.Txt"), "loose bytes");
  ScopedCurrentDir cwd(dir_.path());
  // The folder argument is not used for a loose file.
  ArchiveEntryStream s = OpenArchiveStream(nullptr, "LOOSE.TXT", "/nonexistent");
  ASSERT_NE(s.file, nullptr);
  // A loose file reports size 0 even though it holds 11 bytes, so a caller cannot use the size as
  // its length.
  EXPECT_EQ(s.size, 0u);
  char buf[32] = {};
  EXPECT_EQ(fread(buf, 1, sizeof buf, s.file), 11u);
  EXPECT_STREQ(buf, "loose bytes");
  EXPECT_EQ(CloseArchiveStream(&s), 0);
  EXPECT_EQ(s.file, nullptr);
  s = OpenArchiveStream(nullptr, "absent.txt", nullptr);
  EXPECT_EQ(s.file, nullptr);
}

// Both folders hold bg01.vip with different bytes, so the text read tells which was used: 1
// selects installDir and 0 installSrc. The miss at the end must leave the size at 77.
TEST_F(ArchiveTest, OpenArchiveEntryChoosesInstallDirOrInstallSrc) {
  TempDir other;
  WriteArchive(other.File("DATA.ARC"), {{"bg01.vip", "from source"}});
  std::strcpy(gSettingsBlock.installDir, dir_.path().c_str());
  std::strcpy(gSettingsBlock.installSrc, other.path().c_str());
  uint32_t size = 0;
  FILE* f = OpenArchiveEntry("data.arc", "BG01.VIP", 1, &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadMember(f, size), "background one");
  fclose(f);
  f = OpenArchiveEntry("data.arc", "bg01.vip", 0, &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadMember(f, size), "from source");
  fclose(f);
  size = 77;
  f = OpenArchiveEntry("data.arc", "none.vip", 0, &size);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(size, 77u);
  gSettingsBlock.installDir[0] = '\0';
  gSettingsBlock.installSrc[0] = '\0';
}

TEST_F(ArchiveTest, KeyComparisonOrdersAsTheTablesDo) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"A1.VIP", "a1.vip", 0},
      {"a1.vip", "a10.vip", -1},   // '.' is below '0'
      {"aZ.vip", "a_.vip", -1},    // upper-cased: 'Z' < '_'
      {"az.vip", "a_.vip", -1},    // 'z' becomes 'Z', still below '_'
      {"a", "a.vip", -1},          // the shorter string first
      {"\x83\x41.vip", "a.vip", -1},  // bytes above 0x7F are negative
      {"b.vip", "a.vip", 1},
  };
  for (const Case& c : cases) {
    int r = CompareArchiveKey(c.a, c.b);
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    // Swapping the arguments must turn the sign round, or the binary search would take different
    // halves depending on the argument order.
    int back = CompareArchiveKey(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

}  // namespace
