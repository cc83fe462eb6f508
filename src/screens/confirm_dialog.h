// The yes/no confirmation dialog shown over the frame picture for every
// action that needs the player's consent: its pictures, masks and hit map,
// its fade in and out, and its answer.
#pragma once

#include <cstdint>

#include "core/surface_roles.h"
#include "resources/image_container.h"
#include "screens/hit_map.h"

enum ConfirmDialogType : int32_t {
  kConfirmOverwrite = 1,            // save over the chosen slot
  kConfirmReturnToTitle = 2,
  kConfirmQuit = 3,
  kConfirmReturnToTitleFromMenu = 4,  // asked from item 8 of system-menu set 2
  kConfirmLoad = 5,
  kConfirmLoadQuickSave = 6,        // a load of slots 101..199
  kConfirmResetSettings = 7,
};

// Answers of the dialog.
constexpr int32_t kConfirmNoAnswer = -1;
constexpr int32_t kConfirmYes = 0;
constexpr int32_t kConfirmNo = 1;
constexpr int32_t kConfirmCancelled = 3;

// Frame n (1..) of the dialog picture lies in slot ConfirmDialogFirstSlot - 1 + n.
constexpr int32_t kConfirmMaxFrames = SystemMenuFirstSlot - ConfirmDialogFirstSlot;
constexpr int32_t kConfirmPanelY = 270;
constexpr int32_t kConfirmFadeSteps = 10;

// Hit-map values.
constexpr uint8_t kConfirmHitYes = 1;
constexpr uint8_t kConfirmHitNo = 2;

struct ConfirmDialogMask {
  uint8_t* data;  // aligned to 8
  uint8_t* raw;   // what is freed
  int32_t width;
  int32_t height;
};

struct ConfirmDialogState {
  int32_t type;
  int32_t answer;
  int32_t redraw;
  int32_t answered;
  int32_t fading;
  int32_t fadeDirection;  // 1 fading in, 0 fading out
  int32_t fadeStep;       // counts frames from 1
  // The darkened backdrop of a window-close question was composed for this
  // dialog; its answer lets the clocks run again.
  int32_t backdropComposed;
  int32_t frameCount;
  int32_t maskCount;
  ImageInfo frames[kConfirmMaxFrames];
  ConfirmDialogMask masks[kConfirmMaxFrames];
  // "yesnoip.msk", of its own size, placed at the panel's top.
  HitMap hitMap;
};

extern ConfirmDialogState gConfirmDialogState;

// 1 when the dialog is shown; 0 when it was answered at once (the "Dialog"
// setting is off) or when its pictures could not be loaded.
int32_t OpenConfirmDialog(int32_t initialAnswer, int32_t type);
// Draws the open or fading dialog over FrameSlot.
void DrawConfirmDialog(int32_t elapsedFrames);
// One fade step; 1 when it drew.
int32_t DrawConfirmDialogFade(int32_t elapsedFrames);
// Ends the open dialog with its current answer.
void AnswerConfirmDialog();
// Releases the dialog's surfaces, masks and hit map.
void CloseConfirmDialog();

// The answer under a point of the picture: yes, no or no answer.
int32_t ConfirmDialogAnswerAt(int32_t x, int32_t y);

// Closes whatever is loaded and clears the record (engine start, tests).
void ResetConfirmDialog();
