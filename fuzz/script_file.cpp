// Script files from outside: the loader reads the bytes as a ".vsc" file and
// the interpreter steps the body. The first input byte chooses the modes the
// steps run under (skipping, a whitelist wait, a running transition).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "platform/message_box.h"
#include "script/call_stack.h"
#include "script/instruction_groups.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "script/script_loader.h"
#include "script/script_state.h"
#include "script/tick_timers.h"
#include "text/message_state.h"

namespace {

constexpr int kSteps = 4;

bool Prepare() {
  char pattern[] = "/tmp/fuzz_script_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir || chdir(dir) != 0) std::abort();
  platform::SetMessageBoxHook([](const std::string&, const std::string&, unsigned) { return platform::kIdOk; });
  RegisterInstructionGroups();
  return true;
}

void ResetEngine(uint8_t modes) {
  ResetScriptState();
  ResetCallStack();
  ResetTickTimers();
  ResetScriptLinks();
  gMessageState = MessageState{};
  ResetScreenModeFlags();
  ResetInterpreter();
  ClearAllVariables();
  WindowCloseState = WindowCloseStateRecord{};
  gMessageState.skipMode = modes & 1;
  gMessageState.readSkipMode = (modes >> 1) & 1;
  gScreenModeFlags.LayerMotionWait = (modes >> 2) & 1;
  gScreenModeFlags.layerMotionWhitelist = (modes >> 3) & 1;
  gInputLink.MouseMode = (modes >> 4) & 1;
  SetVariable(kVarQuitAsks, (modes >> 5) & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Prepare();
  (void)ready;
  if (size < 1) return 0;
  ResetEngine(data[0]);
  FILE* file = std::fopen("fuzz.vsc", "wb");
  if (!file) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  if (LoadScript("fuzz")) {
    uint32_t now = 1000;
    for (int i = 0; i < kSteps && gScriptState.buffer; ++i) {
      UpdateTickTimers(15, now);
      StepScript(static_cast<int32_t>(now), 0);
      // Let waits end so that later steps reach further into the body.
      gTickTimerState.ClickOrTimeWait = 0;
      gTickTimerState.ScriptPauseActive = 0;
      gScreenModeFlags.TransitionActive = (data[0] >> 6) & 1;
      now += 15;
    }
  }
  ResetScriptState();
  return 0;
}
