// Helpers of the script tests: a byte-string builder for script bodies, a
// writer of ".vsc" files, and a fixture that runs each test in a fresh
// folder with every record of the script engine cleared.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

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
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "script/script_loader.h"
#include "script/script_reader.h"
#include "script/script_state.h"
#include "script/tick_timers.h"
#include "test_support.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/text_fade_queue.h"

// Builds an instruction stream byte by byte.
class Body {
 public:
  Body& U8(int v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Body& I16(int v) { return U8(v).U8(v >> 8); }
  Body& I32(int64_t v) { return I16(static_cast<int>(v & 0xFFFF)).I16(static_cast<int>((v >> 16) & 0xFFFF)); }
  Body& Str(const std::string& s) {
    bytes_ += s;
    return U8(0);
  }
  // The common instructions.
  Body& If(int kind, int var, int value, int32_t skip) { return U8(0x01).U8(kind).I16(var).I16(value).I32(skip).U8(0); }
  Body& Var(int op, int target, int isVar, int value) { return U8(0x03).U8(op).I16(target).U8(isVar).I16(value).U8(0); }
  Body& Set(int target, int value) { return Var(1, target, 0, value); }
  Body& Quit() { return U8(0x04); }
  Body& Wait(int mode) { return U8(0x05).U8(mode).U8(0); }
  Body& Jump(int32_t offset) { return U8(0x06).I32(offset).U8(0); }
  Body& Goto(const std::string& name) { return U8(0x07).Str(name); }
  Body& Yield() { return U8(0x08).U8(0); }
  Body& Call(const std::string& name) { return U8(0x09).Str(name); }
  Body& Return() { return U8(0x0A).U8(0); }
  Body& Timer(int tenths) { return U8(0x0B).U8(tenths).U8(0); }
  Body& TimerExpired(int var) { return U8(0x0C).I16(var).U8(0); }
  Body& Fill(int first, int count, int value) { return U8(0x0D).I16(first).I16(count).I16(value).U8(0); }
  Body& InputLockOp(int on) { return U8(0x0E).U8(on).U8(0); }
  Body& Nop() { return U8(0x81).U8(0).U8(0); }
  Body& Pause(int ms) { return U8(0x82).I16(ms).U8(0); }
  Body& QuitAsk() { return U8(0x8D).U8(0); }
  Body& End() { return U8(0xFF); }
  // An instruction of the decoder table with every operand zero and every
  // string empty.
  Body& Blank(uint8_t opcode) {
    const InstructionInfo* info = FindInstructionInfo(opcode);
    U8(opcode);
    if (!info) return *this;
    for (int i = 0; i < info->operandCount; ++i) {
      size_t size = OperandKindSize(info->operands[i].kind);
      if (info->operands[i].kind == OperandKind::String) size = 1;
      for (size_t k = 0; k < size; ++k) U8(0);
    }
    return *this;
  }

  size_t Size() const { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

inline uint8_t StoreRotate(uint8_t b) { return static_cast<uint8_t>((b << 3) | (b >> 5)); }

// The bytes of a ".vsc" file: the body rotated as stored, then the two
// trailing values.
inline std::string ScriptFileBytes(const std::string& body, int32_t t0 = 0, int32_t t1 = 0) {
  std::string out;
  for (char c : body) out.push_back(static_cast<char>(StoreRotate(static_cast<uint8_t>(c))));
  for (int32_t v : {t0, t1}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  }
  return out;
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
inline StepResult StartTransitionStandIn(const ScriptStepContext&) {
  gScreenModeFlags.TransitionActive = 1;
  AdvanceScript(static_cast<int32_t>(FindInstructionInfo(ScriptReader::AtPosition().U8(0))->baseLength));
  return StepResult::kContinue;
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    oldDir_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    std::memset(&gSettingsBlock, 0, sizeof gSettingsBlock);
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    ResetAll();
  }
  void TearDown() override {
    ResetAll();
    if (chdir(oldDir_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldDir_;
  }
  static void ResetAll() {
    ResetScriptState();
    ResetCallStack();
    ResetTickTimers();
    ResetScriptLinks();
    gMessageState = MessageState{};
    gNovelPageState = NovelPageState{};
    gMessageWindowAnimation = MessageWindowAnimation{};
    gFacePictureState.composed = 0;
    ResetTextFadeQueue();
    gInputLink = InputLinkFields{};
    ResetScreenModeFlags();
    ResetFrameDriverHooks();
    ResetTransitionState();
    ResetSystemScreenRedraw();
    ResetInterpreter();
    ClearAllVariables();
    WindowCloseState = WindowCloseStateRecord{};
    MovieMode = 0;
  }
  void WriteScript(const std::string& name, const Body& body, int32_t t0 = 0, int32_t t1 = 0) {
    testing_support::WriteFile(dir_.File(name + ".vsc"), ScriptFileBytes(body.Bytes(), t0, t1));
  }
  // Writes the script and makes it the running one.
  void Start(const std::string& name, const Body& body) {
    WriteScript(name, body);
    ASSERT_EQ(1, LoadScript(name.c_str()));
  }
  int32_t Step(int32_t now = 1000) { return StepScript(now, 0); }
  // The window counts as shown until the script hides it.
  static void ShowWindow() { gMessageWindowAnimation.shown = 1; }
  static bool Hidden() { return gMessageWindowAnimation.shown == 0; }

  testing_support::TempDir dir_;
  std::string oldDir_;
};
