/*
 * Checks how a command line becomes a start name and switches, and how separate arguments are
 * joined into such a line. The Parse helper gathers everything ParseCommandLine reports, including
 * the two globals it sets, into one value. The join tests feed their result back through Parse, so
 * the quoting is checked against the parser that has to read it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/shell_globals.h"

namespace {

struct Parsed {
  int result;
  std::string startName;
  int startFromSave;
  int forceDialog;
  int ignoreWheel;
};

// The globals are reset first, so no case inherits the switches of the one before. The zeroed name
// reads as an empty string if the parser writes nothing.
Parsed Parse(const std::string& line) {
  ResetShellGlobals();
  char name[kStartNameSize];
  std::memset(name, 0, sizeof name);
  int fromSave = 0;
  int r = ParseCommandLine(line.c_str(), name, &fromSave);
  return {r, name, fromSave, ForceDisplayDialog, IgnoreMouseWheel};
}

// The cases pin down the edges: switches are lower case only, "/l" without a name fails with -1,
// and in "/s /" the switch read before the failure still takes effect. An opening quote that is
// never closed runs to the end of the line.
TEST(ParseCommandLine, SwitchesAndNames) {
  struct Case {
    const char* line;
    int result;
    const char* startName;
    int fromSave, forceDialog, ignoreWheel;
  } cases[] = {
      {"", 0, "START", 0, 0, 0},
      {"/s", 0, "START", 0, 1, 0},
      {"/sx", 0, "START", 0, 1, 0},
      {"/w /s", 0, "START", 0, 1, 1},
      {"/x", 0, "START", 0, 0, 0},
      {"/S /L", 0, "START", 0, 0, 0},
      {"/l", -1, "", 0, 0, 0},
      {"/s /", -1, "", 0, 1, 0},
      {"/ s", -1, "", 0, 0, 0},
      {"/l/home/me/save012.x", 0, "/home/me/save012.x", 1, 0, 0},
      {"/l/home/me/save012.x,/s", 0, "/home/me/save012.x", 1, 1, 0},
      {"/lsave1 /w", 0, "save1", 1, 0, 1},
      {"/l\"/home/me/my saves/save012.x\" /s", 0, "/home/me/my saves/save012.x", 1, 1, 0},
      {"/l\"/a b/asave3", 0, "/a b/asave3", 1, 0, 0},
      {"plain words /w", 0, "START", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Parsed p = Parse(c.line);
    EXPECT_EQ(p.result, c.result);
    // The name is compared only on success, while the switches are checked on failure too.
    if (c.result == 0) {
      EXPECT_EQ(p.startName, c.startName);
    }
    EXPECT_EQ(p.startFromSave, c.fromSave);
    EXPECT_EQ(p.forceDialog, c.forceDialog);
    EXPECT_EQ(p.ignoreWheel, c.ignoreWheel);
  }
}

TEST(ParseCommandLine, DoubleByteCharactersStayWhole) {
  // "セーブ" in code page 932: its trail bytes include 0x5B and 0x75, which
  // must not be taken for separators.
  std::string name = "/l/\x83\x5A\x81\x5B\x83\x75/save1";
  Parsed p = Parse(name);
  EXPECT_EQ(p.result, 0);
  // Dropping the two bytes of "/l" must leave the name unchanged, byte for byte.
  EXPECT_EQ(p.startName, name.substr(2));
}

TEST(ParseCommandLine, OverlongNameIsCutToItsField) {
  std::string longName(400, 'a');
  Parsed p = Parse("/l" + longName);
  EXPECT_EQ(p.result, 0);
  // One byte of the field is left for the terminating zero.
  EXPECT_EQ(p.startName.size(), static_cast<size_t>(kStartNameSize - 1));

  // A cut never splits a double-byte character.
  std::string wide;
  // With an even field size the room before the zero is odd, so the last whole pair ends one byte
  // earlier, at size - 2.
  for (int i = 0; i < 200; ++i) wide += "\x83\x41";
  p = Parse("/l" + wide);
  EXPECT_EQ(p.startName.size(), static_cast<size_t>(kStartNameSize - 2));
}

TEST(JoinCommandLine, QuotesArgumentsWithBlanksOrCommas) {
  const char* argv[] = {"brevalon", "/l/home/me/my saves/save012.x", "/s", "a,b"};
  // The program name is left out. The quote opens after "/l", so the parser still meets the switch
  // first, and "a,b" is quoted because a comma would separate it.
  EXPECT_EQ(JoinCommandLine(4, const_cast<char**>(argv)), "/l\"/home/me/my saves/save012.x\" /s \"a,b\"");
  // One argument holding the switch and a name with a blank keeps the whole
  // name.
  Parsed whole = Parse(JoinCommandLine(4, const_cast<char**>(argv)));
  EXPECT_EQ(whole.startName, "/home/me/my saves/save012.x");
  EXPECT_EQ(whole.startFromSave, 1);

  // Both forms of the examples reach the same start name.
  const char* quoted[] = {"brevalon", "/l\"/home/me/my saves/save012.x\""};
  Parsed p = Parse(JoinCommandLine(2, const_cast<char**>(quoted)));
  EXPECT_EQ(p.startName, "/home/me/my saves/save012.x");

  // A "/l" standing alone takes the next argument as its name, with or without a blank in it.
  const char* separate[] = {"brevalon", "/l", "/home/me/save012.x", "/s"};
  p = Parse(JoinCommandLine(4, const_cast<char**>(separate)));
  EXPECT_EQ(p.startName, "/home/me/save012.x");
  EXPECT_EQ(p.startFromSave, 1);
  // Reads the global left by the last Parse call, so it must come before the next one.
  EXPECT_EQ(ForceDisplayDialog, 1);
  const char* separateBlank[] = {"brevalon", "/l", "/home/me/my saves/save012.x"};
  p = Parse(JoinCommandLine(3, const_cast<char**>(separateBlank)));
  EXPECT_EQ(p.startName, "/home/me/my saves/save012.x");
  // "/l" as the last argument still ends the program.
  const char* alone[] = {"brevalon", "/l"};
  EXPECT_EQ(Parse(JoinCommandLine(2, const_cast<char**>(alone))).result, -1);

  // UTF-8 arguments arrive as code page 932.
  const char* utf8[] = {"brevalon", "/l/セーブ/save1"};
  EXPECT_EQ(JoinCommandLine(2, const_cast<char**>(utf8)), "/l/\x83\x5A\x81\x5B\x83\x75/save1");
}

}  // namespace
