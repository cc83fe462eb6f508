// The settings screen's controls: which value each id stands for, which
// one is shown as selected, and the rules the enable test and the draw
// share.
#pragma once

#include <cstdint>

// "Volume" / "Mute" entries of the voices: 5 + character, 23 the
// characters outside the table (also the all-voices volume).
constexpr int32_t kSettingsVoiceEntry = 5;
constexpr int32_t kSettingsOtherCharacter = 18;
constexpr int32_t kSettingsAllVoicesEntry = kSettingsVoiceEntry + kSettingsOtherCharacter;
constexpr int32_t kSettingsCharacterButtons = 10;

// 1 when id is a choice of page (0 or 1) that holds the value in force
// (the selected picture; the enable rule disables it).
int32_t IsSettingsChoiceSelected(int32_t page, int32_t id);
// 1 when id is a check box or check mark of page 1 that is set.
int32_t IsSettingsCheckSet(int32_t id);
// The voice class (0 or 1) of character 0..17.
int32_t SettingsCharacterClass(int32_t character);
// Characters 8 and 9 are offered once the reader has unlocked them (the
// first two global variables); the others always.
int32_t SettingsCharacterUnlocked(int32_t character);
