#include "resources/png_image.h"

#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

// Where ReadPngData takes its bytes from: the rest of an opened member, or
// a block in memory. Either way it never reads past `remaining`.
struct PngSource {
  FILE* file;
  const uint8_t* data;
  uint64_t remaining;
};

// Library errors end the decode through the set-up's jump buffer; nothing
// is printed.
void PngErrorSilently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarningSilently(png_structp, png_const_charp) {}

// The bytes left in a loose file from its current position.
uint64_t BytesLeftInFile(FILE* f) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) return 0;
  const long at = std::ftell(f);
  if (at < 0 || static_cast<uint64_t>(at) > static_cast<uint64_t>(st.st_size)) return 0;
  return static_cast<uint64_t>(st.st_size) - static_cast<uint64_t>(at);
}

}  // namespace

// The read callback handed to libpng: reads `count` bytes of the member.
// A read past the member's end or a short read is a decoding error.
void ReadPngData(png_structp png, png_bytep destination, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source == nullptr || count > source->remaining) png_error(png, "read past the end of the picture");
  if (source->file != nullptr) {
    if (std::fread(destination, 1, count, source->file) != count) png_error(png, "short read");
  } else {
    std::memcpy(destination, source->data, count);
    source->data += count;
  }
  source->remaining -= count;
}

namespace {

// The libpng part of LoadPng. Kept free of objects with destructors, since
// an error returns here through longjmp.
int DecodePng(PngSource* source, int sizeOnly, PngImage* image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorSilently, PngWarningSilently);
  if (png == nullptr) return -2;
  png_infop info = png_create_info_struct(png);
  png_infop endInfo = png_create_info_struct(png);
  if (info == nullptr || endInfo == nullptr) {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, endInfo != nullptr ? &endInfo : nullptr);
    return -2;
  }
  uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  volatile int result = 0;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    std::free(pixels);
    png_destroy_read_struct(&png, &info, &endInfo);
    return -2;
  }
  png_set_read_fn(png, source, ReadPngData);
  // Bounds before the library allocates anything for a chunk: the
  // ancillary chunks (text, profiles, times) are passed over unread, since
  // nothing here uses them and a text chunk's length is allocated as it is
  // claimed; what the library still keeps is bounded; the sides are those a
  // surface may have.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, kPngMaxChunkBytes);
  png_set_chunk_cache_max(png, kPngMaxCachedChunks);
  png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  int interlace = 0;
  int compression = 0;
  int filter = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, &compression, &filter);
  const uint64_t stride = ((static_cast<uint64_t>(width) * 24 + 31) / 32) * 4;
  const uint64_t total = stride * height;
  // The filtered rows the pixel data inflates to: what is left of the
  // member can hold at most deflate's greatest expansion of itself.
  const uint64_t filtered = (static_cast<uint64_t>(width) * 3 + 1) * height;
  if (colorType != PNG_COLOR_TYPE_RGB || bitDepth != 8) {
    result = -3;
  } else if (total == 0 || total > kPngMaxPixelBytes || filtered / kDeflateMaxExpansion > source->remaining) {
    // A size query answers only for a picture the decode would take.
    result = -4;
  } else if (!sizeOnly) {
    {
      pixels = static_cast<uint8_t*>(std::malloc(total));
      rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
      if (pixels == nullptr || rows == nullptr) {
        result = -4;
      } else {
        // The picture's first row goes to the block's last row.
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + stride * (height - 1 - y);
        png_set_bgr(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        png_read_image(png, rows);
        png_read_end(png, endInfo);
      }
    }
  }
  std::free(rows);
  png_destroy_read_struct(&png, &info, &endInfo);
  if (result != 0) {
    std::free(pixels);
    return result;
  }
  image->width = width;
  image->height = height;
  image->bitsPerPixel = 24;
  image->rowStride = static_cast<uint32_t>(stride);
  image->pixels = pixels;
  return 0;
}

PngImage EmptyPng() {
  PngImage image{};
  image.stream = ArchiveEntryStream{0, nullptr};
  return image;
}

}  // namespace

PngImage LoadPng(const char* archiveName, const char* memberName, int sizeOnly) {
  PngImage image = EmptyPng();
  if (memberName == nullptr) {
    image.error = -1;
    return image;
  }
  const char* archive = archiveName != nullptr && archiveName[0] != '\0' ? archiveName : nullptr;
  image.stream = OpenArchiveStream(archive, memberName, nullptr);
  if (image.stream.file == nullptr) {
    image.error = -1;
    return image;
  }
  PngSource source{image.stream.file, nullptr,
                   archive != nullptr ? image.stream.size : BytesLeftInFile(image.stream.file)};
  image.error = DecodePng(&source, sizeOnly, &image);
  CloseArchiveStream(&image.stream);
  return image;
}

PngImage LoadPngFromMemory(const uint8_t* data, size_t size, int sizeOnly) {
  PngImage image = EmptyPng();
  if (data == nullptr && size != 0) {
    image.error = -1;
    return image;
  }
  PngSource source{nullptr, data, size};
  image.error = DecodePng(&source, sizeOnly, &image);
  return image;
}

void ReleasePng(PngImage* image) {
  if (image == nullptr) return;
  std::free(image->pixels);
  image->pixels = nullptr;
  CloseArchiveStream(&image->stream);
}

void DeletePng(PngImage* image) {
  ReleasePng(image);
  delete image;
}

void SplitPngPlanes(const PngImage& image, uint8_t* planes) {
  if (image.pixels == nullptr || planes == nullptr) return;
  const size_t planeSize = static_cast<size_t>(image.width) * image.height;
  uint8_t* blue = planes;
  uint8_t* green = planes + planeSize;
  uint8_t* red = planes + 2 * planeSize;
  for (uint32_t i = 0; i < image.height; ++i) {
    const uint8_t* src = image.pixels + static_cast<size_t>(image.rowStride) * (image.height - 1 - i);
    const size_t rowStart = static_cast<size_t>(i) * image.width;
    for (uint32_t x = 0; x < image.width; ++x) {
      blue[rowStart + x] = src[3 * x];
      green[rowStart + x] = src[3 * x + 1];
      red[rowStart + x] = src[3 * x + 2];
    }
  }
}
