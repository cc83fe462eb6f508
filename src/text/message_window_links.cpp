#include "text/message_window_links.h"

#include "script/frame_driver.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/text_links.h"

namespace {

void ClearCharWaitTimer() { gMessageTypingState.charWaitTimer = Tween{}; }

}  // namespace

int32_t DrawMessageWindowFrame(int32_t /*cappedFrames*/, int32_t frames, int32_t elapsedMs, int32_t held) {
  const uint32_t elapsed = static_cast<uint32_t>(elapsedMs);
  // The novel page draws its own text in novel mode.
  if (gNovelPageState.novelMode) return 0;
  if (held) {
    // Only the open or close animation goes on while the scene holds.
    if (gMessageWindowAnimation.animating) DrawMessageWindowText(frames, 0, elapsed);
    return 0;
  }
  // The typing, the text fades and the button fades catch up with real
  // time: they take every frame that passed, not the capped count.
  DrawMessageWindowText(frames, 0, elapsed);
  DrawFacePicture();
  DrawClickWaitIcon();
  return 0;
}

void InstallMessageWindowLinks() {
  gTextLinks.clearCharWaitTimer = ClearCharWaitTimer;
  gFrameDriverHooks.drawMessageWindow = DrawMessageWindowFrame;
}
