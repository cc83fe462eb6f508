// The whole frame in its fixed order: the composed scene into FrameSlot,
// then the overlays over it without advancing them, and the message window
// on request.
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "render/draw_list.h"
#include "render/transition_state.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "scene/scene_draw_hooks.h"
#include "text/choice_panel.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"

namespace {

constexpr int32_t kWindowWidth = 912;
constexpr int32_t kWindowHeight = 175;
// Where the window goes when "MsgPos" would put it past the screen's edge.
constexpr int32_t kWindowFallbackX = 368;
constexpr int32_t kWindowFallbackY = 545;
// The .mat animations and the ticker draw over the region above the window.
constexpr Rect32 kUpperRegion{0, 0, kSceneWidth, 545};

}  // namespace

Rect32 MessageWindowRect() {
  int32_t x = gSettingsBlock.msgPos[0], y = gSettingsBlock.msgPos[1];
  if (x + kWindowWidth > kSceneWidth) x = kWindowFallbackX;
  if (y + kWindowHeight > kSceneHeight) y = kWindowFallbackY;
  return Rect32{x, y, x + kWindowWidth, y + kWindowHeight};
}

Rect32 FaceAreaRect(const Rect32& window) {
  return Rect32{window.left - 47, window.top + 8, window.left + 125, window.top + 180};
}

void ComposeFrame(int32_t thumbnail, int32_t withMessage) {
  const SceneDrawHooks& h = gSceneDrawHooks;
  ComposeScene(thumbnail);
  ExchangeScreenSlots();
  CopySlotRect(FrameSlot, 0, 0, gTransitionState.shownSlot, Rect32{0, 0, kSceneWidth, kSceneHeight}, false);
  CallEntry(h.drawWeather);
  CallEntry(h.drawFairy);
  const Rect32 window = MessageWindowRect();
  const Rect32 face = FaceAreaRect(window);
  CallEntry(h.drawMatAnimations, window, face, kUpperRegion);
  CallEntry(h.drawTicker, window, face, kUpperRegion);
  CallEntry(h.drawPointMarkers);
  CallEntry(h.drawFullScreenEffect);
  CallEntry(h.drawScreenFrame);
  CallEntry(h.drawTextLabels);
  if (!withMessage || gScreenModeFlags.TransitionActive) return;
  DrawMessageWindowBase(0, 1, 1);
  if (!gMessageState.windowHidden) {
    if (gNovelPageState.novelMode) {
      CallEntry(h.drawNovelPage);
    } else {
      DrawMessageWindowText(0, 1, 0);
    }
  }
  DrawFacePicture();
  DrawClickWaitIcon();
  CallEntry(h.drawModeIndicator);
}
