/*
 * Owns the global script record and converts between its position pointer and bounded offsets;
 * without a body, offset and bytes left read as 0.
 */
#include "script/script_state.h"

#include <cstdlib>

ScriptState gScriptState = {};
int32_t ScriptSkippable = 0;
const char* const SkippableScripts[] = {"brand", nullptr};

int32_t ScriptOffset() {
  if (!gScriptState.buffer || !gScriptState.position) return 0;
  return static_cast<int32_t>(gScriptState.position - gScriptState.buffer);
}

void SetScriptOffset(int64_t offset) {
  if (!gScriptState.buffer) return;
  // The test runs on 64 bits before the pointer is formed, so a far jump target cannot wrap back
  // into the body.
  if (offset < 0 || offset > gScriptState.size) offset = gScriptState.size;
  gScriptState.position = gScriptState.buffer + offset;
}

int32_t ScriptBytesLeft() {
  if (!gScriptState.buffer) return 0;
  return gScriptState.size - ScriptOffset();
}

void ResetScriptState() {
  std::free(gScriptState.buffer);
  gScriptState = ScriptState{};
  ScriptSkippable = 0;
}
