// The eight-deep stack of script calls, and the abort of a skippable script.
#pragma once

#include <cstdint>

#include "script/script_state.h"

constexpr int32_t kCallStackDepth = 8;

struct ScriptCallFrame {
  int32_t sceneNumber;   // the message scene number at the call
  int32_t returnOffset;  // from the start of the caller's body
  char name[kScriptNameSize];
};

static_assert(sizeof(ScriptCallFrame) == 28, "call frames are saved byte for byte");

struct ScriptCallStack {
  int32_t depth;  // frames in use, 0..8
  ScriptCallFrame frames[kCallStackDepth];
};

extern ScriptCallStack gScriptCallStack;

// Pushes the running script and loads another; 1/0. A full stack fails
// without changing anything.
int32_t CallScript(const char* name);
// Pops the stack and resumes the caller; 1/0.
int32_t ReturnFromScript();
// Clears the waits and returns to the caller of the skippable script; the
// restored scene number, or 0 when the stack was empty or the load failed.
int32_t AbortSkippableScript();

void ResetCallStack();
