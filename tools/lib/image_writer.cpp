/*
 * Converts between PNG pixels and the engine's planar frames, and writes such frames as image
 * containers. WriteContainer does the container work for both builders, one handing it a temporary
 * file and the other the target path. MakeImageFrameFromPng splits interleaved pixels into one
 * plane per channel, and MakePngFromFrame goes the other way from decoded frames. A frame's packed
 * size is known only after compression, so the header is written twice.
 */
#include "tools/lib/image_writer.h"

#include <cstdio>

#include "core/byte_order.h"
#include "resources/image_container.h"
#include "resources/lzss.h"
#include "tools/lib/png_writer.h"

namespace {

bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

// Writes the whole container to `f` (from its start).
bool WriteContainer(FILE* f, ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames,
                    std::string* error) {
  if (frames.size() > 0xFFFF) return Fail(error, "more than 65535 frames");
  const uint32_t planes = ImageKindPlaneCount(kind);
  std::vector<ImageInfo> entries(frames.size());
  // Every frame is checked before the first byte is written, so a bad frame leaves `f` untouched.
  for (size_t i = 0; i < frames.size(); ++i) {
    const ImageWriterFrame& fr = frames[i];
    const uint64_t bytes = static_cast<uint64_t>(fr.width) * fr.height * planes;
    if (fr.planes.size() != bytes)
      return Fail(error, "frame " + std::to_string(i + 1) + ": planes do not match its size");
    if (bytes > 0xFFFFFFFFull) return Fail(error, "frame " + std::to_string(i + 1) + " is too large");
    if (kind == ImageContainerKind::kIndexed8 && !fr.palette.empty() && fr.palette.size() != kImagePaletteSize)
      return Fail(error, "frame " + std::to_string(i + 1) + ": a palette has 1024 bytes");
    entries[i] = ImageInfo{fr.width, fr.height, fr.offsetX, fr.offsetY, fr.colorKeyed, 0};
  }
  ImageHeader header{kind == ImageContainerKind::kAlpha32 ? kImageMagicVapf : kImageMagicVipf,
                     static_cast<uint16_t>(frames.size()),
                     static_cast<uint16_t>(kind == ImageContainerKind::kIndexed8 ? 8 : kind == ImageContainerKind::kColour24 ? 24 : 32),
                     entries.data()};
  // This first write, with each packedSize still 0, reserves the header's room ahead of the frame
  // data. `header` points at `entries`, so sizes stored there later reach the second write;
  // `entries` must not be resized in between.
  if (!WriteImageHeader(f, header)) return Fail(error, "cannot write the header");
  for (size_t i = 0; i < frames.size(); ++i) {
    const ImageWriterFrame& fr = frames[i];
    if (kind == ImageContainerKind::kIndexed8) {
      std::vector<uint8_t> palette = fr.palette;
      if (palette.empty()) {
        palette.resize(kImagePaletteSize);
        // The ramp maps each index to its own grey level: entry 200 is the bytes 200, 200, 200, 0
        // at offset 800.
        for (int v = 0; v < 256; ++v) {
          palette[4 * v] = palette[4 * v + 1] = palette[4 * v + 2] = static_cast<uint8_t>(v);
          palette[4 * v + 3] = 0;
        }
      }
      if (std::fwrite(palette.data(), 1, palette.size(), f) != palette.size())
        return Fail(error, "cannot write a palette");
    }
    const uint32_t written = CompressLzss(fr.planes.data(), f, static_cast<uint32_t>(fr.planes.size()));
    if (written == 0) return Fail(error, "cannot write frame " + std::to_string(i + 1));
    entries[i].packedSize = written;
  }
  if (!WriteImageHeader(f, header)) return Fail(error, "cannot write the header");
  // Rewriting the header moved the position back, and BuildImageContainer takes the size from
  // ftell, so the position has to finish at the end of the data.
  if (std::fseek(f, 0, SEEK_END) != 0 || std::fflush(f) != 0) return Fail(error, "cannot finish the file");
  return true;
}

}  // namespace

uint32_t ImageKindPlaneCount(ImageContainerKind kind) {
  switch (kind) {
    case ImageContainerKind::kIndexed8: return 1;
    case ImageContainerKind::kColour24: return 3;
    case ImageContainerKind::kAlpha32: return 4;
  }
  return 0;
}

bool BuildImageContainer(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames, std::string* out,
                         std::string* error) {
  // The header writer and the compressor are given a FILE*, so the bytes go through a temporary
  // file, which is removed when it is closed.
  FILE* f = std::tmpfile();
  if (f == nullptr) return Fail(error, "cannot make a temporary file");
  bool ok = WriteContainer(f, kind, frames, error);
  if (ok) {
    const long size = std::ftell(f);
    std::rewind(f);
    out->assign(static_cast<size_t>(size), '\0');
    ok = size == 0 || std::fread(out->data(), 1, out->size(), f) == out->size();
    if (!ok) Fail(error, "cannot read the temporary file back");
  }
  std::fclose(f);
  return ok;
}

bool WriteImageContainerFile(const std::string& path, ImageContainerKind kind,
                             const std::vector<ImageWriterFrame>& frames, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "w+b");
  if (f == nullptr) return Fail(error, "cannot create " + path);
  bool ok = WriteContainer(f, kind, frames, error);
  // Buffered output may fail only at fclose, so its result counts too; testing `ok` keeps an
  // earlier, more exact message.
  if (std::fclose(f) != 0 && ok) ok = Fail(error, "cannot write " + path);
  if (!ok) std::remove(path.c_str());
  return ok;
}

std::string BuildLzssFile(uint32_t firstWord, uint32_t secondWord, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> coded;
  CompressLzssToBuffer(body.data(), body.size(), coded);
  std::string out(12, '\0');
  ByteWriter head(out.data(), out.size());
  // If `body` codes to 500 bytes, the third word is 500 and the result has 512 bytes.
  for (uint32_t v : {firstWord, secondWord, static_cast<uint32_t>(coded.size())}) head.WriteU32(v);
  out.append(reinterpret_cast<const char*>(coded.data()), coded.size());
  return out;
}

void MakeImageFrameFromPng(const PngReadResult& png, ImageContainerKind kind, ImageWriterFrame* frame) {
  *frame = ImageWriterFrame{};
  frame->width = png.width;
  frame->height = png.height;
  const size_t n = static_cast<size_t>(png.width) * png.height;
  const uint8_t* px = png.rgba.data();
  switch (kind) {
    case ImageContainerKind::kIndexed8:
      frame->planes.resize(n);
      if (png.colorType == kPngPalette && png.indices.size() == n) {
        frame->planes = png.indices;
        frame->palette.assign(kImagePaletteSize, 0);
        // PNG palettes hold red, green, blue; the container wants blue, green, red, unused. A
        // 16-colour palette has 48 bytes, so the loop ends after i = 15 (3 * 15 + 2 = 47) and the
        // remaining entries stay zero.
        for (size_t i = 0; i < 256 && 3 * i + 2 < png.palette.size(); ++i) {
          frame->palette[4 * i] = png.palette[3 * i + 2];
          frame->palette[4 * i + 1] = png.palette[3 * i + 1];
          frame->palette[4 * i + 2] = png.palette[3 * i];
        }
      } else {
        // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
        // 1000 = 76 and white gives 255, so the result fits a byte. `palette` stays empty, which
        // WriteContainer turns into the grey ramp.
        for (size_t i = 0; i < n; ++i)
          frame->planes[i] =
              static_cast<uint8_t>((px[4 * i] * 299 + px[4 * i + 1] * 587 + px[4 * i + 2] * 114 + 500) / 1000);
      }
      break;
    case ImageContainerKind::kColour24:
      frame->planes.resize(n * 3);
      for (size_t i = 0; i < n; ++i) {
        frame->planes[i] = px[4 * i + 2];
        frame->planes[n + i] = px[4 * i + 1];
        frame->planes[2 * n + i] = px[4 * i];
      }
      break;
    case ImageContainerKind::kAlpha32:
      frame->planes.resize(n * 4);
      for (size_t i = 0; i < n; ++i) {
        frame->planes[i] = px[4 * i + 3];
        frame->planes[n + i] = px[4 * i];
        frame->planes[2 * n + i] = px[4 * i + 1];
        frame->planes[3 * n + i] = px[4 * i + 2];
      }
      break;
  }
}

PngPicture MakePngFromFrame(const DecodedImage& image, const std::vector<uint8_t>& palette, bool indicesAsGrey) {
  const size_t n = static_cast<size_t>(image.info.width) * image.info.height;
  PngPicture png;
  png.width = image.info.width;
  png.height = image.info.height;
  const uint8_t* p = image.pixels.data();
  // With too few bytes for the stated size, the picture goes back with its width and height but no
  // samples filled in.
  if (image.pixels.size() < n * image.planeCount) return png;
  if (image.planeCount == 1 && (indicesAsGrey || palette.size() < kImagePaletteSize)) {
    png.colorType = kPngGrey;
    png.samples.assign(p, p + n);
  } else if (image.planeCount == 1) {
    png.colorType = kPngRgb;
    png.samples.resize(n * 3);
    // Palette entries are blue first, PNG samples red first. The palette size check above keeps
    // the entry of the largest index, 255, at offset 1020 and so inside the palette.
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* c = palette.data() + 4 * p[i];
      png.samples[3 * i] = c[2];
      png.samples[3 * i + 1] = c[1];
      png.samples[3 * i + 2] = c[0];
    }
  } else if (image.planeCount == 3) {
    png = MakeRgbPngFromPlanes(png.width, png.height, p);
  } else {
    png.colorType = kPngRgba;
    png.samples.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
      png.samples[4 * i] = p[n + i];
      png.samples[4 * i + 1] = p[2 * n + i];
      png.samples[4 * i + 2] = p[3 * n + i];
      png.samples[4 * i + 3] = p[i];
    }
  }
  return png;
}
