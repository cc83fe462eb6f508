/*
 * Finds a fixed message by its number in a UTF-8 table and hands it out as a bounded code page 932
 * C string. The lookup gives null for an unknown number; the loader converts what was found and
 * cuts it at a character boundary when the buffer is too small.
 */
#include "platform/string_resources.h"

#include <cstring>
#include <string>

#include "platform/text_codec.h"

namespace platform {
namespace {

const char* TextUtf8(int id) {
  switch (id) {
    case 1: return "ＭＳ ゴシック";
    case 2: return "ＭＳ 明朝";
    case 3:
    case 4: return "(予約)";
    case 5: return "DirectX8以降を使用してください";
    case 6: return "Plus!又はIE4以降をインストールしてください";
    case 7: return "DirectDraw初期化に失敗しました";
    case 8: return "DirectSound初期化に失敗しました";
    case 9: return "DirectInput初期化に失敗しました";
    case 10: return "アプリケーション初期化エラーです";
    case 11: return "レジストリエラーです";
    case 12: return "本ソフトはサスペンドに対応していません";
    case 13: return "不明なエラーが発生しました";
    case 14: return "メモリアロケーションエラー";
    case 15: return "ファイル[%s]がオープンできません";
    case 16:
      return "ドライバ又はハードウェアに互換性が無い為、動画が再生できません\n"
             "『トラブルシューティング』の動画が再生できないの項を参照してください。";
    case 17: return "スクリプト実行エラー";
    default: return nullptr;
  }
}

}  // namespace

size_t LoadStringResource(int id, char* buffer, size_t bufferSize) {
  if (!buffer || bufferSize == 0) return 0;
  // Done before the lookup, so an id without text leaves an empty string, not old contents.
  buffer[0] = '\0';
  const char* utf8 = TextUtf8(id);
  if (!utf8) return 0;
  std::string text = Utf8ToCp932(utf8);
  size_t n = text.size();
  if (n >= bufferSize) {
    n = bufferSize - 1;
    // Never end inside a double-byte character.
    size_t i = 0;
    // Text 3 is 6 bytes; with a buffer of 5, n starts at 4, i goes 0, 1, 3, and the next two-byte
    // character would end at 5, so 3 bytes are kept.
    while (i < n) {
      size_t step = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
      if (i + step > n) break;
      i += step;
    }
    n = i;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace platform
