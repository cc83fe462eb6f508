/*
 * Builds PNG files in memory and reads them back, with zlib doing the compression. The encoder
 * checks the picture's fields against each other, puts a zero filter byte before each row,
 * deflates the result and wraps it in chunks. The reader goes the other way: it gathers the
 * chunks, inflates the joined image data, undoes the row filters and expands the samples to RGBA.
 * Both sides share the tables of channels and allowed depths.
 */
#include "tools/lib/png_writer.h"

#include <zlib.h>

#include <cstring>

namespace {

// Samples per pixel. The 0 for an unknown type is what the encoder and the reader test to reject
// it before computing sizes.
uint32_t Channels(uint8_t colorType) {
  switch (colorType) {
    case kPngGrey: return 1;
    case kPngRgb: return 3;
    case kPngPalette: return 1;
    case kPngGreyAlpha: return 2;
    case kPngRgba: return 4;
    default: return 0;
  }
}

// Packed samples below 8 bits exist only for the one-channel types, and a palette index never
// needs 16 bits.
bool DepthFits(uint8_t colorType, uint8_t depth) {
  switch (colorType) {
    case kPngGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPngPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgba: return depth == 8 || depth == 16;
    default: return false;
  }
}

// PNG integers are stored high byte first: 258 becomes 0, 0, 1, 2.
void PutBe32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
}

uint32_t GetBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The length field counts the data alone, while the checksum covers type and data but not the
// length. That is why type and data are joined in `body` first.
void PutChunk(std::string& out, const char type[4], const std::string& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  PutBe32(out, static_cast<uint32_t>(crc));
}

// Returns false so that a bool function can report and leave in one statement; a null `error`
// drops the message.
bool Fail(std::string* error, const char* message) {
  if (error != nullptr) *error = message;
  return false;
}

// The seven Adam7 passes: start column, start row, column step, row step.
constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

}  // namespace

// Rounds a row up to whole bytes, since each PNG row starts on a byte boundary: 10 grey pixels of
// 1 bit give (10 + 7) / 8 = 2.
size_t PngRowBytes(const PngPicture& p) {
  return (static_cast<size_t>(p.width) * Channels(p.colorType) * p.bitDepth + 7) / 8;
}

std::string EncodePng(const PngPicture& p, std::string* error) {
  if (Channels(p.colorType) == 0 || !DepthFits(p.colorType, p.bitDepth)) {
    Fail(error, "colour type and bit depth do not fit");
    return {};
  }
  if (p.width == 0 || p.height == 0) {
    Fail(error, "empty picture");
    return {};
  }
  const size_t rowBytes = PngRowBytes(p);
  // The row and pixel copies below index `samples` without further checks and rely on this
  // equality.
  if (p.samples.size() != rowBytes * p.height) {
    Fail(error, "sample count does not match the size");
    return {};
  }
  if (p.colorType == kPngPalette && (p.palette.empty() || p.palette.size() % 3 != 0 || p.palette.size() > 768)) {
    Fail(error, "palette of 1..256 RGB entries wanted");
    return {};
  }
  // The passes pick single pixels out of a row by byte address, which cannot be done when several
  // pixels share a byte.
  if (p.interlaced && p.bitDepth < 8) {
    Fail(error, "interlaced pictures need whole-byte pixels");
    return {};
  }
  // Filter type 0 (none) on every row.
  std::string raw;
  if (!p.interlaced) {
    for (uint32_t y = 0; y < p.height; ++y) {
      raw.push_back('\0');
      raw.append(reinterpret_cast<const char*>(p.samples.data() + y * rowBytes), rowBytes);
    }
  } else {
    const size_t pixelBytes = Channels(p.colorType) * p.bitDepth / 8;
    for (const auto& pass : kAdam7) {
      for (uint32_t y = pass[1]; y < p.height; y += pass[3]) {
        // A pass that has no columns must not leave filter bytes behind. At width 3 the second
        // pass starts at column 4, so it adds nothing to the stream.
        if (static_cast<uint32_t>(pass[0]) >= p.width) break;
        raw.push_back('\0');
        for (uint32_t x = pass[0]; x < p.width; x += pass[2])
          raw.append(reinterpret_cast<const char*>(p.samples.data() + y * rowBytes + x * pixelBytes), pixelBytes);
      }
    }
  }
  // `packedSize` goes in as the worst-case capacity and comes back as the length really used,
  // hence the resize after the call.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK) {
    Fail(error, "compression failed");
    return {};
  }
  packed.resize(packedSize);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  PutBe32(ihdr, p.width);
  PutBe32(ihdr, p.height);
  ihdr.push_back(static_cast<char>(p.bitDepth));
  ihdr.push_back(static_cast<char>(p.colorType));
  ihdr.push_back('\0');  // deflate
  ihdr.push_back('\0');  // adaptive filtering
  ihdr.push_back(p.interlaced ? '\1' : '\0');
  PutChunk(out, "IHDR", ihdr);
  // The chunk order matters: PNG wants the palette before tRNS, and both before the image data.
  if (p.colorType == kPngPalette)
    PutChunk(out, "PLTE", std::string(reinterpret_cast<const char*>(p.palette.data()), p.palette.size()));
  if (!p.transparency.empty())
    PutChunk(out, "tRNS", std::string(reinterpret_cast<const char*>(p.transparency.data()), p.transparency.size()));
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", std::string());
  return out;
}

// The planes lie one after another, `count` bytes each. For a 2 x 1 picture, pixel 1 takes red
// from byte 5, green from byte 3 and blue from byte 1.
PngPicture MakeRgbPngFromPlanes(uint32_t width, uint32_t height, const uint8_t* planes) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colorType = kPngRgb;
  p.bitDepth = 8;
  const size_t count = static_cast<size_t>(width) * height;
  p.samples.resize(count * 3);
  for (size_t i = 0; i < count; ++i) {
    p.samples[3 * i] = planes[2 * count + i];
    p.samples[3 * i + 1] = planes[count + i];
    p.samples[3 * i + 2] = planes[i];
  }
  return p;
}

namespace {

// Picks whichever of left, up and up-left lies nearest to a + b - c, preferring them in that order
// on a tie. With 10, 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and 20 is
// returned.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// The sample of channel `c` of pixel `x` in an unfiltered row, scaled to
// 8 bits.
uint8_t SampleAt(const uint8_t* row, uint32_t x, uint32_t c, uint32_t channels, uint8_t depth, bool scale) {
  if (depth == 8) return row[x * channels + c];
  // Samples are big-endian, so the byte at the even position is the high one.
  if (depth == 16) return row[(x * channels + c) * 2];
  // Packed pixels fill a byte from its high bits down. At depth 2, grey pixel 5 starts at bit 10:
  // byte 1, shifted right by 8 - 2 - 2 = 4, masked with 3.
  const uint32_t bit = (x * channels + c) * depth;
  const uint32_t v = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
  // Scaling stretches the largest value to 255, so a 2-bit 2 becomes 170. Palette indices and
  // transparency keys need the unscaled value.
  return scale ? static_cast<uint8_t>(v * 255 / ((1u << depth) - 1)) : static_cast<uint8_t>(v);
}

}  // namespace

// Works in stages: chunks, checks, inflating, unfiltering, expanding. `out` is reset at the start
// and filled along the way, so after a failure it may hold part of the picture; `error` may be
// null.
bool ReadPngPicture(const std::string& bytes, PngReadResult* out, std::string* error) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < 8 || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0) return Fail(error, "not a PNG file");
  size_t at = 8;
  std::string idat;
  bool haveHeader = false;
  uint8_t interlace = 0;
  std::vector<uint8_t> transparency;  // tRNS: palette alphas, or the one transparent grey or colour
  *out = PngReadResult{};
  // 12 bytes is the smallest chunk: length, type and checksum with no data.
  while (at + 12 <= bytes.size()) {
    const uint32_t length = GetBe32(b + at);
    // The loop condition keeps this subtraction from going below zero, and comparing this way
    // avoids adding a length taken from the file to the position.
    if (length > bytes.size() - at - 12) return Fail(error, "chunk runs past the end of the file");
    const char* type = bytes.data() + at + 4;
    const uint8_t* data = b + at + 8;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length < 13) return Fail(error, "short header");
      out->width = GetBe32(data);
      out->height = GetBe32(data + 4);
      out->bitDepth = data[8];
      out->colorType = data[9];
      interlace = data[12];
      haveHeader = true;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      out->palette.assign(data, data + length);
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      transparency.assign(data, data + length);
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The image data is one zlib stream that may be split over several chunks at arbitrary
      // points, so the pieces are joined before inflating.
      idat.append(reinterpret_cast<const char*>(data), length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + length;
  }
  if (!haveHeader) return Fail(error, "no header");
  const uint32_t channels = Channels(out->colorType);
  if (channels == 0 || !DepthFits(out->colorType, out->bitDepth)) return Fail(error, "unknown colour type");
  if (interlace != 0) return Fail(error, "interlaced pictures are not read");
  if (out->width == 0 || out->height == 0 || out->width > 65536 || out->height > 65536)
    return Fail(error, "picture size out of range");
  const size_t rowBytes = (static_cast<size_t>(out->width) * channels * out->bitDepth + 7) / 8;
  // The distance from a byte to its left neighbour in the filters. Pixels smaller than a byte
  // round up to 1, which PNG defines as the previous byte.
  const size_t pixelBytes = (channels * out->bitDepth + 7) / 8;
  // One extra byte per row holds that row's filter type.
  std::vector<uint8_t> raw((rowBytes + 1) * out->height);
  // Passed in as the room available and returned as the bytes produced; comparing it afterwards
  // catches a stream that ends too early.
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) !=
          Z_OK ||
      rawSize != raw.size())
    return Fail(error, "picture data does not inflate to the picture's size");

  std::vector<uint8_t> rows(rowBytes * out->height);
  // Rows must be undone from the top and bytes from the left, because the filters refer to
  // neighbours that are already restored.
  for (uint32_t y = 0; y < out->height; ++y) {
    const uint8_t filter = raw[y * (rowBytes + 1)];
    const uint8_t* src = raw.data() + y * (rowBytes + 1) + 1;
    uint8_t* row = rows.data() + y * rowBytes;
    const uint8_t* up = y > 0 ? row - rowBytes : nullptr;
    for (size_t i = 0; i < rowBytes; ++i) {
      // Neighbours outside the picture count as 0, both left of the first pixel and above the
      // first row.
      const int a = i >= pixelBytes ? row[i - pixelBytes] : 0;
      const int u = up != nullptr ? up[i] : 0;
      const int c = (up != nullptr && i >= pixelBytes) ? up[i - pixelBytes] : 0;
      int v = src[i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += u; break;
        case 3: v += (a + u) / 2; break;
        case 4: v += Paeth(a, u, c); break;
        default: return Fail(error, "unknown row filter");
      }
      // Filter sums wrap modulo 256: 200 + 100 is stored as 44. The average in case 3 is taken in
      // int first, so its own sum does not wrap.
      row[i] = static_cast<uint8_t>(v);
    }
  }

  const size_t count = static_cast<size_t>(out->width) * out->height;
  out->rgba.resize(count * 4);
  if (out->colorType == kPngPalette) out->indices.resize(count);
  for (uint32_t y = 0; y < out->height; ++y) {
    const uint8_t* row = rows.data() + y * rowBytes;
    for (uint32_t x = 0; x < out->width; ++x) {
      uint8_t* px = out->rgba.data() + (static_cast<size_t>(y) * out->width + x) * 4;
      switch (out->colorType) {
        case kPngGrey:
        case kPngGreyAlpha: {
          const uint8_t g = SampleAt(row, x, 0, channels, out->bitDepth, true);
          px[0] = px[1] = px[2] = g;
          px[3] = out->colorType == kPngGreyAlpha ? SampleAt(row, x, 1, channels, out->bitDepth, true) : 255;
          if (out->colorType == kPngGrey && transparency.size() >= 2) {
            // The key is stored in 16 bits, but only the low `bitDepth` bits count. It is compared
            // with the unscaled sample; at 16 bits both bytes take part, although the output keeps
            // just the high one.
            const uint32_t key = (transparency[0] << 8 | transparency[1]) & ((1u << out->bitDepth) - 1);
            const uint32_t raw = out->bitDepth == 16 ? (row[2 * x] << 8 | row[2 * x + 1])
                                                     : SampleAt(row, x, 0, channels, out->bitDepth, false);
            if (raw == key) px[3] = 0;
          }
          break;
        }
        case kPngPalette: {
          const uint8_t index = SampleAt(row, x, 0, channels, out->bitDepth, false);
          out->indices[static_cast<size_t>(y) * out->width + x] = index;
          const size_t entry = static_cast<size_t>(index) * 3;
          // An index past the end of the palette gives black, and one past the end of the tRNS
          // list is opaque, since that list may be shorter than the palette.
          for (int c = 0; c < 3; ++c) px[c] = entry + 2 < out->palette.size() ? out->palette[entry + c] : 0;
          px[3] = index < transparency.size() ? transparency[index] : 255;
          break;
        }
        default:
          for (uint32_t c = 0; c < 3; ++c) px[c] = SampleAt(row, x, c, channels, out->bitDepth, true);
          px[3] = out->colorType == kPngRgba ? SampleAt(row, x, 3, channels, out->bitDepth, true) : 255;
          // The key is three 16-bit values, hence 6 bytes, and a pixel turns transparent only when
          // its three channels match in full width.
          if (out->colorType == kPngRgb && transparency.size() >= 6) {
            bool same = true;
            for (uint32_t c = 0; c < 3; ++c) {
              const uint32_t key = transparency[2 * c] << 8 | transparency[2 * c + 1];
              const uint32_t raw = out->bitDepth == 16 ? (row[6 * x + 2 * c] << 8 | row[6 * x + 2 * c + 1])
                                                       : row[3 * x + c];
              same = same && raw == key;
            }
            if (same) px[3] = 0;
          }
          break;
      }
    }
  }
  return true;
}
