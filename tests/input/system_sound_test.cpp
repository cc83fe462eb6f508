// The system sounds reach the sound manager on their slots at the system
// volume, and stay silent while system sounds are muted.
#include "input/system_sound.h"

#include <gtest/gtest.h>

#include "sound/sound_entry_points.h"
#include "tests/sound/sound_manager_fixture.h"

namespace {

class SystemSoundTest : public sound_testing::SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    InstallSoundEntryPoints();
    WriteSounds("se.arc", {"sysse01.ogg", "sysse02.ogg", "sysse03.ogg"});
    // Index 2 is the system sounds' entry in both the volume and the mute table. 420 is set here
    // so that the slot's volume can be traced back to this setting.
    gSettingsBlock.volume[2] = 420;
  }
};

TEST_F(SystemSoundTest, EachKindPlaysItsFileOnItsSlotAtTheSystemVolume) {
  struct Row {
    SystemSoundKind kind;
    int32_t slot;
    const char* opened;
  };
  const Row rows[] = {{kSoundMove, kSystemSoundMoveSlot, "se.arc:sysse01.ogg"},
                      {kSoundDecide, kSystemSoundSlot, "se.arc:sysse02.ogg"},
                      {kSoundCancel, kSystemSoundSlot, "se.arc:sysse03.ogg"},
                      {kSoundQuickSave, kSystemSoundQuickSaveSlot, "se.arc:sysse02.ogg"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.opened);
    // The muted call comes first, while no slot is in use, so an occupied count of 0 proves that
    // nothing was started.
    gSettingsBlock.mute[2] = 1;
    PlaySystemSound(row.kind);
    EXPECT_EQ(Occupied(), 0);
    gSettingsBlock.mute[2] = 0;
    PlaySystemSound(row.kind);
    EXPECT_EQ(Opened(row.slot), row.opened);
    EXPECT_EQ(Slot(row.slot)->volume.load(), 420);
    EXPECT_EQ(Slot(row.slot)->loopCount.load(), 0);
    // Decide and cancel share a slot, and the next row's muted check expects none occupied, so
    // each row has to empty its own.
    DeleteSoundSlot(gSoundSystem->device, row.slot);
  }
}

}  // namespace
