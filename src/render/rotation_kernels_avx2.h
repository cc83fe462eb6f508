// The 32-bit rotations of the transitions in eight-pixel steps, for
// processors with AVX2 (the rotating blur also in sixteen-pixel steps for
// processors with AVX-512): the same 10-bit fixed-point nearest-pixel turn
// about the picture's centre as RotateSurfaceDegrees, read with single
// loads, gathers and permutes.
#pragma once

#include <cstdint>

// The turn of one angle given by its fixed-point cosine c and sine n:
// dest (x, y) = src (W/2 + ((c·dx - n·dy) >> 10), H/2 + ((n·dx + c·dy) >> 10)),
// brought back by one width or height with `wrap`, black when outside.
// `width` must be a multiple of 8. False (nothing drawn) without AVX2.
bool RotatePicture32Avx2(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                         int32_t height, int32_t c, int32_t n, bool wrap);

// Whether the processor has AVX-512 (F, BW and VL), and whether the
// rotating blur takes its build of the kernel: the processor has it and it
// has not been turned off. Tests and benchmarks turn it off to check and
// time the AVX2 build, which processors without AVX-512 take, on its own;
// the blend's AVX2 switch turns both off.
bool CpuHasAvx512();
bool RotationUsesAvx512();
void SetRotationAvx512Allowed(bool allowed);

// The rotating blur in one pass: each pixel of `frame` is blended `count`
// times in order (cross-fade, alpha `alpha`) towards the wrapped turn of
// `src` by the angles of c[k], n[k], as `count` rotations into a work
// picture and blends of the frame towards it would make it. False (nothing
// drawn) without AVX2 or for an alpha outside 0..127.
bool RotatingBlur32Avx2(uint8_t* frame, int32_t framePitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                        int32_t height, const int32_t* c, const int32_t* n, int32_t count, int32_t alpha);
