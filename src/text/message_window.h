// The message window: the 912x175 panel the story text is typed into. Its
// style pictures (frame, ten buttons, choice frames) and their masks, the
// reader's position and opacity, the open and close animation, the hit test,
// the buttons with their fading state images, the face picture at the left
// edge and the blinking click-wait icon. Everything is drawn onto the frame
// surface (FrameSlot).
#pragma once

#include <cstdint>

#include "core/surface_roles.h"
#include "render/rect32.h"
#include "resources/image_container.h"
#include "scene/tween.h"

constexpr int32_t kMessageWindowWidth = 912;
constexpr int32_t kMessageWindowHeight = 175;
constexpr int32_t kWindowButtonCount = 10;
// Frames of "WinBase%d.vip" go into the slots from MessageStyleFirstSlot
// upward; the slots from SkipIndicatorSlot on have other roles, so a style
// holds at most this many frames.
constexpr int32_t kMaxWindowStyleFrames = SkipIndicatorSlot - MessageStyleFirstSlot;
constexpr int32_t kFaceSize = 172;
constexpr int32_t kClickWaitCellWidth = 72;
constexpr int32_t kClickWaitCellHeight = 68;
constexpr uint32_t kButtonFadeMs = 150;

struct ButtonStateImage {
  int32_t slot;  // MessageStyleFirstSlot + frame index, -1 without an image
  Rect32 rect;   // inside the window
  uint8_t* mask;
  int32_t rising;  // 1 fading in, 0 fading out
  uint8_t base;
  uint8_t range;
  Tween fade;
};

struct WindowButton {
  int32_t state;  // 0 disabled, 1 normal, 2 hovered, 3 active
  ButtonStateImage images[4];
};

struct MessageWindowStyle {
  int32_t style = -1;  // the style number loaded (-1 none)
  int32_t frameCount;  // frames of "WinBase%d.vip" from MessageStyleFirstSlot on
  ImageInfo frames[kMaxWindowStyleFrames];
  uint8_t* frameMaskRaw[kMaxWindowStyleFrames];
  uint8_t* frameMask[kMaxWindowStyleFrames];
  uint8_t* hitMaskRaw;
  uint8_t* hitMask;
  int32_t hitWidth;
  int32_t hitHeight;
  WindowButton* buttons[kWindowButtonCount];
  uint8_t* choiceMaskRaw[3];
  uint8_t* choiceMask[3];  // "SelWnd%d0.msk", "SelWnd%d1.msk", "SelWnd%d2.msk"
  uint8_t* workRaw;
  uint8_t* work;           // 1280x545 bytes for the choice text coverage
};

extern MessageWindowStyle gMessageWindowStyle;

struct MessageWindowAnimation {
  int32_t step;
  int32_t shown;
  int32_t opening;
  int32_t animating;
  int32_t zoomDone;
  int32_t novelAtShow;
};

extern MessageWindowAnimation gMessageWindowAnimation;

struct FacePictureState {
  int32_t loaded;
  int32_t composed;  // ComposedFaceSlot holds the current composed face
  uint8_t* maskRaw;
  uint8_t* mask;
  char name[16];
};

extern FacePictureState gFacePictureState;

int32_t GetMessageWindowPos(int32_t* x, int32_t* y);
double GetMessageWindowAlpha();
int32_t HitTestMessageWindow(int32_t x, int32_t y);

int32_t LoadMessageWindowStyle(int32_t n);
void FreeMessageWindowStyle();

void ShowMessageWindow();
void HideMessageWindow(int32_t atOnce);
void DrawMessageWindowZoom(int32_t frames);
void StepMessageWindowFade(int32_t frames);
// One frame of whichever animation runs.
void StepMessageWindowAnimation(int32_t frames);
void DrawMessageWindowFadeStep(double factor);

void InitWindowButton(WindowButton* button, const Rect32 rects[4], const int32_t slots[4], uint8_t* const masks[4]);
void DrawWindowButton(WindowButton* button, int32_t newState, int32_t noFade1, int32_t noFade2);
// Current brightness 0..255 of a state image while its fade runs.
int32_t GetButtonImageBrightness(const ButtonStateImage& image);
// Draws each of the ten buttons in its base state (normal), without fades.
void DrawWindowButtonsInBaseState();
// Advances the fades of every button's state images.
void AdvanceWindowButtonFades(uint32_t elapsedMs);

int32_t LoadFacePicture(const char* name);
void FreeFacePicture();
void DrawFacePicture();

void DrawClickWaitIcon();

void CopyFrameRect(const Rect32& source, const Rect32& dest);

// Blends a rectangle of a slot onto the frame surface at (x, y) through a
// mask shaped like that slot, every mask byte scaled by factor (0..1).
int32_t BlendSlotThroughScaledMask(int32_t slot, int32_t x, int32_t y, const Rect32& from, const uint8_t* mask,
                                   double factor);

// 1 when a skip mode runs, or "EffectSkip" is on while the input lock is clear.
int32_t IsSkipRunning();
int32_t AreEffectsSkipped();

// Clears the animation record and the face (engine start, tests).
void ResetMessageWindow();
