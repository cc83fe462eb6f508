// One frame of the message window while a message types: a character is
// revealed at speed 3 (one a frame), the running fades of the characters
// before it are drawn and the window is put onto the frame, at 32 bits per
// pixel with the system fonts. The message restarts when it is typed out.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "text/line_breaking.h"
#include "text/markup.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/text_fade_queue.h"
#include "text/text_layout.h"

namespace {

void StartMessage(const std::string& source) {
  MessageState& m = gMessageState;
  std::memset(&m, 0, sizeof m);
  m.sizePercent = 100;
  m.noVisibleText = 1;
  m.motionTriggerPos = -1;
  std::strncpy(m.text, source.c_str(), sizeof m.text - 1);
  ExtractRubyAnnotations(m.text, 0);
  ParseMessageMarkup(m.text, 0, 0, 0);
  WrapMessageLines(m.text);
  ComputeMessageLineMetrics();
  m.clickWait = 1;
  m.messageActive = 1;
}

void BM_TypingFrame(benchmark::State& state) {
  gRendererState = RendererState{};
  gRendererState.PresentSlot = -1;
  if (SetUpSoftwareDevice(1280, 720, 32, 1) != 1 || !CreateSurfaceSlot(FrameSlot, 1280, 720)) {
    state.SkipWithError("no software device");
    return;
  }
  gSettingsBlock.msgSpeed = 3;
  gSettingsBlock.msgPos[0] = 184;
  gSettingsBlock.msgPos[1] = 545;
  gSettingsBlock.msgAlpha = 11;
  AntialiasedText = 1;
  gMessageWindowAnimation.shown = 1;
  std::string text;
  for (int i = 0; i < 60; ++i) text += (i % 3 == 0) ? "\x8a\xbf" : "\x82\xa0";
  StartMessage(text);
  for (auto _ : state) {
    if (gMessageState.typingDone) StartMessage(text);
    DrawMessageWindowText(1, 0, 15);
    benchmark::ClobberMemory();
  }
  ShutdownRenderer();
}
BENCHMARK(BM_TypingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
