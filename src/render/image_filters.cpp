/*
 * Scales, rotates, filters and shades slot surfaces, with an optional mask carried along as a
 * fourth channel. Scaling and rotation check depths and rectangles, lock through SurfacePair and
 * branch by depth: 32 bpp pixels go as Image32 pictures to the image library or the cubic warp and
 * end in FinishImage32, while 16 and 24 bpp use fixed-point loops over WordSource,
 * CombineFourSamples and StoreWord. Blur and sharpen lock one whole surface and run a single
 * library filter at 32 bpp, or repeated 3x3 passes at other depths. A result of 0 means refused or
 * failed.
 */
#include "render/image_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/image_processing.h"
#include "platform/soft_surface.h"
#include "render/pixel_access.h"
#include "render/pixel_format.h"
#include "render/cubic_warp.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

namespace {

using platform::PixelImage;
using platform::SoftSurface;

// Refuses instead of clipping: an empty rectangle, or one that reaches a single pixel outside,
// fails. Right and bottom are exclusive, so they may equal the width and height.
bool Inside(const Rect32& r, const SoftSurface* s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= s->width &&
         r.bottom <= s->height;
}

// Both surfaces locked, the source first; released in reverse order. One
// surface used as both is locked once. Only the destination rectangle
// counts as written.
class SurfacePair {
 public:
  SurfacePair(SoftSurface* source, SoftSurface* dest, const Rect32& written) : source_(source), dest_(dest) {
    sourceBase_ = platform::LockSoftSurfaceToRead(source, &sourcePitch_);
    if (!sourceBase_) return;
    if (dest == source) {
      destBase_ = sourceBase_;
      destPitch_ = sourcePitch_;
    } else {
      destBase_ = platform::LockSoftSurfaceToRead(dest, &destPitch_);
      if (!destBase_) {
        platform::UnlockSoftSurface(source);
        // Cleared so that Locked() reports the failure and the destructor does not unlock the
        // source a second time.
        sourceBase_ = nullptr;
        return;
      }
    }
    platform::MarkSoftSurfaceWritten(dest, {written.left, written.top, written.right, written.bottom});
  }
  ~SurfacePair() {
    if (!sourceBase_) return;
    if (dest_ != source_) platform::UnlockSoftSurface(dest_);
    platform::UnlockSoftSurface(source_);
  }
  bool Locked() const { return sourceBase_ != nullptr; }
  const uint8_t* Source() const { return sourceBase_; }
  int32_t SourcePitch() const { return sourcePitch_; }
  uint8_t* Dest() const { return destBase_; }
  int32_t DestPitch() const { return destPitch_; }

 private:
  // Borrowed pointers: the pair holds the locks, not the surfaces, so both must outlive it.
  SoftSurface* source_;
  SoftSurface* dest_;
  uint8_t* sourceBase_ = nullptr;
  uint8_t* destBase_ = nullptr;
  int32_t sourcePitch_ = 0, destPitch_ = 0;
};

// ---- Pixel words: blue in byte 0, green 1, red 2, mask alpha 3. ----

struct ChannelFormat {
  PixelFormatInfo pf;
  uint32_t red, green, blue;  // single-pixel masks
  int32_t bytesPerPixel;
};

ChannelFormat FormatOf(const SoftSurface* s) {
  ChannelFormat f{};
  ReadPixelFormat(s, &f.pf);
  platform::GetSurfaceChannelMasks(s->bitsPerPixel, &f.red, &f.green, &f.blue);
  f.bytesPerPixel = s->bytesPerPixel;
  return f;
}

// Channels are moved down but not widened to 8 bits, so a 5-bit channel stays within 0..31.
// Averages are taken on these raw values, and FromWord puts them back without loss.
uint32_t ToWord(const ChannelFormat& f, uint32_t px, uint32_t alpha) {
  return ((px & f.blue) >> f.pf.BluePos) | (((px & f.green) >> f.pf.GreenPos) << 8) |
         (((px & f.red) >> f.pf.RedPos) << 16) | (alpha << 24);
}

// The alpha byte is dropped here; StoreWord writes it to the mask separately. The final masks keep
// a channel from spilling into its neighbour.
uint32_t FromWord(const ChannelFormat& f, uint32_t word) {
  return (((word & 0xFF) << f.pf.BluePos) & f.blue) | ((((word >> 8) & 0xFF) << f.pf.GreenPos) & f.green) |
         ((((word >> 16) & 0xFF) << f.pf.RedPos) & f.red);
}

// One surface picture read as pixel words, with its mask when it has one.
struct WordSource {
  const uint8_t* base;
  int32_t pitch;
  int32_t width, height;  // of the surface
  const uint8_t* mask;
  ChannelFormat format;

  template <int32_t Bpp>
  uint32_t At(int32_t x, int32_t y) const {
    uint32_t px = LoadPixel(base + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * Bpp, Bpp);
    // The mask has one byte per pixel and the surface's width as its stride, with no padding like
    // the pitch may have. Coordinates are not checked here, so callers must keep them inside the
    // surface.
    uint32_t alpha = mask ? mask[static_cast<size_t>(y) * width + x] : 0;
    return ToWord(format, px, alpha);
  }

  // The integer average of a box of bw x bh words starting at (x, y); the
  // box is kept inside the surface.
  template <int32_t Bpp>
  uint32_t Box(int32_t x, int32_t y, int32_t bw, int32_t bh) const {
    // Just the right and lower ends are cut, so x and y must not be negative. Near an edge the
    // divisor is the number of words really read, so the average does not darken.
    int32_t x1 = std::min(x + bw, width), y1 = std::min(y + bh, height);
    uint32_t sum[4] = {0, 0, 0, 0};
    uint32_t count = 0;
    for (int32_t yy = y; yy < y1; ++yy) {
      for (int32_t xx = x; xx < x1; ++xx) {
        uint32_t w = At<Bpp>(xx, yy);
        for (int i = 0; i < 4; ++i) sum[i] += (w >> (8 * i)) & 0xFF;
        ++count;
      }
    }
    if (count == 0) return 0;
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) out |= (sum[i] / count) << (8 * i);
    return out;
  }
};

template <int32_t Bpp>
void StoreWord(uint8_t* destBase, int32_t destPitch, const ChannelFormat& f, int32_t x, int32_t y, uint32_t word,
               uint8_t* destMask, int32_t destWidth) {
  StorePixel(destBase + static_cast<size_t>(y) * destPitch + static_cast<size_t>(x) * Bpp, Bpp, FromWord(f, word));
  if (destMask) destMask[static_cast<size_t>(y) * destWidth + x] = static_cast<uint8_t>(word >> 24);
}

// ---- The 32 bpp paths through the image library. ----

// A 4-channel picture of a rectangle of a 32 bpp surface: the surface memory
// itself, or a copy when the mask must ride in the fourth byte or the
// picture is also the destination.
struct Image32 {
  // Stays null when the image points straight into surface memory; FilterWhole32 tells from this
  // whether the result must be copied back. When set, it owns the pixels and must live as long as
  // `image` is used.
  std::unique_ptr<uint8_t[]> storage;
  PixelImage image{};
};

bool MakeImage32(Image32* out, const uint8_t* base, int32_t pitch, const Rect32& r, const uint8_t* mask,
                 int32_t maskStride, bool copy) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  const uint8_t* first = base + static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * 4;
  if (!copy && !mask) {
    // The picture aliases the locked surface, hence the const_cast: a filter given this image
    // changes the surface in place. The picture must not be used after the unlock.
    out->image = {const_cast<uint8_t*>(first), w, h, pitch, 4};
    return true;
  }
  out->storage.reset(new (std::nothrow) uint8_t[static_cast<size_t>(w) * h * 4]);
  if (!out->storage) return false;
  out->image = {out->storage.get(), w, h, w * 4, 4};
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* d = out->storage.get() + static_cast<size_t>(y) * w * 4;
    std::memcpy(d, first + static_cast<size_t>(y) * pitch, static_cast<size_t>(w) * 4);
    if (!mask) continue;
    const uint8_t* m = mask + static_cast<size_t>(r.top + y) * maskStride + r.left;
    // Overwrites the unused fourth byte of the copy, so the library treats the mask as one more
    // channel and resamples it exactly as it does the colours.
    for (int32_t x = 0; x < w; ++x) d[x * 4 + 3] = m[x];
  }
  return true;
}

// The result pixels become 0x00RRGGBB; the fourth byte goes into the mask.
void FinishImage32(uint8_t* base, int32_t pitch, const Rect32& r, uint8_t* mask, int32_t maskStride) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * pitch) + r.left;
    const int32_t w = r.right - r.left;
    if (mask) {
      uint8_t* m = mask + static_cast<size_t>(y) * maskStride + r.left;
      // The mask must be taken out before the loop below clears the fourth byte.
      for (int32_t x = 0; x < w; ++x) m[x] = static_cast<uint8_t>(row[x] >> 24);
    }
    // Runs without a mask too, because resampling may leave values in the fourth byte, and
    // CopySlotRect compares all four bytes with the colour key.
    for (int32_t x = 0; x < w; ++x) row[x] &= 0x00FFFFFFu;
  }
}

// Copies a 4-channel picture into a rectangle of a 32 bpp surface.
void CopyImageBack(const PixelImage& image, uint8_t* base, int32_t pitch, const Rect32& r) {
  for (int32_t y = 0; y < image.height; ++y) {
    std::memcpy(base + static_cast<size_t>(r.top + y) * pitch + static_cast<size_t>(r.left) * 4,
                image.data + static_cast<size_t>(y) * image.stride, static_cast<size_t>(image.width) * 4);
  }
}

int ScaleBlit32(const SurfacePair& locks, SoftSurface* dest, SoftSurface* source, const Rect32& s, const Rect32& d,
                uint8_t* destMask, const uint8_t* sourceMask) {
  Image32 from;
  // A surface scaled onto itself is read from a copy, as writing the result would otherwise
  // destroy source pixels still to be read.
  if (!MakeImage32(&from, locks.Source(), locks.SourcePitch(), s, sourceMask, source->width, dest == source)) return 0;
  uint8_t* first = locks.Dest() + static_cast<size_t>(d.top) * locks.DestPitch() + static_cast<size_t>(d.left) * 4;
  // Describes the destination rectangle inside the locked surface, so the library writes there
  // directly and nothing has to be copied back.
  PixelImage to{first, d.right - d.left, d.bottom - d.top, locks.DestPitch(), 4};
  platform::Interpolation how =
      ScaleInterpolation(s.right - s.left, s.bottom - s.top, d.right - d.left, d.bottom - d.top);
  if (!platform::ResizeImage(from.image, to, how)) return 0;
  FinishImage32(locks.Dest(), locks.DestPitch(), d, destMask, dest->width);
  return 1;
}

// ---- The fixed-point paths at 16 and 24 bpp. ----

// Bpp is the depth's bytes per pixel (2 or 3), fixed per instance so that
// the pixel loads and stores compile to single moves.
template <int32_t Bpp>
int ScaleBlitFixed(const SurfacePair& locks, SoftSurface* dest, SoftSurface* source, const Rect32& s, const Rect32& d,
                   uint8_t* destMask, const uint8_t* sourceMask, bool smoothing) {
  const WordSource src{locks.Source(), locks.SourcePitch(), source->width, source->height, sourceMask,
                       FormatOf(source)};
  const ChannelFormat df = FormatOf(dest);
  const int32_t sw = s.right - s.left, sh = s.bottom - s.top;
  const int32_t dw = d.right - d.left, dh = d.bottom - d.top;
  // 14-bit fixed-point steps; boxes of half the step once a step reaches 2.
  const int64_t xs = static_cast<int64_t>(static_cast<double>(sw) / dw * 16384.0);
  const int64_t ys = static_cast<int64_t>(static_cast<double>(sh) / dh * 16384.0);
  // Half the step, rounded down. Shrinking 400 pixels to 100 gives xs = 65536 and bx = 2; 300 to
  // 100 gives xs = 49152, a step of 3, and bx is still 1.
  const int32_t bx = xs / 16384 < 2 ? 1 : static_cast<int32_t>(xs >> 15);
  const int32_t by = ys / 16384 < 2 ? 1 : static_cast<int32_t>(ys >> 15);
  const bool boxes = bx > 1 || by > 1;
  const bool masks = sourceMask != nullptr;
  const bool sse = gRendererState.HasSse != 0;
  // Takes coordinates relative to the source rectangle and adds its corner. If one direction needs
  // boxes, both go through Box, with a side of 1 in the other.
  auto sample = [&](int32_t x, int32_t y) {
    return boxes ? src.Box<Bpp>(s.left + x, s.top + y, bx, by) : src.At<Bpp>(s.left + x, s.top + y);
  };
  int64_t fy = 0;
  for (int32_t r = 0; r < dh; ++r, fy += ys) {
    const int32_t y0 = static_cast<int32_t>(fy >> 14);
    // The lower neighbour lies one box further down and is held at the last source row, where a
    // sample blends with itself instead of reading past the rectangle.
    const int32_t y1 = std::min(y0 + by, sh - 1);
    double fyw = static_cast<double>(fy - (int64_t{y0} << 14)) / 16384.0;
    // A row that falls exactly on a source row is mixed half and half with the next one, so
    // smoothing softens even a copy at equal size. With masks the first row is exempt and keeps
    // weight 0. The columns follow the same rule below.
    if (fyw == 0.0 && !(masks && r == 0)) fyw = 0.5;
    int64_t fx = 0;
    for (int32_t c = 0; c < dw; ++c, fx += xs) {
      // Stays below sw because the step was truncated: the last fx is at most (dw - 1) / dw of the
      // source width.
      const int32_t x0 = static_cast<int32_t>(fx >> 14);
      uint32_t word = sample(x0, y0);
      if (smoothing) {
        const int32_t x1 = std::min(x0 + bx, sw - 1);
        double fxw = static_cast<double>(fx - (int64_t{x0} << 14)) / 16384.0;
        if (fxw == 0.0 && !(masks && c == 0)) fxw = 0.5;
        word = CombineFourSamples(word, sample(x1, y0), sample(x0, y1), sample(x1, y1), fxw, fyw, sse);
      }
      StoreWord<Bpp>(locks.Dest(), locks.DestPitch(), df, d.left + c, d.top + r, word, destMask, dest->width);
    }
  }
  return 1;
}

// Rotation with zoom in 10-bit fixed point; every conversion truncates.
// The arithmetic runs in 64 bits, so no product wraps.
struct RotationFixed {
  // All are scaled by 1024: s and k are the sine and cosine, z the inverse zoom, (c, d) the
  // destination centre and (e, f) the source centre.
  int64_t s, k, z, c, d, e, f;
  const WordSource* src;

  template <int32_t Bpp>
  uint32_t Sample(int64_t P, int64_t N) const {
    // Works backwards from a destination offset (P, N) to a source position: turn, scale by the
    // inverse zoom, add the source centre. A shift by 10 follows each product to return to 10
    // bits. At angle 0 and zoom 2, z is 512, so P = 2048, two pixels, leads to 1024, one source
    // pixel.
    const int64_t u = ((z * (((k * P) >> 10) - ((N * s) >> 10))) >> 10) + e;
    const int64_t v = ((z * (((N * k) >> 10) + ((s * P) >> 10))) >> 10) + f;
    // Positions off the source give a zero word: black, with mask 0. The sign is tested before the
    // shift, so that fractions just below zero count as outside.
    if (u < 0 || v < 0 || (u >> 10) >= src->width || (v >> 10) >= src->height) return 0;
    return src->At<Bpp>(static_cast<int32_t>(u >> 10), static_cast<int32_t>(v >> 10));
  }
};

// Zooms whose fixed-point inverse or centres would leave the range the
// arithmetic is exact in draw nothing.
constexpr double kLargestCentre = 1 << 20;
constexpr double kLargestInverseZoom = 1 << 20;

bool RotationArgumentsUsable(double zoom, double angle, double c, double d, double e, double f) {
  if (!std::isfinite(zoom) || !std::isfinite(angle) || zoom == 0.0) return false;
  // Admits zooms of magnitude 1/1024 and above, since 1024 / zoom may reach 1048576.
  if (!(std::fabs(1024.0 / zoom) <= kLargestInverseZoom)) return false;
  for (double v : {c, d, e, f}) {
    // The negated comparison also refuses NaN, which would pass a plain test for "greater than".
    // Infinities fail it as well.
    if (!(std::fabs(v) <= kLargestCentre)) return false;
  }
  return true;
}

template <int32_t Bpp>
int RotateFixed(const SurfacePair& locks, SoftSurface* dest, SoftSurface* source, const Rect32& r, uint8_t* destMask,
                const uint8_t* sourceMask, bool smoothing, double a, double b, double c, double d, double e,
                double f) {
  // The destination may be the source itself: read from a copy then.
  std::unique_ptr<uint8_t[]> copy;
  const uint8_t* base = locks.Source();
  if (dest == source) {
    const size_t bytes = static_cast<size_t>(locks.SourcePitch()) * source->height;
    copy.reset(new (std::nothrow) uint8_t[bytes]);
    // Nothing has been written yet, so a failed allocation leaves the surface unchanged.
    if (!copy) return 0;
    std::memcpy(copy.get(), base, bytes);
    base = copy.get();
  }
  const WordSource src{base, locks.SourcePitch(), source->width, source->height, sourceMask, FormatOf(source)};
  const ChannelFormat df = FormatOf(dest);
  const double radians = b * 3.141592653589793 / 180.0;
  RotationFixed rot{};
  rot.s = static_cast<int64_t>(std::sin(radians) * 1024.0);
  rot.k = static_cast<int64_t>(std::cos(radians) * 1024.0);
  // Truncated towards zero: zoom 2 gives 512, zoom 3 gives 341. RotationArgumentsUsable has
  // already ruled out a zoom of 0 and results too large for the conversion.
  rot.z = static_cast<int64_t>(1024.0 / a);
  rot.c = static_cast<int64_t>(c * 1024.0);
  rot.d = static_cast<int64_t>(d * 1024.0);
  rot.e = static_cast<int64_t>(e * 1024.0);
  rot.f = static_cast<int64_t>(f * 1024.0);
  rot.src = &src;
  const bool sse = gRendererState.HasSse != 0;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  for (int32_t m = 0; m < h; ++m) {
    // Distance of the row from the destination centre in 1024ths of a pixel. Rows and columns
    // count from the rectangle's corner, so the centre is relative to that corner, not to the
    // surface.
    const int64_t N = int64_t{m} * 1024 - rot.d;
    for (int32_t j = 0; j < w; ++j) {
      const int64_t P = int64_t{j} * 1024 - rot.c;
      uint32_t word = rot.Sample<Bpp>(P, N);
      if (smoothing) {
        // The three extra samples lie half a destination pixel to the right and below, and equal
        // weights make the result the mean of the four.
        word = CombineFourSamples(word, rot.Sample<Bpp>(P + 512, N), rot.Sample<Bpp>(P, N + 512),
                                  rot.Sample<Bpp>(P + 512, N + 512), 0.5, 0.5, sse);
      }
      StoreWord<Bpp>(locks.Dest(), locks.DestPitch(), df, r.left + j, r.top + m, word, destMask, dest->width);
    }
  }
  return 1;
}

int Rotate32(const SurfacePair& locks, SoftSurface* dest, SoftSurface* source, const Rect32& r, uint8_t* destMask,
             const uint8_t* sourceMask, double a, double b, double c, double d, double e, double f) {
  const double W = source->width, H = source->height;
  Image32 from;
  // The whole source surface is the picture, since a turned rectangle may draw from anywhere in
  // it. It is copied when the destination is the same surface.
  if (!MakeImage32(&from, locks.Source(), locks.SourcePitch(), {0, 0, source->width, source->height}, sourceMask,
                   source->width, dest == source)) {
    return 0;
  }
  float matrix[6];
  // Fills two rows of three values; elements 2 and 5 are the x and y translations adjusted below.
  platform::RotationMatrix(e, f, b, a, matrix);
  // The translation that moves the source centre onto the destination
  // centre, added in single precision.
  matrix[2] = matrix[2] + static_cast<float>((c - a * e) - (W - a * W) * 0.5);
  matrix[5] = matrix[5] + static_cast<float>((d - a * f) - (H - a * H) * 0.5);
  uint8_t* first = locks.Dest() + static_cast<size_t>(r.top) * locks.DestPitch() + static_cast<size_t>(r.left) * 4;
  // The destination picture starts at the rectangle's corner, so the centre (c, d) counts from
  // there, as in RotateFixed.
  PixelImage to{first, r.right - r.left, r.bottom - r.top, locks.DestPitch(), 4};
  const platform::Interpolation interpolation = RotationInterpolation(a);
  if (interpolation == platform::Interpolation::kCubic) {
    // The cubic warp is our own, span by span: the library's general cubic
    // remap costs several times as much.
    CubicWarpJob job{from.image.data, from.image.stride, from.image.width, from.image.height,
                     to.data,         to.stride,         to.width,         to.height,        {}};
    // The warp needs the map from destination to source, whereas `matrix` leads from source to
    // destination.
    InvertAffineMatrix(matrix, job.inverse);
    WarpCubic32(job, true);
  } else if (!platform::WarpAffineImage(from.image, to, matrix, interpolation)) {
    return 0;
  }
  FinishImage32(locks.Dest(), locks.DestPitch(), r, destMask, dest->width);
  return 1;
}

// The whole surface of a slot through one of the library's filters, with
// its mask in the fourth byte.
template <typename Filter>
int FilterWhole32(SoftSurface* surface, uint8_t* mask, Filter filter) {
  int32_t pitch = 0;
  uint8_t* base = platform::LockSoftSurface(surface, &pitch);
  if (!base) return 0;
  const Rect32 whole{0, 0, surface->width, surface->height};
  Image32 image;
  int result = 0;
  // Without a mask the filter works directly in surface memory; with one it works on a copy that
  // carries the mask. If the copy cannot be made, the filter is not called.
  if (MakeImage32(&image, base, pitch, whole, mask, surface->width, false) && filter(image.image)) {
    // The copy must be back in the surface before FinishImage32 runs, because that function reads
    // the new mask values from the surface's fourth byte.
    if (image.storage) CopyImageBack(image.image, base, pitch, whole);
    FinishImage32(base, pitch, whole, mask, surface->width);
    result = 1;
  }
  platform::UnlockSoftSurface(surface);
  return result;
}

// The own 3x3 convolution: the nine neighbours in the order (-1,-1),
// (0,-1), (1,-1), (-1,0), (0,0), (1,0), (-1,1), (0,1), (1,1), coordinates
// clamped to the edges, read from a copy of the surface; the mask is read
// and written in place.
int Convolve3x3(const int32_t kernel[9], int32_t slot, double divisor, uint8_t* mask) {
  SoftSurface* surface = SlotSurface(slot);
  if (!surface) return 0;
  int32_t pitch = 0;
  uint8_t* base = platform::LockSoftSurface(surface, &pitch);
  if (!base) return 0;
  const int32_t W = surface->width, H = surface->height;
  const size_t bytes = static_cast<size_t>(pitch) * H;
  // Surfaces lower than 3 rows share the exit for a failed allocation: the null pointer leads to
  // an unlock and 0.
  std::unique_ptr<uint8_t[]> copy(H < 3 ? nullptr : new (std::nothrow) uint8_t[bytes]);
  if (!copy) {
    platform::UnlockSoftSurface(surface);
    return 0;
  }
  std::memcpy(copy.get(), base, bytes);
  const ChannelFormat f = FormatOf(surface);
  const int32_t bpp = f.bytesPerPixel;
  const PixelFormatInfo& pf = f.pf;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      double sum[4] = {0, 0, 0, 0};  // red, green, blue, mask
      for (int32_t i = 0; i < 9; ++i) {
        // The index gives the offsets: i = 5 is 5 % 3 - 1 = 1 to the right and 5 / 3 - 1 = 0 down.
        // Clamping repeats the edge pixels, so border pixels also sum nine values.
        const int32_t nx = std::clamp(x + i % 3 - 1, 0, W - 1), ny = std::clamp(y + i / 3 - 1, 0, H - 1);
        const uint32_t px = LoadPixel(copy.get() + static_cast<size_t>(ny) * pitch + static_cast<size_t>(nx) * bpp, bpp);
        // Unlike ToWord, this applies the format's shift as well, which brings narrow channels up
        // towards the 8-bit range that the clamp below expects.
        sum[0] += kernel[i] * static_cast<double>(((px & f.red) >> pf.RedPos) << pf.RedShift);
        sum[1] += kernel[i] * static_cast<double>(((px & f.green) >> pf.GreenPos) << pf.GreenShift);
        sum[2] += kernel[i] * static_cast<double>(((px & f.blue) >> pf.BluePos) << pf.BlueShift);
        // Read in place, so the mask values above and to the left are already the new ones, unlike
        // the colours, which come from the copy.
        if (mask) sum[3] += kernel[i] * static_cast<double>(mask[static_cast<size_t>(ny) * W + nx]);
      }
      uint32_t v[4];
      // Clamped while still a double, because converting a negative sum, which the sharpening
      // kernel can give, to an unsigned integer is undefined.
      for (int i = 0; i < 4; ++i) v[i] = static_cast<uint32_t>(std::clamp(sum[i] / divisor, 0.0, 255.0));
      StorePixel(base + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bpp, bpp, PackPixel(pf, v[0], v[1], v[2]));
      if (mask) mask[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(v[3]);
    }
  }
  platform::UnlockSoftSurface(surface);
  return 1;
}

constexpr int32_t kBlurKernel[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
// The weights sum to 15 - 8 = 7, the divisor SharpenSurfaceRect passes, so flat areas keep their
// value: (15 * 100 - 8 * 100) / 7 = 100. The blur kernel likewise sums to its divisor, 9.
constexpr int32_t kSharpenKernel[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};

// Each pass works on the result of the one before. Zero or negative `passes` change nothing and
// count as success; a failure midway keeps the passes already done.
int RepeatConvolution(const int32_t kernel[9], int32_t slot, double divisor, uint8_t* mask, int32_t passes) {
  for (int32_t i = 0; i < passes; ++i) {
    if (!Convolve3x3(kernel, slot, divisor, mask)) return 0;
  }
  return 1;
}

// Strengths beyond what a surface can show are limited, so that apertures
// and kernel weights stay in range.
constexpr int32_t kLargestStrength = platform::kMaxSurfaceSide;

}  // namespace

// Cubic needs growth in both directions: 100x100 to 200x200 uses it, while 100x100 to 200x100
// takes the area method.
platform::Interpolation ScaleInterpolation(int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth,
                                           int32_t destHeight) {
  return sourceWidth < destWidth && sourceHeight < destHeight ? platform::Interpolation::kCubic
                                                              : platform::Interpolation::kArea;
}

// A zoom of exactly 1 counts as enlarging and takes the cubic path, which Rotate32 sends to its
// own warp.
platform::Interpolation RotationInterpolation(double zoom) {
  return zoom < 1.0 ? platform::Interpolation::kArea : platform::Interpolation::kCubic;
}

// Blends the four bytes separately, the mask among them; fx weighs the right-hand samples and fy
// the lower ones. The two branches round differently: 10, 11, 11, 11 at weights of 0.5 blend to
// 10.75, which gives 11 with `sse` and 10 without.
uint32_t CombineFourSamples(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, double fx, double fy, bool sse) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int32_t a = (p00 >> (8 * i)) & 0xFF, b = (p10 >> (8 * i)) & 0xFF;
    const int32_t c = (p01 >> (8 * i)) & 0xFF, d = (p11 >> (8 * i)) & 0xFF;
    int32_t v;
    if (sse) {
      const float x = static_cast<float>(fx), y = static_cast<float>(fy);
      const float blend = (static_cast<float>(a) * (1.0f - x) + static_cast<float>(b) * x) * (1.0f - y) +
                          (static_cast<float>(c) * (1.0f - x) + static_cast<float>(d) * x) * y;
      // In the default rounding mode nearbyint takes halves to the even neighbour, so 10.5 becomes
      // 10 and 11.5 becomes 12.
      v = static_cast<int32_t>(std::clamp(std::nearbyint(blend), 0.0f, 255.0f));
    } else {
      const long double x = fx, y = fy;
      const long double blend = a + (b - a) * x + (c - a) * y + (a - b - c + d) * x * y;
      v = std::clamp(static_cast<int32_t>(blend), 0, 255);
    }
    out |= static_cast<uint32_t>(v) << (8 * i);
  }
  return out;
}

int ScaleBlitSurface(const Rect32& sourceRect, SoftSurface* dest, SoftSurface* source, const Rect32& destRect,
                     uint8_t* destMask, const uint8_t* sourceMask, int32_t smoothing) {
  if (!dest || !source || dest->bitsPerPixel != source->bitsPerPixel) return 0;
  if (!Inside(sourceRect, source) || !Inside(destRect, dest)) return 0;
  // Masks count as a pair: if either is missing, both are dropped and just the colours are scaled.
  if (!destMask || !sourceMask) destMask = nullptr, sourceMask = nullptr;
  SurfacePair locks(source, dest, destRect);
  if (!locks.Locked()) return 0;
  // `smoothing` does not reach the 32 bpp path, where ScaleInterpolation picks the method from the
  // two sizes.
  if (dest->bitsPerPixel == 32) return ScaleBlit32(locks, dest, source, sourceRect, destRect, destMask, sourceMask);
  auto* fixed = dest->bytesPerPixel == 2 ? ScaleBlitFixed<2> : ScaleBlitFixed<3>;
  return fixed(locks, dest, source, sourceRect, destRect, destMask, sourceMask, smoothing != 0);
}

int ScaleBlitSlots(int32_t destSlot, int32_t sourceSlot, const Rect32& destRect, const Rect32& sourceRect,
                   uint8_t* destMask, const uint8_t* sourceMask, int32_t smoothing) {
  return ScaleBlitSurface(sourceRect, SlotSurface(destSlot), SlotSurface(sourceSlot), destRect, destMask, sourceMask,
                          smoothing);
}

int RotateZoomSurface(const Rect32& destRect, int32_t destSlot, int32_t sourceSlot, uint8_t* destMask,
                      const uint8_t* sourceMask, int32_t smoothing, double zoom, double angle, double destCentreX,
                      double destCentreY, double sourceCentreX, double sourceCentreY) {
  SoftSurface* dest = SlotSurface(destSlot);
  SoftSurface* source = SlotSurface(sourceSlot);
  if (!dest || !source || dest->bitsPerPixel != source->bitsPerPixel || !Inside(destRect, dest)) return 0;
  // Checked before the surfaces are locked, so a refused zoom, angle or centre leaves no trace in
  // the destination.
  if (!RotationArgumentsUsable(zoom, angle, destCentreX, destCentreY, sourceCentreX, sourceCentreY)) return 0;
  if (!destMask || !sourceMask) destMask = nullptr, sourceMask = nullptr;
  SurfacePair locks(source, dest, destRect);
  if (!locks.Locked()) return 0;
  if (dest->bitsPerPixel == 32) {
    return Rotate32(locks, dest, source, destRect, destMask, sourceMask, zoom, angle, destCentreX, destCentreY,
                    sourceCentreX, sourceCentreY);
  }
  auto* fixed = dest->bytesPerPixel == 2 ? RotateFixed<2> : RotateFixed<3>;
  return fixed(locks, dest, source, destRect, destMask, sourceMask, smoothing != 0, zoom, angle, destCentreX,
               destCentreY, sourceCentreX, sourceCentreY);
}

int BlurSurfaceRect(int32_t slot, uint8_t* mask, int32_t strength) {
  SoftSurface* surface = SlotSurface(slot);
  if (!surface) return 0;
  strength = std::min(strength, kLargestStrength);
  // Below 32 bpp the strength is a number of 3x3 passes, so 0 changes nothing. At 32 bpp it sets
  // the side of one box: strength 0 gives 3 and strength 2 gives 7.
  if (surface->bitsPerPixel != 32) return RepeatConvolution(kBlurKernel, slot, 9.0, mask, strength);
  // Apertures below 1 (strengths below -1) would be refused by the library:
  // they blur nothing.
  const int32_t aperture = std::max(2 * strength + 3, 1);
  return FilterWhole32(surface, mask, [aperture](const PixelImage& image) {
    return platform::BoxBlurImage(image, aperture);
  });
}

int SharpenSurfaceRect(int32_t slot, uint8_t* mask, int32_t strength) {
  SoftSurface* surface = SlotSurface(slot);
  if (!surface) return 0;
  strength = std::min(strength, kLargestStrength);
  if (surface->bitsPerPixel != 32) return RepeatConvolution(kSharpenKernel, slot, 7.0, mask, strength);
  const float n = static_cast<float>(strength);
  // About -1/9 per unit of strength. With the centre weight of 1 + 8/9 per unit, the kernel sums
  // to 1 and keeps brightness: strength 1 gives eight times -0.111 plus 1.889. Strength 0 leaves
  // the picture as it is.
  const float outer = n * -0.1111111119389534f;
  float kernel[9];
  for (float& k : kernel) k = outer;
  kernel[4] = n * 0.8888888955116272f + 1.0f;
  return FilterWhole32(surface, mask, [&kernel](const PixelImage& image) {
    return platform::Filter3x3Image(image, kernel);
  });
}

// Callers choose by index, so the order matters: 0 sharpens, 1 blurs.
const PictureFilter PictureFilterTable[2] = {SharpenSurfaceRect, BlurSurfaceRect};

int FillGradientRect(const uint8_t topColour[3], const Rect32& rect, int32_t slot, const uint8_t bottomColour[3]) {
  const int64_t height = int64_t{rect.bottom} - rect.top;
  SoftSurface* surface = SlotSurface(slot);
  // An empty height is refused before it can become the divisor of the step below, whereas a
  // negative one returns 1 with nothing drawn.
  if (height == 0 || !surface || !topColour || !bottomColour) return 0;
  if (height < 0) return 1;
  int64_t step[3], start[3];
  for (int i = 0; i < 3; ++i) {
    // The colour change per row in 14-bit fixed point. From 0 to 200 over 100 rows the step is
    // 32768, so the last row, n = 99, shows 198: the bottom colour itself would fall one row below
    // the rectangle.
    step[i] = static_cast<int64_t>(static_cast<double>(bottomColour[i] - topColour[i]) / static_cast<double>(height) *
                                   16384.0);
    start[i] = int64_t{topColour[i]} * 16384;
  }
  // Rows outside the surface draw nothing; the accumulators step over them.
  const int64_t first = std::max<int64_t>(rect.top, 0), last = std::min<int64_t>(rect.bottom, surface->height);
  for (int64_t y = first; y < last; ++y) {
    // Counted from the rectangle's own top, even when that lies above the surface, so clipping
    // does not shift the gradient.
    const int64_t n = y - rect.top;
    uint32_t channel[3];
    for (int i = 0; i < 3; ++i) channel[i] = static_cast<uint32_t>((start[i] + n * step[i]) >> 14) & 0xFF;
    // Element 0 of a colour array lands in bits 16 to 23 and element 2 in the lowest byte.
    const uint32_t colour = channel[2] | (channel[1] << 8) | (channel[0] << 16);  // 0x00BBGGRR
    const int32_t row = static_cast<int32_t>(y);
    // Drawn as a strip one pixel high. If a strip fails, the rows above it stay drawn and the
    // result is 0.
    if (!FillSurfaceRect(surface, {rect.left, row, rect.right, row + 1}, colour)) return 0;
  }
  return 1;
}
