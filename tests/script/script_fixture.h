// Helpers of the script tests: scripts made by the assembler from their
// source, and a fixture that runs each test in a fresh folder with every
// record of the engine at its start value.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/engine_records.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "movie/movie_player.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "render/transition_state.h"
#include "screens/system_screen_redraw.h"
#include "script/call_stack.h"
#include "script/frame_driver.h"
#include "script/instruction_groups.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "render/render_entry_points.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "screens/screens_entry_points.h"
#include "sound/sound_entry_points.h"
#include "text/text_entry_points.h"
#include "script/script_loader.h"
#include "script/script_state.h"
#include "script/tick_timers.h"
#include "test_support.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/text_fade_queue.h"
#include "tools/lib/script_assembler.h"

// The source of a script for the assembler (tools/ASSEMBLER.md), given as
// its lines or as one text. A test that needs a malformed instruction
// writes its bytes with `.byte`.
struct Source {
  Source(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) (text += line) += '\n';
  }
  Source(std::string source) : text(std::move(source)) {}
  Source(const char* source) : text(source) {}
  std::string text;
};

// The assembled body; a source that does not assemble fails the test.
inline std::string AssembleBody(const Source& source) {
  AssembledScript script;
  std::string error;
  if (!AssembleScript(source.text, "test.src", &script, &error)) {
    ADD_FAILURE() << error;
    return {};
  }
  return std::string(script.body.begin(), script.body.end());
}

// The bytes of a ".vsc" file holding the assembled source and the two
// trailing values, stored as the engine loads it.
inline std::string ScriptFileBytes(const Source& source, int32_t t0 = 0, int32_t t1 = 0) {
  const std::string body = AssembleBody(source);
  AssembledScript script;
  script.body.assign(body.begin(), body.end());
  script.trailer[0] = t0;
  script.trailer[1] = t1;
  return BuildScriptFile(script);
}

// A source line of an instruction of the table with every operand zero and
// every string empty.
inline std::string BlankInstruction(uint8_t opcode) {
  const InstructionInfo* info = FindInstructionInfo(opcode);
  std::string line = info->mnemonic;
  const char* separator = " ";
  for (int i = 0; i < info->operandCount; ++i) {
    const OperandKind kind = info->operands[i].kind;
    if (kind == OperandKind::Reserved) continue;
    line += separator;
    line += kind == OperandKind::String ? "\"\"" : "0";
    separator = ", ";
  }
  return line;
}

// Puts a handler in the opcode table for the life of the object.
class ScopedHandler {
 public:
  ScopedHandler(uint8_t opcode, InstructionHandler handler) : opcode_(opcode), saved_(GetInstructionHandler(opcode)) {
    SetInstructionHandler(opcode, handler);
  }
  ~ScopedHandler() { SetInstructionHandler(opcode_, saved_); }
  ScopedHandler(const ScopedHandler&) = delete;
  ScopedHandler& operator=(const ScopedHandler&) = delete;

 private:
  uint8_t opcode_;
  InstructionHandler saved_;
};

// Stands in for an instruction of another group that starts a transition.
inline StepResult StartTransitionStandIn(const ScriptStepContext&, const DecodedInstruction& instruction) {
  gScreenModeFlags.TransitionActive = 1;
  AdvancePast(instruction);
  return StepResult::kContinue;
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    oldDir_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    ResetAll();
  }
  void TearDown() override {
    if (chdir(oldDir_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldDir_;
  }
  // Every record of the engine at its start value, the opcode table as
  // start-up fills it, and the test's folder as the installation folder.
  void ResetAll() {
    ResetEngineRecords();
    RegisterInstructionGroups();
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
  }
  void WriteScript(const std::string& name, const Source& source, int32_t t0 = 0, int32_t t1 = 0) {
    testing_support::WriteFile(dir_.File(name + ".vsc"), ScriptFileBytes(source, t0, t1));
  }
  // Writes the script and makes it the running one.
  void Start(const std::string& name, const Source& source) {
    WriteScript(name, source);
    ASSERT_EQ(1, LoadScript(name.c_str()));
  }
  int32_t Step(int32_t now = 1000) { return StepScript(now, 0); }
  // The window counts as shown until the script hides it.
  static void ShowWindow() { gMessageWindowAnimation.shown = 1; }
  static bool Hidden() { return gMessageWindowAnimation.shown == 0; }

  testing_support::TempDir dir_;
  std::string oldDir_;
};
