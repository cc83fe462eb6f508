// The software rasteriser of the 3D pass: lists of pre-transformed textured
// triangles drawn into a drawing surface. Pixel centres lie on the integer
// grid and a pixel belongs to a triangle when its centre lies inside, or on
// a top or left edge (so two triangles sharing an edge never both draw a
// pixel of it). Texture coordinates are interpolated affinely and sampled
// bilinearly at texel centres with clamped addressing; the drawn alpha is
// the texel's alpha times the diffuse alpha, blended source-over. No
// culling and no depth.
#pragma once

#include <cstdint>

namespace platform {
struct SoftSurface;
}
struct PixelFormatInfo;

// Side of every chip texture.
constexpr int32_t kChipTextureSide = 256;

struct ChipVertex {
  float x, y;        // screen position
  uint32_t diffuse;  // 0xAARRGGBB; only the alpha modulates the texture
  float u, v;        // 0..1 across the texture
};


// The texel of the texture at (u, v) by bilinear sampling at texel centres
// with clamp, as 0xAARRGGBB.
uint32_t SampleChipTexture(const uint32_t* texels, float u, float v);

// Draws `count` / 3 triangles of `vertices` into the surface (16, 24 or 32
// bits per pixel in the format `pf`), clipped to the surface. The caller has
// the surface locked at `pixels` with `pitch`; the rectangle drawn is
// widened into `drawn` (left, top, right, bottom) when given.
void DrawChipTriangles(uint8_t* pixels, int32_t pitch, const platform::SoftSurface& surface, const PixelFormatInfo& pf,
                       const uint32_t* texels, const ChipVertex* vertices, int32_t count, int32_t drawn[4]);

// A texture drawn 1:1 with its top-left texel at the integer pixel (x, y)
// and a diffuse alpha: the same pixels as the two triangles of that quad,
// without the sampling.
void DrawChipTextureAligned(uint8_t* pixels, int32_t pitch, const platform::SoftSurface& surface,
                            const PixelFormatInfo& pf, const uint32_t* texels, int32_t x, int32_t y, uint32_t alpha,
                            int32_t drawn[4]);

// Splits one surface pixel of the depth into 8-bit red, green and blue by
// the pixel format's masks and shifts.
void UnpackPixelRgb(const PixelFormatInfo& pf, int32_t bitDepth, uint32_t pixel, uint32_t* r, uint32_t* g,
                    uint32_t* b);
