// The script variables: 3000 signed 16-bit values. 0..999 belong to the game
// in progress, 1000..2999 are global; 930..999 have fixed engine roles.
#pragma once

#include <cstdint>

constexpr int32_t kVariableCount = 3000;
constexpr int32_t kGameVariableCount = 1000;

// Variables with a fixed role that the engine reads or writes.
constexpr int32_t kVarFaceStyle = 930;
constexpr int32_t kVarSysVoiceSetting = 931;
constexpr int32_t kVarSysVoicePlaying = 932;
constexpr int32_t kVarFromPatchArchive = 933;
constexpr int32_t kVarLayerMotionWait = 956;
constexpr int32_t kVarCameraWait = 957;
constexpr int32_t kVarWindowStyle = 978;
constexpr int32_t kVarScreenFrame = 991;
constexpr int32_t kVarQuitAsks = 992;
constexpr int32_t kVarTreatAsUnread = 995;
constexpr int32_t kVarKeepWindowShown = 996;
constexpr int32_t kVarSkipping = 998;
constexpr int32_t kVarSceneFilter = 999;

struct VariableTable {
  int16_t values[kVariableCount];
};

extern VariableTable gVariableTable;

// Reads outside 0..2999 yield 0; writes outside are ignored.
int16_t GetVariable(int32_t index);
void SetVariable(int32_t index, int16_t value);
// Sets the game's variables 0..999 to 0; the global ones keep their values.
void ClearGameVariables();
// All 3000 variables to 0 (engine start).
void ClearAllVariables();
