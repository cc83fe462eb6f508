#include "text/message_window_links.h"

#include "script/frame_driver.h"
#include "script/text_instructions.h"
#include "text/choice_panel.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page.h"
#include "text/novel_page_state.h"
#include "text/window_frame_list.h"

namespace {

int32_t DrawWindowParts(const FramePass& pass) {
  ChoiceBlock& c = gChoiceBlock;
  if (!pass.messageWindowHeld) {
    DrawMessageWindowBase(pass.cappedFrames, c.panelRedraw, c.windowRedraw);
  } else if (c.active) {
    // The scene under the rows may change while the window is held: the
    // first pass after the hold composes them afresh.
    c.panelRedraw = 1;
  }
  // The novel page draws its own text in novel mode.
  if (gNovelPageState.novelMode) {
    if (pass.messageWindowHeld) {
      if (gMessageWindowAnimation.animating) DrawNovelPage(pass.frames, 0, pass.elapsedMs);
      return 0;
    }
    DrawNovelPage(pass.frames, 0, pass.elapsedMs);
    DrawClickWaitIcon();
    return 0;
  }
  if (pass.messageWindowHeld) {
    // Only the open or close animation goes on while the scene holds.
    if (gMessageWindowAnimation.animating) DrawMessageWindowText(pass.frames, 0, pass.elapsedMs);
    return 0;
  }
  // The typing, the text fades and the button fades catch up with real
  // time: they take every frame that passed, not the capped count.
  DrawMessageWindowText(pass.frames, 0, pass.elapsedMs);
  DrawFacePicture();
  DrawClickWaitIcon();
  return 0;
}

}  // namespace

int32_t DrawMessageWindowFrame(const FramePass& pass) {
  // What the window draws into the frame is listed, so that a pass that
  // draws what the last one drew keeps the frame as it is.
  BeginWindowFrameList();
  const int32_t r = DrawWindowParts(pass);
  FinishWindowFrameList();
  return r;
}

void InstallMessageWindowLinks() {
  gFrameDriverHooks.drawMessageWindow = DrawMessageWindowFrame;
}
