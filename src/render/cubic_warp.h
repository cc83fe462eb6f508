// The cubic resampling of an affine warp of a 32-bit picture (four bytes a
// pixel: blue, green, red and the mask's alpha riding in the fourth), our
// own span by span instead of the image library's general remap: each
// destination pixel takes the source point its inverse matrix gives, on a
// grid of 1/32 pixel, and combines the 4x4 source pixels around it with
// the cubic weights of a = -0.75 in 11-bit fixed point per axis. Source
// pixels outside the picture count as 0 (black, alpha 0), so a destination
// pixel whose point lies more than two pixels outside is 0.
#pragma once

#include <cstdint>

struct CubicWarpJob {
  const uint8_t* source;
  int32_t sourceStride;  // bytes
  int32_t sourceWidth, sourceHeight;
  uint8_t* dest;
  int32_t destStride;
  int32_t width, height;
  // The source point of destination pixel (x, y):
  // (m[0] x + m[1] y + m[2], m[3] x + m[4] y + m[5]).
  double inverse[6];
};

// The inverse of a forward 2x3 affine matrix (source to destination); a
// singular matrix gives zeros.
void InvertAffineMatrix(const float forward[6], double inverse[6]);

// `vectors` takes the SSE4.1 path where the processor has it; both paths
// give the same pixels.
void WarpCubic32(const CubicWarpJob& job, bool vectors);
bool CubicWarpHasVectors();
