// The interpreter's message boxes. Every box has string 17 as its caption
// and the main window as its owner.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
struct Window;
}

// The shared error box: kind 1 memory allocation (string 14), 2 a file that
// does not open (string 15, with the name), 3 the movie driver (string 16),
// any other kind string 13. Shows nothing once the close is confirmed.
void ReportScriptError(int32_t kind, platform::Window* owner, const char* name);

// The fixed texts of the interpreter's other boxes.
enum class ScriptMessage {
  kEndOfScript,         // "[%s]スクリプト終端を検出しました" with the script name
  kUnknownCommand,      // "[%s]未知のコマンドを検出しました" with the script name
  kProtectedVariable,   // FILL below index 0
  kAppendTextFailed,    // "文章を追加できませんでした。[%s]" with the text
  kChoiceInNovelMode,
  kChapterTitleTooLong,  // an error box
  kBackgroundZoom,
  kInsetFrameSize,      // with the script name
  kLayerFilterFailed,   // with the layer number
};
constexpr size_t kScriptMessageCount = static_cast<size_t>(ScriptMessage::kLayerFilterFailed) + 1;

// Shows one of the fixed boxes; `name` fills the "%s" of the texts that have
// one, `number` the "%d".
void ShowScriptMessage(ScriptMessage message, const char* name = nullptr, int32_t number = 0);

// Shows string 15 (or 13 when name is null) as a fatal error box unless the
// close is already confirmed, then closes the program.
void ReportFatalScriptError(int32_t kind, const char* name);
