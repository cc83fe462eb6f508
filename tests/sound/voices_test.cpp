// Voices: the banks and lanes of the voice instructions, volume and mute by
// character and kind, the starting pan, the mouth animation, and the
// settings screen's operations on playing voices.
#include <gtest/gtest.h>

#include <cstring>

#include "core/game_tables.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "input/skip_key.h"
#include "scene/layer_records.h"
#include "screens/screens_entry_points.h"
#include "sound/pan_table.h"
#include "sound/voice_instructions.h"
#include "sound/voices.h"
#include "tests/sound/voice_fixture.h"
#include "text/message_state.h"
#include "tools/lib/pan_table_writer.h"

namespace {

using sound_testing::VoiceTest;

TEST(VoiceChannelTest, LaneKindAndBankChooseTheChannel) {
  // channel = 4 bank + 2 kind + lane
  for (int32_t bank = 0; bank < 2; ++bank)
    for (int32_t lane = 0; lane < 2; ++lane)
      for (int32_t kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(testing::Message() << "bank " << bank << " lane " << lane << " kind " << kind);
        const int32_t channel = VoiceChannelFor(bank, lane, kind);
        EXPECT_EQ(channel, 4 * bank + 2 * kind + lane);
        EXPECT_EQ(VoiceChannelKind(channel), kind);
      }
  // The system voice counts as kind 0, like a character's own voice, while numbers that are no
  // voice channel give -1.
  EXPECT_EQ(VoiceChannelKind(kSystemVoiceChannel), 0);
  for (int32_t channel : {-1, 9, 10, 200}) EXPECT_EQ(VoiceChannelKind(channel), -1) << channel;
}

TEST(VoiceChannelTest, TheVoicesFileNameNamesItsCharacter) {
  struct Row {
    const char* name;
    int32_t character;
  };
  // The name must begin with a character's whole prefix, in either case; what follows is ignored.
  // "nag" is one letter short of "nagi" and "xaris" has its prefix in the wrong place, so both
  // fall to kOtherCharacter.
  for (const Row& r : {Row{"aris0001", 0}, Row{"MINA0002.ogg", 1}, Row{"Nagi", 9}, Row{"nag", kOtherCharacter},
                       Row{"xaris", kOtherCharacter}, Row{"", kOtherCharacter}}) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FindCharacterIndex(r.name), r.character);
  }
}

// A new voice first flips the current bank and then opens its channel there, so the old voice can
// fade in the bank it was started in. Starting from bank 0, the lane 0 voices take channels 4, 0
// and 4 in turn.
TEST_F(VoiceTest, EachVoiceGoesToTheOtherBankWhileTheLastOneFadesOut) {
  Start({"VOICE 0, -1, 0, 0, 0, 0, \"aris0001\"", "YIELD",  //
         "VOICE 0, -1, 0, 0, 0, 0, \"aris0002\"", "YIELD",  //
         "VOICE 0, -1, 0, 0, 0, 0, \"aris0003\"", "YIELD",  //
         "VOICE2 0, -1, 0, 1, 0, 0, \"mina0001\"", "YIELD", //
         "VOICE-STOP", "YIELD"});
  Step();
  EXPECT_EQ(VoiceOpened(4), "voice.arc:aris0001.ogg");
  EXPECT_EQ(gVoiceBankState.currentBank, 1);
  EXPECT_EQ(IsVoiceBankPlaying(), 1);
  EXPECT_STREQ(LastVoiceFile, "aris0001.ogg");

  Step();
  EXPECT_EQ(VoiceOpened(0), "voice.arc:aris0002.ogg");
  EXPECT_TRUE(Fading(Voice(4)));
  EXPECT_FALSE(Fading(Voice(0)));

  Step();
  EXPECT_EQ(VoiceOpened(4), "voice.arc:aris0003.ogg");
  // Channel 4 was still fading aris0002's predecessor; opening aris0003 there replaces that sound,
  // and the fade goes with it.
  EXPECT_FALSE(Fading(Voice(4)));
  EXPECT_TRUE(Fading(Voice(0)));

  // Lane 1's minor-character voice: only lane 1's channels of bank 1 fade.
  Step();
  EXPECT_EQ(gVoiceBankState.currentBank, 0);
  // Bank 0, kind 1 and lane 1 give channel 0 + 2 + 1 = 3. Channel 4 belongs to lane 0, so aris0003
  // plays on in the bank just left.
  EXPECT_EQ(VoiceOpened(3), "voice.arc:mina0001.ogg");
  EXPECT_FALSE(Fading(Voice(4)));
  EXPECT_STREQ(LastVoiceFile, "mina0001.ogg");

  // VOICE-STOP: the whole current bank, and the bank flips.
  Step();
  EXPECT_TRUE(Fading(Voice(3)));
  EXPECT_FALSE(Fading(Voice(4)));
  EXPECT_EQ(gVoiceBankState.currentBank, 1);
  EXPECT_EQ(IsVoiceBankPlaying(), 1);  // bank 1 still holds aris0003
}

// Volume and mute share one layout: entry 4 is for the minor characters (kind 1), entry 5 + index
// for a character, and entry 23 for a voice whose name matches no character. Kind is looked at
// first, so "aris0001" as kind 1 takes 300 from entry 4 and not 700 from entry 5.
TEST_F(VoiceTest, VolumeAndMuteComeFromTheCharacterOrTheMinorCharacters) {
  struct Row {
    const char* name;
    const char* voice;
    int32_t kind;
    int32_t muteEntry;  // -1 none
    int32_t channel;    // -1: nothing plays
    int32_t volume;
  };
  const Row rows[] = {
      {"character 0", "aris0001", 0, -1, 4, 700},
      {"character 1", "mina0001", 0, -1, 4, 600},
      {"outside the table", "zzzz0001", 0, -1, 4, 200},
      {"minor character", "aris0001", 1, -1, 6, 300},
      {"muted character", "aris0001", 0, 5, -1, 0},
      {"another muted character", "aris0001", 0, 6, 4, 700},
      {"muted outside the table", "zzzz0001", 0, 23, -1, 0},
      {"muted minor characters", "mina0001", 1, 4, -1, 0},
      {"minor mute leaves kind 0", "mina0001", 0, 4, 4, 600},
      {"kind without channels", "aris0001", 2, -1, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // This puts the current bank back to 0, so each row's voice goes to bank 1: channel 4 for kind
    // 0, channel 6 for kind 1.
    ResetVoices();
    for (int32_t e = 0; e < 24; ++e) gSettingsBlock.mute[e] = 0;
    gSettingsBlock.volume[4] = 300;
    gSettingsBlock.volume[5] = 700;
    gSettingsBlock.volume[6] = 600;
    gSettingsBlock.volume[23] = 200;
    if (r.muteEntry >= 0) gSettingsBlock.mute[r.muteEntry] = 1;
    // The slots are emptied because a sound left from the row before would look like a playing
    // voice in a row that expects none.
    for (int32_t c = 0; c < kVoiceChannelCount; ++c) DeleteSoundSlot(gSoundSystem->device, kVoiceFirstSlot + c);
    Run({std::string("VOICE 0, -1, 0, ") + std::to_string(r.kind) + ", 0, 0, \"" + r.voice + "\"", "YIELD"});
    EXPECT_EQ(gVoiceBankState.currentBank, 1);  // the bank switches also when nothing plays
    for (int32_t c = 0; c < kVoiceChannelCount; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(Voice(c) != nullptr, c == r.channel);
    }
    if (r.channel >= 0) {
      EXPECT_EQ(Voice(r.channel)->volume, r.volume);
    }
    // A muted voice does not count as started, yet its file name is still recorded, as the next
    // check shows.
    EXPECT_EQ(gVoicePlayStates[0].started, r.channel >= 0 ? 1 : 0);
    EXPECT_STREQ(LastVoiceFile, (std::string(r.voice) + ".ogg").c_str());
  }
}

// The pan operand is in hundredths and is stored times ten, so 50 becomes 500; 101 lies outside
// that range and asks for the pan of the speaking sprite. The sprite at 940 with width 1280 and
// offset 640 gives 300000 / 1280 = 234.
TEST_F(VoiceTest, TheStartingPanComesFromTheScriptOrTheSpeakingSprite) {
  const std::string pan = BuildPanTable({{640, "stnd01", "aris"}});
  ParsePanTable(reinterpret_cast<const uint8_t*>(pan.data()), pan.size(), &gPanTable);
  struct Row {
    const char* name;
    int32_t panOperand;
    int32_t disablePan;
    const char* voice;
    int32_t pan, panFound;
  };
  const Row rows[] = {
      {"script's pan", 50, 0, "aris0001", 500, 0},
      {"script's pan to the left", -100, 0, "aris0001", -1000, 0},
      {"automatic, sprite matches", 101, 0, "aris0001", 234, 1},
      {"automatic, no entry for the voice", 101, 0, "mina0001", 0, 0},
      {"pans off", 50, 1, "aris0001", 0, 0},
      {"pans off, sprite matches", 101, 1, "aris0001", 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetVoices();
    gSettingsBlock.disablePan = r.disablePan;
    layers[3].visible = 1;
    layers[3].dst = {940, 0, 940 + 1280, 720};
    std::strcpy(layers[3].imageName, "stnd01");
    Run({std::string("VOICE 0, -1, 0, 0, ") + std::to_string(r.panOperand) + ", 0, \"" + r.voice + "\"", "YIELD"});
    ASSERT_NE(Voice(4), nullptr);
    EXPECT_EQ(Voice(4)->pan, r.pan);
    const VoicePlayState& v = gVoicePlayStates[0];
    EXPECT_EQ(v.panSetting, r.panOperand);
    EXPECT_EQ(v.panFound, r.panFound);
    // Layer and offset are checked only after a match, since a row without one makes no promise
    // about them.
    if (r.panFound) {
      EXPECT_EQ(v.panLayer, 3);
      EXPECT_EQ(v.panOffset, 640);
    }
  }
}

// UpdateVoicePan works from what was noted when the voice started: a voice with operand 101 is
// panned anew from its layer's present place, and one with a script pan gets that pan again.
TEST_F(VoiceTest, ThePanOfAPlayingVoiceFollowsItsSpriteEveryFrame) {
  const std::string pan = BuildPanTable({{640, "stnd01", "aris"}});
  ParsePanTable(reinterpret_cast<const uint8_t*>(pan.data()), pan.size(), &gPanTable);
  layers[2].visible = 1;
  layers[2].dst = {640, 0, 640 + 400, 720};
  std::strcpy(layers[2].imageName, "stnd01");
  Start({"VOICE 0, -1, 0, 0, 101, 0, \"aris0001\"", "YIELD", "VOICE2 0, -1, 0, 1, 30, 0, \"mina0001\"", "YIELD"});
  Step();
  // The sprite's left edge equals the table's offset of 640, so the voice starts in the centre.
  EXPECT_EQ(Voice(4)->pan, 0);

  layers[2].dst = {1060, 0, 1460, 720};  // the sprite moves right
  UpdateVoicePan();
  // The layer is still 400 wide, so the pan is (1060 - 640) * 1000 / (640 + 200) = 500.
  EXPECT_EQ(Voice(4)->pan, 500);
  EXPECT_EQ(Voice(4)->panChanged, 1);
  gSettingsBlock.disablePan = 1;
  UpdateVoicePan();
  EXPECT_EQ(Voice(4)->pan, 0);

  // Lane 1's voice in the other bank keeps the script's pan.
  gSettingsBlock.disablePan = 0;
  Step();
  EXPECT_EQ(Voice(3)->pan, 300);
  // The pan is spoiled on purpose, so that the 300 below can only come from the update.
  Voice(3)->pan = 0;
  UpdateVoicePan();
  EXPECT_EQ(Voice(3)->pan, 300);
}

TEST_F(VoiceTest, WhileSkippingAVoiceIsRecordedButNotPlayed) {
  struct Noted {
    int32_t operation = -1, kind = -1, pan = 0;
    std::string voice;
  };
  // Being static, it can be written by the lambda without a capture. It also outlives the test
  // body, so it is reset below in case the test runs again in the same process.
  static Noted noted;
  noted = {};
  gScreensEntryPoints.recordBacklog = [](int32_t operation, const char* voice, int32_t kind, int32_t pan, int32_t) {
    // A null name is turned into an empty string, because a std::string must not be built from
    // null.
    noted = {operation, kind, pan, voice ? voice : ""};
  };
  gMessageState.skipMode = 1;
  Run({"VOICE2 0, 2, 3, 1, 20, 0, \"mina0001\"", "YIELD"});
  EXPECT_EQ(noted.operation, 4);
  EXPECT_EQ(noted.voice, "mina0001.ogg");
  EXPECT_EQ(noted.kind, 1);
  EXPECT_EQ(noted.pan, 200);
  // Skipping leaves the bank alone, unlike a muted voice, which still switches it. No channel is
  // filled and the mouth on layer 2, track 3 does not start, but the file name is recorded as
  // usual.
  EXPECT_EQ(gVoiceBankState.currentBank, 0);
  EXPECT_EQ(Occupied(), 0);
  EXPECT_EQ(layerAnimations[2].states[3].active, 0);
  EXPECT_STREQ(LastVoiceFile, "mina0001.ogg");
}

TEST_F(VoiceTest, AVoiceThatDoesNotOpenIsToldAndTheScriptGoesOn) {
  // The capture must exist before the script runs, so that the message is recorded and answered
  // instead of shown.
  testing_support::MessageCapture boxes;
  Run({"VOICE 0, -1, 0, 0, 0, 0, \"none0001\"", "VAR 2, 5, 0, 1", "YIELD"});
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_NE(boxes.messages()[0].text.find("none0001.ogg"), std::string::npos);
  EXPECT_EQ(gVoicePlayStates[0].started, 0);
  // The VAR instruction after the failed voice sets variable 5, which proves that the script was
  // not stopped.
  EXPECT_EQ(GetVariable(5), 1);
}

// The second and third operands are the layer and track of the mouth. With a first operand of 0
// they are plain numbers; with 3 both are variable numbers, so 40 and 41 stand for layer 4 and
// track 7.
TEST_F(VoiceTest, TheMouthAnimationRunsWithTheVoiceAndStopsAfterIt) {
  SetVariable(40, 4);
  SetVariable(41, 7);
  Start({"VOICE 0, 2, 3, 0, 0, 0, \"aris0001\"", "YIELD",  //
         "VOICE 3, 40, 41, 0, 0, 0, \"aris0002\"", "YIELD", //
         "VOICE 0, 9, 0, 0, 0, 0, \"aris0003\"", "YIELD"});
  clock_.Set(5000);
  Step();
  // This is a reference, so the check after the next step sees the new state of the same track.
  const AnimationTrackState& first = layerAnimations[2].states[3];
  EXPECT_EQ(first.active, 1);
  EXPECT_EQ(first.stopRequest, 0);
  EXPECT_EQ(first.startTime, 5000u);
  EXPECT_EQ(gVoicePlayStates[0].lipActive, 1);

  // The next voice asks the last mouth to stop; layer and track from variables.
  Step();
  EXPECT_EQ(first.stopRequest, 1);
  EXPECT_EQ(layerAnimations[4].states[7].active, 1);
  EXPECT_EQ(gVoicePlayStates[0].lipLayer, 4);
  EXPECT_EQ(gVoicePlayStates[0].lipTrack, 7);

  // A layer outside the table starts no mouth and keeps the last one's record.
  Step();
  EXPECT_EQ(layerAnimations[4].states[7].stopRequest, 1);
  EXPECT_EQ(gVoicePlayStates[0].lipLayer, 4);

  // The voice links: while the bank plays the mouth runs on, after it stops.
  layerAnimations[4].states[7].stopRequest = 0;
  StopEndedLipSync();
  EXPECT_EQ(layerAnimations[4].states[7].stopRequest, 0);
  // Removing each voice leaves the bank silent. The mouth to stop is found through the record of
  // layer 4 and track 7 that the third voice left in place.
  for (int32_t c = 0; c < kVoiceChannelCount; ++c) DeleteSoundSlot(gSoundSystem->device, kVoiceFirstSlot + c);
  StopEndedLipSync();
  EXPECT_EQ(layerAnimations[4].states[7].stopRequest, 1);
}

// Muting writes the settings of the chosen group and fades its playing voices in either bank:
// channel 4 is in bank 1 while bank 0 is current. Groups 0 and 1 pick characters by class, 3 takes
// every character, and 2 adds entry 23 for voices outside the table.
TEST_F(VoiceTest, MutingOrChangingTheVolumeOfCharactersReachesTheirPlayingVoices) {
  struct Row {
    const char* name;
    int32_t group;
    bool arisaMuted, minaMuted, otherMuted, arisaFades;
  };
  // Arisa (0) is of class 1, Riku (6) of class 0.
  const Row rows[] = {
      {"class 1", 1, true, true, false, true},
      {"class 0", 0, false, false, false, false},
      {"everyone and the others", 2, true, true, true, true},
      {"everyone", 3, true, true, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A mute left from the row before would keep aris0001 from opening, and channel 4 would hold
    // nothing to fade.
    for (int32_t e = 0; e < 24; ++e) gSettingsBlock.mute[e] = 0;
    ResetVoices();
    Run({"VOICE 0, -1, 0, 0, 0, 0, \"aris0001\"", "VOICE2 0, -1, 0, 1, 0, 0, \"aris0002\"", "YIELD"});
    SetCharacterVoiceMute(r.group, 1);
    EXPECT_EQ(gSettingsBlock.mute[5] != 0, r.arisaMuted);
    EXPECT_EQ(gSettingsBlock.mute[6] != 0, r.minaMuted);
    // Entry 11 is character 6 of class 0, so group 1 is the one group that leaves it unmuted.
    EXPECT_EQ(gSettingsBlock.mute[5 + 6] != 0, r.group != 1);
    EXPECT_EQ(gSettingsBlock.mute[23] != 0, r.otherMuted);
    EXPECT_EQ(Fading(Voice(4)), r.arisaFades);
    // Its file is also named after character 0, but kind 1 puts it under entry 4, so that
    // character's mute does not reach it.
    EXPECT_FALSE(Fading(Voice(3)));  // a minor-character voice keeps playing
  }
  // Unmuting does not start the voice again.
  SetCharacterVoiceMute(2, 0);
  EXPECT_EQ(gSettingsBlock.mute[5], 0);
  EXPECT_TRUE(Fading(Voice(4)));

  ResetVoices();
  Run({"VOICE 0, -1, 0, 0, 0, 0, \"aris0001\"", "VOICE2 0, -1, 0, 1, 0, 0, \"aris0002\"", "YIELD"});
  // Both marks are cleared, so that a pending ramp below can only come from SetAllVoiceVolumes.
  Voice(4)->rampPending = 0;
  Voice(3)->rampPending = 0;
  SetAllVoiceVolumes(450);
  for (int32_t e = 5; e <= 23; ++e) EXPECT_EQ(gSettingsBlock.volume[e], 450) << e;
  EXPECT_EQ(Voice(4)->rampPending, 1);
  EXPECT_EQ(Voice(4)->rampTarget, 450);
  EXPECT_EQ(Voice(4)->rampTimed, 0);
  // Channel 3 plays a minor-character voice, whose volume comes from entry 4 and is not among
  // those set here.
  EXPECT_EQ(Voice(3)->rampPending, 0);
}

// The clip's name is built from the character's prefix, "SA_" and the number in two digits, and
// its volume comes from the character's own entry, 5 + 1 = 6.
TEST_F(VoiceTest, SampleClipsPlayOnTheSystemVoiceChannelAndFadeWithTheNextVoice) {
  gSettingsBlock.volume[6] = 640;
  EXPECT_EQ(PlaySystemVoice(1, 3), 1);
  EXPECT_EQ(VoiceOpened(kSystemVoiceChannel), "voice.arc:minaSA_03.ogg");
  EXPECT_EQ(Voice(kSystemVoiceChannel)->volume, 640);
  EXPECT_EQ(gVoiceBankState.systemVoiceCharacter, 1);
  for (int32_t c : {-1, kSystemVoiceCount}) EXPECT_EQ(PlaySystemVoice(c, 3), 0) << c;

  // SYSTEM-INFO sees it play.
  gSettingsBlock.sysVoice = 3;
  SkipKeyDown = 1;
  Run({"SYSTEM-INFO", "YIELD"});
  EXPECT_EQ(GetVariable(kVarSysVoicePlaying), 1);
  EXPECT_EQ(GetVariable(kVarSysVoiceSetting), 3);
  EXPECT_EQ(GetVariable(kVarSkipping), 1);

  SetCharacterVoiceMute(1, 1);  // Mina is of class 1
  EXPECT_TRUE(Fading(Voice(kSystemVoiceChannel)));

  // The clip starts even though the character was muted just above: the mute fades a clip that is
  // playing but does not stop a new one.
  EXPECT_EQ(PlaySystemVoice(1, 3), 1);
  FadeOutVoiceAndSwitchBank(0);
  EXPECT_TRUE(Fading(Voice(kSystemVoiceChannel)));

  // The slot is deleted at once instead of letting the fade run out, so SYSTEM-INFO finds the
  // channel empty.
  DeleteSoundSlot(gSoundSystem->device, kSystemVoiceSlot);
  SkipKeyDown = 0;
  Run({"SYSTEM-INFO", "YIELD"});
  EXPECT_EQ(GetVariable(kVarSysVoicePlaying), 0);
  EXPECT_EQ(GetVariable(kVarSkipping), 0);
}

// No fixture is used, so there is no sound system. The calls must still return, and the bank still
// flips from 0 to 1, so bank bookkeeping does not depend on sound.
TEST(VoicesWithoutSoundTest, NothingPlaysAndNothingFails) {
  ASSERT_EQ(gSoundSystem, nullptr);
  FadeOutVoiceAndSwitchBank(-1);
  EXPECT_EQ(gVoiceBankState.currentBank, 1);
  EXPECT_EQ(IsVoiceBankPlaying(), 0);
  UpdateVoicePan();
  SetAllVoiceVolumes(100);
  SetCharacterVoiceMute(2, 1);
  FadeOutSystemVoice(200);
  EXPECT_EQ(PlaySystemVoice(0, 1), 0);
  EXPECT_EQ(GetVoiceVolume(9, 0), 0);
}

}  // namespace
