// The script effects' waits: polled until the effect is over, and stopped
// by a click.
#include "sound/sound_effects.h"

#include <gtest/gtest.h>

#include "tests/sound/sound_manager_fixture.h"

namespace {

using sound_testing::SoundManagerTest;

TEST_F(SoundManagerTest, StoppingTheWaitedEffectsStopsOnlyThoseWaitedFor) {
  WriteSounds("se.arc", {"e.ogg"});
  for (int32_t slot = 0; slot < kScriptSoundEffectCount; ++slot)
    ASSERT_EQ(PlaySoundEffectOrVoice(slot, "e.ogg", 0, 500, -1, 0, 0, 0, 0, 0), 1);
  // Slot 1 waits for its end, slot 2 for its fade, and slot 3 is marked as looping without any
  // wait. Slots 0 and 4 have no mark.
  gSoundEffectRecords[1].waitEnd = 1;
  gSoundEffectRecords[2].waitFade = 1;
  gSoundEffectRecords[3].looping = 1;
  // The result is 1 because slot 1 still sounds. The same poll ends the wait on slot 2, so that
  // flag is set again before the stop.
  EXPECT_EQ(PollSoundEffectChannels(), 1);
  EXPECT_EQ(gSoundEffectRecords[2].waitFade, 0);  // playing, but not fading
  gSoundEffectRecords[2].waitFade = 1;
  StopWaitedSoundEffects();
  // Slots without a wait play on, the looping one included.
  for (int32_t slot : {0, 3, 4}) EXPECT_NE(Slot(slot), nullptr) << slot;
  for (int32_t slot : {1, 2}) {
    EXPECT_EQ(Slot(slot), nullptr) << slot;
    EXPECT_EQ(gSoundEffectRecords[slot].waitEnd + gSoundEffectRecords[slot].waitFade, 0) << slot;
  }
  EXPECT_EQ(PollSoundEffectChannels(), 0);
  StopSoundEffectChannels();
  EXPECT_EQ(Occupied(), 0);
  EXPECT_EQ(gSoundEffectRecords[3].looping, 1);  // the records are the caller's
}

TEST(SoundEffectsWithoutSystem, WaitsEndAtOnce) {
  gSoundEffectRecords[0].waitEnd = gSoundEffectRecords[0].looping = 1;
  gSoundEffectRecords[4].waitFade = 1;
  EXPECT_EQ(PollSoundEffectChannels(), 0);
  // With no sound system a poll clears the looping mark as well as the waits, so no script can
  // hang on an effect that cannot end.
  EXPECT_EQ(gSoundEffectRecords[0].waitEnd + gSoundEffectRecords[0].looping + gSoundEffectRecords[4].waitFade, 0);
}

}  // namespace
