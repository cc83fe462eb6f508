#include "scene/scene_instructions.h"

#include "scene/layer_motion.h"
#include "scene/layer_pictures.h"
#include "scene/layer_records.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"

namespace {

// Layer codes of MOVE: 0..6 slide that layer, 101..106 shake sprite layer
// code - 100.
constexpr int32_t kShakeCodeBase = 100;

bool ValidSprite(int32_t sprite) { return sprite >= 0 && sprite < kSpriteCount; }

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleMove(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kLayerCode, kDx, kDy, kDuration, kEndAction, kFadeDuration, kDelay };
  const int32_t code = in.operands[kLayerCode].value;
  const bool shake = code > kShakeCodeBase && code <= kShakeCodeBase + kSpriteCount;
  const int32_t layer = shake ? code - kShakeCodeBase : code;
  if (!shake && (layer < 0 || layer >= kLayerCount)) return Continue(in);
  LayerRecord& r = layers[layer];
  r.shake = shake ? 1 : 0;
  r.moveKind = 0;
  r.moveDx = static_cast<int16_t>(in.operands[kDx].value);
  r.moveDy = static_cast<int16_t>(in.operands[kDy].value);
  r.moveDuration = in.operands[kDuration].raw;
  r.moveEndAction = in.operands[kEndAction].value;
  r.moveFadeDuration = in.operands[kFadeDuration].raw;
  r.moveDelay = in.operands[kDelay].raw;
  r.moveFrom = layer == 0 ? r.src : r.dst;
  r.moveActive = r.moveDuration != 0 ? 1 : 0;
  if (layer == 0) r.visible = 1;
  return Continue(in);
}

StepResult HandleZoom(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kLayer, kSx, kSy, kRotateForward, kAngle, kDuration, kEndAction, kFadeDuration, kDelay };
  const int32_t layer = in.operands[kLayer].value;
  if (layer < 0 || layer >= kLayerCount) return Continue(in);
  LayerRecord& r = layers[layer];
  r.zoomFromX = r.scaleX;
  r.zoomFromY = r.scaleY;
  r.zoomToX = in.operands[kSx].value / 100.0;
  r.zoomToY = in.operands[kSy].value / 100.0;
  r.angleFrom = r.angle;
  r.rotateForward = in.operands[kRotateForward].value;
  r.angleDelta = in.operands[kAngle].value / 10.0;
  r.zoomDuration = in.operands[kDuration].raw;
  r.zoomEndAction = in.operands[kEndAction].value;
  r.zoomFadeDuration = in.operands[kFadeDuration].raw;
  r.zoomDelay = in.operands[kDelay].raw;
  r.centreFromX = BackgroundZoomCentre.x;
  r.centreFromY = BackgroundZoomCentre.y;
  r.zoomActive = r.zoomDuration != 0 ? 1 : 0;
  if (layer == 0) r.visible = 1;
  return Continue(in);
}

StepResult HandleSpriteShow(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSprite, kOn };
  const int32_t sprite = in.operands[kSprite].value;
  if (ValidSprite(sprite)) layers[sprite + 1].visible = in.operands[kOn].value != 0 ? 1 : 0;
  return Continue(in);
}

StepResult HandleSpriteAdditive(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSprite, kOn };
  const int32_t sprite = in.operands[kSprite].value;
  if (ValidSprite(sprite)) layers[sprite + 1].additive = in.operands[kOn].value != 0 ? 1 : 0;
  return Continue(in);
}

StepResult HandleZoomCentre(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY };
  SpriteZoomCentre = {in.operands[kX].value, in.operands[kY].value};
  for (int32_t sprite = 0; sprite < kSpriteCount; ++sprite) {
    LayerRecord& r = layers[sprite + 1];
    if (!r.visible || !r.zoomed) continue;
    ComputeLayerZoomRect(sprite, r.scaleX, r.scaleY, r.angle);
    r.zoomDirty = 1;
  }
  return Continue(in);
}

StepResult HandleZoomMode(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kMode };
  SpriteZoomMode = in.operands[kMode].value;
  return Continue(in);
}

StepResult HandleBackgroundZoomTarget(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY };
  BackgroundZoomCentreTarget = {in.operands[kX].value, in.operands[kY].value};
  return Continue(in);
}

StepResult HandleExchangeSprites(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSpriteA, kSpriteB };
  ExchangeSpriteLayers(in.operands[kSpriteA].value, in.operands[kSpriteB].value);
  return Continue(in);
}

}  // namespace

void RegisterSceneInstructions() {
  SetInstructionHandler(0x4B, HandleMove);
  SetInstructionHandler(0x66, HandleZoom);
  SetInstructionHandler(0x49, HandleSpriteShow);
  SetInstructionHandler(0x63, HandleSpriteAdditive);
  SetInstructionHandler(0x65, HandleZoomCentre);
  SetInstructionHandler(0x69, HandleZoomMode);
  SetInstructionHandler(0xB1, HandleBackgroundZoomTarget);
  SetInstructionHandler(0xBE, HandleExchangeSprites);
}
