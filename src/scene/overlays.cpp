// The overlay picture over the frame, the six scene pictures attached to
// the sprite layers and the masked full-screen picture among the layers.
#include "scene/overlays.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "render/blend_blit.h"
#include "render/image_to_slot.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "scene/layer_records.h"

OverlayPicture gOverlayPicture;
OverlayMaskBlock gOverlayMask;
InsetPanel gInsetPanel;
OverlayMaskBlock gInsetMask;
ScenePicture gScenePictures[kScenePictureCount];
OverlayMaskBlock gScenePictureMasks[kScenePictureCount];
MaskedPicture gMaskedPicture;
OverlayMaskBlock gMaskedPictureMask;

namespace {

constexpr int32_t kMaskedPictureStoredTop = 6;  // read as -1 on its first drawing

// A name that fits its record's field with its terminator.
bool FitsField(const char* name, size_t fieldSize) { return name && std::strlen(name) < fieldSize; }

// The target and its position are passed twice, so the picture is laid over what the target
// already holds, with the mask giving the coverage.
void DrawThroughMask(int32_t target, int32_t slot, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w,
                     int32_t h, const uint8_t* mask) {
  BlendSurfaceRect(target, target, slot, x, y, x, y, srcX, srcY, w, h, 255, mask, kBlendMask);
}

}  // namespace

void FreeOverlayMaskBlock(OverlayMaskBlock* block) {
  // Freeing null does nothing, and the fields are cleared afterwards, so an empty block can be
  // given here again without harm.
  std::free(block->raw);
  *block = OverlayMaskBlock{};
}

bool LoadShapedMask(const char* file, const char* archive, int32_t width, int32_t height, OverlayMaskBlock* block) {
  FreeOverlayMaskBlock(block);
  int32_t w = 0, h = 0;
  if (!LoadMaskImage(1, archive, file, &block->raw, &block->data, &w, &h)) {
    *block = OverlayMaskBlock{};
    return false;
  }
  if (w != width || h != height) {
    // Here the loader did succeed, so its allocation has to be freed. After a failed load the
    // fields are only cleared.
    FreeOverlayMaskBlock(block);
    return false;
  }
  block->width = w;
  block->height = h;
  return true;
}

int32_t LoadOverlayPicture(int32_t x, int32_t y, const char* name) {
  // The old picture goes before the name is tested, so a null name or one of 20 or more characters
  // also leaves no overlay.
  FreeOverlayPicture();
  if (!FitsField(name, kOverlayNameSize)) return 0;
  const std::string picture = std::string(name) + ".vip";
  const std::string maskFile = std::string(name) + ".msk";
  ImageInfo info{};
  int32_t w = 0, h = 0;
  if (!LoadImageToSlotWithInfo(picture.c_str(), OverlayPictureSlot, 1, ResolveImageArchive(picture.c_str()), &info,
                               nullptr) ||
      !GetSurfaceSize(OverlayPictureSlot, &w, &h) ||
      !LoadShapedMask(maskFile.c_str(), ResolveImageArchive(maskFile.c_str()), w, h, &gOverlayMask)) {
    // Only the slot is left to give back: the mask block was emptied by FreeOverlayPicture, and a
    // failing LoadShapedMask leaves it empty too.
    ReleaseSurfaceSlot(OverlayPictureSlot);
    return 0;
  }
  OverlayPicture& o = gOverlayPicture;
  // The record is saved byte for byte, so the whole field is zeroed and no rest of a longer former
  // name stays behind the new one.
  std::memset(o.name, 0, sizeof o.name);
  std::memcpy(o.name, name, std::strlen(name));
  o.x = x;
  o.y = y;
  o.width = w;
  o.height = h;
  o.loaded = 1;
  return 1;
}

void FreeOverlayPicture() {
  OverlayPicture& o = gOverlayPicture;
  if (o.loaded) ReleaseSurfaceSlot(OverlayPictureSlot);
  FreeOverlayMaskBlock(&gOverlayMask);
  o.loaded = 0;
}

void MoveOverlayPicture(int32_t x, int32_t y, uint32_t duration, uint32_t now) {
  OverlayPicture& o = gOverlayPicture;
  // The start is the position reached so far, so a glide ordered in the middle of another goes on
  // from there without a jump.
  o.fromX = o.x;
  o.fromY = o.y;
  o.toX = x;
  o.toY = y;
  o.duration = duration;
  o.startTime = now;
  o.moving = 1;
}

void DrawOverlayPicture(uint32_t now) {
  OverlayPicture& o = gOverlayPicture;
  const ScreenModeFlags& f = gScreenModeFlags;
  if (!o.loaded || f.SaveLoadScreenOpen || f.SettingsScreenOpen) return;
  if (o.moving) {
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // it gives 32.
    const uint32_t t = now - o.startTime;
    if (t < o.duration) {
      // From 100 to 40 over 300 ms, t = 100 gives 100 - 20 = 80. The 64-bit product keeps the
      // distance signed; in 32 bits the unsigned t would turn -60 into a huge positive number.
      o.x = o.fromX + static_cast<int32_t>((int64_t{o.toX} - o.fromX) * t / o.duration);
      o.y = o.fromY + static_cast<int32_t>((int64_t{o.toY} - o.fromY) * t / o.duration);
    } else {
      // The target is set exactly at the end, which also covers a duration of 0 without a division
      // by zero.
      o.x = o.toX;
      o.y = o.toY;
      o.moving = 0;
    }
  }
  const OverlayMaskBlock& m = gOverlayMask;
  // Record and mask block are separate objects, so the record may describe a picture whose mask is
  // not in memory. Both presence and size are tested before the blend reads the mask.
  if (m.data && m.width == o.width && m.height == o.height)
    DrawThroughMask(FrameSlot, OverlayPictureSlot, o.x, o.y, 0, 0, o.width, o.height, m.data);
}

int32_t LoadScenePicture(int32_t index, int32_t x, int32_t y, const char* name) {
  if (index < 0 || index >= kScenePictureCount || !FitsField(name, kScenePictureNameSize)) return 0;
  ScenePicture& p = gScenePictures[index];
  OverlayMaskBlock& mask = gScenePictureMasks[index];
  // The position is taken before the test for a loaded picture, so repeating a name with new
  // coordinates moves the picture without reading files.
  p.x = x;
  p.y = y;
  // The name, compared without regard to case, does not prove that the picture is loaded; an empty
  // mask block forces a load even for the same name.
  if (strcasecmp(p.name, name) != 0 || !mask.data) {
    FreeOverlayMaskBlock(&mask);
    // The name is cleared now and written back only once picture and mask are both in. A failure
    // on the way leaves the picture hidden, and the next call loads it again.
    std::memset(p.name, 0, sizeof p.name);
    p.shown = 0;
    const std::string picture = std::string(name) + ".vip";
    const std::string maskFile = std::string(name) + ".msk";
    const int32_t slot = ScenePictureFirstSlot + index;
    ImageInfo info{};
    int32_t w = 0, h = 0;
    if (!LoadImageToSlotWithInfo(picture.c_str(), slot, 1, ResolveImageArchive(picture.c_str()), &info, nullptr) ||
        !GetSurfaceSize(slot, &w, &h)) {
      return 0;
    }
    if (!LoadShapedMask(maskFile.c_str(), ResolveImageArchive(maskFile.c_str()), w, h, &mask)) return 0;
    p.width = w;
    p.height = h;
    std::memcpy(p.name, name, std::strlen(name));
  }
  p.shown = 1;
  return 1;
}

void DrawScenePicture(int32_t target, int32_t index, const Rect32& layerDst) {
  if (index < 0 || index >= kScenePictureCount) return;
  const ScenePicture& p = gScenePictures[index];
  const OverlayMaskBlock& m = gScenePictureMasks[index];
  if (!p.shown || !m.data || m.width != p.width || m.height != p.height) return;
  // The offset counts from the layer's corner, so the picture follows its layer: a layer at 200
  // and an offset of -20 draw it at 180.
  DrawThroughMask(target, ScenePictureFirstSlot + index, layerDst.left + p.x, layerDst.top + p.y, 0, 0, p.width,
                  p.height, m.data);
}

void ReleaseMaskedPicture() {
  ReleaseSurfaceSlot(MaskedPictureSlot);
  FreeOverlayMaskBlock(&gMaskedPictureMask);
  gMaskedPicture.shown = 0;
}

int32_t LoadMaskedPicture(const char* name, int32_t depth) {
  // The former picture is given up first, so each failure below ends with nothing shown.
  ReleaseMaskedPicture();
  if (!FitsField(name, kMaskedPictureNameSize)) return 0;
  const std::string picture = std::string(name) + ".vip";
  const std::string maskFile = std::string(name) + ".msk";
  char archive[kCellArchiveNameSize];
  // The archive is chosen once from the picture's name and serves the mask too, while the other
  // loaders here resolve each file by itself.
  ResolveCellArchive(picture.c_str(), archive);
  ImageInfo info{};
  int32_t w = 0, h = 0;
  // DrawMaskedPicture reads a full scene-sized area from the slot and the mask, so a smaller
  // picture is refused.
  if (!LoadImageToSlotWithInfo(picture.c_str(), MaskedPictureSlot, 1, archive, &info, nullptr) ||
      !GetSurfaceSize(MaskedPictureSlot, &w, &h) || w < kSceneWidth || h < kSceneHeight ||
      !LoadShapedMask(maskFile.c_str(), archive, w, h, &gMaskedPictureMask)) {
    ReleaseMaskedPicture();
    return 0;
  }
  MaskedPicture& m = gMaskedPicture;
  m.depth = depth;
  m.shown = 1;
  std::memset(m.name, 0, sizeof m.name);
  std::memcpy(m.name, name, std::strlen(name));
  return 1;
}

void DrawMaskedPicture(int32_t target, int32_t depth) {
  MaskedPicture& m = gMaskedPicture;
  if (!m.shown || !gMaskedPictureMask.data) return;
  // The record itself is rewritten, before the comparison, so a stored 6 already matches a call
  // for depth -1.
  if (m.depth == kMaskedPictureStoredTop) m.depth = -1;
  // The caller asks for one depth at a time, and only the call with the picture's own depth draws
  // it.
  if (m.depth != depth) return;
  DrawThroughMask(target, MaskedPictureSlot, 0, 0, 0, 0, kSceneWidth, kSceneHeight, gMaskedPictureMask.data);
}

void ResetOverlayRecords() {
  // The mask blocks need freeing by themselves: the records hold only placeholders for them, so
  // clearing a record would leave its mask allocated.
  FreeOverlayMaskBlock(&gOverlayMask);
  FreeOverlayMaskBlock(&gInsetMask);
  FreeOverlayMaskBlock(&gMaskedPictureMask);
  for (OverlayMaskBlock& m : gScenePictureMasks) FreeOverlayMaskBlock(&m);
  gOverlayPicture = OverlayPicture{};
  gInsetPanel = InsetPanel{};
  for (ScenePicture& p : gScenePictures) p = ScenePicture{};
  gMaskedPicture = MaskedPicture{};
}
