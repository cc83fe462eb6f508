/*
 * Pictures enter numbered slots here: a slot first gets a surface at the renderer's depth, then is
 * filled with one colour or takes an upload of separate blue, green and red planes. Uploads never
 * create the surface themselves, so CreateSurfaceSlot has to succeed beforehand. The surface
 * pointers live in gRendererState, while two tables indexed by the same slot number keep sizes and
 * picture sources. A whole-picture upload rewrites the source record; a keyed one changes just its
 * kind and part mask, so it builds on the record of an earlier whole upload. Pixels are touched
 * only between a lock and its unlock.
 */
#include "render/surface_slots.h"

#include <cstring>

#include "platform/soft_surface.h"
#include "render/pixel_access.h"
#include "render/deferred_pictures.h"
#include "render/pixel_format.h"
#include "render/renderer_state.h"

SurfaceSlotSize gSurfaceSlotSize[kSurfaceSlotCount];
SurfaceSlotSource gSurfaceSlotSource[kSurfaceSlotCount];

namespace {

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kSurfaceSlotCount; }

// A null name is stored as the empty one. Longer names are cut to 259 bytes, which leaves room for
// the terminator in every case.
void CopyName(char (&to)[260], const char* from) {
  if (!from) {
    to[0] = '\0';
    return;
  }
  size_t n = std::strlen(from);
  if (n >= sizeof to) n = sizeof to - 1;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// The planar-to-pixel conversion of the uploads.
uint32_t ConvertPlanarPixel(const PixelFormatInfo& pf, int32_t bitsPerPixel, uint32_t r, uint32_t g, uint32_t b) {
  // At 16 bits each channel first loses its low bits, then moves to its place and is masked. With
  // a green shift of 2 and position of 5, 255 becomes 63 and then 0x7E0. At other depths the
  // channels keep all 8 bits, so a move to their position is enough.
  if (bitsPerPixel == 16) {
    return (((g >> pf.GreenShift) << pf.GreenPos) & pf.GreenMask) | (((r >> pf.RedShift) << pf.RedPos) & pf.RedMask) |
           (((b >> pf.BlueShift) << pf.BluePos) & pf.BlueMask);
  }
  return (r << pf.RedPos) | (g << pf.GreenPos) | (b << pf.BluePos);
}

// The caller holds the lock and has clipped the rectangle already; nothing is checked against the
// surface here. Right and bottom are exclusive.
void FillRect(platform::SoftSurface* s, uint8_t* base, int32_t pitch, const Rect32& r, uint32_t pixel) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = base + static_cast<size_t>(y) * pitch;
    if (s->bytesPerPixel == 4) {
      uint32_t* p = reinterpret_cast<uint32_t*>(row) + r.left;
      for (int32_t x = r.left; x < r.right; ++x) *p++ = pixel;
    } else {
      for (int32_t x = r.left; x < r.right; ++x) StorePixel(row + x * s->bytesPerPixel, s->bytesPerPixel, pixel);
    }
  }
}

}  // namespace

// The rectangle is a copy, so clipping leaves the caller's unchanged: (-10, 0, 20, 5) is filled as
// (0, 0, 20, 5). A rectangle with nothing left after clipping draws no pixel but still returns 1.
int FillSurfaceRect(platform::SoftSurface* s, Rect32 r, uint32_t colour) {
  if (!s) return 0;
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > s->width) r.right = s->width;
  if (r.bottom > s->height) r.bottom = s->height;
  int32_t pitch = 0;
  uint8_t* base = platform::LockSoftSurfaceToRead(s, &pitch);
  if (!base) return 0;
  platform::MarkSoftSurfaceWritten(s, {r.left, r.top, r.right, r.bottom});
  // The pixel value is built from the renderer's format, not from one read off the surface, so the
  // surface has to share that format.
  if (r.left < r.right && r.top < r.bottom) FillRect(s, base, pitch, r, ColourWordToPixel(gRendererState.Pixel, colour));
  platform::UnlockSoftSurface(s);
  return 1;
}

// Only the records are wiped. The surfaces stay in gRendererState and need ReleaseSurfaceSlot to
// be destroyed.
void ClearSurfaceSlotTables() {
  ForgetAllDeferredPictures();
  std::memset(gSurfaceSlotSize, 0, sizeof gSurfaceSlotSize);
  std::memset(gSurfaceSlotSource, 0, sizeof gSurfaceSlotSource);
}

int CreateSurfaceSlot(int32_t slot, int32_t width, int32_t height) {
  if (!ValidSlot(slot) || !gRendererState.Initialised) return 0;
  // This comes before the size test, so a deferred picture is dropped even when the existing
  // surface is kept.
  ForgetDeferredPicture(slot);
  platform::SoftSurface*& surface = gRendererState.Surfaces[slot];
  if (surface) {
    // A surface of the right size is reused with its old pixels and colour key; callers that need
    // a blank one must fill it.
    if (surface->width == width && surface->height == height) return 1;
    // The old surface goes before the new one is made, so a failed creation leaves the slot empty
    // rather than with its former picture.
    platform::DestroySoftSurface(surface);
    surface = nullptr;
  }
  surface = platform::CreateSoftSurface(width, height, gRendererState.BitsPerPixel);
  if (!surface) return 0;
  // New surfaces start black (FrameTextureSlot must; the others may as well).
  surface->colorKey = 0;
  gSurfaceSlotSize[slot] = {1, width, height};
  return 1;
}

void ReleaseSurfaceSlot(int32_t slot) {
  ForgetDeferredPicture(slot);
  if (!ValidSlot(slot) || !gRendererState.Surfaces[slot]) return;
  platform::DestroySoftSurface(gRendererState.Surfaces[slot]);
  gRendererState.Surfaces[slot] = nullptr;
  // Width and height keep their last values, so they count only while Used is set. The emptied
  // archive name below likewise marks the source as not reloadable while its other fields remain.
  gSurfaceSlotSize[slot].Used = 0;
  gSurfaceSlotSource[slot].ArchiveName[0] = '\0';
}

void FillSurfaceSlot(int32_t slot, uint32_t colour) { FillSurfaceColour(SlotSurface(slot), colour); }

int FillSurfaceColour(platform::SoftSurface* surface, uint32_t colour) {
  if (!surface) return 0;
  return FillSurfaceRect(surface, {0, 0, surface->width, surface->height}, colour);
}

void ClearSurfaceRect(int32_t slot, const Rect32& rect) { FillSurfaceRect(SlotSurface(slot), rect, 0); }

// Either pointer may be null when that size is not wanted. On a 0 return neither is written.
int GetSurfaceSize(int32_t slot, int32_t* width, int32_t* height) {
  platform::SoftSurface* s = SlotSurface(slot);
  if (!s) return 0;
  if (width) *width = s->width;
  if (height) *height = s->height;
  return 1;
}

int UploadPlanarImage(const uint8_t* planes, int32_t slot, int32_t width, int32_t height, int32_t frameId,
                      const char* fileName, const char* archiveName, int32_t effectCode) {
  if (!ValidSlot(slot) || !planes || width <= 0 || height <= 0) return 0;
  platform::SoftSurface* s = gRendererState.Surfaces[slot];
  if (!s) return 0;
  int32_t pitch = 0;
  uint8_t* base = platform::LockSoftSurfaceToRead(s, &pitch);
  if (!base) return 0;
  // The surface may be larger than the picture, which then lies in its top-left corner; a smaller
  // one is refused. The lock is already held here, so this exit has to release it.
  if (s->width < width || s->height < height) {
    platform::UnlockSoftSurface(s);
    return 0;
  }
  platform::MarkSoftSurfaceWritten(s, {0, 0, width, height});
  const PixelFormatInfo& pf = gRendererState.Pixel;
  // The three planes follow one another: for a 4x2 picture, blue is bytes 0 to 7, green 8 to 15
  // and red 16 to 23.
  const size_t planeSize = static_cast<size_t>(width) * height;
  const uint8_t* bp = planes;
  const uint8_t* gp = planes + planeSize;
  const uint8_t* rp = planes + 2 * planeSize;
  const int32_t bpp = s->bitsPerPixel;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = base + static_cast<size_t>(y) * pitch;
    size_t i = static_cast<size_t>(y) * width;
    if (bpp == 32) {
      uint32_t* out = reinterpret_cast<uint32_t*>(row);
      for (int32_t x = 0; x < width; ++x, ++i)
        out[x] = (uint32_t{rp[i]} << pf.RedPos) | (uint32_t{gp[i]} << pf.GreenPos) | (uint32_t{bp[i]} << pf.BluePos);
    } else {
      for (int32_t x = 0; x < width; ++x, ++i)
        StorePixel(row + x * s->bytesPerPixel, s->bytesPerPixel, ConvertPlanarPixel(pf, bpp, rp[i], gp[i], bp[i]));
    }
  }
  // The top-left pixel's colour becomes the transparent colour.
  s->colorKey = LoadPixel(base, s->bytesPerPixel);
  platform::UnlockSoftSurface(s);

  // The record is written only after the pixels are in place, so a failed upload keeps the
  // previous source. PartMask is not reset, as it has a meaning only for kind 1.
  SurfaceSlotSource& src = gSurfaceSlotSource[slot];
  src.Kind = 0;
  src.FrameId = frameId;
  src.ImageWidth = width;
  src.ImageHeight = height;
  src.EffectCode = effectCode;
  CopyName(src.FileName, fileName);
  CopyName(src.ArchiveName, archiveName);
  return 1;
}

int UploadPlanarImageKeyed(const uint8_t* planes, int32_t slot, int32_t width, int32_t height, int32_t x,
                           int32_t y, uint32_t partMask, int32_t keyed) {
  if (!ValidSlot(slot) || !planes || width < 0 || height < 0) return 0;
  platform::SoftSurface* s = gRendererState.Surfaces[slot];
  if (!s) return 0;
  int32_t pitch = 0;
  uint8_t* base = platform::LockSoftSurface(s, &pitch);
  if (!base) return 0;
  const PixelFormatInfo& pf = gRendererState.Pixel;
  const size_t planeSize = static_cast<size_t>(width) * height;
  const uint8_t* bp = planes;
  const uint8_t* gp = planes + planeSize;
  const uint8_t* rp = planes + 2 * planeSize;
  // Part offsets come from picture files: pixels that would land outside the
  // surface are dropped instead of written out of bounds.
  for (int32_t row = 0; row < height; ++row) {
    // The sum is taken in 64 bits so that an extreme offset cannot overflow before the range test.
    // With y = -3, rows 0 to 2 are dropped and row 3 lands on surface row 0.
    int64_t dy = int64_t{y} + row;
    if (dy < 0 || dy >= s->height) continue;
    uint8_t* line = base + static_cast<size_t>(dy) * pitch;
    for (int32_t col = 0; col < width; ++col) {
      int64_t dx = int64_t{x} + col;
      if (dx < 0 || dx >= s->width) continue;
      size_t i = static_cast<size_t>(row) * width + col;
      uint8_t b = bp[i], g = gp[i], r = rp[i];
      // Only exact pure green (0, 255, 0) counts as transparent and leaves the pixel beneath; a
      // green of 254 is drawn.
      if (keyed && b == 0 && g == 255 && r == 0) continue;
      StorePixel(line + dx * s->bytesPerPixel, s->bytesPerPixel, ConvertPlanarPixel(pf, s->bitsPerPixel, r, g, b));
    }
  }
  gSurfaceSlotSource[slot].Kind = 1;
  // The mask replaces the stored one instead of being merged into it, so when several parts are
  // laid in turn the last call must pass the bits of them all.
  gSurfaceSlotSource[slot].PartMask = partMask;
  platform::UnlockSoftSurface(s);
  return 1;
}
