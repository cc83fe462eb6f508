#include "text/choice_panel.h"

#include "core/settings_block.h"
#include "script/interpreter.h"
#include "script/text_instructions.h"
#include "text/message_state.h"

ChoicePanelSlide gChoicePanelSlide;

namespace {

constexpr int32_t kSlideEndStep = 21;

bool EffectsSkipped() { return gSettingsBlock.effectSkip && !InputLock; }

void StartSlide(int32_t opening) { gChoicePanelSlide = ChoicePanelSlide{1, opening, 1}; }

}  // namespace

void StartChoicePanelSlideIn() {
  if (gMessageState.skipMode || gMessageState.readSkipMode || EffectsSkipped()) return;
  StartSlide(1);
}

void StartChoicePanelSlideOut() {
  if (EffectsSkipped()) return;
  StartSlide(0);
}

int32_t IsChoiceSidePanelSliding() { return gChoicePanelSlide.active; }

void MarkChoicePanelRedraw() {
  gChoiceBlock.panelRedraw = 1;
  gChoiceBlock.windowRedraw = 1;
}

void DrawMessageWindowBase(int32_t frames, int32_t, int32_t) {
  ChoicePanelSlide& s = gChoicePanelSlide;
  if (!s.active) return;
  s.step += frames;
  if (s.step >= kSlideEndStep) s = ChoicePanelSlide{};
}

void ResetChoicePanel() { gChoicePanelSlide = ChoicePanelSlide{}; }
