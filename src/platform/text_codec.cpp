/*
 * Converts whole strings between code page 932 and UTF-8 through iconv, and answers single
 * character codes from a table. Both string directions share one loop that replaces what iconv
 * rejects and carries on. The table is filled by converting each possible code once, after which a
 * lookup is plain indexing.
 */
#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

// Converts with iconv; an input sequence that does not convert is replaced
// by `replacement` and skipped (one byte, or two for a code page 932 lead
// byte followed by a trail byte).
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    bool fromCp932) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without a converter the input is returned unchanged, so the result is then still in the
    // source encoding.
    out.assign(in);
    return out;
  }
  std::vector<char> buf(in.size() * 4 + 16);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  while (inLeft > 0) {
    char* outPtr = buf.data();
    size_t outLeft = buf.size();
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buf.data(), outPtr - buf.data());
    if (r == static_cast<size_t>(-1)) {
      // The output so far is already appended and iconv has moved inPtr and inLeft, so the next
      // round continues with an empty buffer.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace the offending character and go on.
      size_t skip = 1;
      if (fromCp932 && inLeft >= 2 && IsCp932LeadByte(static_cast<uint8_t>(*inPtr))) skip = 2;
      if (!fromCp932) {
        // Skip one whole UTF-8 sequence.
        auto lead = static_cast<uint8_t>(*inPtr);
        // The lead byte gives the sequence length: 0xE3 means 3 bytes, giving one '?' for the
        // whole character. The limit below keeps inLeft from wrapping when the text ends early.
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (skip > inLeft) skip = inLeft;
      }
      out.append(replacement);
      inPtr += skip;
      inLeft -= skip;
      // Puts the converter back in its initial state before it reads on after the skipped bytes.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", true);
}

std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?", false); }

namespace {

// Code points of every code page 932 character code, converted with iconv.
std::vector<uint32_t> BuildCp932Table() {
  // Indexed by character code; an entry left at 0 means the code has no character.
  std::vector<uint32_t> table(65536, 0);
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (uint32_t c = 0; c < 0x80; ++c) table[c] = c;
    return table;
  }
  auto convert = [&](const char* bytes, size_t n) -> uint32_t {
    char* inPtr = const_cast<char*>(bytes);
    size_t inLeft = n;
    unsigned char outBuf[8] = {};
    char* outPtr = reinterpret_cast<char*>(outBuf);
    size_t outLeft = sizeof outBuf;
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Accepts only input that was used up and gave exactly one 4-byte code point; a pair of code
    // points would fill 8 bytes and count as none.
    if (r == static_cast<size_t>(-1) || inLeft != 0 || sizeof outBuf - outLeft != 4) return 0;
    return outBuf[0] | (outBuf[1] << 8) | (outBuf[2] << 16) | (static_cast<uint32_t>(outBuf[3]) << 24);
  };
  for (uint32_t c = 1; c < 256; ++c) {
    if (IsCp932LeadByte(static_cast<uint8_t>(c))) continue;
    char b = static_cast<char>(c);
    table[c] = convert(&b, 1);
  }
  for (uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
    // The range has a gap: 0xA0 to 0xDF are not lead bytes and were handled as single bytes above.
    if (!IsCp932LeadByte(static_cast<uint8_t>(lead))) continue;
    for (uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      // Bytes 0x82 0xA0 land at 130 x 256 + 160 = 33440, which is 0x82A0.
      table[lead * 256 + trail] = convert(b, 2);
    }
  }
  iconv_close(cd);
  return table;
}

}  // namespace

uint32_t Cp932CodeToUtf32(uint32_t code) {
  static const std::vector<uint32_t> table = BuildCp932Table();
  return code < table.size() ? table[code] : 0;
}

}  // namespace platform
