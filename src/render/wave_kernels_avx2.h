// The sine wave's stretch of 32-bit lines in eight-pixel steps, for
// processors with AVX2 (the same nearest-pixel stretch as
// ApplySineWaveEffect's plain loops).
#pragma once

#include <cstdint>

// Row y of dest: pixel x is pixel first[y] + floor(x * span[y] / width) of
// row y of src, where 1 <= span[y] and first[y] + span[y] <= width. False
// (nothing drawn) without AVX2 or for a width that is not a multiple of 8.
bool StretchRows32Avx2(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                       int32_t height, const int32_t* first, const int32_t* span);

// Column x of dest: pixel y is pixel x of row first[x] + floor(y * span[x] /
// height) of src, where 1 <= span[x] and first[x] + span[x] <= height.
// `work` holds 2 * width values of working space. False (nothing drawn)
// without AVX2 or for a width that is not a multiple of 8.
bool StretchColumns32Avx2(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                          int32_t height, const int32_t* first, const int32_t* span, int32_t* work);
