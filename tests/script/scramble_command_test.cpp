/*
 * Runs the command-line tool as a separate process and compares its files with what the script
 * loader expects. It is compiled only when the build defines the tool's path.
 */
#include <cstdlib>
#include <string>

#include "script_fixture.h"

#ifdef BREVALON_TOOL_PATH

namespace {

// Returns the shell's status, 0 for success. Paths in args must already be quoted.
int RunTool(const std::string& args) {
  std::string command = std::string("'") + BREVALON_TOOL_PATH + "' " + args + " 2>/dev/null";
  return std::system(command.c_str());
}

class ScrambleCommandTest : public ScriptTest {};

TEST_F(ScrambleCommandTest, ScrambleThenLoadThenDescramble) {
  const Source source{"VAR 1, 20, 0, 3", "YIELD"};
  // The trailer is 1 and -2 as little-endian 32-bit numbers; the explicit length 8 keeps its zero
  // bytes.
  std::string plain = AssembleBody(source) + std::string("\x01\x00\x00\x00\xFE\xFF\xFF\xFF", 8);
  testing_support::WriteFile(dir_.File("plain.bin"), plain);
  ASSERT_EQ(0, RunTool("scramble '" + dir_.File("plain.bin") + "' '" + dir_.File("tooled.vsc") + "'"));
  std::string stored = testing_support::ReadFile(dir_.File("tooled.vsc"));
  EXPECT_EQ(ScriptFileBytes(source, 1, -2), stored);
  ASSERT_EQ(1, LoadScript("tooled"));
  EXPECT_EQ(1, gScriptState.trailer[0]);
  EXPECT_EQ(-2, gScriptState.trailer[1]);
  Step();
  EXPECT_EQ(3, GetVariable(20));
  ASSERT_EQ(0, RunTool("descramble '" + dir_.File("tooled.vsc") + "' '" + dir_.File("back.bin") + "'"));
  EXPECT_EQ(plain, testing_support::ReadFile(dir_.File("back.bin")));
}

TEST_F(ScrambleCommandTest, RotatesEachBodyByteLeftByThree) {
  // Bits leaving the top return at the bottom: 0x80 becomes 0x04 and 0x12 becomes 0x90. The last
  // eight bytes are the trailer and stay unchanged.
  testing_support::WriteFile(dir_.File("in"), std::string("\x01\x80\xFF\x12", 4) + std::string(8, '\x01'));
  ASSERT_EQ(0, RunTool("scramble '" + dir_.File("in") + "' '" + dir_.File("out") + "'"));
  EXPECT_EQ(std::string("\x08\x04\xFF\x90", 4) + std::string(8, '\x01'), testing_support::ReadFile(dir_.File("out")));
}

TEST_F(ScrambleCommandTest, RefusesShortOrMissingFiles) {
  // Seven bytes cannot hold the eight-byte trailer.
  testing_support::WriteFile(dir_.File("short"), std::string(7, 'x'));
  EXPECT_NE(0, RunTool("scramble '" + dir_.File("short") + "' '" + dir_.File("out") + "'"));
  EXPECT_NE(0, RunTool("descramble '" + dir_.File("none") + "' '" + dir_.File("out") + "'"));
  EXPECT_NE(0, RunTool("scramble '" + dir_.File("short") + "'"));
}

}  // namespace

#endif
