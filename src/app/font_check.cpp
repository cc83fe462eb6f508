/*
 * Checks whether message face 0 can show Japanese and, if not, warns in code page 932 text and
 * returns 0, leaving the caller to decide whether to go on.
 */
#include "app/font_check.h"

#include <string>

#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "text/message_face.h"

int32_t WarnWhenNoJapaneseFont() {
  if (platform::HasJapaneseTextFont(GetMessageFace(0))) return 1;
  const std::string text = platform::Utf8ToCp932(
      "日本語の文字を表示できるフォントが見つかりません。文章は表示されません。"
      "日本語フォント（fonts-ipafont-gothic など）を入れてください");
  ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, "%s", text.c_str());
  return 0;
}
