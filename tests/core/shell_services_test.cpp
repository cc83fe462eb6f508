/*
 * Checks the small services the shell offers: stored texts, message boxes, pointer rounding and
 * the confirmed close. Texts are held in code page 932 and are compared here after conversion to
 * UTF-8. The message tests mostly read what MessageCapture recorded in place of a visible box.
 */
#include "core/shell_services.h"

#include <gtest/gtest.h>

#include <string>

#include "core/shell_globals.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "test_support.h"

namespace {

TEST(LoadResourceText, TextsOfTheStringTable) {
  struct Case {
    int id;
    const char* utf8;
  } cases[] = {
      {1, "ＭＳ ゴシック"},
      {2, "ＭＳ 明朝"},
      {3, "(予約)"},
      {5, "DirectX8以降を使用してください"},
      {7, "DirectDraw初期化に失敗しました"},
      {8, "DirectSound初期化に失敗しました"},
      {9, "DirectInput初期化に失敗しました"},
      {10, "アプリケーション初期化エラーです"},
      {11, "レジストリエラーです"},
      {12, "本ソフトはサスペンドに対応していません"},
      {13, "不明なエラーが発生しました"},
      {14, "メモリアロケーションエラー"},
      {15, "ファイル[%s]がオープンできません"},
      {17, "スクリプト実行エラー"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(platform::Cp932ToUtf8(LoadResourceText(c.id)), c.utf8);
  }
  EXPECT_NE(std::string(LoadResourceText(16)).find('\n'), std::string::npos);
  // Ids outside the table give an empty string and not null, so the result can go straight into a
  // format call.
  EXPECT_STREQ(LoadResourceText(0), "");
  EXPECT_STREQ(LoadResourceText(18), "");
}

TEST(LoadResourceText, EachIdHasItsOwnCachedBuffer) {
  const char* a = LoadResourceText(10);
  const char* b = LoadResourceText(11);
  // Separate buffers let two texts be used side by side, and a repeated id returns the same
  // pointer.
  EXPECT_NE(a, b);
  EXPECT_EQ(LoadResourceText(10), a);
}

TEST(ShowMessage, AppendsLineBreakAndUsesCaption) {
  testing_support::MessageCapture capture;
  ShowMessage(nullptr, platform::kMbIconError, kWindowTitle, "%s", LoadResourceText(11));
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages()[0].text, "レジストリエラーです\n");
  EXPECT_EQ(capture.messages()[0].caption, "ブレヴァロン～体験版");
  EXPECT_EQ(capture.messages()[0].type, platform::kMbIconError);
}

TEST(ShowMessage, ABoxTheDisplayCannotShowAnswersZero) {
  // A display that is named but not there cannot show the box.
  testing_support::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  testing_support::ScopedEnv display("DISPLAY", ":9876");
  testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_EQ(ShowMessage(nullptr, platform::kMbYesNo, kWindowTitle, "%s", LoadResourceText(13)), 0);
}

TEST(ShowMessage, LongTextIsCutAtACharacterBoundary) {
  testing_support::MessageCapture capture;
  // 253 characters plus the line break fit whole.
  std::string exact(253, 'x');
  ShowMessage(nullptr, 0, "", "%s", exact.c_str());
  EXPECT_EQ(capture.messages().back().text, exact + "\n");

  std::string wide;
  // 6000 bytes in all, two for each character, so the cut can fall between a lead byte and its
  // second byte.
  for (int i = 0; i < 3000; ++i) wide += "\x82\xA0";  // "あ"
  ShowMessage(nullptr, 0, "", "%s", wide.c_str());
  const std::string& shown = capture.messages().back().text;
  EXPECT_EQ(shown.back(), '\n');
  // These three bytes are U+FFFD in UTF-8, the mark a decoder leaves for half a character.
  EXPECT_EQ(shown.find("\xEF\xBF\xBD"), std::string::npos) << "a double-byte character was split";
  // Each two-byte character becomes three bytes in UTF-8, so the shown text may be longer than the
  // buffer but stays below twice its size.
  EXPECT_LT(shown.size(), static_cast<size_t>(kShowMessageBufferSize) * 2);
}

TEST(RoundUpTo8, RoundsToTheNextMultiple) {
  struct Case {
    // An address that is already a multiple of 8 stays: 0x1008 + 7 = 0x100F, rounded down to
    // 0x1008. 0x1009 + 7 gives 0x1010.
    uintptr_t raw, aligned;
  } cases[] = {{0x1001, 0x1008}, {0x1008, 0x1008}, {0x1007, 0x1008}, {0x1009, 0x1010}};
  for (const Case& c : cases) {
    // The addresses are made up, so the call may compute with them but not read through them.
    void* raw = reinterpret_cast<void*>(c.raw);
    void* aligned = nullptr;
    EXPECT_EQ(RoundUpTo8(&raw, &aligned), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned), c.aligned);
  }
}

TEST(PostConfirmedClose, ConfirmsTheClose) {
  // The close is marked as confirmed even when there is no window to post to.
  PostConfirmedClose(nullptr);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
}

}  // namespace
