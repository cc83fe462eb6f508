// The voice tests: a sound system over an installation folder with the
// demo cast's voices in "voice.arc", and scripts run by the interpreter
// with the engine's instruction groups.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "script/instruction_groups.h"
#include "script/interpreter.h"
#include "script/script_loader.h"
#include "sound/voices.h"
#include "tests/resources/archive_fixture.h"
#include "tests/script/script_fixture.h"
#include "tests/sound/sound_manager_fixture.h"

namespace sound_testing {

class VoiceTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    RegisterInstructionGroups();
    WriteSounds("voice.arc", {"aris0001.ogg", "aris0002.ogg", "aris0003.ogg", "mina0001.ogg", "zzzz0001.ogg",
                              "minaSA_03.ogg"});
  }
  // Runs the lines as one script, step by step: each YIELD ends a step.
  void Start(const Source& source) {
    testing_support::WriteFile(dir_.File("s.vsc"), ScriptFileBytes(source));
    ASSERT_EQ(LoadScript("s"), 1);
  }
  void Step() { StepScript(static_cast<int32_t>(clock_.Now()), 0); }
  void Run(const Source& source) {
    Start(source);
    Step();
  }
  // Voice channel n's slot.
  StreamChannel* Voice(int32_t channel) { return Slot(kVoiceFirstSlot + channel); }
  std::string VoiceOpened(int32_t channel) { return Opened(kVoiceFirstSlot + channel); }
  static bool Fading(StreamChannel* ch) { return ch && ch->fade == -1 && ch->fadeTime == kVoiceFadeMs; }

  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

}  // namespace sound_testing
