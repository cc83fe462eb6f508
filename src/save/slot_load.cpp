/*
 * Brings a saved game back in two phases. First the file is read whole, its body's counts, indices
 * and names are checked, the saved script is read aside and the layer pictures are looked up; a
 * refusal here leaves the running scene as it was. Then the scene is torn down, the body is
 * decoded into the global records, the script is installed, and pictures, masks, music and sounds
 * are loaded again by the names in those records. That second phase cannot be undone, so a failure
 * in it ends at the title. The order matters throughout: tearing down needs the old records, and
 * rebuilding needs the new ones.
 */
#include "save/slot_load.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/variable_table.h"
#include "core/work_buffers.h"
#include "movie/movie_player.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "render/image_to_slot.h"
#include "render/screen_transitions.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "resources/image_container.h"
#include "save/ambient_effect_save.h"
#include "save/autosave.h"
#include "save/mat_anim_save.h"
#include "save/slot_save.h"
#include "save/slot_save_file.h"
#include "scene/fairy.h"
#include "scene/layer_animation.h"
#include "scene/layer_pictures.h"
#include "scene/layer_records.h"
#include "scene/mat_animation.h"
#include "scene/overlays.h"
#include "scene/scene_composition.h"
#include "scene/screen_effects.h"
#include "scene/weather.h"
#include "screens/backlog_ring.h"
#include "screens/screens_entry_points.h"
#include "screens/selection_map.h"
#include "script/script_loader.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_instructions.h"
#include "sound/voices.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page.h"
#include "text/novel_page_state.h"
#include "text/text_fade_queue.h"

namespace {

// A thumbnail chunk never comes near this; a larger file is not a save.
constexpr size_t kMaxSlotSaveFileSize = kSlotSaveBodySize + kThumbnailChunkHeaderSize + (1u << 20);
constexpr int32_t kMaxLayerPictureSide = 16384;
constexpr int32_t kLastSpriteEffectCode = 64;
constexpr int32_t kLastReverbPreset = 29;
constexpr int32_t kLastMovieMode = 4;
constexpr int32_t kLoadTransitionType = 43;
constexpr int32_t kLoadTransitionMs = 500;
constexpr uint32_t kAnimationRestartDelayMs = 500;
constexpr const char* kTitleScript = "title";

// Offsets count from the start of the body, not of the file, and the reader is bounded by the body
// size.
int32_t I32At(const uint8_t* body, size_t offset) {
  ByteReader r(body, kSlotSaveBodySize);
  r.Seek(offset);
  return r.ReadI32();
}

// Both ends belong to the range, so checks on an index pass count - 1 as the upper end.
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// A name field: ended inside itself, and no folder part (no separator, no
// ".."), so that it names a file of the game's own archives only.
bool SafeName(const uint8_t* field, size_t size) {
  // Without a terminator inside the field, later string calls would run on into the next record.
  // An empty name passes, so callers that need a name also test its first byte.
  const void* end = std::memchr(field, 0, size);
  if (!end) return false;
  size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - field);
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = field[i];
    // The second byte of a CP932 character can have the value of a backslash: 0x83 0x5C is one
    // katakana character. Pairs are therefore stepped over whole. A lead byte with nothing after
    // it is tested like a single byte.
    if (platform::IsCp932LeadByte(b) && i + 1 < length) {
      ++i;
      continue;
    }
    if (b == '/' || b == '\\' || b == ':') return false;
    // Two dots in a row are refused anywhere in the name, so "a..b" fails while "a.b" passes.
    if (b == '.' && i + 1 < length && field[i + 1] == '.') return false;
  }
  return true;
}

// Returns a short text for the first fault found, or null. It reads at fixed offsets without
// looking at the file size, so `b` must point at a whole body as FindSlotSaveBody locates it.
const char* FindBodyFault(const uint8_t* b) {
  if (!SafeName(b + kSavedScriptNameOffset, kSavedScriptNameSize) || b[kSavedScriptNameOffset] == 0) {
    return "script name";
  }
  const int32_t depth = I32At(b, kSavedCallStackOffset);
  // The depth is checked before it bounds the loop below.
  if (!InRange(depth, 0, 8)) return "call depth";
  for (int32_t i = 0; i < depth; ++i) {
    // Frames of 28 bytes follow the 4-byte depth, so frame 2 starts 60 bytes into the block. A
    // frame in use needs a name; frames beyond the depth are not looked at.
    size_t frame = kSavedCallStackOffset + 4 + static_cast<size_t>(i) * 28;
    if (I32At(b, frame + 4) < 0 || !SafeName(b + frame + 8, 20) || b[frame + 8] == 0) return "call frame";
  }

  const size_t m = kSavedMessageStateOffset;
  if (!InRange(I32At(b, m + 0xA0), 0, 20)) return "ruby count";
  if (!InRange(I32At(b, m + 26 * 4), 0, kMessageTextBytes)) return "revealed text";
  if (!InRange(I32At(b, m + 0x818), 0, 1024)) return "glossary spans";
  // Both 1024-byte texts must end inside their fields, because they are handled as C strings after
  // the load.
  if (!std::memchr(b + m + 0x381C, 0, 1024) || !std::memchr(b + m + 0x341C, 0, 1024)) return "message text";
  for (size_t i = 0; i < 20; ++i) {
    // All twenty entries are checked, whatever the ruby count says. The reading fills the end of
    // its 44-byte entry: 12 + 32 = 44.
    if (!std::memchr(b + m + 0xA4 + i * 44 + 12, 0, 32)) return "ruby reading";
  }

  const size_t c = kSavedChoiceBlockOffset;
  if (!InRange(I32At(b, c + 12), 0, 5) || !InRange(I32At(b, c + 16), 0, 5)) return "choice count";
  for (size_t i = 0; i < 5; ++i) {
    // The fields of a row adjoin: the text runs from 26 to 1050, and the name from there to 1312,
    // where the next row starts. All five rows are checked, even those beyond the count.
    size_t row = c + 20 + i * 1312;
    if (!std::memchr(b + row + 26, 0, 1024) || !SafeName(b + row + 1050, 262)) return "choice row";
  }

  if (!InRange(I32At(b, kSavedBgmOffset + 8), 0, 10) || !SafeName(b + kSavedBgmOffset + 12, 260)) return "music";
  for (size_t i = 0; i < 6; ++i) {
    // The six codes come straight after the music name, at 12 + 260 = 272.
    if (!InRange(I32At(b, kSavedBgmOffset + 272 + i * 4), 0, kLastSpriteEffectCode)) return "sprite effect";
  }

  for (size_t l = 0; l < kLayerCount; ++l) {
    size_t layer = kSavedLayersOffset + l * kSavedLayerStride;
    if (!SafeName(b + layer + 64, 16) || !InRange(I32At(b, layer + 80), 0, 64)) return "layer picture";
    // The filter value counts only while the field at 88 is nonzero; with that field zero, any
    // leftover value is accepted.
    if (I32At(b, layer + 88) != 0 && !InRange(I32At(b, layer + 84), 0, 1)) return "layer filter";
    size_t anim = layer + 336;
    if (!SafeName(b + anim, 13)) return "animation name";
    for (size_t t = 0; t < kAnimationTrackCount; ++t) {
      size_t track = anim + 16 + t * 1204;
      for (size_t f = 0; f < kAnimationFrameCount; ++f) {
        // An entry may be -1 besides a picture index; anything else would index outside the
        // animation's pictures.
        if (!InRange(I32At(b, track + 4 + f * 4), -1, kAnimationImageCount - 1)) return "animation frame";
      }
      size_t state = anim + 122832 + t * 40;
      // The first value may equal the frame count, while the second must stay below it, as a
      // length and an index differ.
      if (!InRange(I32At(b, state), 0, kAnimationFrameCount) ||
          !InRange(I32At(b, state + 4), 0, kAnimationFrameCount - 1)) {
        return "animation track";
      }
    }
    for (size_t e = 0; e < kAnimationImageCount; ++e) {
      size_t info = anim + 120428 + e * 24;
      // Bounds the saved sizes, which RestartAnimations later copies back into the running
      // animations.
      if (!InRange(I32At(b, info), 0, kMaxLayerPictureSide) || !InRange(I32At(b, info + 4), 0, kMaxLayerPictureSide)) {
        return "animation picture size";
      }
    }
  }

  for (size_t i = 0; i < 5; ++i) {
    size_t e = kSavedSoundEffectsOffset + i * 52;
    if (!InRange(I32At(b, e + 20), 0, 10) || !InRange(I32At(b, e + 28), 0, kLastReverbPreset) ||
        !SafeName(b + e + 32, 20)) {
      return "sound effect";
    }
  }
  if (!SafeName(b + kSavedRuleMaskOffset + 12, kSavedRuleMaskNameSize)) return "rule mask";
  // The backlog, ticker, fog and mat animation blocks are judged by functions of their own
  // modules, so a change to one of those layouts has to be matched there.
  if (!BacklogRingBlockValid(b + kSavedBacklogOffset, kBacklogRingBytes)) return "backlog";
  // From here several name offsets come from the structs themselves: moving a field in InsetPanel,
  // MaskedPicture, ScenePicture or SelectMap also moves the byte checked in existing saves.
  if (!SafeName(b + kSavedInsetPanelOffset + offsetof(InsetPanel, name), kInsetNameSize)) return "inset panel";
  if (!SafeName(b + kSavedOverlayOffset, kOverlayNameSize)) return "overlay picture";
  if (!SafeName(b + kSavedMaskedPictureOffset + offsetof(MaskedPicture, name), kMaskedPictureNameSize)) {
    return "masked picture";
  }
  for (size_t i = 0; i < kScenePictureCount; ++i) {
    const size_t picture = kSavedScenePicturesOffset + i * sizeof(ScenePicture) + offsetof(ScenePicture, name);
    if (!SafeName(b + picture, kScenePictureNameSize)) return "scene picture";
  }
  if (!SafeName(b + kSavedFacePictureOffset + 16, 16)) return "face picture";
  if (!InRange(I32At(b, kSavedMovieModeOffset), 0, kLastMovieMode)) return "movie mode";
  if (!SafeName(b + kSavedMovieNameOffset, kSavedMovieNameSize)) return "movie name";
  // The count itself is an accepted value here and for the screen effect, unlike the map focus
  // below, which ends at count - 1.
  if (!InRange(I32At(b, kSavedWeatherOffset + 4), 0, kWeatherTypeCount) ||
      !SafeName(b + kSavedWeatherClipNameOffset, kWeatherClipNameSize)) {
    return "weather";
  }
  if (!InRange(I32At(b, kSavedScreenEffectOffset), 0, kScreenEffectKindCount)) return "screen effect";
  if (!SafeName(b + kSavedSelectMapOffset + offsetof(SelectMap, fileName), kSelectMapNameBytes) ||
      !InRange(I32At(b, kSavedSelectMapOffset + offsetof(SelectMap, focusColumn)), 0, kGridColumns - 1) ||
      !InRange(I32At(b, kSavedSelectMapOffset + offsetof(SelectMap, focusRow)), 0, kGridRows - 1)) {
    return "selection map";
  }
  if (!TickerBlockValid(b + kSavedTickerOffset)) return "ticker";
  if (!FogBlockValid(b + kSavedFogOffset)) return "fog";
  if (const char* fault = FindMatAnimStateFault(b + kSavedMatAnimOffset)) return fault;
  return nullptr;
}

// The format needs exactly one %s, for the path. Both strings are converted from UTF-8 to CP932
// before they reach the message box.
void Report(const char* utf8Format, const std::string& path) {
  std::string text = platform::Utf8ToCp932(utf8Format);
  std::string file = platform::Utf8ToCp932(path);
  ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, text.c_str(), file.c_str());
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* image) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // One byte more than the limit is asked for, so an oversized file comes back longer than the
  // limit instead of passing for a complete one of the largest size.
  image->resize(kMaxSlotSaveFileSize + 1);
  size_t got = std::fread(image->data(), 1, image->size(), f);
  // A short count is normal at the end of a file; ferror tells a real read error from it.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  image->resize(got);
  return !failed;
}

// The picture files the layers of a checked body name must exist before
// the running scene is given up for them.
bool SavedPicturesExist(const uint8_t* b) {
  for (size_t l = 0; l < kLayerCount; ++l) {
    size_t layer = kSavedLayersOffset + l * kSavedLayerStride;
    const bool animated = I32At(b, layer + 8) != 0;
    // An animated layer is looked up by its animation name at 336, a still one by its picture name
    // at 64. An empty name means there is nothing to look for.
    const char* base = reinterpret_cast<const char*>(b + (animated ? layer + 336 : layer + 64));
    if (base[0] == '\0') continue;
    char picture[kLayerImageNameSize + 4];
    std::snprintf(picture, sizeof picture, "%.15s.vip", base);
    char archive[kCellArchiveNameSize];
    // Layer 0 takes its picture from the image archives, the other layers from the cell archives,
    // so the same name can lead to different places.
    if (l == 0) {
      std::snprintf(archive, sizeof archive, "%s", ResolveImageArchive(picture));
    } else {
      ResolveCellArchive(picture, archive, sizeof archive);
    }
    ImageInfo info{};
    if (!GetImageInfo(picture, archive, 1, 0, &info, nullptr)) return false;
  }
  return true;
}

// Has to run before the body is decoded, because the old records tell which animations and movie
// are open. It runs a second time from ReturnToTitle when a rebuild fails, then on a partly built
// scene.
void TearDownScene() {
  if (MovieMode != 0) StopAndCloseMovie();
  MovieMode = 0;
  for (int32_t l = 0; l < kLayerCount; ++l) {
    // A name left in the animation record is enough to unload it, even when the layer is no longer
    // marked animated.
    if (layers[l].animated || layerAnimations[l].name[0]) UnloadLayerAnimation(l, 0);
    FreeLayerMask(l);
    FreeLayerZoomMask(l);
  }
  FreeAlignedBuffer(&gScriptRuleMask.mask);
  FreeOverlayPicture();
  ReleaseMaskedPicture();
  FreeOverlayMaskBlock(&gInsetMask);
  for (OverlayMaskBlock& mask : gScenePictureMasks) FreeOverlayMaskBlock(&mask);
  FreeFacePicture();
  gFacePictureState = {};
  FreeWeatherClipMask();
  ClearFairyParticles();
  FreeSelectMap();
  ClearTextFadeQueue();
}

bool LoadRuleMask() {
  ScriptRuleMask& r = gScriptRuleMask;
  // Having no mask to load counts as success.
  if (!gSlotSaveHeldBlocks.ruleMaskLoaded || r.name[0] == '\0') return true;
  char file[kSavedRuleMaskNameSize + 4];
  std::snprintf(file, sizeof file, "%.15s.msk", r.name);
  AlignedBuffer& m = r.mask;
  // The mask must also have exactly the size of the transition; one of any other size is freed and
  // fails the load like a missing file.
  if (LoadMaskImage(1, ResolveImageArchive(file), file, &m.raw, &m.data, &m.width, &m.height) == 1 &&
      m.width == kTransitionWidth && m.height == kTransitionHeight) {
    return true;
  }
  FreeAlignedBuffer(&m);
  return false;
}

// The small pictures of the scene from their restored records: the masked
// picture, the inset panel and the overlay picture; false when one of them
// cannot be had (a missing inset mask leaves the panel unmasked).
bool ReloadScenePictures() {
  MaskedPicture& masked = gMaskedPicture;
  if (masked.shown) {
    char name[kMaskedPictureNameSize];
    // The local copy keeps the argument intact even if the loader rewrites the record's name.
    std::memcpy(name, masked.name, sizeof name);
    if (!LoadMaskedPicture(name, masked.depth)) return false;
  }
  InsetPanel& inset = gInsetPanel;
  if (inset.name[0] != '\0' && !LoadInsetPicture()) return false;
  // The mode flags repeat what the panel's record says, so they are set from it here, also when
  // the panel has no name.
  gScreenModeFlags.insetPanelMoving = inset.moving;
  gScreenModeFlags.insetPanelPanning = inset.panning;
  OverlayPicture& overlay = gOverlayPicture;
  if (overlay.loaded) {
    char name[kOverlayNameSize];
    std::memcpy(name, overlay.name, sizeof name);
    // The restored flag says loaded although TearDownScene freed the picture. Clearing it lets the
    // loader start from an empty record.
    overlay.loaded = 0;
    if (!LoadOverlayPicture(overlay.x, overlay.y, name)) return false;
  }
  return true;
}

// The weather's clip mask by its saved name, from the archive the weather
// instruction takes it from; false when it cannot be had.
bool ReloadWeatherClip() {
  char name[kWeatherClipNameSize];
  // The name is taken before the mask is freed, so freeing cannot lose it.
  std::memcpy(name, gWeatherState.clipName, sizeof name);
  FreeWeatherClipMask();
  if (name[0] == '\0') return true;
  char picture[kWeatherClipNameSize + 4];
  std::snprintf(picture, sizeof picture, "%s.vip", name);
  // The archive is found by the name with ".vip", but the loader is given the bare name.
  return LoadWeatherClipMask(name, ResolveImageArchive(picture)) == 1;
}

// A tint that was on pulses again from the start of its cycle, as the pulse
// instruction arms it.
void RearmScreenTint() {
  gScreenTintPulse = Tween{};
  if (!gScreenTintState.on) return;
  Tween& pulse = gScreenTintPulse;
  pulse.loops = -1;
  pulse.started = 1;
  // A cycle of 5 gives a total of 500. A cycle of 0 gives 0, and the pulse then stays inactive
  // although the tint is on.
  pulse.total = static_cast<uint32_t>(gScreenTintState.cycle) * 100;
  pulse.active = pulse.total != 0 ? 1 : 0;
}

// A selection map that was loaded is loaded again by its saved name, with
// the input and focus it had; false when it cannot be had.
bool ReloadSelectMap() {
  // The whole record is copied because the next line clears it; the file name and the focus are
  // then read from the copy.
  const SelectMap saved = gSelectMap;
  gSelectMap = SelectMap{};
  if (!saved.loaded) return true;
  if (!LoadSelectMap(saved.fileName, ResolveImageArchive(saved.fileName))) return false;
  SelectMap& m = gSelectMap;
  // Set after the load, since the loader starts from the cleared record and knows nothing of the
  // saved choice and focus.
  m.chosenId = saved.chosenId;
  m.focusId = saved.focusId;
  m.focusColumn = saved.focusColumn;
  m.focusRow = saved.focusRow;
  return true;
}

// Scene pictures with a name load their pictures and masks again.
bool ReloadSceneLayerPictures() {
  for (int32_t i = 0; i < kScenePictureCount; ++i) {
    ScenePicture& p = gScenePictures[i];
    if (p.name[0] == '\0') continue;
    char name[kScenePictureNameSize];
    std::memcpy(name, p.name, sizeof name);
    const int32_t shown = p.shown;
    // Emptied so that the slot does not look occupied by a picture that is no longer in memory.
    // The loader gets the name from the copy.
    p.name[0] = '\0';
    if (!LoadScenePicture(i, p.x, p.y, name)) return false;
    // Put back last, so that a picture saved as hidden stays hidden whatever the loader does with
    // the flag.
    p.shown = shown;
  }
  return true;
}

void RestoreMessageState() {
  MessageState& m = gMessageState;
  // Typing and fade flags from the save are dropped: TearDownScene has emptied the fade queue, so
  // no queued fade is left for them to describe.
  m.finishTyping = 0;
  m.textFadeOut = m.textFadeQueued = m.textFadeStarted = m.fadeRequested = 0;
  m.windowDirty = 1;
  // The novel page is drawn again whole, with or without a message on it.
  const bool novel = gNovelPageState.novelMode != 0;
  RestoreNovelPageDrawing();
  RedrawMessageText(novel ? 1 : 0);
}

void RestartAnimations(uint32_t now, const ImageInfo (&sizes)[kLayerCount][kAnimationImageCount]) {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    LayerAnimation& a = layerAnimations[l];
    for (AnimationTrackState& state : a.states) {
      // Stopped tracks keep their saved frame; running ones begin again at frame 0, with a start
      // time 500 ms after the tick of the load.
      if (!state.active) continue;
      state.currentFrame = 0;
      state.startTime = now + kAnimationRestartDelayMs;
    }
    // The saved sizes replace what loading the pictures left here, so this has to come after
    // ReloadLayerPictures.
    std::memcpy(a.images, sizes[l], sizeof a.images);
  }
}

void SettleWindowAndTimers() {
  // Voices are not resumed by a load, and auto mode and waiting autosave requests are dropped with
  // them, so nothing pending from the earlier game acts on the restored one.
  for (VoicePlayState& voice : gVoicePlayStates) voice = {};
  TickTimerState& t = gTickTimerState;
  t.AutoMode = t.autoArmed = t.autoTextLength = 0;
  t.autoStart = 0;
  gAutosaveState.requested = gAutosaveState.deferred = 0;
  // The window is open over a message, and over a choice once the backlog
  // holds what led to it; otherwise it is closed, and the next message opens
  // it. The reader's hiding of the window does not carry over a load.
  const bool message = gMessageState.messageActive != 0;
  const bool shown = message || (gScreenModeFlags.ChoiceActive && BacklogEntryCount() > 0);
  gMessageWindowAnimation.shown = shown ? 1 : 0;
  // The window takes its open or closed state at once, without an opening or closing animation.
  gMessageWindowAnimation.animating = 0;
  gMessageState.windowHidden = 0;
  gSlotSaveState.quickSaveIndicator = 0;
}

// Pictures, masks, music and sounds from the restored records; false when
// one of them could not be loaded.
bool RebuildScene(uint32_t now, const ImageInfo (&sizes)[kLayerCount][kAnimationImageCount], int64_t movieTime) {
  // Any return of false below leaves the scene partly built, so the caller has to go on to
  // ReturnToTitle.
  RestoreMessageState();
  RestartLoadedTicker();
  RestartLoadedFog();
  for (int32_t l = 0; l < kLayerCount; ++l) {
    if (!ReloadLayerPictures(l)) return false;
  }
  RestartAnimations(now, sizes);
  if (gFacePictureState.loaded && gFacePictureState.name[0]) {
    char name[sizeof gFacePictureState.name];
    std::memcpy(name, gFacePictureState.name, sizeof name);
    // Cleared for the same reason as the overlay's flag: the record says loaded, but the picture
    // was freed.
    gFacePictureState.loaded = 0;
    if (!LoadFacePicture(name)) return false;
  }
  if (!ReloadScenePictures() || !LoadRuleMask()) return false;
  // A frame picture that cannot be had leaves the scene without its frame.
  SetScreenFrame(GetVariable(kVarScreenFrame));
  if (!ReloadWeatherClip()) return false;
  RearmScreenTint();
  ReloadMatAnimSets();
  RestartSavedMusic();
  // A full-screen movie is not reopened: the load must never wait on it.
  if (MovieMode == 1 || MovieMode == 2) MovieMode = 0;
  ReopenSavedMovie(movieTime);
  if (!ReloadSelectMap()) return false;
  // Channels and voice of the earlier game are silenced first; the other way round, the effects
  // just restarted would be stopped again.
  StopSoundEffectChannels();
  FadeOutVoiceAndSwitchBank(-1);
  RestartSavedSoundEffects();
  if (!ReloadSceneLayerPictures()) return false;
  SettleWindowAndTimers();
  // Composed after the last picture is in and the window is settled, so that the transition leads
  // to the complete scene.
  ComposeScene(0);
  StartScreenTransition(kLoadTransitionType, kLoadTransitionMs);
  return true;
}

// After a failed rebuild no half-built scene is left: the scene is given
// up and the game goes back to its title.
void ReturnToTitle() {
  TearDownScene();
  ResetLayerRecords();
  StopSoundEffectChannels();
  // With the record emptied first, the next call no longer sees the music named by the failed
  // save.
  gBgmState = {};
  RestartSavedMusic();
  // The title entry point may be unset; the title script is then loaded directly.
  if (gScreensEntryPoints.returnToTitle) {
    gScreensEntryPoints.returnToTitle(0);
  } else {
    LoadScript(kTitleScript);
  }
}

}  // namespace

const char* FindSlotSaveFault(const uint8_t* image, size_t size, ScriptState* script) {
  // Locates the body inside the file, past whatever precedes it; a negative result means there is
  // none.
  int64_t start = FindSlotSaveBody(image, size);
  if (start < 0) return "size or thumbnail";
  const uint8_t* body = image + start;
  if (const char* fault = FindBodyFault(body)) return fault;
  // Without `script` the check ends with the bytes of the body, and neither the script file nor
  // the position is looked at.
  if (!script) return nullptr;
  char name[kSavedScriptNameSize];
  std::memcpy(name, body + kSavedScriptNameOffset, sizeof name);
  if (!ReadScriptFile(name, script)) return "script does not load";
  // Compared as unsigned, so a negative position is refused as well: -1 becomes 4294967295. For a
  // script of 100 bytes, positions 0 to 99 pass and 100 does not.
  if (static_cast<uint32_t>(I32At(body, kSavedPositionOffset)) >= static_cast<uint32_t>(script->size)) {
    // The buffer is released and the state cleared here, so after this fault the caller has
    // nothing to free.
    std::free(script->buffer);
    *script = {};
    return "position outside the script";
  }
  return nullptr;
}

int32_t LoadGame(int32_t number, int32_t autosave, void (*accepted)()) {
  const std::string path = SlotSavePath(number, autosave);
  // SlotSavePath also gives a path for slot 106, one past the last quick save, so the upper end is
  // tested again here.
  if (path.empty() || (!autosave && number > kLastQuickSaveSlot)) return 0;
  std::vector<uint8_t> image;
  if (!ReadWholeFile(path, &image)) {
    struct stat st;
    // A file that is there but cannot be read is reported; a missing one returns quietly.
    if (stat(path.c_str(), &st) == 0) Report("セーブデータ[%s]を読み込めません", path);
    return 0;
  }
  ScriptState script{};
  if (FindSlotSaveFault(image.data(), image.size(), &script)) {
    Report("セーブデータ[%s]が壊れているため読み込めません", path);
    return 0;
  }
  // The fault check has passed, so the body is known to exist and the offset is not negative.
  const uint8_t* body = image.data() + FindSlotSaveBody(image.data(), image.size());
  if (!SavedPicturesExist(body)) {
    // Until InstallScript takes the script over, its buffer belongs to this function and must be
    // freed on every way out.
    std::free(script.buffer);
    Report("セーブデータ[%s]の絵が見つからないため読み込めません", path);
    return 0;
  }

  // Last point at which the old game is still whole; every refusal that leaves it running has
  // returned by now.
  if (accepted) accepted();
  // One tick serves both the decoding and the animation restart, so restored clocks share the same
  // base however long the loading takes.
  const uint32_t now = platform::TimeGetTime();
  TearDownScene();
  // Receives the values that are applied by hand further down: the script position and the movie
  // time.
  SlotSaveAside aside{};
  DecodeSlotSaveBody(body, now, &aside);
  ImageInfo sizes[kLayerCount][kAnimationImageCount];
  // Taken between decoding and reloading: the records hold the saved sizes now, and loading the
  // pictures may overwrite them.
  for (int32_t l = 0; l < kLayerCount; ++l) std::memcpy(sizes[l], layerAnimations[l].images, sizeof sizes[l]);
  InstallScript(&script);
  // The position was checked against this very script, so it is set only once that script is
  // installed.
  SetScriptOffset(aside.position);
  if (!RebuildScene(now, sizes, static_cast<int64_t>(aside.movieTime))) {
    Report("セーブデータ[%s]の絵や音を読み込めなかったため、タイトルに戻ります", path);
    ReturnToTitle();
    return 0;
  }
  return 1;
}
