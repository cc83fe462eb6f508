// Shared set-up of the reaction tests: every record the reactions read back
// at its start value, and recording hooks for what they reach elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "input/input_devices.h"

namespace reaction_test {

// Everything the hooks were asked, in order ("keys:2", "sound:sysse02.ogg:5").
extern std::vector<std::string> gCalls;

// What the fake subsystems answer.
struct FakeWorld {
  int32_t windowButton = 0;
  int32_t restricted = 0;
  int32_t anySave = 0;
  int32_t backlogEntries = 0;
  int32_t newestQuickSave = -1;
  int32_t quickSaveExists = 0;
  int32_t confirmOpens = 1;
  int32_t saveShown = 0;
  int32_t loadShown = 0;
  int32_t glossaryHoveredId = 0;
  int32_t settingsPage = 0;
  int32_t motionCuttable = 0;
  int32_t insetMoving = 0;
  int32_t soundEffectWaited = 0;
  int32_t canReplay = 0;
  int32_t backgroundWidth = 1280;
  int32_t backgroundHeight = 720;
  int32_t viewLeft = 0, viewTop = 0;
  int32_t saveLoadFocus = 0;
  int32_t saveLoadHit = 0;
  int32_t saveLoadPage = 0;
  int32_t saveLoadMode = 0;
  int32_t settingsCloseDisabled = 0;
};

extern FakeWorld gWorld;

// A selection map loaded without files: ids 1..9 in columns of 100 pixels
// (1000x100), each bound to a variable that is set, over the grid row
// 1 1 2 2 3 3; its focus id and input event read -99 until a reaction
// writes them.
void LoadFixtureSelectMap();

// Whether, and how often, a call was recorded.
bool Called(const std::string& call);
// Every table of entry points the reactions reach is emptied.
void EmptyEntryPoints();
int Count(const std::string& call);
// How often the voices were faded out with their bank switched (0..2).
int32_t FadedVoiceBanks();

// The choice block's rows run the real choice execution: each writes its
// number + 1 into this variable, so ChosenRow() names the row that ran (-1
// none).
constexpr int32_t kChosenRowVariable = 500;
int32_t ChosenRow();
// Row `row` changes to a script that cannot be loaded.
void FailChoiceAction(int32_t row);

class ReactionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One key pass: bits pressed this pass (and down), bits still down.
  void Keys(uint32_t pressed, uint32_t down = 0, uint32_t released = 0);
  void Pad(uint32_t pressed, uint32_t down = 0, uint32_t released = 0, int32_t x = 0, int32_t y = 0);
  // A message typed out and waiting for its click.
  void ShowTypedMessage();
  // One entry of the text fade is running.
  static void StartTextFade();
};

// Keyboard bits.
constexpr uint32_t kUp = 1u << 0, kDown = 1u << 1, kLeft = 1u << 2, kRight = 1u << 3, kEnter = 1u << 4,
                   kSpace = 1u << 5, kCtrl = 1u << 6, kTab = 1u << 8, kEscape = 1u << 9, kF1 = 1u << 10,
                   kF2 = 1u << 11, kF3 = 1u << 12, kF4 = 1u << 13, kF6 = 1u << 15, kF7 = 1u << 16, kF8 = 1u << 17,
                   kF9 = 1u << 18, kF10 = 1u << 19, kF12 = 1u << 21, kPageUp = 1u << 26;
inline uint32_t PadBit(int bit) { return 1u << bit; }

}  // namespace reaction_test
