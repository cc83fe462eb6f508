/*
 * Turns script operands into changes of the global picture and marker records, which the drawing
 * functions read later. Most handlers return Continue, while the inset move and pan set their
 * flags and return EndStep. A picture that cannot be loaded stops the script through Fatal, except
 * the overlay picture, whose failure is reported and passed over. The inset handlers share
 * gInsetPanel: HandleInset sets its picture and rectangles, and the frame, move and pan
 * instructions work from those.
 */
#include "scene/overlay_instructions.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "movie/movie_player.h"
#include "platform/clock.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "resources/image_container.h"
#include "scene/overlays.h"
#include "scene/point_markers.h"
#include "scene/scene_operands.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "script/script_state.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"

namespace {

constexpr int32_t kFileOpenError = 2;
constexpr int32_t kMoviePlaysInInset = 4;
enum InsetShorten { kShortenToThird = 0, kShortenToNothing = 2 };

StepResult Continue(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult EndStep(const DecodedInstruction& in) {
  AdvancePast(in);
  return StepResult::kEnd;
}

StepResult Fatal(const std::string& file) {
  ReportFatalScriptError(kFileOpenError, file.c_str());
  return StepResult::kFatal;
}

// The effects are shortened while the reader skips, or while the input is
// free and the "EffectSkip" setting is on.
bool EffectsShortened() {
  const MessageState& m = gMessageState;
  return m.skipMode || m.readSkipMode || (InputLock == 0 && gSettingsBlock.effectSkip);
}

bool ValidIndex(int32_t index, int32_t count) { return index >= 0 && index < count; }

StepResult HandleOverlay(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kFlags, kX, kY, kName };
  const std::string name = TextOperand(in.operands[kName]);
  const int32_t x = CoordinateOperand(in.operands[kX], in.operands[kFlags], 0);
  const int32_t y = CoordinateOperand(in.operands[kY], in.operands[kFlags], 1);
  // The former overlay is already freed when the load fails, so the script goes on with no overlay
  // at all.
  if (!LoadOverlayPicture(x, y, name.c_str())) ReportScriptError(kFileOpenError, MainWindow, name.c_str());
  // Loading leaves the moving flag alone. Without this line a glide of the former picture would
  // carry the new one away from (x, y).
  gOverlayPicture.moving = 0;
  return Continue(in);
}

StepResult HandleOverlayFree(const ScriptStepContext&, const DecodedInstruction& in) {
  FreeOverlayPicture();
  return Continue(in);
}

StepResult HandleOverlayMove(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY, kDuration };
  // The script does not wait for the glide. A duration of 0 puts the picture at its target on the
  // next drawing.
  MoveOverlayPicture(in.operands[kX].value, in.operands[kY].value, in.operands[kDuration].raw,
                     platform::TimeGetTime());
  return Continue(in);
}

StepResult HandleInset(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY, kPartMask, kFlags, kName };
  const std::string name = TextOperand(in.operands[kName]);
  const std::string picture = name + ".vip";
  // Literal coordinates are signed like every other instruction's.
  const int32_t x = (in.operands[kFlags].raw & 1) ? GetVariable(in.operands[kX].value)
                                                  : static_cast<int16_t>(in.operands[kX].value);
  // Flag bit 1 makes y the number of a variable, as bit 0 does for x. A literal keeps its low 16
  // bits as a signed number, so 65526 becomes -10.
  const int32_t y = (in.operands[kFlags].raw & 2) ? GetVariable(in.operands[kY].value)
                                                  : static_cast<int16_t>(in.operands[kY].value);
  const uint32_t partMask = in.operands[kPartMask].raw;
  InsetPanel& p = gInsetPanel;
  // The field also holds the terminator, so 15 characters is the longest name. The test has to
  // come before the copy into p.name below.
  if (name.size() >= kInsetNameSize) return Fatal(picture);
  ImageInfo info{};
  if (!GetImageInfo(picture.c_str(), ResolveImageArchive(picture.c_str()), 1, 0, &info, nullptr))
    return Fatal(picture);
  const int32_t w = static_cast<int32_t>(info.width), h = static_cast<int32_t>(info.height);
  int32_t sw = 0, sh = 0;
  // The slot itself is asked, because the record does not prove that the picture is still there:
  // HandleInsetShow can release the slot and leave the name in place.
  const bool loaded = GetSurfaceSize(InsetPanelSlot, &sw, &sh) && sw == w && sh == h;
  if (!loaded || strcasecmp(p.name, name.c_str()) != 0 || p.partMask != partMask) {
    // The name and part mask must be in the record before the load, since LoadInsetPicture takes
    // them from there.
    std::memset(p.name, 0, sizeof p.name);
    std::memcpy(p.name, name.c_str(), name.size());
    p.partMask = partMask;
    if (!LoadInsetPicture()) {
      // An empty name makes the next inset instruction load again, and not take the failed picture
      // for one that is present.
      p.name[0] = '\0';
      return Fatal(picture);
    }
    // LoadInsetPicture also succeeds without a mask, but this instruction requires one.
    if (!gInsetMask.data) {
      p.name[0] = '\0';
      return Fatal(name + ".msk");
    }
  }
  p.info = info;
  // A new inset starts with the whole picture at its own size, which drops a part chosen earlier
  // by HandleInsetFrame.
  p.full = p.src = Rect32{0, 0, w, h};
  p.dst = Rect32{x, y, x + w, y + h};
  p.shown = 1;
  // A move still running would pull the panel away from the place just set.
  SetInsetPanelMoving(0);
  return Continue(in);
}

StepResult HandleInsetShow(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kOn };
  gInsetPanel.shown = in.operands[kOn].value != 0 ? 1 : 0;
  // This runs whether the panel is being shown or hidden. The movie is closed before its slot is
  // released, and the next inset instruction then finds no fitting surface and loads its picture
  // again.
  if (MovieMode == kMoviePlaysInInset) {
    StopAndCloseMovie();
    MovieMode = 0;
    FreeOverlayMaskBlock(&gInsetMask);
    ReleaseSurfaceSlot(InsetPanelSlot);
  }
  return Continue(in);
}

StepResult HandleInsetFrame(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY, kW, kH };
  const int32_t x = in.operands[kX].value, y = in.operands[kY].value;
  const int32_t w = in.operands[kW].value, h = in.operands[kH].value;
  InsetPanel& p = gInsetPanel;
  // A part that starts before the picture or has a negative size is as
  // wrong as one reaching past it.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > p.full.right || y + h > p.full.bottom) {
    // The edges are inclusive: in a picture 400 wide, x 300 with w 100 passes, while w 101 ends
    // here. src and dst keep their former values, the panel is hidden and the script goes on.
    ShowScriptMessage(ScriptMessage::kInsetFrameSize, gScriptState.name);
    p.shown = 0;
    return Continue(in);
  }
  p.src = Rect32{x, y, x + w, y + h};
  // The panel keeps its top-left corner and takes the size of the part, so the part is shown
  // unscaled.
  p.dst.right = p.dst.left + w;
  p.dst.bottom = p.dst.top + h;
  return Continue(in);
}

StepResult HandleInsetMove(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY, kDuration, kEasing, kShortenMode, kEndAction, kFade };
  InsetPanel& p = gInsetPanel;
  uint32_t duration = in.operands[kDuration].raw;
  p.moveFromX = p.dst.left;
  p.moveFromY = p.dst.top;
  // A move is kept as a start and a distance: from (100, 80) to (300, 50) gives 200 and -30.
  p.moveDx = in.operands[kX].value - p.dst.left;
  p.moveDy = in.operands[kY].value - p.dst.top;
  p.easing = in.operands[kEasing].value;
  p.fadeAction = in.operands[kEndAction].value;
  p.fadeDuration = in.operands[kFade].raw;
  p.moveStart = platform::TimeGetTime();
  // The flag follows the duration as written, before any shortening. A move cut to 0 ms thus still
  // counts as moving, and StepInsetPanel can finish it with its end action.
  SetInsetPanelMoving(duration != 0 ? 1 : 0);
  if (EffectsShortened()) {
    const int32_t mode = in.operands[kShortenMode].value;
    // A third needs the setting at exactly 1 and free input, so 900 ms becomes 300 ms; a skip mode
    // alone does not divide. Mode 2 cuts the move to nothing for either reason, and other modes
    // keep the full length.
    if (mode == kShortenToThird && gSettingsBlock.effectSkip == 1 && InputLock == 0) duration /= 3;
    if (mode == kShortenToNothing) duration = 0;
  }
  p.moveDuration = duration;
  HideMessageWindowUnlessKept();
  return EndStep(in);
}

StepResult HandleInsetPan(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kX, kY, kDuration };
  InsetPanel& p = gInsetPanel;
  // A pan shifts the part of the picture that is shown while the panel stays in place. Unlike a
  // move, its length is kept as written while the reader skips.
  p.panFromX = p.src.left;
  p.panFromY = p.src.top;
  p.panDx = in.operands[kX].value - p.src.left;
  p.panDy = in.operands[kY].value - p.src.top;
  p.panDuration = in.operands[kDuration].raw;
  p.panStart = platform::TimeGetTime();
  SetInsetPanelPanning(p.panDuration != 0 ? 1 : 0);
  HideMessageWindow(0);
  return EndStep(in);
}

StepResult HandleScenePicture(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kIndex, kX, kY, kName };
  const int32_t index = in.operands[kIndex].value;
  // An index outside 0..5 is passed over without an error, while a file that cannot be had is
  // fatal.
  if (!ValidIndex(index, kScenePictureCount)) return Continue(in);
  const std::string name = TextOperand(in.operands[kName]);
  if (!LoadScenePicture(index, in.operands[kX].value, in.operands[kY].value, name.c_str()))
    return Fatal(name + ".vip");
  return Continue(in);
}

StepResult HandleScenePictureShow(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kIndex, kOn };
  const int32_t index = in.operands[kIndex].value;
  // Only the flag changes. The picture and mask stay loaded, so showing the picture again reads no
  // file.
  if (ValidIndex(index, kScenePictureCount)) gScenePictures[index].shown = in.operands[kOn].value != 0 ? 1 : 0;
  return Continue(in);
}

StepResult HandleMaskedPicture(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kDepth, kName };
  const std::string name = TextOperand(in.operands[kName]);
  // Failure also covers a missing mask and a picture smaller than the scene; the report names the
  // ".vip" file in each case.
  if (!LoadMaskedPicture(name.c_str(), in.operands[kDepth].value)) return Fatal(name + ".vip");
  return Continue(in);
}

StepResult HandleMaskedPictureFree(const ScriptStepContext&, const DecodedInstruction& in) {
  ReleaseMaskedPicture();
  return Continue(in);
}

// The four marker instructions share this operand order; the hide instruction reads only the
// index.
enum { kMarkerIndex, kMarkerX, kMarkerY };

StepResult HandleMarker(const ScriptStepContext&, const DecodedInstruction& in) {
  const int32_t index = in.operands[kMarkerIndex].value;
  if (ValidIndex(index, kPointMarkerCount)) {
    PointMarker& m = gPointMarkers[index];
    m.shown = 1;
    m.x = in.operands[kMarkerX].value;
    m.y = in.operands[kMarkerY].value;
  }
  return Continue(in);
}

StepResult HandleMarkerMove(const ScriptStepContext&, const DecodedInstruction& in) {
  MovePointMarker(in.operands[kMarkerIndex].value, in.operands[kMarkerX].value, in.operands[kMarkerY].value);
  return Continue(in);
}

StepResult HandleMarkerRing(const ScriptStepContext&, const DecodedInstruction& in) {
  MovePointMarkerWithRing(in.operands[kMarkerIndex].value, in.operands[kMarkerX].value, in.operands[kMarkerY].value);
  return Continue(in);
}

StepResult HandleMarkerHide(const ScriptStepContext&, const DecodedInstruction& in) {
  const int32_t index = in.operands[kMarkerIndex].value;
  if (ValidIndex(index, kPointMarkerCount)) {
    PointMarker& m = gPointMarkers[index];
    m.shown = m.ring = 0;
    // Clearing the tween ends a move under way, which could otherwise go on when the marker is
    // shown again.
    m.move = Tween{};
  }
  RedrawMessageText(1);
  gMessageState.windowDirty = 1;
  return Continue(in);
}

}  // namespace

// An opcode fixes the operand layout that its handler reads by position, so a handler can't be
// moved to another number without matching operands.
void RegisterOverlayInstructions() {
  SetInstructionHandler(0x53, HandleOverlay);
  SetInstructionHandler(0x56, HandleOverlayFree);
  SetInstructionHandler(0x57, HandleOverlayMove);
  SetInstructionHandler(0x73, HandleInset);
  SetInstructionHandler(0x74, HandleInsetShow);
  SetInstructionHandler(0x75, HandleInsetFrame);
  SetInstructionHandler(0x76, HandleInsetMove);
  SetInstructionHandler(0x77, HandleInsetPan);
  SetInstructionHandler(0xB7, HandleScenePicture);
  SetInstructionHandler(0xB8, HandleScenePictureShow);
  SetInstructionHandler(0xEA, HandleMaskedPicture);
  SetInstructionHandler(0xEB, HandleMaskedPictureFree);
  SetInstructionHandler(0xA2, HandleMarker);
  SetInstructionHandler(0xA3, HandleMarkerMove);
  SetInstructionHandler(0xA4, HandleMarkerRing);
  SetInstructionHandler(0xA5, HandleMarkerHide);
}
