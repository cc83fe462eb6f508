// brevalon-tool encode-image / decode-image: between PNG pictures and the
// engine's image containers.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/image_container.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/png_writer.h"
#include "tools/tool_command.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // For an empty file this inserts nothing and sets the fail bit on s, but s.str() is still an
  // empty string. The function then returns true with empty data; false means only that the file
  // could not be opened.
  s << in.rdbuf();
  *out = s.str();
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// Accepts a decimal number only if it takes up the whole text: "-12" passes, "12x" fails. *value
// is written even on that failure, so callers must look at the result first.
bool ParseInt(const std::string& text, long* value) {
  // strtol on an empty text stops at the terminator and would pass the end test below as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

// "picture.png[@X,Y][+key]"
struct FrameArgument {
  std::string path;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  bool colorKeyed = false;
};

// Takes the argument apart from the right: first "+key", then "@X,Y", and what is left is the
// path. "a.png@10,-4+key" gives path "a.png", offset 10,-4 and colorKeyed set.
bool ParseFrameArgument(std::string arg, FrameArgument* out, std::string* error) {
  const std::string keySuffix = "+key";
  // The size must be greater than the suffix, so an argument that is just "+key" is kept as a
  // path.
  if (arg.size() > keySuffix.size() && arg.compare(arg.size() - keySuffix.size(), keySuffix.size(), keySuffix) == 0) {
    out->colorKeyed = true;
    arg.resize(arg.size() - keySuffix.size());
  }
  const size_t at = arg.rfind('@');
  if (at != std::string::npos) {
    const std::string pos = arg.substr(at + 1);
    const size_t comma = pos.find(',');
    long x = 0, y = 0;
    if (comma == std::string::npos || !ParseInt(pos.substr(0, comma), &x) || !ParseInt(pos.substr(comma + 1), &y)) {
      *error = "bad offset in '" + arg + "' (want @X,Y)";
      return false;
    }
    out->offsetX = static_cast<int32_t>(x);
    out->offsetY = static_cast<int32_t>(y);
    arg.resize(at);
  }
  out->path = arg;
  // An argument such as "@1,2" leaves no path. This returns false without setting *error, and
  // RunEncodeImage then supplies its own "bad frame" message.
  return !arg.empty();
}

// Turns one PNG into a frame of the wanted kind.
bool MakeFrame(const FrameArgument& arg, ImageContainerKind kind, ImageWriterFrame* frame, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(arg.path, &bytes)) {
    *error = "cannot read " + arg.path;
    return false;
  }
  PngReadResult png;
  // The reader puts its reason in *error, and the path is added in front because one command can
  // name many PNGs.
  if (!ReadPngPicture(bytes, &png, error)) {
    *error = arg.path + ": " + *error;
    return false;
  }
  MakeImageFrameFromPng(png, kind, frame);
  frame->offsetX = arg.offsetX;
  frame->offsetY = arg.offsetY;
  frame->colorKeyed = arg.colorKeyed ? 1 : 0;
  return true;
}

// Options and file names may be mixed in any order. Names collect in rest, where the first is the
// output and the others are frames in the order given. --depth and --alpha set the same variable,
// so the last one wins: "--alpha --depth 8" writes 8-bit frames.
int RunEncodeImage(const std::vector<std::string>& args) {
  ImageContainerKind kind = ImageContainerKind::kColour24;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    // A --depth with no value after it fails this test and ends up as an unknown option below.
    if (args[i] == "--depth" && i + 1 < args.size()) {
      const std::string& d = args[++i];
      if (d == "8") {
        kind = ImageContainerKind::kIndexed8;
      } else if (d == "24") {
        kind = ImageContainerKind::kColour24;
      } else {
        return ToolError("--depth takes 8 or 24");
      }
    } else if (args[i] == "--alpha") {
      // rfind with position 0 can match only at the start, so this is a prefix test. File names
      // that begin with "--" are therefore refused.
      kind = ImageContainerKind::kAlpha32;
    } else if (args[i].rfind("--", 0) == 0) {
      return ToolError("unknown option " + args[i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() < 2) return ToolError("encode-image wants OUT and at least one PNG");
  std::vector<ImageWriterFrame> frames;
  std::string error;
  for (size_t i = 1; i < rest.size(); ++i) {
    FrameArgument arg;
    if (!ParseFrameArgument(rest[i], &arg, &error)) return ToolError(error.empty() ? "bad frame " + rest[i] : error);
    ImageWriterFrame frame;
    if (!MakeFrame(arg, kind, &frame, &error)) return ToolError(error);
    frames.push_back(std::move(frame));
  }
  // The output is written only after every PNG has been read, so a bad frame argument or
  // unreadable picture ends the command before this call.
  if (!WriteImageContainerFile(rest[0], kind, frames, &error)) return ToolError(error);
  return 0;
}

int RunDecodeImage(const std::vector<std::string>& args) {
  long frame = 1;
  bool indices = false;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--frame" && i + 1 < args.size()) {
      // Frames count from 1, as in the usage text, and the number goes to the decoder without
      // being shifted.
      if (!ParseInt(args[++i], &frame) || frame < 1) return ToolError("--frame takes a number from 1");
    } else if (args[i] == "--indices") {
      indices = true;
    } else if (args[i].rfind("--", 0) == 0) {
      return ToolError("unknown option " + args[i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 2) return ToolError("decode-image wants IN and OUT.png");
  std::string bytes;
  if (!ReadWholeFile(rest[0], &bytes)) return ToolError("cannot read " + rest[0]);
  DecodedImage image;
  std::vector<uint8_t> palette;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!DecodeRawFrameFromMemory(data, bytes.size(), static_cast<int>(frame), &image, &palette))
    return ToolError(rest[0] + ": no readable frame " + std::to_string(frame));
  // PNG has no pictures of zero width or height, so such a frame is reported here instead of being
  // passed to the encoder.
  if (image.info.width == 0 || image.info.height == 0) return ToolError("frame " + std::to_string(frame) + " is empty");
  // The indices flag matters only here; the container is decoded the same way with or without it.
  const PngPicture png = MakePngFromFrame(image, palette, indices);
  std::string error;
  const std::string out = EncodePng(png, &error);
  // A valid PNG has at least its signature, so an empty string can serve as the sign of failure.
  if (out.empty()) return ToolError(error);
  if (!WriteWholeFile(rest[1], out)) return ToolError("cannot write " + rest[1]);
  return 0;
}

// PrintUsage puts the name and this text on one line, so the further lines carry their own line
// breaks and indentation.
ToolCommandRegistrar encodeImage(
    "encode-image",
    "[--depth 8|24] [--alpha] OUT PNG[@X,Y][+key]...\n"
    "      Writes the PNGs as the frames of one container, the first PNG as frame 1.\n"
    "      --depth 24 (default): VIPF with 24-bit frames (a PNG's alpha is dropped).\n"
    "      --depth 8: VIPF with 8-bit frames for masks and hit maps: a palette PNG keeps\n"
    "        its indices and palette, any other PNG gives each pixel's grey level as its\n"
    "        index, with a grey palette.\n"
    "      --alpha: VAPF with alpha (255 where a PNG has none).\n"
    "      @X,Y sets a frame's offset inside frame 1; +key marks pure green (0,255,0)\n"
    "        as transparent in that frame.",
    RunEncodeImage);

ToolCommandRegistrar decodeImage(
    "decode-image",
    "[--frame N] [--indices] IN OUT.png\n"
    "      Writes frame N (from 1, default 1) of a VIPF or VAPF container as a PNG:\n"
    "      24-bit frames as RGB, VAPF frames as RGBA, 8-bit frames through their\n"
    "      palette as RGB or, with --indices, their index bytes as grey levels.",
    RunDecodeImage);

}  // namespace
