// Writes a seed corpus for every fuzz target: valid inputs made by the
// project's own writers (archives, image containers, LZSS, PNG, key files,
// scripts), so that short fuzz runs start from files that reach deep into
// the readers instead of from nothing.
//
//   seed_writer <output folder> <demo script folder>
//
// Each target gets the folder "<output>/fuzz_<target>".
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry_store.h"
#include "platform/text_codec.h"
#include "resources/lzss.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/ogg_writer.h"
#include "tools/lib/pan_table_writer.h"
#include "tools/lib/png_writer.h"
#include "tools/lib/script_assembler.h"

namespace {

using Seeds = std::vector<std::string>;

// A frame whose planes hold a gradient, so that the LZSS data has both runs
// and literals.
ImageWriterFrame Frame(ImageContainerKind kind, uint32_t w, uint32_t h, int32_t x = 0, int32_t y = 0) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.offsetX = x;
  f.offsetY = y;
  const size_t n = static_cast<size_t>(w) * h * ImageKindPlaneCount(kind);
  // Neighbouring bytes differ by 1 or 2 (0, 1, 2, 4, 5, 7), and the cast wraps the value to 0 at i
  // = 183.
  for (size_t i = 0; i < n; ++i) f.planes.push_back(static_cast<uint8_t>((i * 7) / 5));
  return f;
}

// A failed build is reported on stderr and out is returned as the writer left it, so the caller's
// list keeps one entry per container.
std::string Container(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  if (!BuildImageContainer(kind, frames, &out, &error)) std::fprintf(stderr, "container: %s\n", error.c_str());
  return out;
}

PngPicture Picture(uint32_t w, uint32_t h, uint8_t colorType, uint8_t bitDepth, bool interlaced) {
  PngPicture p;
  p.width = w;
  p.height = h;
  p.colorType = colorType;
  p.bitDepth = bitDepth;
  p.interlaced = interlaced;
  // Sixteen entries of three bytes, red rising as green falls: entry 3 is 48, 207, 40.
  if (colorType == kPngPalette)
    for (int i = 0; i < 16; ++i) p.palette.insert(p.palette.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), 40});
  const size_t bytes = PngRowBytes(p) * h;
  // Palette sample bytes stay below 16, so an index taken from a whole byte or from either half of
  // it lies within the sixteen entries. Other colour types get a ramp that wraps, 86 * 3 becoming
  // 2.
  for (size_t i = 0; i < bytes; ++i) p.samples.push_back(static_cast<uint8_t>(colorType == kPngPalette ? i % 16 : i * 3));
  return p;
}

// One archive holds a real image container, the other three members of plain filler. "a.vip" and
// "bg01.msk" are also fixed names that the archive target probes. A set that fails to build is
// reported and left out.
Seeds ArchiveSeeds() {
  Seeds seeds;
  const std::vector<std::vector<ArchiveInputMember>> sets = {
      {{"a.vip", Container(ImageContainerKind::kColour24, {Frame(ImageContainerKind::kColour24, 4, 2)})}},
      {{"bg01.msk", std::string(300, 'm')}, {"a.vip", "picture"}, {"se01.ogg", std::string(40, 's')}},
  };
  for (const auto& members : sets) {
    std::string out, error;
    if (BuildArchive(members, &out, &error)) {
      seeds.push_back(out);
    } else {
      std::fprintf(stderr, "archive: %s\n", error.c_str());
    }
  }
  return seeds;
}

Seeds ImageContainerSeeds() {
  using K = ImageContainerKind;
  // The 40 by 20 frame is larger than the 32 by 16 clip that the image_container target draws
  // through, while the other frames are smaller, so both cases occur without any mutation.
  return {
      Container(K::kColour24, {Frame(K::kColour24, 8, 4), Frame(K::kColour24, 2, 2, 3, 1)}),
      Container(K::kIndexed8, {Frame(K::kIndexed8, 16, 8)}),
      Container(K::kAlpha32, {Frame(K::kAlpha32, 6, 3), Frame(K::kAlpha32, 40, 20), Frame(K::kAlpha32, 1, 1)}),
  };
}

Seeds LzssSeeds() {
  Seeds seeds;
  // The first text is nearly all repeats and the second has few, which exercises both copies and
  // literals.
  const std::string texts[] = {std::string(200, 'a') + "abcabcabcabc", "the quick brown fox jumps over the lazy dog"};
  for (const std::string& t : texts) {
    std::vector<uint8_t> coded;
    CompressLzssToBuffer(reinterpret_cast<const uint8_t*>(t.data()), t.size(), coded);
    // The first two bytes are the output bound in units of four bytes.
    const size_t units = t.size() / 4 + 1;
    // Braces make a string of these two characters; parentheses would mean a repeat count and a
    // character. The low byte goes first: 212 text bytes give 54 units, stored as 0x36 0x00, a
    // bound of 216 that leaves room for the whole text.
    std::string seed{static_cast<char>(units & 0xFF), static_cast<char>(units >> 8)};
    seed.append(coded.begin(), coded.end());
    seeds.push_back(seed);
  }
  return seeds;
}

Seeds PngSeeds() {
  Seeds seeds;
  // Each picture takes a different path: plain, interlaced with sides that are not multiples of
  // eight, with alpha, with a palette below eight bits, and with 16-bit samples.
  const PngPicture pictures[] = {
      Picture(8, 6, kPngRgb, 8, false), Picture(9, 7, kPngRgb, 8, true), Picture(5, 5, kPngRgba, 8, false),
      Picture(12, 4, kPngPalette, 4, false), Picture(4, 4, kPngRgb, 16, false),
  };
  for (const PngPicture& p : pictures) {
    std::string bytes = EncodePng(p);
    // An empty result means no picture was encoded, and it must not become an empty seed file.
    if (!bytes.empty()) seeds.push_back(bytes);
  }
  return seeds;
}

Seeds RegFileSeeds() {
  platform::RegKey key;
  // The reg_file target gives its own key this same path, so change both together.
  key.keyPath = "software\\Tandrell\\brevalon_t";
  platform::RegSetDword(&key, "AutoMsg", 5);
  const std::string text = platform::Utf8ToCp932("IPAゴシック");
  // The size counts the terminating zero, as string values in the registry do.
  platform::RegSetValue(&key, "FontName", platform::kRegSz, text.c_str(), text.size() + 1);
  const uint8_t volume[8] = {0xE8, 0x03, 0, 0, 0xF4, 0x01, 0, 0};
  platform::RegSetValue(&key, "Volume", platform::kRegBinary, volume, sizeof volume);
  return {platform::FormatRegFile(key)};
}

// The script seeds: the demo's own scripts and a few small ones, each after
// the byte that chooses the fuzz target's modes.
Seeds ScriptSeeds(const std::string& demoScripts) {
  // This built-in source comes first, so there is something to assemble even when the demo folder
  // yields nothing.
  std::vector<std::string> sources = {
      "    VAR 1, 10, 0, 3\n    IF 3, 10, 1, done\n    FILL 20, 5, 7\n    TIMER 5\n    WAIT 1\n"
      "done:\n    CALL-SCRIPT \"other\"\n    YIELD\n    QUIT\n",
  };
  std::error_code ec;
  // With ec passed, a folder that cannot be opened gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(demoScripts, ec)) {
    if (entry.path().extension() != ".vss") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    sources.push_back(text.str());
  }
  Seeds seeds;
  for (const std::string& source : sources) {
    AssembledScript script;
    std::string error;
    if (!AssembleScript(source, "seed.vss", &script, &error)) {
      std::fprintf(stderr, "script: %s\n", error.c_str());
      continue;
    }
    // Every script is stored twice. 0x21 sets bits 0 and 5, which ResetEngine in the script_file
    // target turns into skipMode and kVarQuitAsks. The zero byte needs the counted constructor,
    // since as a C string it would be empty.
    for (char modes : {'\0', '\x21'}) seeds.push_back(std::string(1, modes) + BuildScriptFile(script));
  }
  return seeds;
}

Seeds MessageTextSeeds() {
  const char* texts[] = {
      "「ようこそ、%CF44Fブレヴァロン%C0000へ。%XS36ここ%XEが物語の始まりよ」%K",
      "「この町には{魔法:まほう}が残っているの。%T800……本当よ」%K",
      "石畳の坂道を上ると、古い時計塔が見えてきた。鐘は百年前から一度も鳴っていないと、町の誰もが口をそろえて言う。%K",
      "「%CF44F赤%C0000と%C77FF青%C0000、どちらの扉を選ぶ？%N急がなくていいからね」%K",
  };
  Seeds seeds;
  // The message_text target takes the three leading bytes as x = 4, y = 2 and colour = 1, and the
  // rest as the text, which must be in code page 932.
  for (const char* t : texts) seeds.push_back(std::string("\x04\x02\x01", 3) + platform::Utf8ToCp932(t));
  return seeds;
}

}  // namespace

// Short Ogg Vorbis streams, mono and stereo, with and without loop tags.
Seeds OggMemberSeeds() {
  Seeds seeds;
  struct Kind {
    int channels, rate;
    size_t frames;
    OggComments comments;
  };
  // The tagged loops lie inside their streams: 1000 + 1500 ends at 2500 of 3000 frames, and 500 is
  // below 2000. The last stream has no tags.
  const Kind kinds[] = {
      {2, 44100, 3000, {{"LOOPSTART", "1000"}, {"LOOPLENGTH", "1500"}}},
      {1, 22050, 2000, {{"LOOPSTART", "500"}}},
      {2, 48000, 1200, {}},
  };
  for (const Kind& k : kinds) {
    std::vector<int16_t> pcm(k.frames * k.channels);
    // A sawtooth between -10000 and 9999, which fits 16 bits. It runs over all samples, so the
    // channels of a stereo stream differ.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 389) % 20000 - 10000);
    std::string out, error;
    if (EncodeOggVorbis(pcm.data(), k.frames, k.channels, k.rate, k.comments, &out, &error)) {
      seeds.push_back(out);
    } else {
      std::fprintf(stderr, "ogg: %s\n", error.c_str());
    }
  }
  return seeds;
}

// The entries cover zero and negative numbers, a 13-character picture name, and empty and
// 15-character prefixes. Picture names within a table are distinct, and the pan_table target looks
// each one up again.
Seeds PanTableSeeds() {
  return {BuildPanTable({{640, "stnd01", "aris"}, {320, "stnd02", "mina"}, {0, "abcdefghijklm", ""}}),
          BuildPanTable({{-100, "bg01", "0123456789abcde"}}, 5)};
}

// Returns 2 for missing arguments, 1 when a target got no seeds or a file could not be written,
// and otherwise 0. A failure recorded in status does not stop the remaining targets.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output folder> <demo script folder>\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  // The makers run only in the loop below. ScriptSeeds needs the demo folder, so a lambda supplies
  // it to fit the common signature.
  const std::vector<std::pair<const char*, std::function<Seeds()>>> targets = {
      {"archive", ArchiveSeeds},
      {"image_container", ImageContainerSeeds},
      {"lzss", LzssSeeds},
      {"png_image", PngSeeds},
      {"reg_file", RegFileSeeds},
      {"script_file", [&] { return ScriptSeeds(argv[2]); }},
      {"message_text", MessageTextSeeds},
      {"ogg_member", OggMemberSeeds},
      {"pan_table", PanTableSeeds},
  };
  int status = 0;
  for (const auto& [name, make] : targets) {
    const std::string folder = out + "/fuzz_" + name;
    std::filesystem::create_directories(folder);
    const Seeds seeds = make();
    if (seeds.empty()) {
      std::fprintf(stderr, "no seeds for %s\n", name);
      status = 1;
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
      // Files are numbered from zero, so another run overwrites them, but higher numbers left by a
      // longer earlier run remain.
      std::ofstream file(folder + "/seed" + std::to_string(i), std::ios::binary);
      file.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
      if (!file) status = 1;
    }
  }
  return status;
}
