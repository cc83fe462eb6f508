// The user's settings: filled once at start-up from the settings key, read
// directly by every subsystem, edited live by the settings screen and written
// back when the window closes for good.
#pragma once

#include <cstdint>

struct SettingsBlock {
  int32_t installType;      // "InstallType": 0 all from InstallSrc, 1 voices from InstallSrc, 2 all from InstallDir
  int32_t volume[24];       // "Volume": 0..1000 per sound group
  int32_t msgSpeed;         // "MsgSpeed"
  int32_t autoMsg;          // "AutoMsg"
  int32_t msgAlpha;         // "MsgAlpha"
  int32_t logAlpha;         // "LogAlpha"
  int32_t skipType;         // "SkipType"
  int32_t rButtonMode;      // "RButtonMode"
  int32_t selSkip;          // "SelSkip"
  int32_t selAuto;          // "SelAuto"
  int32_t useDefaultFont;   // "UseDefaultFont": 0 string 1 as the face, else "FontName"
  int32_t useFilt;          // "UseFilt"
  int32_t autoSkip;         // "AutoSkip"
  int32_t displayMode;      // "DisplayMode": 1 full screen, 0 window
  int32_t mute[24];         // "Mute"
  int32_t fontEdge;         // "FontEdge"
  int32_t joyPadMode;       // the display record's "JoyPad", copied in at load
  int32_t effectSkip;       // "EffectSkip"
  int32_t deactivePlay;     // "DeactivePlay"
  int32_t disablePan;       // "DisablePan"
  int32_t voiceSkip;        // "VoiceSkip"
  int32_t cursorHide;       // "CursorHide"
  int32_t cursorTime;       // "CursorTime"
  int32_t skipIcon;         // "SkipIcon"
  int32_t dialog;           // "Dialog"
  int32_t disableCursor;    // "DisableCursor"
  int32_t disableQuick;     // "DisableQuick"
  int32_t simpleWindow;     // "SimpleWindow"
  int32_t textColor;        // "TextColor"
  int32_t d3dTex16;         // "D3D.Tex16"
  int32_t d3dDisableTnL;    // "D3D.DisableTnL"
  int32_t wndPos[2];        // "WndPos"
  int32_t msgPos[2];        // "MsgPos"
  char fontName[1024];      // "FontName", NUL-terminated code page 932
  char specialFontName[1024];  // "SpecialFontName"
  char installDir[260];     // "InstallDir"
  char installSrc[260];     // "InstallSrc"
  int32_t sysVoice;         // "SysVoice"
};

extern SettingsBlock gSettingsBlock;
// The message-window position as read from "MsgPos" at start-up.
extern int32_t MsgPosHome[2];
// The window position before the last move.
extern int32_t PreviousWndPos[2];
