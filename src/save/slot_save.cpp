#include "save/slot_save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/clock_pause.h"
#include "app/save_folder.h"
#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "movie/movie_player.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "render/pixel_effects.h"
#include "save/global_save.h"
#include "save/save_finding.h"
#include "save/slot_save_file.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "sound/voices.h"
#include "text/message_state.h"
#include "text/message_typing.h"

SlotSaveState gSlotSaveState;

void ResetSlotSaveState() {
  std::free(gSlotSaveState.thumbnail);
  gSlotSaveState = {};
  gSlotSaveState.newestSave = -1;
}

std::string SlotSavePath(int32_t number, int32_t autosave) {
  if (autosave ? (number < 1 || number > kAutosaveCount) : (number < 1 || number > kLastQuickSaveSlot + 1)) return {};
  char name[32];
  if (autosave) {
    std::snprintf(name, sizeof name, "/asave%1d.", number);
  } else {
    std::snprintf(name, sizeof name, "/save%03d.", number);
  }
  return gSaveFolderPath.folder + name + gSaveFolderPath.saveName;
}

int32_t CaptureHeldThumbnail() {
  FreeHeldThumbnail();
  uint8_t* block = nullptr;
  if (!CaptureThumbnail(&block) || !block) return 0;
  gSlotSaveState.thumbnail = block;
  return 1;
}

void FreeHeldThumbnail() {
  std::free(gSlotSaveState.thumbnail);
  gSlotSaveState.thumbnail = nullptr;
}

int32_t CaptureFrameThumbnail() {
  RedrawMessageText(1);
  ComposeFrame(1, 1);
  const int32_t captured = CaptureHeldThumbnail();
  ComposeFrame(0, 1);
  RedrawMessageText(1);
  return captured;
}

namespace {

void ReportSaveFailure(const std::string& path) {
  std::string text = platform::Utf8ToCp932("セーブデータ[%s]を書き込めませんでした。前のセーブデータはそのまま残っています");
  std::string file = platform::Utf8ToCp932(path);
  ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, text.c_str(), file.c_str());
}

// The lip-sync tracks of the voices that play: written stopped, so that a
// load does not move a mouth without its voice.
struct LipTrack {
  int32_t layer;
  int32_t track;
  int32_t active;
};

int32_t StopLipTracks(LipTrack (&stopped)[kVoiceLaneCount]) {
  int32_t count = 0;
  for (const VoicePlayState& voice : gVoicePlayStates) {
    if (!voice.started || !voice.lipActive) continue;
    if (voice.lipLayer < 0 || voice.lipLayer >= kLayerCount || voice.lipTrack < 0 ||
        voice.lipTrack >= kAnimationTrackCount) {
      continue;
    }
    int32_t& active = layerAnimations[voice.lipLayer].states[voice.lipTrack].active;
    stopped[count++] = {voice.lipLayer, voice.lipTrack, active};
    active = 0;
  }
  return count;
}

void RestoreLipTracks(const LipTrack (&stopped)[kVoiceLaneCount], int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i) {
    layerAnimations[stopped[i].layer].states[stopped[i].track].active = stopped[i].active;
  }
}

}  // namespace

int32_t SaveGame(int32_t number, int32_t autosave) {
  WriteGlobalSave();
  std::string path = SlotSavePath(number, autosave);
  if (path.empty() || number > kLastQuickSaveSlot || !gSaveFolderPath.usable) return 0;

  SlotSaveAside aside{};
  aside.saveTick = platform::TimeGetTime();
  // The field holds 16 bytes and its terminator; longer script names (17 to
  // 19 bytes) do not fit the file.
  std::memcpy(aside.scriptName, gScriptState.name, strnlen(gScriptState.name, sizeof aside.scriptName - 1));
  aside.position = static_cast<uint32_t>(ScriptOffset());
  aside.movieTime = static_cast<uint64_t>(MovieStreamTime());
  // Saves from a screen that holds the clocks keep the track clocks' phase
  // of the moment the screen opened.
  uint32_t now = ClocksPaused ? ClockPauseStart : aside.saveTick;

  LipTrack stopped[kVoiceLaneCount];
  int32_t stoppedCount = StopLipTracks(stopped);
  std::vector<uint8_t> image;
  bool built = BuildSlotSaveImage(gSlotSaveState.thumbnail, aside, now, &image);
  RestoreLipTracks(stopped, stoppedCount);

  if (!built || !platform::WriteFileAtomically(path, image.data(), image.size())) {
    ReportSaveFailure(path);
    return 0;
  }
  if (autosave) {
    // Nothing more: autosaves are not shown in the slots.
  } else if (number >= kFirstQuickSaveSlot) {
    gSlotSaveState.quickSaveExists = 1;
    // A choice on the screen is the mode flag's: the choice block stays
    // set after a row was chosen.
    if (gMessageState.messageActive || gScreenModeFlags.ChoiceActive) gSlotSaveState.quickSaveIndicator = 1;
  } else {
    gSlotSaveState.newestSave = FindNewestSave(0, 0);
  }
  gSlotSaveState.anySaveExists = 1;
  return 1;
}
