/*
 * Exercises a store that keeps registry keys as .reg text files under the config folder. Opening
 * or creating a key reads its file into entries, setting a value changes those entries in memory,
 * and RegCloseKey writes the file and tells whether that worked. Some tests call ParseRegFile and
 * FormatRegFile directly, without a file. The fixture points XDG_CONFIG_HOME at a temporary
 * folder, so the user's own settings are not touched.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <filesystem>

#include "platform/text_codec.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

const char* kKey = "software\\Tandrell\\brevalon_t";

class RegistryStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Must stay below dir: members are built in the order they are declared, and this one reads the
  // folder's path.
  ScopedEnv env{"XDG_CONFIG_HOME", dir.path().c_str()};
  std::string File() const { return dir.path() + "/Tandrell/brevalon_t.reg"; }
  // Writes the header and this key's section line, then the body exactly as given. The body brings
  // its own line ends, so a test can also leave out the last one.
  void WriteKeyFile(const std::string& body) {
    std::filesystem::create_directories(dir.path() + "/Tandrell");
    WriteFile(File(), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + std::string(kKey) + "]\n" +
                          body);
  }
  // Lets the tables list bytes as plain numbers; a value above 255 would be cut to its low eight
  // bits.
  static std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
    return v;
  }
};

// The leading "software" is dropped, the middle part becomes a folder and the last part the file
// name with ".reg" added.
TEST_F(RegistryStoreTest, KeyPathMapsToAFileUnderTheConfigFolder) {
  EXPECT_EQ(platform::RegKeyFilePath(kKey), File());
  EXPECT_EQ(platform::RegKeyFilePath("software\\Tandrell\\brevalon_t_Disp"),
            dir.path() + "/Tandrell/brevalon_t_Disp.reg");
  // An empty path is the refusal: nothing after the prefix, a "..", an empty part between two
  // backslashes, or a slash inside a part.
  for (const char* bad : {"software\\", "software\\..\\x", "software\\a\\\\b", "software\\a/b"}) {
    EXPECT_EQ(platform::RegKeyFilePath(bad), "") << bad;
  }
}

TEST_F(RegistryStoreTest, HomeIsTheFallbackConfigFolder) {
  // Hides the variable the fixture has set, since HOME is consulted only when that one is absent.
  ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv home("HOME", dir.path().c_str());
  EXPECT_EQ(platform::RegKeyFilePath(kKey), dir.path() + "/.config/Tandrell/brevalon_t.reg");
}

TEST_F(RegistryStoreTest, OpenDoesNotCreateButCreateDoes) {
  EXPECT_EQ(platform::RegOpenKey(kKey), nullptr);
  EXPECT_FALSE(std::filesystem::exists(File()));
  platform::RegKey* key = platform::RegCreateKey(kKey);
  ASSERT_NE(key, nullptr);
  // Checked while the key is still open: creating writes the file at once and does not wait for
  // the close.
  EXPECT_TRUE(std::filesystem::exists(File()));
  EXPECT_TRUE(platform::RegCloseKey(key));
  key = platform::RegOpenKey(kKey);
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->entries.empty());
  platform::RegCloseKey(key);
}

TEST_F(RegistryStoreTest, RoundTripKeepsTypesAndRawBytes) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  // Text values are code page 932 bytes in memory but UTF-8 in the file, so this one checks the
  // conversion in both directions.
  std::string kanji = platform::Utf8ToCp932("ＭＳ ゴシック");
  std::vector<uint8_t> sz(kanji.begin(), kanji.end());
  // The terminating zero is part of a string value's data and counts in its size.
  sz.push_back(0);
  // The later rows hold data that the plain forms cannot give back byte for byte: a string without
  // its zero would gain one, a line break would split the line, and a two-byte dword would come
  // back as four bytes.
  const std::vector<Case> cases = {
      {"Dword", platform::kRegDword, Bytes({0x0a, 0, 0, 0x80})},
      {"Binary", platform::kRegBinary, Bytes({1, 2, 0xff, 0})},
      {"EmptyBinary", platform::kRegBinary, {}},
      {"Text", platform::kRegSz, sz},
      {"Quoted \"name\" \\", platform::kRegSz, Bytes({'a', '"', '\\', 'b', 0})},
      {"TextWithoutTerminator", platform::kRegSz, Bytes({'a', 'b'})},
      {"TextWithNewline", platform::kRegSz, Bytes({'a', '\n', 'b', 0})},
      {"BadCp932", platform::kRegSz, Bytes({0x82, 0x20, 0})},  // a lead byte without its trail byte
      {"ShortDword", platform::kRegDword, Bytes({1, 2})},
      {"MultiString", 7, Bytes({'a', 0, 'b', 0, 0})},
  };
  platform::RegKey* key = platform::RegCreateKey(kKey);
  ASSERT_NE(key, nullptr);
  for (const Case& c : cases) platform::RegSetValue(key, c.name, c.type, c.data.data(), c.data.size());
  ASSERT_TRUE(platform::RegCloseKey(key));

  std::string text = ReadFile(File());
  // A dword is stored low byte first and written as one number: 0a 00 00 80 becomes 8000000a.
  EXPECT_NE(text.find("\"Dword\"=dword:8000000a\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Binary\"=hex:01,02,ff,00\n"), std::string::npos);
  EXPECT_NE(text.find("\"Text\"=\"ＭＳ ゴシック\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"Quoted \\\"name\\\" \\\\\"=\"a\\\"\\\\b\"\n"), std::string::npos);
  // These bytes do not convert from code page 932, so they are written as hex with the type number
  // in brackets; reading them back still gives a string value.
  EXPECT_NE(text.find("\"BadCp932\"=hex(1):82,20,00\n"), std::string::npos);
  EXPECT_NE(text.find("\"MultiString\"=hex(7):"), std::string::npos);

  key = platform::RegOpenKey(kKey);
  ASSERT_NE(key, nullptr);
  // Read from the file again, so type and bytes are compared after a full trip through the text
  // form.
  for (const Case& c : cases) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_TRUE(platform::RegQueryValue(key, c.name, &type, &data)) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  platform::RegCloseKey(key);
}

TEST_F(RegistryStoreTest, SaveKeepsValuesTheCallerDidNotWriteAndLeavesNoTempFile) {
  WriteKeyFile("\"Unknown\"=hex:05,06\n\"Other\"=\"keep me\"\n\"Changed\"=dword:00000001\n");
  platform::RegKey* key = platform::RegOpenKey(kKey);
  ASSERT_NE(key, nullptr);
  // The file spells it "Changed"; the lookup below uses that spelling and must find the new
  // number.
  platform::RegSetDword(key, "changed", 2);  // names ignore letter case
  platform::RegSetDword(key, "New", 3);
  ASSERT_TRUE(platform::RegCloseKey(key));

  key = platform::RegOpenKey(kKey);
  ASSERT_NE(key, nullptr);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(platform::RegQueryValue(key, "Unknown", &type, &data));
  EXPECT_EQ(data, Bytes({5, 6}));
  ASSERT_TRUE(platform::RegQueryValue(key, "Other", &type, &data));
  EXPECT_EQ(type, platform::kRegSz);
  ASSERT_TRUE(platform::RegQueryValue(key, "Changed", &type, &data));
  EXPECT_EQ(data, Bytes({2, 0, 0, 0}));
  ASSERT_TRUE(platform::RegQueryValue(key, "New", &type, &data));
  // Three values from the file and one new one. Had "changed" not matched "Changed", there would
  // be a fifth.
  EXPECT_EQ(key->entries.size(), 4u);
  platform::RegCloseKey(key);

  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/Tandrell")) {
    (void)e;
    ++files;
  }
  // Just the key file may be left; a forgotten temporary file would make it two.
  EXPECT_EQ(files, 1);
}

TEST_F(RegistryStoreTest, MalformedLinesAreSkippedForReadingAndKeptOnSave) {
  // Malformed lines stand among good ones, so a parser that stops at the first bad line loses the
  // values after it. The wrapped hex value goes on over a line ending in a backslash, and the last
  // line has no line break.
  WriteKeyFile(
      "\"Good\"=dword:00000007\n"
      "\"NoEquals\" dword:1\n"
      "\"BadDword\"=dword:123456789\n"
      "\"BadHex\"=hex:1,zz\n"
      "\"Unclosed=\"x\"\n"
      "garbage \x01\xff\n"
      "\"Wrapped\"=hex:01,02,\\\n"
      "  03,04\n"
      "\"Dup\"=dword:00000001\n"
      "\"Dup\"=dword:00000002\n"
      "\"Last\"=\"ok\"");
  platform::RegKey* key = platform::RegOpenKey(kKey);
  ASSERT_NE(key, nullptr);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(platform::RegQueryValue(key, "Good", &type, &data));
  EXPECT_EQ(data, Bytes({7, 0, 0, 0}));
  ASSERT_TRUE(platform::RegQueryValue(key, "Wrapped", &type, &data));
  EXPECT_EQ(data, Bytes({1, 2, 3, 4}));
  // When a name occurs twice, the later line wins.
  ASSERT_TRUE(platform::RegQueryValue(key, "Dup", &type, &data));
  EXPECT_EQ(data, Bytes({2, 0, 0, 0}));
  ASSERT_TRUE(platform::RegQueryValue(key, "Last", &type, &data));
  for (const char* bad : {"NoEquals", "BadDword", "BadHex", "Unclosed"}) {
    EXPECT_FALSE(platform::RegQueryValue(key, bad, &type, &data)) << bad;
  }
  // Changes one value, so that the rewritten file must show the new number as well as the
  // malformed lines as they were.
  platform::RegSetDword(key, "Good", 8);
  ASSERT_TRUE(platform::RegCloseKey(key));
  std::string text = ReadFile(File());
  EXPECT_NE(text.find("\"NoEquals\" dword:1\n"), std::string::npos);
  EXPECT_NE(text.find("garbage \x01\xff\n"), std::string::npos);
  EXPECT_NE(text.find("\"Good\"=dword:00000008\n"), std::string::npos);
}

TEST_F(RegistryStoreTest, CommentsAndOtherSectionsStayInPlaceOnSave) {
  std::filesystem::create_directories(dir.path() + "/Tandrell");
  WriteFile(File(),
            "Windows Registry Editor Version 5.00\n\n"
            "; written by hand\n"
            "[HKEY_CURRENT_USER\\software\\Tandrell\\brevalon_t]\n"
            "; the first value\n"
            "\"A\"=dword:00000001\n"
            "[HKEY_CURRENT_USER\\software\\Other]\n"
            "; theirs\n"
            "\"B\"=dword:00000002\n");
  platform::RegKey* key = platform::RegOpenKey(kKey);
  ASSERT_NE(key, nullptr);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // Both sections are in the same file, but only values under this key's section line may be
  // found.
  EXPECT_FALSE(platform::RegQueryValue(key, "B", &type, &data)) << "another key's value is not this key's";
  platform::RegSetDword(key, "A", 5);
  platform::RegSetDword(key, "New", 3);
  ASSERT_TRUE(platform::RegCloseKey(key));
  // Compares the whole file. A keeps its place with its new number, and New goes to the end of
  // this key's section, ahead of the next section line; at the end of the file it would belong to
  // the other key.
  EXPECT_EQ(ReadFile(File()),
            "Windows Registry Editor Version 5.00\n\n"
            "; written by hand\n"
            "[HKEY_CURRENT_USER\\software\\Tandrell\\brevalon_t]\n"
            "; the first value\n"
            "\"A\"=dword:00000005\n"
            "\"New\"=dword:00000003\n"
            "[HKEY_CURRENT_USER\\software\\Other]\n"
            "; theirs\n"
            "\"B\"=dword:00000002\n");
}

TEST_F(RegistryStoreTest, AnotherSectionAboveOursKeepsOurValuesAfterASave) {
  // A fuzzer find: the other key's section was written after our section
  // line and took our values with it on the next read.
  platform::RegKey first;
  // Set before parsing, because the path decides which section of the text belongs to this key.
  first.keyPath = "software\\Tandrell\\brevalon_t";
  platform::ParseRegFile(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\software\\Other]\n"
      "\"B\"=dword:00000002\n"
      "[HKEY_CURRENT_USER\\software\\Tandrell\\brevalon_t]\n"
      "\"A\"=dword:00000001\n",
      &first);
  // Formats and parses again in memory; the values must keep their sections on the second read,
  // not just on the first.
  const std::string text = platform::FormatRegFile(first);
  platform::RegKey second;
  second.keyPath = first.keyPath;
  platform::ParseRegFile(text, &second);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_TRUE(platform::RegQueryValue(&second, "A", &type, &data)) << text;
  EXPECT_FALSE(platform::RegQueryValue(&second, "B", &type, &data)) << text;
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\software\\Other]\n\"B\"=dword:00000002\n"), std::string::npos) << text;
}

TEST_F(RegistryStoreTest, ParserSurvivesArbitraryBytes) {
  std::string junk;
  // 7919 is odd, so each run of 256 steps yields every byte value once; 4096 bytes hold 16 such
  // runs, with zeros, quotes and line breaks among them.
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xff));
  junk += "\n\"x\"=hex:\\";  // a continuation at the very end
  platform::RegKey key;
  platform::ParseRegFile(junk, &key);
  platform::RegKey again;
  platform::ParseRegFile(platform::FormatRegFile(key), &again);
  // Whatever was taken for a value in the junk must be written so that the next read finds the
  // same number of values.
  EXPECT_EQ(again.entries.size(), key.entries.size());
}

TEST_F(RegistryStoreTest, LineWithExtraCarriageReturnsReadsTheSameAfterASave) {
  // A malformed hex line ending in a backslash and two carriage returns,
  // then a value: written back with one line break, the value must stay.
  std::string text = "\"a=hex7\"junk\\\r\r\n\"Name\"=dword:00000001\r\n";
  platform::RegKey key;
  platform::ParseRegFile(text, &key);
  platform::RegKey again;
  platform::ParseRegFile(platform::FormatRegFile(key), &again);
  ASSERT_EQ(again.entries.size(), key.entries.size());
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // The two answers are compared with each other, not with true: saving must not change whether
  // the value is found.
  EXPECT_EQ(platform::RegQueryValue(&key, "Name", &type, &data), platform::RegQueryValue(&again, "Name", &type, &data));
}

TEST_F(RegistryStoreTest, ANamedPipeInPlaceOfTheKeyFileIsNotWaitedOn) {
  std::filesystem::create_directories(dir.path() + "/Tandrell");
  // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
  // here, so an ordinary open would hang the test.
  ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
  EXPECT_EQ(platform::RegOpenKey(kKey), nullptr);
}

TEST_F(RegistryStoreTest, StaleTemporaryFilesOfTheKeyAreRemoved) {
  WriteKeyFile("\"A\"=dword:00000001\n");
  // A file goes only if it carries this key's file name, ".tmp." and a six-character ending, and
  // is also old. The second row has the right name but is new, so it may belong to a save that is
  // still running.
  struct Case {
    const char* name;
    time_t age;
    bool removed;
  } cases[] = {
      {"brevalon_t.reg.tmp.Ab12Cd", 3600, true},
      {"brevalon_t.reg.tmp.Zz99Yy", 0, false},       // a store under way
      {"brevalon_t.reg.tmp.toolong1", 3600, false},  // not one of ours
      {"other.reg.tmp.Ab12Cd", 3600, false},
  };
  const time_t now = time(nullptr);
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/Tandrell/" + c.name;
    WriteFile(path, "x");
    // utimensat takes the access time first and the modification time second; both are set back by
    // the same age, in seconds.
    struct timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  platform::RegRemoveStaleTempFiles(kKey);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::filesystem::exists(dir.path() + "/Tandrell/" + c.name), !c.removed);
  }
  // The key's own file shares the start of its name with the temporary ones and must stay.
  EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_F(RegistryStoreTest, FailedSaveLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  WriteKeyFile("\"A\"=dword:00000001\n");
  platform::RegKey* key = platform::RegOpenKey(kKey);
  ASSERT_NE(key, nullptr);
  platform::RegSetDword(key, "A", 2);
  std::string folder = dir.path() + "/Tandrell";
  // Takes away write permission on the folder, so no new file can be made there. The key file
  // itself stays writable, so a save that wrote straight over it would be noticed below.
  chmod(folder.c_str(), 0500);
  EXPECT_FALSE(platform::RegCloseKey(key));
  // Given back before the test ends, because the temporary folder cannot be emptied without it.
  chmod(folder.c_str(), 0700);
  EXPECT_NE(ReadFile(File()).find("\"A\"=dword:00000001"), std::string::npos);
}

}  // namespace
