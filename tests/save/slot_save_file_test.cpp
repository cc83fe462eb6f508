/*
 * Checks the byte layout of a slot save in both directions, and how its body is found in a file. A
 * save is a body of fixed size that may follow a thumbnail chunk. The tests set global engine
 * records, encode them together with the aside values and a clock, and read single fields at
 * literal offsets; others decode a body into the same records again. With the offsets written out
 * as numbers, a field that moves fails a test instead of making existing saves unreadable.
 */
#include "save/slot_save_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/byte_order.h"
#include "core/engine_records.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "movie/movie_player.h"
#include "render/transition_state.h"
#include "save/slot_save_blocks.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "screens/backlog_ring.h"
#include "script/call_stack.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"

namespace {

// The clock passed to encoding and decoding. The move track is stored as the time elapsed up to
// it, so a start of kNow - 1500 is written as 1500.
constexpr uint32_t kNow = 500000;
// Distance between two layers in the body: a 336-byte layer record followed by 126832 bytes of
// animation, 127168 together.
constexpr size_t kLayerStride = 336 + 126832;

// Encodes the records as they stand. Without planes there is no chunk and the body starts at 0, so
// body offsets can be used on the result directly; with planes they have to be moved by the
// chunk's length.
std::vector<uint8_t> Encode(const SlotSaveAside& aside = {}, const uint8_t* planes = nullptr) {
  std::vector<uint8_t> image;
  EXPECT_TRUE(BuildSlotSaveImage(planes, aside, kNow, &image));
  return image;
}

// Fields in the body are not aligned (the position is at 21), so the value goes through ByteReader
// and not through a pointer cast.
uint32_t U32At(const std::vector<uint8_t>& image, size_t offset) {
  ByteReader r(image.data(), image.size());
  r.Seek(offset);
  return r.ReadU32();
}

// Reads up to the first zero byte, so the field must have one. A caption that fills its 68 bytes
// at the end of the body has none and needs SlotSaveCaption.
std::string TextAt(const std::vector<uint8_t>& image, size_t offset) {
  return std::string(reinterpret_cast<const char*>(image.data() + offset));
}

TEST(SlotSaveFile, BodyIsItsFixedSizeWithTheCaptionLast) {
  std::strcpy(ChapterTitle, "第一章");
  std::vector<uint8_t> image = Encode();
  ASSERT_EQ(image.size(), kSlotSaveBodySize);
  EXPECT_EQ(FindSlotSaveBody(image.data(), image.size()), 0);
  EXPECT_EQ(SlotSaveCaption(image.data(), image.size()), "第一章");
  EXPECT_EQ(TextAt(image, image.size() - 68), "第一章");
}

// Each row sets one field of an engine record and names where its value
// lands in the body and how it reads there.
struct FieldRow {
  const char* name;
  std::function<void()> set;
  size_t offset;
  uint32_t value;       // the u32 at the offset, unless `text` is given
  // When given, the bytes at the offset are compared as a string and the number is ignored.
  const char* text = nullptr;
};

TEST(SlotSaveFile, EveryBlockLandsAtItsOffset) {
  // Rows often use the last element of an array, where a wrong element size shows most: call frame
  // 7 lies at 25 + 4 + 7 * 28, behind the depth and seven frames of 28 bytes. A glossary entry is
  // 16 bits wide, so entry 1 set to -1 fills the upper half of the 32 bits read and gives
  // 0xFFFF0000. The scale is a double, and the upper word of 2.0 is 0x40000000.
  const FieldRow rows[] = {
      {"call depth", [] { gScriptCallStack.depth = 3; }, 25, 3},
      {"last call frame's name", [] { std::strcpy(gScriptCallStack.frames[7].name, "sub7"); }, 25 + 4 + 7 * 28 + 8, 0,
       "sub7"},
      {"novel mode at show", [] { gMessageWindowAnimation.novelAtShow = 1; }, 253, 1},
      {"message scene number", [] { gMessageState.sceneNumber = 42; }, 257, 42},
      {"message text", [] { std::strcpy(gMessageState.text, "hello"); }, 257 + 0x381C, 0, "hello"},
      {"message glossary", [] { gMessageState.charGlossary[1] = -1; }, 257 + 0x2C1C, 0xFFFF0000},
      {"choice row count", [] { gChoiceBlock.rowCount = 4; }, 15645 + 12, 4},
      {"last choice row's script", [] { std::strcpy(gChoiceBlock.rows[4].scriptName, "next"); },
       15645 + 20 + 4 * 1312 + 1050, 0, "next"},
      {"choice jump", [] { gChoiceBlock.rows[1].jumpOffset = 0x1234; }, 15645 + 20 + 1312 + 12, 0x1234},
      {"music member", [] { std::strcpy(gBgmState.memberName, "bgm01.ogg"); }, 22225 + 12, 0, "bgm01.ogg"},
      {"sprite effect 6", [] { SpriteEffectCode[5] = 9; }, 22497 + 20, 9},
      {"layer 6 image", [] { std::strcpy(layers[6].imageName, "ch06"); }, 22521 + 6 * kLayerStride + 64, 0, "ch06"},
      {"layer 6 rotation", [] { layers[6].rotateForward = 7; }, 22521 + 6 * kLayerStride + 316, 7},
      {"layer 6 scale (high word of 2.0)", [] { layers[6].scaleX = 2.0; }, 22521 + 6 * kLayerStride + 148,
       0x40000000},
      {"layer 6 animation name", [] { std::strcpy(layerAnimations[6].name, "lamp"); },
       22521 + 6 * kLayerStride + 336, 0, "lamp"},
      {"layer 6 last track start", [] { layerAnimations[6].states[99].startTime = 777; },
       22521 + 6 * kLayerStride + 336 + 122832 + 99 * 40 + 36, 777},
      {"layer 6 last image height", [] { layerAnimations[6].images[99].height = 55; },
       22521 + 6 * kLayerStride + 336 + 120428 + 99 * 24 + 4, 55},
      {"effect 5 member", [] { std::strcpy(gSoundEffectRecords[4].memberName, "se05"); }, 912869 + 4 * 52 + 32, 0,
       "se05"},
      {"rule mask name", [] { std::strcpy(gScriptRuleMask.name, "rule1"); }, 913129 + 12, 0, "rule1"},
      {"hold of layer 6", [] { gTransitionState.layerHold[5] = 1; }, 922469 + 24, 1},
      {"face picture", [] { std::strcpy(gFacePictureState.name, "face3"); }, 2046365 + 16, 0, "face3"},
      {"sprite zoom mode", [] { SpriteZoomMode = 1; }, 2047457, 1},
      {"sprite zoom centre y", [] { SpriteZoomCentre.y = 99; }, 2047489 + 4, 99},
      {"background centre target x", [] { BackgroundZoomCentreTarget.x = 12; }, 2047505, 12},
      {"novel page counter", [] { gNovelPageState.messageCounter = 5; }, 2047513 + 28, 5},
      {"movie mode", [] { MovieMode = 3; }, 2047545, 3},
      {"play time", [] { gTickTimerState.PlayTimeGame = 123456; }, 2047606, 123456},
      {"moves running", [] { gScreenModeFlags.LayerMotionWait = 1; }, 2047706 + 8, 1},
      {"move elapsed", [] { MoveTrackClock.startTime = kNow - 1500; }, 2047706 + 20, 1500},
      {"zoom wait", [] { gScreenModeFlags.cameraWhitelist = 1; }, 2047730 + 12, 1},
      {"zoom pause", [] { ZoomTrackClock.pauseLength = 300; }, 2047730 + 16, 300},
      {"variable 999", [] { SetVariable(999, -2); }, 2049365 + 1998, 0xFFFE},
  };
  for (const FieldRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Without the reset, a value set by an earlier row could hide a field that landed in the wrong
    // place.
    ResetEngineRecords();
    row.set();
    std::vector<uint8_t> image = Encode();
    if (row.text) {
      EXPECT_EQ(TextAt(image, row.offset), row.text);
    } else if (row.value > 0xFFFF) {
      EXPECT_EQ(U32At(image, row.offset), row.value);
    } else {
      // A 32-bit read at a 16-bit field also takes in the two bytes behind it, so small values are
      // compared by their low half. Variable 999 set to -2 reads as 0xFFFE whatever follows.
      EXPECT_EQ(U32At(image, row.offset) & 0xFFFF, row.value);
    }
  }
}

// The aside holds the values passed in next to the engine records. Its 64-bit movie time is stored
// low word first, so 0x0000000500000007 reads as 7 at 2047549 and 5 at 2047553.
TEST(SlotSaveFile, AsideValuesLandAtTheirOffsetsAndComeBack) {
  SlotSaveAside aside{};
  aside.saveTick = 0xA1B2C3D4;
  std::strcpy(aside.scriptName, "chapter_2");
  aside.position = 0x3456;
  aside.movieTime = 0x0000000500000007ull;
  std::vector<uint8_t> image = Encode(aside);
  EXPECT_EQ(U32At(image, 0), 0xA1B2C3D4u);
  EXPECT_EQ(TextAt(image, 4), "chapter_2");
  EXPECT_EQ(U32At(image, 21), 0x3456u);
  EXPECT_EQ(U32At(image, 2047549), 7u);
  EXPECT_EQ(U32At(image, 2047553), 5u);

  SlotSaveAside back{};
  ASSERT_TRUE(DecodeSlotSaveBody(image.data(), kNow, &back));
  EXPECT_EQ(back.saveTick, aside.saveTick);
  EXPECT_STREQ(back.scriptName, "chapter_2");
  EXPECT_EQ(back.position, aside.position);
  EXPECT_EQ(back.movieTime, aside.movieTime);
}

// Any body read into the records and written again gives the same bytes,
// except where the layout keeps zeros (pointers, padding) or a name's
// bytes after its end; a second pass changes nothing at all. The backlog
// block is one the loader accepts (random counts it would refuse).
TEST(SlotSaveFile, ArbitraryBodyRoundTripsThroughTheRecords) {
  std::vector<uint8_t> body(kSlotSaveBodySize);
  // A fixed seed gives the same bytes on each run, so a failing byte index can be looked up again.
  std::mt19937 random(7);
  for (uint8_t& b : body) b = static_cast<uint8_t>(random());
  std::snprintf(gMessageState.text, sizeof gMessageState.text, "%s", "a line");
  RecordBacklog(kBacklogCommitMessage, nullptr, 0, 0, 0);
  ByteWriter backlog(body.data() + kSavedBacklogOffset, kBacklogRingBytes);
  EncodeBacklogRing(backlog, 0);
  SlotSaveAside aside{};
  ASSERT_TRUE(DecodeSlotSaveBody(body.data(), kNow, &aside));
  std::vector<uint8_t> once(kSlotSaveBodySize);
  ASSERT_TRUE(EncodeSlotSaveBody(aside, kNow, once.data()));
  // A byte may differ only by having become zero. The limit on their number keeps a block that is
  // lost and written as zeros from passing: a single layer with its animation already takes 127168
  // bytes.
  size_t changed = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    if (once[i] != body[i]) {
      ++changed;
      ASSERT_EQ(once[i], 0) << "byte " << i;
    }
  }
  EXPECT_LT(changed, 20000u);  // pointers, padding and name tails only

  // The same again moved to another clock: the track clocks keep their
  // elapsed times.
  ASSERT_TRUE(DecodeSlotSaveBody(once.data(), kNow + 9000, &aside));
  std::vector<uint8_t> twice(kSlotSaveBodySize);
  // Must use the clock of the decode just above. An elapsed 1500 became a start of 509000 - 1500 =
  // 507500, and encoding at 509000 gives 1500 again; another clock here would shift it by the
  // difference.
  ASSERT_TRUE(EncodeSlotSaveBody(aside, kNow + 9000, twice.data()));
  EXPECT_TRUE(once == twice);
}

// The value rises by 7 over 160 bytes and wraps past 255, first at byte 5852. The runs of equal
// bytes can be packed, and the changes reveal misplaced data.
std::vector<uint8_t> Planes() {
  std::vector<uint8_t> planes(kThumbnailPlaneBytes);
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<uint8_t>((i * 7) / 160);
  return planes;
}

// The file is a 32-byte header, the packed planes and the body, so the packed size equals the file
// size less the other two. The tick of 77 at the offset found proves that the body starts there.
TEST(SlotSaveFile, ThumbnailChunkComesFirstAndDecodesToThePlanes) {
  std::strcpy(ChapterTitle, "caption after a chunk");
  std::vector<uint8_t> planes = Planes();
  SlotSaveAside aside{};
  aside.saveTick = 77;
  std::vector<uint8_t> image = Encode(aside, planes.data());
  ASSERT_GT(image.size(), kSlotSaveBodySize + kThumbnailChunkHeaderSize);
  EXPECT_EQ(TextAt(image, 0).substr(0, 4), "VIPF");
  EXPECT_EQ(U32At(image, 4), 1u | (24u << 16));                // one frame, 24 bits
  EXPECT_EQ(U32At(image, 8), 160u);
  EXPECT_EQ(U32At(image, 12), 90u);
  EXPECT_EQ(U32At(image, 28), image.size() - 32 - kSlotSaveBodySize);  // packed size
  int64_t body = FindSlotSaveBody(image.data(), image.size());
  ASSERT_EQ(body, static_cast<int64_t>(image.size() - kSlotSaveBodySize));
  EXPECT_EQ(U32At(image, static_cast<size_t>(body)), 77u);
  std::vector<uint8_t> back(kThumbnailPlaneBytes);
  ASSERT_TRUE(ReadSlotSaveThumbnail(image.data(), image.size(), back.data()));
  EXPECT_TRUE(back == planes);
  EXPECT_EQ(SlotSaveCaption(image.data(), image.size()), "caption after a chunk");
}

// A title of 68 bytes has no zero behind it in the file, so the reader must stop at the field's
// length. Clearing the buffer before the decode supplies the zero that the last comparison needs.
TEST(SlotSaveFile, ACaptionMayFillItsWholeField) {
  std::memset(ChapterTitle, 'x', kChapterTitleMaxLength);
  std::vector<uint8_t> image = Encode();
  EXPECT_EQ(SlotSaveCaption(image.data(), image.size()), std::string(68, 'x'));
  std::memset(ChapterTitle, 0, sizeof ChapterTitle);
  SlotSaveAside aside{};
  ASSERT_TRUE(DecodeSlotSaveBody(image.data(), kNow, &aside));
  EXPECT_EQ(std::string(ChapterTitle), std::string(68, 'x'));
}

// Header, packed data and body must add up to the file's size exactly, so one byte more or less
// gives -1; 0 would mean a body without a chunk. Numbers are stored low byte first: f[4] is the
// low byte of the frame count, f[6] that of the bit depth, and f[31] the top byte of the packed
// size, where 0x7F claims about two billion bytes.
TEST(SlotSaveFile, BadChunksAndSizesAreNotSlotSaves) {
  std::vector<uint8_t> planes = Planes();
  const std::vector<uint8_t> good = Encode({}, planes.data());
  struct Row {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  const Row rows[] = {
      {"one byte more", [](std::vector<uint8_t>& f) { f.push_back(0); }},
      {"one byte less", [](std::vector<uint8_t>& f) { f.pop_back(); }},
      {"only the chunk", [](std::vector<uint8_t>& f) { f.resize(f.size() - kSlotSaveBodySize); }},
      {"body cut short", [](std::vector<uint8_t>& f) { f.resize(kSlotSaveBodySize - 1); }},
      {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
      {"other magic", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
      {"two frames", [](std::vector<uint8_t>& f) { f[4] = 2; }},
      {"8 bits", [](std::vector<uint8_t>& f) { f[6] = 8; }},
      {"wider", [](std::vector<uint8_t>& f) { f[8] = 161; }},
      {"offset", [](std::vector<uint8_t>& f) { f[16] = 1; }},
      {"packed size beyond the file", [](std::vector<uint8_t>& f) { f[31] = 0x7F; }},
      {"packed data cut in half, its size told", [](std::vector<uint8_t>& f) {
         // Removes the second half of the packed data and records the smaller size, so that the
         // sizes still add up: of 1001 bytes, 501 are erased and 500 recorded. The damage then
         // shows only when the planes are unpacked.
         size_t packed = f.size() - 32 - kSlotSaveBodySize;
         f.erase(f.begin() + 32 + packed / 2, f.begin() + 32 + packed);
         ByteWriter w(f.data(), f.size());
         w.Seek(28);
         w.WriteU32(static_cast<uint32_t>(packed / 2));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> file = good;
    row.spoil(file);
    EXPECT_EQ(FindSlotSaveBody(file.data(), file.size()), -1);
  }
}

}  // namespace
