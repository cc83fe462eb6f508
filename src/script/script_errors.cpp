/*
 * Builds and shows the interpreter's message boxes from two sources: resource strings picked by
 * kind, and fixed UTF-8 texts picked by ScriptMessage. Both paths insert the argument with
 * FillText and hand ShowMessage the result as the argument of a plain "%s", so percent signs in it
 * are not taken as a format again. The fixed texts go through a conversion cache first.
 * ReportFatalScriptError adds the posted close to the first path.
 */
#include "script/script_errors.h"

#include <string>

#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace {

constexpr int kScriptErrorCaption = 17;

struct MessageText {
  const char* utf8;
  unsigned type;
};

MessageText TextOf(ScriptMessage message) {
  switch (message) {
    case ScriptMessage::kEndOfScript: return {"[%s]スクリプト終端を検出しました", platform::kMbOk};
    case ScriptMessage::kUnknownCommand: return {"[%s]未知のコマンドを検出しました", platform::kMbOk};
    case ScriptMessage::kProtectedVariable: return {"変更不可能な変数を初期化しようとしています", platform::kMbOk};
    case ScriptMessage::kAppendTextFailed: return {"文章を追加できませんでした。[%s]", platform::kMbOk};
    case ScriptMessage::kChoiceInNovelMode:
      return {"ノベルモードでは選択肢は使用しないでください\n暫定的に処理を継続します", platform::kMbOk};
    case ScriptMessage::kChapterTitleTooLong: return {"章タイトルが長すぎます", platform::kMbIconError};
    case ScriptMessage::kBackgroundZoom: return {"BG面の縮小はできません。１倍に変更します", platform::kMbOk};
    case ScriptMessage::kInsetFrameSize: return {"[%s]小コマのフレームサイズが不正です", platform::kMbOk};
    case ScriptMessage::kLayerFilterFailed: return {"[%d]プレーンのフィルタ適用に失敗しました", platform::kMbOk};
  }
  return {"", platform::kMbOk};
}

// Replaces the one "%s" or "%d" of a fixed text with its argument, so that
// no text from a script is ever read as a format.
std::string FillText(const std::string& text, const char* name, int32_t number) {
  // The output is not scanned again, so a "%s" inside the name stays as text. With number 3,
  // "[%d]" becomes "[3]". Going byte by byte works in code page 932 because its trail bytes start
  // at 0x40, above '%' (0x25).
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
      out += text[i + 1] == 's' ? std::string(name ? name : "") : std::to_string(number);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The fixed texts in code page 932, converted once.
const std::string& Cp932TextOf(ScriptMessage message) {
  static std::string texts[kScriptMessageCount];
  static bool converted[kScriptMessageCount] = {};
  size_t index = static_cast<size_t>(message);
  if (!converted[index]) {
    texts[index] = platform::Utf8ToCp932(TextOf(message).utf8);
    converted[index] = true;
  }
  return texts[index];
}

}  // namespace

void ReportScriptError(int32_t kind, platform::Window* owner, const char* name) {
  if (WindowCloseState.CloseConfirmed) return;
  int id = kind == 1 ? 14 : kind == 2 ? 15 : kind == 3 ? 16 : 13;
  std::string text = FillText(LoadResourceText(id), name, 0);
  ShowMessage(owner, platform::kMbIconError, LoadResourceText(kScriptErrorCaption), "%s", text.c_str());
}

void ShowScriptMessage(ScriptMessage message, const char* name, int32_t number) {
  MessageText m = TextOf(message);
  // The text is converted before the name goes in, since script strings are already code page 932
  // and must not be converted as UTF-8.
  std::string text = FillText(Cp932TextOf(message), name, number);
  ShowMessage(MainWindow, m.type, LoadResourceText(kScriptErrorCaption), "%s", text.c_str());
}

void ReportFatalScriptError(int32_t kind, const char* name) {
  ReportScriptError(kind, MainWindow, name);
  PostFatalClose(MainWindow);
}
