/*
 * Checks the archive writer against exact bytes, against the table reader and against the engine's
 * own stream reader. The format fixed here is a type count, 12-byte type entries, 21-byte member
 * entries grouped by type, and then the data. The first five tests build archives in memory; the
 * last two go through files in a temporary folder, with names converted from UTF-8 to code page
 * 932.
 */
#include "tools/lib/archive_writer.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/byte_order.h"
#include "resources/archive.h"
#include "resources/folder_listing.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

uint32_t U32(const std::string& b, size_t at) {
  ByteReader r(b.data(), b.size());
  r.Seek(at);
  return r.ReadU32();
}

TEST(ArchiveWriterTest, LaysOutTypesTablesAndData) {
  std::string bytes, error;
  ASSERT_TRUE(BuildArchive({{"b.VIP", "BB"}, {"a.msk", "A"}, {"c.vip", "CCC"}}, &bytes, &error)) << error;
  // Two types, in byte order of their lower-case extensions.
  ASSERT_EQ(U32(bytes, 0), 2u);
  EXPECT_STREQ(bytes.c_str() + 4, "msk");
  EXPECT_EQ(U32(bytes, 8), 1u);
  // Four bytes of count and two entries of 12 (extension 4, member count 4, table offset 4) end at
  // 28.
  EXPECT_EQ(U32(bytes, 12), 28u);  // right after the type table
  EXPECT_STREQ(bytes.c_str() + 16, "vip");
  EXPECT_EQ(U32(bytes, 20), 2u);
  EXPECT_EQ(U32(bytes, 24), 28u + 21u);
  // Member entries: name, size, offset; the data follows the tables.
  const size_t dataStart = 28 + 3 * 21;
  EXPECT_STREQ(bytes.c_str() + 28, "a");
  EXPECT_EQ(U32(bytes, 28 + 13), 1u);
  EXPECT_EQ(U32(bytes, 28 + 17), dataStart);
  EXPECT_STREQ(bytes.c_str() + 49, "b");
  EXPECT_EQ(U32(bytes, 49 + 17), dataStart + 1);
  EXPECT_STREQ(bytes.c_str() + 70, "c");
  EXPECT_EQ(U32(bytes, 70 + 13), 3u);
  EXPECT_EQ(bytes.substr(dataStart), "ABBCCC");
}

TEST(ArchiveWriterTest, SortsEachTableByUpperCasedSignedKey) {
  std::string bytes, error;
  ASSERT_TRUE(BuildArchive({{"a_.vip", ""},
                            {"ab.vip", ""},
                            {"a.vip", ""},
                            {"a1.vip", ""},
                            {"A10.vip", ""},
                            {"aZ.vip", ""},
                            {"\x83\x41.vip", ""}},
                           &bytes, &error))
      << error;
  std::vector<ArchiveListedMember> listed;
  ASSERT_TRUE(ReadArchiveTable(bytes, &listed, &error)) << error;
  std::vector<std::string> names;
  for (const auto& m : listed) names.push_back(m.name);
  // High bytes count as negative; '.' is below the digits; letters are
  // upper-cased, so '_' comes after every letter; a prefix sorts first.
  const std::vector<std::string> expected = {"\x83\x41.vip", "a.vip", "a1.vip", "A10.vip",
                                             "ab.vip",       "aZ.vip", "a_.vip"};
  // As a signed char 0x83 is -125. '_' is 0x5F, above 'Z' at 0x5A but below a lower-case 'a' at
  // 0x61, so comparing without upper-casing would move a_ ahead of ab.
  EXPECT_EQ(names, expected);
}

TEST(ArchiveWriterTest, RejectsNamesThatDoNotFit) {
  // The name and extension fields keep room for a terminating zero, so 12 and 3 characters are the
  // longest that fit. The other names lack a part or hold a second dot.
  const char* bad[] = {
      "noext",          "a.",           ".vip",         "thirteenchars.vip", "a.vips",
      "a.b.vip",
  };
  for (const char* name : bad) {
    std::string bytes, error;
    EXPECT_FALSE(BuildArchive({{name, "x"}}, &bytes, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  std::string bytes, error;
  EXPECT_TRUE(BuildArchive({{"twelvechars1.abc", "x"}}, &bytes, &error)) << error;
  // Names that differ in case alone count as duplicates.
  EXPECT_FALSE(BuildArchive({{"Same.vip", "1"}, {"sAME.VIP", "2"}}, &bytes, &error));
  EXPECT_NE(error.find("same name"), std::string::npos);
}

TEST(ArchiveWriterTest, EmptyArchiveHasNoTypes) {
  std::string bytes, error;
  ASSERT_TRUE(BuildArchive({}, &bytes, &error));
  EXPECT_EQ(bytes, std::string(4, '\0'));
  std::vector<ArchiveListedMember> listed;
  EXPECT_TRUE(ReadArchiveTable(bytes, &listed, &error));
  EXPECT_TRUE(listed.empty());
}

TEST(ArchiveWriterTest, TableReaderRejectsCorruptArchives) {
  std::string good, error;
  ASSERT_TRUE(BuildArchive({{"a.vip", "AAAA"}}, &good, &error));
  // Each row damages one thing in a 41-byte archive, which has its type entry at 4, its member
  // entry at 16 and its data at 37. Some values would slip through sums done in 32 bits:
  // 0x40000000 entries of 12 bytes wrap to 0, and offset 0xFFFFFFFF plus size 4 wraps to 3. A size
  // of 5 reaches one byte past the end.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    size_t cut;  // resize to this when non-zero
  } cases[] = {
      {"too short", 0, 0, 2},
      {"type count", 0, 0x40000000u, 0},
      {"member count", 8, 0xFFFFFFFFu, 0},
      {"table offset", 12, 0xFFFFFFF0u, 0},
      {"member size", 16 + 13, 5, 0},
      {"member offset", 16 + 17, 0xFFFFFFFFu, 0},
      {"cut in the table", 0, 0, 20},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    if (c.cut != 0) {
      bytes.resize(c.cut);
    } else {
      ByteWriter w(bytes.data(), bytes.size());
      w.Seek(c.at);
      w.WriteU32(c.value);
    }
    std::vector<ArchiveListedMember> listed;
    EXPECT_FALSE(ReadArchiveTable(bytes, &listed, &error)) << c.what;
  }
  std::string bytes = good;
  // Fills the whole name field and leaves no terminating zero; the extension is damaged in the
  // same way below.
  std::memset(&bytes[16], 'a', 13);
  std::vector<ArchiveListedMember> listed;
  EXPECT_FALSE(ReadArchiveTable(bytes, &listed, &error));
  bytes = good;
  std::memcpy(&bytes[4], "vipx", 4);
  EXPECT_FALSE(ReadArchiveTable(bytes, &listed, &error));
}

TEST(ArchiveWriterTest, PackListExtractRoundTrip) {
  TempDir dir;
  const std::string in = dir.File("in");
  ASSERT_EQ(mkdir(in.c_str(), 0755), 0);
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  WriteFile(in + "/BG01.vip", "picture");
  WriteFile(in + "/bg01.msk", "mask");
  WriteFile(in + "/raw.dat", binary);
  WriteFile(in + "/empty.ogg", "");
  // The second byte, 0x5C, is also the code of the backslash, so code that looks for path
  // separators byte by byte would split this name.
  WriteFile(in + "/\xE3\x82\xBD.vip", "double-byte");  // U+30BD, 0x83 0x5C in code page 932
  const std::string arc = dir.File("out.arc");
  std::string error;
  ASSERT_TRUE(PackFolder(in, arc, &error)) << error;

  std::vector<ArchiveListedMember> listed;
  ASSERT_TRUE(ListArchiveFile(arc, &listed, &error)) << error;
  ASSERT_EQ(listed.size(), 5u);

  // Two of the names are asked for in another case than they were packed in, and must still be
  // found.
  struct Want {
    const char* name;
    std::string data;
  } wants[] = {{"bg01.vip", "picture"},
               {"BG01.MSK", "mask"},
               {"raw.dat", binary},
               {"empty.ogg", ""},
               {"\x83\x5C.vip", "double-byte"}};
  // The folder has just gained an archive, so a listing kept from earlier must be dropped before
  // the engine looks for OUT.ARC.
  ClearFolderListingCache();
  for (const Want& w : wants) {
    std::string data;
    ASSERT_TRUE(ExtractArchiveMember(arc, w.name, &data, &error)) << w.name << ": " << error;
    EXPECT_EQ(data, w.data) << w.name;
    // The engine's reader finds the same bytes.
    ArchiveEntryStream s = OpenArchiveStream("OUT.ARC", w.name, dir.path().c_str());
    ASSERT_NE(s.file, nullptr) << w.name;
    std::string viaEngine(s.size, '\0');
    if (s.size > 0) {
      // The stream already stands at the member's first byte, so the test reads without seeking.
      ASSERT_EQ(fread(viaEngine.data(), 1, s.size, s.file), s.size);
    }
    EXPECT_EQ(viaEngine, w.data) << w.name;
    CloseArchiveStream(&s);
  }
  std::string data;
  EXPECT_FALSE(ExtractArchiveMember(arc, "nothere.vip", &data, &error));
  EXPECT_FALSE(ListArchiveFile(dir.File("absent.arc"), &listed, &error));
}

TEST(ArchiveWriterTest, PackRejectsBadFolderContents) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(PackFolder(dir.File("absent"), dir.File("x.arc"), &error));
  const std::string in = dir.File("in");
  ASSERT_EQ(mkdir(in.c_str(), 0755), 0);
  WriteFile(in + "/\xF0\x9F\x98\x80.vip", "emoji");  // no code page 932 form
  EXPECT_FALSE(PackFolder(in, dir.File("x.arc"), &error));
  EXPECT_NE(error.find("code page 932"), std::string::npos);
}

}  // namespace
