/*
 * Turns the engine's global records into the fixed-size body of a slot save and back. A table
 * lists the blocks in file order, and each entry's function serves both directions: the SaveSync
 * cursor either writes a field out or overwrites it with the saved value. Encoding and decoding
 * build different cursors and then walk the same table, so the two layouts cannot drift apart.
 * Values the loader wants kept aside travel through the SlotSaveAside in BodyContext; the others
 * land straight in the globals, which is why the body has to be validated before it is decoded.
 */
#include "save/slot_save_blocks.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "movie/movie_player.h"
#include "render/transition_state.h"
#include "save/ambient_effect_save.h"
#include "save/mat_anim_save.h"
#include "save/slot_save_records.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "screens/backlog_ring.h"
#include "screens/selection_map.h"
#include "scene/overlays.h"
#include "scene/point_markers.h"
#include "screens/system_menu.h"
#include "scene/screen_effects.h"
#include "scene/weather.h"
#include "script/call_stack.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"

SlotSaveHeldBlocks gSlotSaveHeldBlocks;

void ResetSlotSaveHeldBlocks() { std::memset(&gSlotSaveHeldBlocks, 0, sizeof gSlotSaveHeldBlocks); }

namespace {

// Handed to each block function: `aside` is the source of the set-aside values when writing and
// their destination when reading, and `now` is the clock for blocks that store elapsed time.
struct BodyContext {
  SlotSaveAside* aside;
  uint32_t now;
};

// A NUL-padded name field of `fieldSize` bytes over a longer record field:
// at most fieldSize - 1 bytes are written, so the field is always ended
// inside itself; reading clears the rest of the record field.
void SyncName(SaveSync& s, char* name, size_t recordSize, size_t fieldSize) {
  // The zeroed buffer makes the bytes after a short name come out as zeros, not as leftovers.
  // `fieldSize` must not exceed kMessageTextBytes. A 13-byte movie name field, for instance,
  // carries at most 12 characters.
  char field[kMessageTextBytes] = {};
  if (s.Writing()) std::strncpy(field, name, fieldSize - 1);
  s.Bytes(field, fieldSize);
  if (!s.Writing()) {
    // Clearing first supplies the terminator: when both sizes are equal, the copy stops at
    // recordSize - 1 bytes and the last byte stays zero.
    std::memset(name, 0, recordSize);
    std::memcpy(name, field, fieldSize < recordSize ? fieldSize : recordSize - 1);
  }
}

void SaveTick(SaveSync& s, BodyContext& c) { s.U32(c.aside->saveTick); }
void ScriptName(SaveSync& s, BodyContext& c) { SyncName(s, c.aside->scriptName, kSavedScriptNameSize, kSavedScriptNameSize); }
void Position(SaveSync& s, BodyContext& c) { s.U32(c.aside->position); }

void CallStack(SaveSync& s, BodyContext&) {
  s.I32(gScriptCallStack.depth);
  // Every frame is written whatever the depth is, which keeps the block at its fixed 228 bytes.
  for (ScriptCallFrame& frame : gScriptCallStack.frames) {
    s.I32(frame.sceneNumber);
    s.I32(frame.returnOffset);
    SyncName(s, frame.name, sizeof frame.name, sizeof frame.name);
  }
}

void NovelAtShow(SaveSync& s, BodyContext&) { s.I32(gMessageWindowAnimation.novelAtShow); }
void Message(SaveSync& s, BodyContext&) { SyncMessageState(s, gMessageState); }
// The block's first field says a choice is shown: the engine keeps that in
// the screen-mode flags (the block's own copy stays set after a row is
// chosen), so it is written from the flags and read back into them.
void Choices(SaveSync& s, BodyContext&) {
  if (s.Writing()) {
    // The flag is swapped in on a copy, so saving leaves the live choice block as it was.
    auto copy = std::make_unique<ChoiceBlock>(gChoiceBlock);
    copy->active = gScreenModeFlags.ChoiceActive;
    SyncChoiceBlock(s, *copy);
    return;
  }
  SyncChoiceBlock(s, gChoiceBlock);
  // Must follow the read above, which is what fills gChoiceBlock.active with the saved flag.
  gScreenModeFlags.ChoiceActive = gChoiceBlock.active;
}

void Bgm(SaveSync& s, BodyContext&) {
  s.I32(gBgmState.playing);
  s.I32(gBgmState.loopCount);
  s.I32(gBgmState.balance);
  SyncName(s, gBgmState.memberName, sizeof gBgmState.memberName, sizeof gBgmState.memberName);
}

void SpriteEffects(SaveSync& s, BodyContext&) { s.I32Array(SpriteEffectCode); }

void Layers(SaveSync& s, BodyContext&) {
  // Each layer's record is followed directly by its animation, 336 + 126,832 = 127,168 bytes per
  // layer. Layer 1 therefore starts at 22521 + 127168 = 149689, and the block's 890,176 bytes hold
  // seven layers.
  for (int32_t i = 0; i < kLayerCount; ++i) {
    SyncLayerRecord(s, layers[i]);
    SyncLayerAnimation(s, layerAnimations[i]);
  }
}

void Inset(SaveSync& s, BodyContext&) { SyncInsetPanel(s, gInsetPanel); }

void SoundEffects(SaveSync& s, BodyContext&) {
  for (SoundEffectRecord& e : gSoundEffectRecords) {
    // The order of this list is the order in the file. Swapping two fields would keep the size
    // right and so pass the offset checks, yet old saves would load wrongly.
    for (int32_t* field : {&e.active, &e.startDelay, &e.looping, &e.waitEnd, &e.waitFade, &e.volumeStep, &e.pan,
                           &e.reverbPreset}) {
      s.I32(*field);
    }
    SyncName(s, e.memberName, sizeof e.memberName, sizeof e.memberName);
  }
}

// Loaded flag, the mask's two buffer pointers, the name: the 28 bytes the
// block has.
void RuleMask(SaveSync& s, BodyContext&) {
  // When saving, the flag is derived from whether the mask has data. When loading, it stays in
  // gSlotSaveHeldBlocks and the mask itself is not touched, because the file holds a name but no
  // pixels.
  if (s.Writing()) gSlotSaveHeldBlocks.ruleMaskLoaded = gScriptRuleMask.mask.data != nullptr;
  s.U32(gSlotSaveHeldBlocks.ruleMaskLoaded);
  s.Zeros(8);
  SyncName(s, gScriptRuleMask.name, sizeof gScriptRuleMask.name, kSavedRuleMaskNameSize);
}

void Weather(SaveSync& s, BodyContext&) { SyncWeatherState(s, gWeatherState); }

void LayerHold(SaveSync& s, BodyContext&) {
  s.I32(gTransitionState.holdLayers);
  s.I32Array(gTransitionState.layerHold);
}

// The backlog ring by its own encoder; the loader has checked the block.
void Backlog(SaveSync& s, BodyContext&) {
  // The ring has its own encoder and decoder, so it passes through a scratch buffer: encoded
  // before the cursor copies it out, or decoded after the cursor has filled it. The buffer is over
  // a megabyte and is therefore on the heap.
  std::vector<uint8_t> block(kBacklogRingBytes);
  if (s.Writing()) {
    ByteWriter w(block.data(), block.size());
    EncodeBacklogRing(w, gScreenModeFlags.BacklogOpen);
  }
  s.Bytes(block.data(), block.size());
  if (!s.Writing()) {
    ByteReader r(block.data(), block.size());
    DecodeBacklogRing(r);
  }
}
void SelectionMap(SaveSync& s, BodyContext&) { SyncSelectMap(s, gSelectMap); }
void Overlay(SaveSync& s, BodyContext&) { SyncOverlayPicture(s, gOverlayPicture); }

void FacePicture(SaveSync& s, BodyContext&) {
  s.I32(gFacePictureState.loaded);
  s.I32(gFacePictureState.composed);
  s.Zeros(8);
  SyncName(s, gFacePictureState.name, sizeof gFacePictureState.name, sizeof gFacePictureState.name);
}

void ScreenEffect(SaveSync& s, BodyContext&) {
  // The kind and count are passed from the screen-mode flags, since those hold the live values.
  SyncScreenEffectState(s, gScreenEffectState, gScreenModeFlags.ScreenEffectKind, gScreenModeFlags.ScreenEffectCount);
}
void ZoomMode(SaveSync& s, BodyContext&) { s.I32(SpriteZoomMode); }
void ScreenTint(SaveSync& s, BodyContext&) { SyncScreenTintState(s, gScreenTintState); }

void Centre(SaveSync& s, ZoomCentre& c) {
  s.I32(c.x);
  s.I32(c.y);
}
void SpriteCentre(SaveSync& s, BodyContext&) { Centre(s, SpriteZoomCentre); }
void BackgroundCentre(SaveSync& s, BodyContext&) { Centre(s, BackgroundZoomCentre); }
void BackgroundCentreTarget(SaveSync& s, BodyContext&) { Centre(s, BackgroundZoomCentreTarget); }

void NovelPage(SaveSync& s, BodyContext&) {
  NovelPageState& n = gNovelPageState;
  // Eight 32-bit fields in file order, 32 bytes in all.
  for (int32_t* field : {&n.backdropMode, &n.novelMode, &n.windowFadeFlag, &n.lineLeft, &n.pageRows, &n.pageMessages,
                         &n.rowsAdded, &n.messageCounter}) {
    s.I32(*field);
  }
}

void Movie(SaveSync& s, BodyContext&) { s.I32(MovieMode); }
void MovieTime(SaveSync& s, BodyContext& c) { s.U64(c.aside->movieTime); }
void MovieName(SaveSync& s, BodyContext&) {
  SyncName(s, MovieFileName, sizeof MovieFileName, kSavedMovieNameSize);
}
void Masked(SaveSync& s, BodyContext&) { SyncMaskedPicture(s, gMaskedPicture); }
void PlayTime(SaveSync& s, BodyContext&) { s.U32(gTickTimerState.PlayTimeGame); }
void PointMarkers(SaveSync& s, BodyContext&) {
  // Only the 16-byte head of each marker is saved; the block's 96 bytes make six markers.
  for (PointMarker& m : gPointMarkers) SyncPointMarkerHead(s, m);
}

void MoveClock(SaveSync& s, BodyContext& c) {
  // The running flag and the wait list flag live in the screen-mode flags, not in the clock, so
  // they are passed along with it. ZoomClock does the same with the camera's pair.
  SyncTrackClock(s, MoveTrackClock, gScreenModeFlags.LayerMotionWait, gScreenModeFlags.layerMotionWhitelist, c.now);
}
void ZoomClock(SaveSync& s, BodyContext& c) {
  SyncTrackClock(s, ZoomTrackClock, gScreenModeFlags.CameraWait, gScreenModeFlags.cameraWhitelist, c.now);
}

void ScenePictures(SaveSync& s, BodyContext&) {
  for (ScenePicture& p : gScenePictures) SyncScenePicture(s, p);
}
void MatAnimation(SaveSync& s, BodyContext& c) { SyncMatAnimState(s, c.now); }
void Ticker(SaveSync& s, BodyContext&) { SyncTickerState(s); }
void Fog(SaveSync& s, BodyContext&) { SyncFogState(s); }
void MenuRestricted(SaveSync& s, BodyContext&) { s.I32(SystemMenuRestricted); }

void Variables(SaveSync& s, BodyContext&) {
  // Two bytes per variable, so the block's 2,000 bytes hold 1,000 of them.
  for (int32_t i = 0; i < kGameVariableCount; ++i) s.I16(gVariableTable.values[i]);
}

// The caption may fill its 68 bytes; the record keeps a terminator after them.
void Caption(SaveSync& s, BodyContext&) {
  char field[kSlotSaveCaptionSize] = {};
  // A title longer than 68 bytes is cut, and one of exactly 68 is stored without a NUL. Readers of
  // this field must bound their length themselves.
  if (s.Writing()) std::memcpy(field, ChapterTitle, strnlen(ChapterTitle, kSlotSaveCaptionSize));
  s.Bytes(field, sizeof field);
  if (!s.Writing()) {
    std::memset(ChapterTitle, 0, sizeof ChapterTitle);
    std::memcpy(ChapterTitle, field, sizeof field);
  }
}

// One row of the layout. The offset could be summed from the sizes before it, but stating it lets
// SyncBody catch a block that grew or shrank.
struct BodyBlock {
  size_t offset;
  size_t size;
  void (*sync)(SaveSync&, BodyContext&);
};

// The body in file order.
constexpr BodyBlock kBodyBlocks[] = {
    {0, 4, SaveTick},
    {4, 17, ScriptName},
    {21, 4, Position},
    {25, 228, CallStack},
    {253, 4, NovelAtShow},
    {257, 15388, Message},
    {15645, 6580, Choices},
    {22225, 272, Bgm},
    {22497, 24, SpriteEffects},
    {22521, 890176, Layers},
    {912697, 172, Inset},
    {912869, 260, SoundEffects},
    {913129, 28, RuleMask},
    {913157, 9312, Weather},
    {922469, 28, LayerHold},
    {922497, 1122316, Backlog},
    {2044813, 1476, SelectionMap},
    {2046289, 76, Overlay},
    {2046365, 32, FacePicture},
    {2046397, 1060, ScreenEffect},
    {2047457, 4, ZoomMode},
    {2047461, 28, ScreenTint},
    {2047489, 8, SpriteCentre},
    {2047497, 8, BackgroundCentre},
    {2047505, 8, BackgroundCentreTarget},
    {2047513, 32, NovelPage},
    {2047545, 4, Movie},
    {2047549, 8, MovieTime},
    {2047557, 13, MovieName},
    {2047570, 36, Masked},
    {2047606, 4, PlayTime},
    {2047610, 96, PointMarkers},
    {2047706, 24, MoveClock},
    {2047730, 24, ZoomClock},
    {2047754, 264, ScenePictures},
    {kSavedMatAnimOffset, kMatAnimStateSize, MatAnimation},
    {kSavedTickerOffset, kSavedTickerSize, Ticker},
    {kSavedFogOffset, kSavedFogSize, Fog},
    {2049361, 4, MenuRestricted},
    {2049365, 2000, Variables},
    {kSlotSaveCaptionOffset, kSlotSaveCaptionSize, Caption},
};
// Adding or dropping a block changes the file format, so this count has to be changed deliberately
// along with the table.
static_assert(sizeof kBodyBlocks / sizeof kBodyBlocks[0] == 41);
// The variables end at 2049365 + 2000 = 2051365, so the caption, placed by counting back from the
// body's end, follows them without a gap.
static_assert(kSlotSaveCaptionOffset == 2051365);

// Checks the cursor before and after each block, so a gap or overlap in the table shows as well as
// a wrong size: CallStack ends at 25 + 228 = 253, just where NovelAtShow begins. A mismatch does
// not leave the loop; later blocks are still called and the result comes at the end. A false
// return from decoding can therefore leave records already changed.
bool SyncBody(SaveSync& s, BodyContext& c) {
  for (const BodyBlock& block : kBodyBlocks) {
    s.Expect(block.offset);
    block.sync(s, c);
    s.Expect(block.offset + block.size);
  }
  s.Expect(kSlotSaveBodySize);
  return !s.Failed();
}

}  // namespace

bool EncodeSlotSaveBody(const SlotSaveAside& aside, uint32_t now, uint8_t* body) {
  // The block functions take fields by mutable reference because they also read, so the caller's
  // const values are copied first.
  SlotSaveAside copy = aside;
  BodyContext c{&copy, now};
  SaveSync s(body, kSlotSaveBodySize);
  return SyncBody(s, c);
}

bool DecodeSlotSaveBody(const uint8_t* body, uint32_t now, SlotSaveAside* aside) {
  BodyContext c{aside, now};
  // The const pointer makes this a reading cursor, while the writable one in EncodeSlotSaveBody
  // makes a writing one.
  SaveSync s(body, kSlotSaveBodySize);
  return SyncBody(s, c);
}
