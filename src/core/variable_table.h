// The script variables: 3000 signed 16-bit values. 0..999 belong to the game
// in progress, 1000..2999 are global; 930..999 have fixed engine roles.
#pragma once

#include <cstdint>

constexpr int32_t kVariableCount = 3000;
constexpr int32_t kGameVariableCount = 1000;
// Written by SAVE-STATE: 1 when any save exists, 1 when a quick save exists.
constexpr int32_t kVarAnySaveExists = 40;
constexpr int32_t kVarQuickSaveExists = 41;

// The system variables 930..999: the script writes them like any other
// variable; the engine reads them, and a few instructions write them. Every
// engine access to one of them goes through its name here.
constexpr int32_t kVarFaceStyle = 930;          // a VAR that changes it composes the face picture anew
constexpr int32_t kVarSysVoiceSetting = 931;    // written by 0x86: the "SysVoice" setting
constexpr int32_t kVarSysVoicePlaying = 932;    // written by 0x86: 1 while the system voice plays
constexpr int32_t kVarFromPatchArchive = 933;   // written by 0x86: 1 when the script came from the patch archive
constexpr int32_t kVarFixedParticleFirst = 940; // ..951: four fixed weather particles: shown, x, y each
constexpr int32_t kFixedParticleVarStride = 3;
constexpr int32_t kVarMarkupTrackHurry = 954;   // hurry mode of the layer tracks the message text starts
constexpr int32_t kVarMarkupTrackEasing = 955;  // easing of the layer tracks the message text starts
constexpr int32_t kVarLayerMotionWait = 956;    // written by 0x88: 1 while the layer motion holds the script
constexpr int32_t kVarCameraWait = 957;         // written by 0x88: 1 while the camera motion holds the script
constexpr int32_t kVarTitleFromMenu = 958;      // written before a return to the title: 1 when asked from the menu
constexpr int32_t kVarFairyPathFirst = 960;     // ..967: four path points (x, y) of the fairy effect
constexpr int32_t kVarFairyOption = 968;        // non-zero: the fairy effect's option flag
constexpr int32_t kVarInsetMovieX = 970;        // where a movie played into the inset panel is shown
constexpr int32_t kVarInsetMovieY = 971;
constexpr int32_t kVarZoomDuration = 972;       // ms of the message window's zoom open and close; 0: 10 frames
constexpr int32_t kVarFogHidden = 975;          // non-zero: the fog is not drawn into the scene
constexpr int32_t kVarMovieNoRewind = 977;      // non-zero: a looping movie is not rewound at its end
constexpr int32_t kVarWindowStyle = 978;        // 10 selects window style 10, else the "SimpleWindow" setting
constexpr int32_t kVarSpecialFont = 979;        // font choice copied into each new message
constexpr int32_t kVarFilterAlphaStep = 980;    // alpha step of scene filter 5 (4-bit value)
constexpr int32_t kVarFilterColourFirst = 981;  // ..983: colour of scene filter 5 (4-bit values)
constexpr int32_t kVarCameraZoom = 984;         // camera zoom in thousandths, applied above 1000
constexpr int32_t kVarCameraZoomX = 985;        // centre of the camera zoom
constexpr int32_t kVarCameraZoomY = 986;
constexpr int32_t kVarWeatherControl = 987;     // weather fade with the transitions; 2 ends the weather
constexpr int32_t kVarWeatherVariant = 988;     // weather drawing: sheet and cell variant
constexpr int32_t kVarWeatherPace = 989;        // weather drawing: spawn interval stretch in thousandths
constexpr int32_t kVarScreenFrame = 991;        // screen frame index, applied when a VAR changes it
constexpr int32_t kVarQuitAsks = 992;           // non-zero: QUIT asks for confirmation
constexpr int32_t kVarVoiceSyncLength = 993;    // ms of the voice-synchronised reveal ("%V")
constexpr int32_t kVarScreensAsFromTitle = 994; // non-zero: script-opened screens behave as from the title menu
constexpr int32_t kVarTreatAsUnread = 995;      // non-zero: unforced read tests answer "not read"
constexpr int32_t kVarKeepWindowShown = 996;    // non-zero: waits and effects leave the message window shown
constexpr int32_t kVarScriptScreenMark = 997;   // 0: a save or load screen the script opens is marked as the script's
constexpr int32_t kVarSkipping = 998;           // written by 0x86: 1 while skipping
constexpr int32_t kVarSceneFilter = 999;        // the scene filter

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
