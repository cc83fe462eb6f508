/*
 * Turns decoded script instructions into changes of the layer records, zoom centres and sprite
 * settings. Most handlers check their layer or sprite number, store operands and let the script
 * continue. MOVE and ZOOM fill in tracks with their starting values; a later start instruction
 * sets the tracks going and ends the script step. Layer 0 is the background and sprite n lives in
 * layer n + 1, so handlers that take a sprite number add one.
 */
#include "scene/scene_instructions.h"

#include <iterator>

#include "core/variable_table.h"
#include "input/game_screen_reactions.h"
#include "render/image_filters.h"
#include "render/surface_slots.h"
#include "scene/animation_track_instructions.h"
#include "scene/layer_motion.h"
#include "scene/layer_picture_instructions.h"
#include "scene/layer_pictures.h"
#include "scene/layer_records.h"
#include "scene/layer_track_start.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "text/message_window.h"

namespace {

// Layer codes of MOVE: 0..6 slide that layer, 101..106 shake sprite layer
// code - 100.
constexpr int32_t kShakeCodeBase = 100;
// Scales are given in percent, angles in tenths of a degree.
constexpr int32_t kUnscaledPercent = 100;
// Multiplying by these turns operand 150 into scale 1.5 and angle 450 into 45.0 degrees.
constexpr double kPercent = 0.01;
constexpr double kTenthDegree = 0.1;

bool ValidSprite(int32_t sprite) { return sprite >= 0 && sprite < kSpriteCount; }

// Handlers also leave through here when they reject an operand, because without the advance the
// same instruction would run again.
StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

// Prepares a slide or shake track for one layer and does not start it. Several of these may come
// before one start instruction, so that their layers move together.
StepResult HandleMove(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kLayerCode, kDx, kDy, kDuration, kEndAction, kFadeDuration, kDelay };
  const int32_t code = in.operands[kLayerCode].value;
  // Code 103 shakes layer 3. Codes 100 and 107 are not shakes, fail the layer range test below and
  // are skipped.
  const bool shake = code > kShakeCodeBase && code <= kShakeCodeBase + kSpriteCount;
  const int32_t layer = shake ? code - kShakeCodeBase : code;
  if (!shake && (layer < 0 || layer >= kLayerCount)) return Continue(in);
  LayerRecord& r = layers[layer];
  r.shake = shake ? 1 : 0;
  r.moveKind = 0;
  // Keeps the low 16 bits as a signed number, so an operand of 65526 becomes -10.
  r.moveDx = static_cast<int16_t>(in.operands[kDx].value);
  r.moveDy = static_cast<int16_t>(in.operands[kDy].value);
  r.moveDuration = in.operands[kDuration].raw;
  r.moveEndAction = in.operands[kEndAction].value;
  r.moveFadeDuration = in.operands[kFadeDuration].raw;
  r.moveDelay = in.operands[kDelay].raw;
  // The background moves by shifting its source rectangle over the picture, a sprite by shifting
  // its place on the screen, so the start is taken from different fields.
  r.moveFrom = layer == 0 ? r.src : r.dst;
  // A duration of 0 leaves the track inactive although its other values are stored.
  r.moveActive = r.moveDuration != 0 ? 1 : 0;
  if (layer == 0) r.visible = 1;
  return Continue(in);
}

// Prepares a zoom track from the layer's present scale and angle, so it must come after any
// instruction that sets those directly. Scales arrive in percent and angles in tenths of a degree:
// 150 is stored as 1.5 and 450 as 45.0.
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
  // Recorded for sprite layers too. A later change of BackgroundZoomCentre does not alter the
  // starting point saved here.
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

// The zoom rectangle of a sprite depends on this shared centre, so it is computed again for
// sprites that are visible and zoomed, and their rendered copies are marked for renewal. The new
// centre must be stored before the loop.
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
  // Sets the target alone; the present centre stays. HandleBackgroundZoom overwrites this target,
  // so a script has to give it after that instruction.
  BackgroundZoomCentreTarget = {in.operands[kX].value, in.operands[kY].value};
  return Continue(in);
}

StepResult HandleExchangeSprites(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSpriteA, kSpriteB };
  ExchangeSpriteLayers(in.operands[kSpriteA].value, in.operands[kSpriteB].value);
  return Continue(in);
}

// Sets the background's zoom at once, without a track. If either scale is below 100, both become
// 100: 90 and 150 give an unzoomed background, after a script message.
StepResult HandleBackgroundZoom(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSx, kSy, kCentreX, kCentreY };
  int32_t sx = in.operands[kSx].value;
  int32_t sy = in.operands[kSy].value;
  // The background is never drawn smaller than the screen.
  if (sx < kUnscaledPercent || sy < kUnscaledPercent) {
    ShowScriptMessage(ScriptMessage::kBackgroundZoom);
    sx = sy = kUnscaledPercent;
  }
  BackgroundZoomCentre = {in.operands[kCentreX].value, in.operands[kCentreY].value};
  ComputeBackgroundZoomRect(sx * kPercent, sy * kPercent, BackgroundZoomCentre.x, BackgroundZoomCentre.y);
  LayerRecord& r = layers[0];
  if (sx != kUnscaledPercent && sy != kUnscaledPercent) {
    r.scaleX = sx * kPercent;
    r.scaleY = sy * kPercent;
    r.zoomed = r.zoomDirty = 1;
  } else {
    r.zoomed = 0;
    r.scaleX = r.scaleY = 1.0;
    // Without a zoom the centre returns to the middle of the scene, replacing the operands stored
    // above.
    BackgroundZoomCentre = kSceneCentre;
  }
  r.angle = 0;
  // Present and target centre are made equal, so an older target cannot carry over into a later
  // zoom track.
  BackgroundZoomCentreTarget = BackgroundZoomCentre;
  return Continue(in);
}

// Sets a sprite's scale and angle at once. The rectangle is computed in both cases, before the
// choice between zoomed and plain drawing.
StepResult HandleSpriteZoom(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSprite, kSx, kSy, kAngle };
  const int32_t sprite = in.operands[kSprite].value;
  if (!ValidSprite(sprite)) return Continue(in);
  const int32_t sx = in.operands[kSx].value, sy = in.operands[kSy].value, angle = in.operands[kAngle].value;
  ComputeLayerZoomRect(sprite, sx * kPercent, sy * kPercent, angle * kTenthDegree);
  const int32_t layer = sprite + 1;
  LayerRecord& r = layers[layer];
  // One differing value is enough: scales of 100 and 100 with angle 450 still count as zoomed,
  // because the rotation needs a transformed copy.
  if (sx != kUnscaledPercent || sy != kUnscaledPercent || angle != 0) {
    r.zoomed = r.zoomDirty = 1;
    r.scaleX = sx * kPercent;
    r.scaleY = sy * kPercent;
    r.angle = angle * kTenthDegree;
  } else {
    r.zoomed = 0;
    // An unzoomed sprite has no use for its mask and transformed picture, so both are given back
    // here.
    FreeLayerZoomMask(layer);
    ReleaseSurfaceSlot(LayerTransformSlot(layer));
    r.scaleX = r.scaleY = 1.0;
    r.angle = 0;
  }
  return Continue(in);
}

StepResult HandleSpriteEffect(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSprite, kCode };
  const int32_t sprite = in.operands[kSprite].value;
  // The code is stored by sprite number, outside the layer record, so the index has no + 1.
  if (ValidSprite(sprite)) SpriteEffectCode[sprite] = in.operands[kCode].value;
  return Continue(in);
}

StepResult HandleLayerFilter(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kLayer, kFilter, kStrength };
  const int32_t layer = in.operands[kLayer].value;
  const int32_t filter = in.operands[kFilter].value;
  const int32_t count = static_cast<int32_t>(std::size(PictureFilterTable));
  // filter is an index into PictureFilterTable, so it is checked against the table's real size.
  // Numbers out of range are skipped silently; a filter that fails shows a message, and the script
  // goes on in both cases.
  if (layer < 0 || layer >= kLayerCount || filter < 0 || filter >= count) return Continue(in);
  if (!ApplyLayerFilter(layer, filter, in.operands[kStrength].value, 0)) {
    ShowScriptMessage(ScriptMessage::kLayerFilterFailed, nullptr, layer);
  }
  return Continue(in);
}

StepResult HandleFreeScroll(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kOn };
  FreeScrollEnabled = in.operands[kOn].value != 0 ? 1 : 0;
  return Continue(in);
}

// START-MOVES, START-ZOOMS and START-BOTH: the tracks of their kinds start
// together, the window goes and the step ends; the script is then held (or
// only whitelisted instructions run) until the tracks end.
template <int32_t kKinds>
StepResult HandleStartTracks(const ScriptStepContext& context, const DecodedInstruction& in) {
  enum { kWhitelist, kEasing, kHurryMode, kPause };
  StartLayerTracks(kKinds, in.operands[kWhitelist].value, in.operands[kEasing].value, in.operands[kHurryMode].value,
                   in.operands[kPause].raw, static_cast<uint32_t>(context.now));
  // A nonzero variable keeps the message window on screen while the tracks run.
  if (GetVariable(kVarKeepWindowShown) == 0) HideMessageWindow(0);
  // The advance must come before the step ends, so that the script resumes behind this instruction
  // and does not start the tracks again.
  AdvancePast(in);
  return StepResult::kEnd;
}

}  // namespace

// Binds instruction codes to handlers. The three start codes share one template and differ only in
// the track kinds they pass on. Picture and animation track instructions are registered by their
// own functions at the end.
void RegisterSceneInstructions() {
  SetInstructionHandler(0x4B, HandleMove);
  SetInstructionHandler(0x66, HandleZoom);
  SetInstructionHandler(0x49, HandleSpriteShow);
  SetInstructionHandler(0x63, HandleSpriteAdditive);
  SetInstructionHandler(0x65, HandleZoomCentre);
  SetInstructionHandler(0x69, HandleZoomMode);
  SetInstructionHandler(0xB1, HandleBackgroundZoomTarget);
  SetInstructionHandler(0xBE, HandleExchangeSprites);
  SetInstructionHandler(0x68, HandleBackgroundZoom);
  SetInstructionHandler(0x64, HandleSpriteZoom);
  SetInstructionHandler(0xB9, HandleSpriteEffect);
  SetInstructionHandler(0xBC, HandleLayerFilter);
  SetInstructionHandler(0xBD, HandleFreeScroll);
  SetInstructionHandler(0x4C, HandleStartTracks<kMoveTracks>);
  SetInstructionHandler(0x67, HandleStartTracks<kZoomTracks>);
  SetInstructionHandler(0x70, HandleStartTracks<kBothTracks>);
  RegisterLayerPictureInstructions();
  RegisterAnimationTrackInstructions();
}
