// Resampling and filtering of pictures in memory through the image library
// (OpenCV imgproc). Pictures are handed over as plain pixel blocks of 8-bit
// channels; the library works on them in place, without copies.
#pragma once

#include <cstdint>

namespace platform {

// Rows of `width` pixels of `channels` bytes each (3 or 4), `stride` bytes
// apart.
struct PixelImage {
  uint8_t* data;
  int32_t width;
  int32_t height;
  int32_t stride;
  int32_t channels;
};

enum class Interpolation : int32_t {
  kLinear,
  kCubic,
  kArea,  // for enlargements and warps the library uses linear instead
};

// Resamples `source` to the size of `dest` (which must not overlap it).
bool ResizeImage(const PixelImage& source, const PixelImage& dest, Interpolation interpolation);

// The 2x3 matrix of a rotation by `angle` degrees about (cx, cy) with the
// scale, in single precision.
void RotationMatrix(double cx, double cy, double angle, double scale, float matrix[6]);

// dest(x, y) = source(matrix * (x, y, 1)) mapped backwards from the inverse;
// places that fall outside the source get 0 in every channel.
bool WarpAffineImage(const PixelImage& source, const PixelImage& dest, const float matrix[6],
                     Interpolation interpolation);

// Normalised box filter of aperture x aperture, edges replicated, in place.
bool BoxBlurImage(const PixelImage& image, int32_t aperture);

// 3x3 correlation with the kernel (rows from the top), anchor at the
// centre, edges replicated, results saturated to 0..255, in place.
bool Filter3x3Image(const PixelImage& image, const float kernel[9]);

}  // namespace platform
