#include "movie/movie_instructions.h"

#include <cstdio>
#include <cstring>

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "movie/movie_player.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/overlays.h"
#include "scene/scene_composition.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_errors.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

constexpr int32_t kFileOpenError = 2;     // "ファイル[%s]がオープンできません"
constexpr int32_t kMovieDriverError = 3;  // the movie cannot be played
constexpr int32_t kInstallTypeAllFromDir = 2;
constexpr Rect32 kScreenRect{0, 0, 1280, 720};

// The movies' folder: "InstallDir" when everything is installed there,
// "InstallSrc" otherwise.
const char* MovieFolder() {
  return gSettingsBlock.installType == kInstallTypeAllFromDir ? gSettingsBlock.installDir : gSettingsBlock.installSrc;
}

// Modes 1 and 2 play over the screen with the script held: no auto
// advance, no skipping, the window hidden.
void PlayOverScreen() {
  gTickTimerState.AutoMode = 0;
  gMessageState.skipMode = gMessageState.readSkipMode = 0;
  gMessageState.messageActive = 0;
  HideMessageWindow(0);
}

// Mode 3: the movie becomes the background layer's picture.
void PlayAsBackground() {
  LayerRecord& bg = layers[0];
  if (bg.animated) {
    UnloadLayerAnimation(0, 0);
    bg.animated = 0;
  }
  CreateSurfaceSlot(LayerSlotBase, kScreenRect.right, kScreenRect.bottom);
  bg.visible = 1;
  bg.zoomed = 0;
  bg.scaleX = bg.scaleY = 1.0;
  bg.angle = 0;
  bg.partMask = 0;
  bg.imageName[0] = '\0';
  BackgroundZoomCentre = BackgroundZoomCentreTarget = ZoomCentre{kScreenRect.right / 2, kScreenRect.bottom / 2};
  bg.src = bg.dst = kScreenRect;
}

// Mode 4: the movie becomes the inset panel's picture at system variables
// 970 and 971, masked by the movie's ".msk" when there is one.
void PlayAsInset(const char* name) {
  FreeOverlayMaskBlock(&gInsetMask);
  const Rect32 movie = gMovieState.movieRect;
  CreateSurfaceSlot(InsetPanelSlot, movie.right, movie.bottom);
  InsetPanel& p = gInsetPanel;
  p.full = p.src = movie;
  const int32_t x = GetVariable(kVarInsetMovieX), y = GetVariable(kVarInsetMovieY);
  // The panel is shown at the size of its last picture; a panel that never
  // had one would have no size, so it takes the movie's.
  if (p.info.width == 0 || p.info.height == 0) {
    p.info.width = static_cast<uint32_t>(movie.right);
    p.info.height = static_cast<uint32_t>(movie.bottom);
  }
  p.dst = Rect32{x, y, x + static_cast<int32_t>(p.info.width), y + static_cast<int32_t>(p.info.height)};
  p.partMask = 0;
  p.moving = 0;
  p.name[0] = '\0';
  p.shown = 1;
  char mask[kMovieFileNameSize + 4];
  if (InsetMovieMaskName(name, mask, sizeof mask))
    LoadShapedMask(mask, ResolveImageArchive(mask), movie.right, movie.bottom, &gInsetMask);
}

StepResult HandleMovie(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kMode, kFileName };
  const int32_t mode = in.operands[kMode].value + 1;
  char name[kMovieFileNameSize] = {};
  const bool plain = IsPlainMovieName(in.operands[kFileName].text, in.operands[kFileName].textLength);
  if (plain) std::memcpy(name, in.operands[kFileName].text, in.operands[kFileName].textLength);
  ComposeScene(0);
  // A folder too long for the player's path does not open.
  char path[sizeof gSettingsBlock.installDir + kMovieFileNameSize + 1];
  std::snprintf(path, sizeof path, "%s/%s", MovieFolder(), name);
  if (!plain || !OpenMovie(path, 0)) {
    ReportScriptError(kFileOpenError, MainWindow, plain ? path : in.operands[kFileName].text);
    AdvancePast(in);
    return StepResult::kEnd;
  }
  if (!StartMovieStream()) {
    ReportScriptError(kMovieDriverError, MainWindow, nullptr);
    CloseMovie();
    AdvancePast(in);
    return StepResult::kEnd;
  }
  MovieMode = mode;
  AdvancePast(in);
  if (mode == 1 || mode == 2) {
    PlayOverScreen();
    return StepResult::kEnd;
  }
  if (mode == 3 || mode == 4) std::memcpy(MovieFileName, name, sizeof MovieFileName);
  if (mode == 3) PlayAsBackground();
  if (mode == 4) PlayAsInset(name);
  return StepResult::kContinue;
}

StepResult HandleMovieStop(const ScriptStepContext&, const DecodedInstruction& in) {
  if (MovieMode == 3) {
    MovieMode = 0;
    CloseMovie();
    layers[0].visible = 0;
  } else if (MovieMode == 4) {
    MovieMode = 0;
    CloseMovie();
    FreeOverlayMaskBlock(&gInsetMask);
    gInsetPanel.shown = 0;
  }
  AdvancePast(in);
  return StepResult::kContinue;
}

}  // namespace

bool IsPlainMovieName(const char* name, size_t size) {
  if (!name || size == 0 || size >= kMovieFileNameSize) return false;
  if (std::memchr(name, '\0', size)) return false;
  for (size_t i = 0; i < size; ++i) {
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') return false;
    if (name[i] == '.' && i + 1 < size && name[i + 1] == '.') return false;
  }
  return true;
}

bool InsetMovieMaskName(const char* movieName, char* out, size_t size) {
  const char* dot = std::strrchr(movieName, '.');
  const size_t stem = dot ? static_cast<size_t>(dot - movieName) : std::strlen(movieName);
  const int n = std::snprintf(out, size, "%.*s.msk", static_cast<int>(stem), movieName);
  return n > 0 && static_cast<size_t>(n) < size;
}

void RegisterMovieInstructions() {
  SetInstructionHandler(0x61, HandleMovie);
  SetInstructionHandler(0xA6, HandleMovieStop);
}
