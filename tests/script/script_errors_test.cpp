/*
 * Checks the message boxes shown for script errors: their text, caption and type, and when they
 * are held back. MessageCapture collects the boxes, and the CloseConfirmed flag decides whether an
 * error is still shown.
 */
#include "script/script_errors.h"

#include <string>

#include "script_fixture.h"

namespace {

using testing_support::MessageCapture;

class ScriptErrorsTest : public ScriptTest {};

TEST_F(ScriptErrorsTest, SharedErrorBoxKinds) {
  struct Case {
    int32_t kind;
    const char* text;
  };
  // Only kind 2 puts the file name in its text. Kinds 0 and 7 both end in the unknown-error text,
  // so an unlisted number still produces a box.
  const Case cases[] = {
      {1, "メモリアロケーションエラー\n"},
      {2, "ファイル[bg01.vip]がオープンできません\n"},
      {0, "不明なエラーが発生しました\n"},
      {7, "不明なエラーが発生しました\n"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the count at exactly one message.
    MessageCapture capture;
    ReportScriptError(c.kind, nullptr, "bg01.vip");
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(c.text, capture.messages()[0].text);
    EXPECT_EQ("スクリプト実行エラー", capture.messages()[0].caption);
    EXPECT_EQ(static_cast<unsigned>(platform::kMbIconError), capture.messages()[0].type);
  }
  MessageCapture capture;
  ReportScriptError(3, nullptr, nullptr);
  ASSERT_EQ(1u, capture.messages().size());
  // Position 0 means the text begins with this phrase; the rest is not compared.
  EXPECT_EQ(0u, capture.messages()[0].text.find("ドライバ又はハードウェアに互換性が無い為"));
}

TEST_F(ScriptErrorsTest, NothingIsShownOnceTheCloseIsConfirmed) {
  MessageCapture capture;
  WindowCloseState.CloseConfirmed = 1;
  ReportScriptError(2, nullptr, "x");
  EXPECT_TRUE(capture.messages().empty());
}

TEST_F(ScriptErrorsTest, FixedTexts) {
  struct Case {
    ScriptMessage message;
    const char* name;
    int32_t number;
    const char* text;
    unsigned type;
  };
  // Script names and appended text go in square brackets. The layer filter message takes its
  // bracketed value from number instead, which the other messages ignore.
  const Case cases[] = {
      {ScriptMessage::kEndOfScript, "op01", 0, "[op01]スクリプト終端を検出しました\n", platform::kMbOk},
      {ScriptMessage::kUnknownCommand, "op01", 0, "[op01]未知のコマンドを検出しました\n", platform::kMbOk},
      {ScriptMessage::kProtectedVariable, nullptr, 0, "変更不可能な変数を初期化しようとしています\n", platform::kMbOk},
      {ScriptMessage::kAppendTextFailed, "abc", 0, "文章を追加できませんでした。[abc]\n", platform::kMbOk},
      {ScriptMessage::kChoiceInNovelMode, nullptr, 0,
       "ノベルモードでは選択肢は使用しないでください\n暫定的に処理を継続します\n", platform::kMbOk},
      {ScriptMessage::kChapterTitleTooLong, nullptr, 0, "章タイトルが長すぎます\n", platform::kMbIconError},
      {ScriptMessage::kBackgroundZoom, nullptr, 0, "BG面の縮小はできません。１倍に変更します\n", platform::kMbOk},
      {ScriptMessage::kInsetFrameSize, "op01", 0, "[op01]小コマのフレームサイズが不正です\n", platform::kMbOk},
      {ScriptMessage::kLayerFilterFailed, nullptr, 3, "[3]プレーンのフィルタ適用に失敗しました\n", platform::kMbOk},
  };
  for (const Case& c : cases) {
    MessageCapture capture;
    ShowScriptMessage(c.message, c.name, c.number);
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(c.text, capture.messages()[0].text);
    EXPECT_EQ("スクリプト実行エラー", capture.messages()[0].caption);
    EXPECT_EQ(c.type, capture.messages()[0].type);
  }
}

TEST_F(ScriptErrorsTest, ScriptTextIsNeverReadAsAFormat) {
  MessageCapture capture;
  // The name has to appear unchanged. Used as a printf format, %s and %n would access arguments
  // that were not passed.
  ShowScriptMessage(ScriptMessage::kAppendTextFailed, "%s%n%d");
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("文章を追加できませんでした。[%s%n%d]\n", capture.messages()[0].text);
}

TEST_F(ScriptErrorsTest, FatalErrorClosesEvenWhenTheBoxIsNotShown) {
  MessageCapture capture;
  // The box has to come before CloseConfirmed is set, since that flag silences later reports. The
  // second call shows this: the count stays at 1.
  ReportFatalScriptError(2, "x");
  EXPECT_EQ(1u, capture.messages().size());
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  ReportFatalScriptError(2, "x");
  EXPECT_EQ(1u, capture.messages().size());
}

}  // namespace
