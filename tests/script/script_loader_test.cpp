#include <string>
#include <vector>

#include "script_fixture.h"
#include "tools/lib/archive_writer.h"

namespace {

class ScriptLoaderTest : public ScriptTest {
 protected:
  void WriteArchive(const std::string& archive, const std::string& member, const std::string& bytes) {
    std::string out, error;
    ASSERT_TRUE(BuildArchive({{member, bytes}}, &out, &error)) << error;
    testing_support::WriteFile(dir_.File(archive), out);
  }
};

TEST_F(ScriptLoaderTest, LooseFileIsDescrambledWithItsTrailer) {
  const Source body = ".byte 0x00, 0x01, 0x80, 0xFF, 0xA5";
  WriteScript("scene1", body, 0x12345678, -2);
  ASSERT_EQ(1, LoadScript("scene1"));
  EXPECT_EQ(5, gScriptState.size);
  EXPECT_EQ(0, std::memcmp(gScriptState.buffer, AssembleBody(body).data(), 5));
  EXPECT_EQ(gScriptState.buffer, gScriptState.position);
  EXPECT_EQ(0x12345678, gScriptState.trailer[0]);
  EXPECT_EQ(-2, gScriptState.trailer[1]);
  EXPECT_STREQ("scene1", gScriptState.name);
  EXPECT_EQ(0, gScriptState.fromPatchArchive);
}

TEST_F(ScriptLoaderTest, LooseFileWinsOverTheArchives) {
  WriteArchive("QOR+.ARC", "s.vsc", ScriptFileBytes("YIELD"));
  WriteScript("s", "END");
  ASSERT_EQ(1, LoadScript("s"));
  EXPECT_EQ(0, gScriptState.fromPatchArchive);
  EXPECT_EQ(1, gScriptState.size);
}

TEST_F(ScriptLoaderTest, PatchArchiveSetsTheFlagAndMainArchiveDoesNot) {
  WriteArchive("QOR+.ARC", "patched.vsc", ScriptFileBytes("YIELD", 7, 8));
  WriteArchive("QOR.ARC", "main.vsc", ScriptFileBytes("END"));
  ASSERT_EQ(1, LoadScript("patched"));
  EXPECT_EQ(1, gScriptState.fromPatchArchive);
  EXPECT_EQ(2, gScriptState.size);
  EXPECT_EQ(0x08, gScriptState.buffer[0]);
  EXPECT_EQ(7, gScriptState.trailer[0]);
  ASSERT_EQ(1, LoadScript("main"));
  EXPECT_EQ(0, gScriptState.fromPatchArchive);
  EXPECT_EQ(0xFF, gScriptState.buffer[0]);
}

TEST_F(ScriptLoaderTest, EightByteFileHasAnEmptyBody) {
  WriteScript("empty", "");
  ASSERT_EQ(1, LoadScript("empty"));
  EXPECT_EQ(0, gScriptState.size);
  EXPECT_NE(nullptr, gScriptState.buffer);
}

TEST_F(ScriptLoaderTest, FailuresLeaveNoScriptLoaded) {
  WriteScript("good", "END");
  testing_support::WriteFile(dir_.File("short.vsc"), std::string(7, 'x'));
  const char* cases[] = {"missing", "short", "name_of_twenty_bytes", "../good", "sub/good", "a\\b", nullptr};
  for (const char* name : cases) {
    ASSERT_EQ(1, LoadScript("good"));
    EXPECT_EQ(0, LoadScript(name)) << (name ? name : "null");
    EXPECT_EQ(nullptr, gScriptState.buffer);
  }
}

TEST_F(ScriptLoaderTest, NineteenByteNameFits) {
  WriteScript("abcdefghijklmnopqrs", "END");
  EXPECT_EQ(1, LoadScript("abcdefghijklmnopqrs"));
}

TEST_F(ScriptLoaderTest, DoubleByteNameWithBackslashTrailIsAPlainName) {
  // 0x83 0x5C is one double-byte character whose second byte is '\'.
  EXPECT_TRUE(IsPlainScriptName("\x83\x5C"));
  EXPECT_FALSE(IsPlainScriptName("a\\"));
  EXPECT_FALSE(IsPlainScriptName(".."));
  EXPECT_TRUE(IsPlainScriptName("a.b"));
}

TEST_F(ScriptLoaderTest, SkippableNameIgnoresCase) {
  for (const char* name : {"brand", "BRAND", "Brand"}) {
    WriteScript(name, "END");
    ASSERT_EQ(1, LoadScript(name));
    EXPECT_EQ(1, ScriptSkippable) << name;
  }
  WriteScript("brand2", "END");
  ASSERT_EQ(1, LoadScript("brand2"));
  EXPECT_EQ(0, ScriptSkippable);
}

TEST_F(ScriptLoaderTest, OffsetsOutsideTheBodyGoToItsEnd) {
  WriteScript("s", {"NOP", "END"});
  ASSERT_EQ(1, LoadScript("s"));
  SetScriptOffset(2);
  EXPECT_EQ(2, ScriptOffset());
  SetScriptOffset(4);
  EXPECT_EQ(4, ScriptOffset());
  SetScriptOffset(5);
  EXPECT_EQ(4, ScriptOffset());
  SetScriptOffset(-1);
  EXPECT_EQ(4, ScriptOffset());
  EXPECT_EQ(0, ScriptBytesLeft());
}

}  // namespace
