/*
 * Carries out the script instructions that load, place, show and animate the layer pictures. Each
 * handler reads its operands, updates the layer record and surface slots, and returns through
 * Continue, which moves the script on, or through Fatal, which reports an error without advancing.
 * Layer 0 is the background and sprite k is layer k + 1. A picture already held by the layer is
 * reused when its name, part mask and effect still match; otherwise the picture is loaded first
 * and, for a sprite, the mask after it, because the mask is checked against the size of the
 * picture's slot.
 */
#include "scene/layer_picture_instructions.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/call_entry.h"
#include "core/surface_roles.h"
#include "render/draw_list.h"
#include "render/image_to_slot.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "resources/image_container.h"
#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/scene_operands.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/text_instructions.h"
#include "text/message_window.h"
#include "text/text_entry_points.h"

namespace {

enum BackgroundShowMode { kHideBackground = 0, kShowBackground = 1, kKeepShownPicture = 2 };
constexpr uint32_t kMaskAlignment = 8;

bool ValidSprite(int32_t sprite) { return sprite >= 0 && sprite < kSpriteCount; }
bool ValidLayer(int32_t layer) { return layer >= 0 && layer < kLayerCount; }

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

// Kind 1 is used when memory or a slot cannot be had and is reported without a file name; kind 2
// names the file that could not be loaded.
StepResult Fatal(int32_t kind, const std::string& fileName) {
  ReportFatalScriptError(kind, kind == 1 ? nullptr : fileName.c_str());
  return StepResult::kFatal;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  }
  // True only when both names end together, so "bg01" does not match "bg01a".
  return *a == *b;
}

// A picture base name as the layer record holds it (longer names are cut
// to the record's 15 characters, and the picture is loaded by that name),
// with its picture and mask file names.
struct PictureName {
  char base[kLayerImageNameSize];
  std::string picture;
  std::string mask;
};

PictureName PictureNameOf(const DecodedOperand& operand) {
  // The zeroed record and the copy of one byte less than the buffer keep `base` terminated even
  // when the name is cut.
  PictureName n{};
  const std::string text = TextOperand(operand);
  std::strncpy(n.base, text.c_str(), sizeof n.base - 1);
  n.picture = std::string(n.base) + ".vip";
  n.mask = std::string(n.base) + ".msk";
  return n;
}

std::string CellArchiveOf(const std::string& fileName) {
  char archive[kCellArchiveNameSize];
  ResolveCellArchive(fileName.c_str(), archive, sizeof archive);
  return archive;
}

// A sprite's zoomed copy is dropped and it is drawn at its own size again.
void ClearLayerZoom(int32_t layer) {
  LayerRecord& r = layers[layer];
  r.zoomed = 0;
  if (layer != 0) {
    FreeLayerZoomMask(layer);
    ReleaseSurfaceSlot(LayerTransformSlot(layer));
  }
  r.scaleX = r.scaleY = 1.0;
  r.angle = 0;
}

enum class MaskLoad { kLoaded, kFailed, kNoMemory };

// Frame 1 of `maskFile`, decoded with the colour effect code into a new
// 8-aligned block as the sprite's mask. The drawing reads a mask with the
// stride of its picture's slot, so a mask of another size than that slot
// is refused like a missing one.
MaskLoad LoadSpriteMask(int32_t layer, const std::string& archive, const std::string& maskFile, int32_t effect) {
  int32_t w = 0, h = 0;
  ImageInfo info{};
  // The base slot must already hold the sprite's picture, since its size is what the mask is
  // measured against.
  if (!GetSurfaceSize(LayerBaseSlot(layer), &w, &h) ||
      !GetImageInfo(maskFile.c_str(), archive.c_str(), 1, 1, &info, nullptr) ||
      info.width != static_cast<uint32_t>(w) || info.height != static_cast<uint32_t>(h)) {
    return MaskLoad::kFailed;
  }
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Up to 7 spare bytes leave room to round the address up to a multiple of 8: 0x1003 + 7 is
  // 0x100A, and clearing the low three bits gives 0x1008.
  auto* raw = static_cast<uint8_t*>(std::malloc(bytes + kMaskAlignment - 1));
  if (!raw) return MaskLoad::kNoMemory;
  auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + kMaskAlignment - 1) &
                                             ~static_cast<uintptr_t>(kMaskAlignment - 1));
  if (!DecodeIndexedImage(maskFile.c_str(), archive.c_str(), 1, aligned, bytes, effect, nullptr)) {
    std::free(raw);
    return MaskLoad::kFailed;
  }
  // The old mask is freed only after the new one has been decoded, so a failure in this function
  // leaves it in place. From here the layer owns the block; maskRaw is the pointer to free, as
  // `mask` may point inside the block.
  FreeLayerMask(layer);
  gLayerMasks[layer].maskRaw = raw;
  gLayerMasks[layer].mask = aligned;
  gLayerMasks[layer].maskWidth = w;
  gLayerMasks[layer].maskHeight = h;
  return MaskLoad::kLoaded;
}

// The sprite's mask and a working slot of its picture's size; the boxes
// of a failure as the sprite instructions show them.
StepResult LoadSpriteMaskAndWorkingSlot(int32_t layer, const std::string& archive, const std::string& maskFile,
                                        int32_t effect) {
  const MaskLoad mask = LoadSpriteMask(layer, archive, maskFile, effect);
  if (mask == MaskLoad::kNoMemory) return Fatal(1, maskFile);
  if (mask == MaskLoad::kFailed) return Fatal(2, maskFile);
  int32_t w = 0, h = 0;
  GetSurfaceSize(LayerBaseSlot(layer), &w, &h);
  // The working slot takes the picture's size, so this has to follow the loading of the base slot.
  // Any result but 1 ends the script as a kind 1 error.
  if (CreateSurfaceSlot(LayerCopySlot(layer), w, h) != 1) return Fatal(1, maskFile);
  return StepResult::kContinue;
}

// Shows a background with its view starting at (x, y) of the picture. The view, zoom, centre and
// visibility are set on every call; the picture is loaded only when the layer does not hold it
// already.
StepResult HandleBackground(const ScriptStepContext&, const DecodedInstruction& in) {
  // The enumerators are operand positions, so their order has to follow the instruction's layout;
  // the same holds for the other handlers.
  enum { kX, kY, kPartMask, kFlags, kName };
  const int32_t x = CoordinateOperand(in.operands[kX], in.operands[kFlags], 0);
  const int32_t y = CoordinateOperand(in.operands[kY], in.operands[kFlags], 1);
  const uint32_t partMask = in.operands[kPartMask].raw;
  const PictureName name = PictureNameOf(in.operands[kName]);
  LayerRecord& r = layers[0];
  bool unloaded = false;
  if (r.animated) {
    UnloadLayerAnimation(0, 0);
    r.animated = 0;
    // The base slot held the animation's picture, and HandleAnimation does not itself update
    // imageName. A matching name therefore proves nothing here, and the picture is loaded again.
    unloaded = true;
  }
  r.src = {x, y, x + kSceneWidth, y + kSceneHeight};
  r.dst = {0, 0, kSceneWidth, kSceneHeight};
  // A filter strength other than 0 also forces a reload, after which the strength goes back to 0.
  const bool loaded = !unloaded && SameNameIgnoringCase(name.base, r.imageName) && partMask == r.partMask &&
                      r.filterStrength == 0;
  if (!loaded) {
    r.partMask = partMask;
    std::memcpy(r.imageName, name.base, sizeof r.imageName);
    const char* archive = ResolveImageArchive(name.picture.c_str());
    if (!LoadImageWithParts(LayerBaseSlot(0), partMask, archive, name.picture.c_str(), 0)) {
      return Fatal(2, name.picture);
    }
    r.filterStrength = 0;
    r.pending = 1;
    CallEntry(gTextEntryPoints.resetTextLabel, static_cast<int32_t>(kChapterTitleLabel));
    CallEntry(gTextEntryPoints.resetTextLabel, static_cast<int32_t>(kClockLabel));
  }
  ClearLayerZoom(0);
  BackgroundZoomCentre = BackgroundZoomCentreTarget = kSceneCentre;
  r.visible = 1;
  return Continue(in);
}

StepResult HandleBackgroundPosition(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY, kFlags };
  const int32_t x = CoordinateOperand(in.operands[kX], in.operands[kFlags], 0);
  const int32_t y = CoordinateOperand(in.operands[kY], in.operands[kFlags], 1);
  LayerRecord& r = layers[0];
  r.src = {x, y, x + kSceneWidth, y + kSceneHeight};
  if (r.zoomed) r.zoomDirty = 1;
  return Continue(in);
}

StepResult HandleBackgroundShow(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kMode };
  const int32_t mode = in.operands[kMode].value;
  // Any value other than 0 and 2 shows the background. The fill colour goes back to black, which
  // also undoes the white that a track's end action may have left.
  if (mode != kKeepShownPicture) {
    layers[0].visible = mode != kHideBackground ? 1 : 0;
    layers[0].fillColour = 0;
    return Continue(in);
  }
  // The picture on the screen stays as it is while the window goes at once.
  const int32_t shown = gTransitionState.shownSlot;
  // The copy is made only when the shown slot is one of the two screen slots; the message window
  // is put away in either case.
  if (shown == ScreenSlotA || shown == ScreenSlotB) {
    CopySlotRect(shown, 0, 0, FrameSlot, {0, 0, kSceneWidth, kSceneHeight}, false);
  }
  gMessageWindowAnimation.animating = 0;
  gMessageWindowAnimation.shown = 0;
  gChoiceBlock.windowRedraw = 0;
  return Continue(in);
}

// Loads or reuses a sprite's picture and mask and puts it at (x, y) in its own size. An existing
// zoom is dropped even when the picture is reused.
StepResult HandleSprite(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSprite, kX, kY, kPartMask, kFlags, kPlain, kName };
  const int32_t sprite = in.operands[kSprite].value;
  // A sprite number out of range is no error: the instruction is passed over and the script goes
  // on.
  if (!ValidSprite(sprite)) return Continue(in);
  const int32_t layer = sprite + 1;
  const int32_t x = CoordinateOperand(in.operands[kX], in.operands[kFlags], 0);
  const int32_t y = CoordinateOperand(in.operands[kY], in.operands[kFlags], 1);
  const uint32_t partMask = in.operands[kPartMask].raw;
  // The effect is decoded into the pixels and the mask, so it belongs to the reuse test below: the
  // same picture under another effect has to be loaded again.
  const int32_t effect = in.operands[kPlain].value != 0 ? 0 : SpriteEffectCode[sprite];
  const PictureName name = PictureNameOf(in.operands[kName]);
  LayerRecord& r = layers[layer];
  bool unloaded = false;
  if (r.animated) {
    UnloadLayerAnimation(layer, 0);
    r.animated = 0;
    unloaded = true;
  }
  const bool loaded = !unloaded && SameNameIgnoringCase(name.base, r.imageName) && partMask == r.partMask &&
                      r.filterStrength == 0 && r.effect == effect;
  if (!loaded) FreeLayerMask(layer);
  const std::string archive = CellArchiveOf(name.picture);
  ImageInfo info{};
  // Read even when the picture is reused, because both rectangles need its size.
  if (!GetImageInfo(name.picture.c_str(), archive.c_str(), 1, 0, &info, nullptr)) return Fatal(2, name.picture);
  const int32_t w = static_cast<int32_t>(info.width);
  const int32_t h = static_cast<int32_t>(info.height);
  r.dst = {x, y, x + w, y + h};
  r.src = {0, 0, w, h};
  if (!loaded) {
    r.partMask = partMask;
    std::memcpy(r.imageName, name.base, sizeof r.imageName);
    // The picture must go into the base slot before the mask is loaded, since LoadSpriteMask
    // compares against that slot's size.
    if (!LoadImageWithParts(LayerBaseSlot(layer), partMask, archive.c_str(), name.picture.c_str(), effect)) {
      return Fatal(2, name.picture);
    }
    const StepResult mask = LoadSpriteMaskAndWorkingSlot(layer, archive, name.mask, effect);
    if (mask != StepResult::kContinue) return mask;
    r.filterStrength = 0;
    r.pending = 1;
  }
  r.visible = 1;
  ClearLayerZoom(layer);
  r.effect = effect;
  // The hold flags are indexed by sprite and not by layer, hence no + 1 here and a - 1 in
  // HandleAnimation.
  gTransitionState.layerHold[sprite] = 0;
  return Continue(in);
}

// Moves a sprite without loading anything; the size comes from the base slot instead of the file.
// A zoomed sprite is marked for redraw.
StepResult HandleSpritePosition(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSprite, kX, kY, kFlags };
  const int32_t sprite = in.operands[kSprite].value;
  if (!ValidSprite(sprite)) return Continue(in);
  const int32_t x = CoordinateOperand(in.operands[kX], in.operands[kFlags], 0);
  const int32_t y = CoordinateOperand(in.operands[kY], in.operands[kFlags], 1);
  LayerRecord& r = layers[sprite + 1];
  int32_t w = 0, h = 0;
  GetSurfaceSize(LayerBaseSlot(sprite + 1), &w, &h);
  r.dst = {x, y, x + w, y + h};
  if (r.zoomed) r.zoomDirty = 1;
  return Continue(in);
}

// Starts an animation on any layer, the background included. A sprite also needs a mask and
// working slot, which are made from the picture name found in the animation record once the file
// is loaded.
StepResult HandleAnimation(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kLayer, kX, kY, kFlags, kName };
  const int32_t layer = in.operands[kLayer].value;
  if (!ValidLayer(layer)) return Continue(in);
  const int32_t x = CoordinateOperand(in.operands[kX], in.operands[kFlags], 0);
  const int32_t y = CoordinateOperand(in.operands[kY], in.operands[kFlags], 1);
  LayerRecord& r = layers[layer];
  LayerAnimation& a = layerAnimations[layer];
  // The old animation goes first, so that the position given here is the
  // one the new animation keeps.
  if (r.animated) UnloadLayerAnimation(layer, 0);
  a.x = x;
  a.y = y;
  r.animated = 1;
  const std::string file = TextOperand(in.operands[kName]) + ".anm";
  // The background's file is looked up among the image archives, a sprite's among the cell
  // archives, as with still pictures.
  const std::string archive = layer == 0 ? ResolveImageArchive(file.c_str()) : CellArchiveOf(file);
  if (!LoadLayerAnimationFile(file.c_str(), archive.c_str(), layer)) return Fatal(2, file);
  if (layer == 0) {
    r.src = {x, y, x + kSceneWidth, y + kSceneHeight};
    r.dst = {0, 0, kSceneWidth, kSceneHeight};
    BackgroundZoomCentre = kSceneCentre;
  } else {
    char base[kAnimationNameSize];
    std::memcpy(base, a.name, sizeof base);
    // The name is copied as a fixed block, so the last byte is set to zero in case the field is
    // filled to its end.
    base[sizeof base - 1] = '\0';
    const std::string picture = std::string(base) + ".vip";
    // Effect 0 is used for the mask and recorded in r.effect below; SpriteEffectCode does not
    // apply to animations.
    const StepResult mask = LoadSpriteMaskAndWorkingSlot(layer, CellArchiveOf(picture), std::string(base) + ".msk", 0);
    if (mask != StepResult::kContinue) return mask;
    int32_t w = 0, h = 0;
    GetSurfaceSize(LayerBaseSlot(layer), &w, &h);
    r.src = {0, 0, w, h};
    r.dst = {x, y, x + w, y + h};
    gTransitionState.layerHold[layer - 1] = 0;
  }
  r.visible = r.pending = 1;
  r.filterStrength = 0;
  ClearLayerZoom(layer);
  r.effect = 0;
  return Continue(in);
}

}  // namespace

// The handlers are local to this file, so an instruction reaches its handler only through its
// entry here.
void RegisterLayerPictureInstructions() {
  SetInstructionHandler(0x46, HandleBackground);
  SetInstructionHandler(0xA0, HandleBackgroundPosition);
  SetInstructionHandler(0x47, HandleBackgroundShow);
  SetInstructionHandler(0x48, HandleSprite);
  SetInstructionHandler(0xA1, HandleSpritePosition);
  SetInstructionHandler(0x43, HandleAnimation);
}
