// The body of a slot save: 41 blocks at fixed offsets, each the image of
// one engine record written field by field (see save_sync.h), 2,051,433
// bytes in all. The chapter caption is the last block, so it is always the
// file's last 68 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSlotSaveBodySize = 2051433;
constexpr size_t kSlotSaveCaptionSize = 68;
constexpr size_t kSlotSaveCaptionOffset = kSlotSaveBodySize - kSlotSaveCaptionSize;
constexpr size_t kSavedScriptNameSize = 17;
constexpr size_t kSavedMovieNameSize = 13;
constexpr size_t kSavedRuleMaskNameSize = 16;

// Offsets inside the body the loader checks before anything is applied.
constexpr size_t kSavedScriptNameOffset = 4;
constexpr size_t kSavedPositionOffset = 21;
constexpr size_t kSavedCallStackOffset = 25;
constexpr size_t kSavedMessageStateOffset = 257;
constexpr size_t kSavedChoiceBlockOffset = 15645;
constexpr size_t kSavedBgmOffset = 22225;
constexpr size_t kSavedLayersOffset = 22521;
constexpr size_t kSavedLayerStride = 336 + 126832;
constexpr size_t kSavedInsetPanelOffset = 912697;
constexpr size_t kSavedSoundEffectsOffset = 912869;
constexpr size_t kSavedRuleMaskOffset = 913129;
constexpr size_t kSavedWeatherOffset = 913157;
constexpr size_t kSavedWeatherClipNameOffset = kSavedWeatherOffset + 56;
constexpr size_t kSavedBacklogOffset = 922497;
constexpr size_t kSavedSelectMapOffset = 2044813;
constexpr size_t kSavedOverlayOffset = 2046289;
constexpr size_t kSavedFacePictureOffset = 2046365;
constexpr size_t kSavedScreenEffectOffset = 2046397;
constexpr size_t kSavedNovelPageOffset = 2047513;
constexpr size_t kSavedMovieModeOffset = 2047545;
constexpr size_t kSavedMovieNameOffset = 2047557;
constexpr size_t kSavedMaskedPictureOffset = 2047570;
constexpr size_t kSavedScenePicturesOffset = 2047754;
constexpr size_t kSavedMatAnimOffset = 2048018;
constexpr size_t kSavedTickerOffset = 2049029;
constexpr size_t kSavedFogOffset = 2049325;

// What the body holds that no engine record keeps (the rule mask's loaded
// flag). ResetEngineRecords clears it.
struct SlotSaveHeldBlocks {
  uint32_t ruleMaskLoaded;
};
extern SlotSaveHeldBlocks gSlotSaveHeldBlocks;
void ResetSlotSaveHeldBlocks();

// What the body holds that the load keeps aside instead of applying at
// once (the save tick, the script and where it stands, the movie's time).
struct SlotSaveAside {
  uint32_t saveTick;
  char scriptName[kSavedScriptNameSize];
  uint32_t position;  // offset of the next instruction in the script
  uint64_t movieTime;
};

// Writes the engine's records into `body` (kSlotSaveBodySize bytes).
// `now` is the clock the track clocks' elapsed times are taken against.
// False only when a block did not end at its offset (a layout fault).
bool EncodeSlotSaveBody(const SlotSaveAside& aside, uint32_t now, uint8_t* body);
// Reads the records back from `body`; the track clocks get start times
// `now` minus their saved elapsed times. The caller has validated `body`.
bool DecodeSlotSaveBody(const uint8_t* body, uint32_t now, SlotSaveAside* aside);
