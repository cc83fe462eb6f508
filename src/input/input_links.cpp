/*
 * Wires the input's latch table and pointer glide into gScriptLinks, so script code works on the
 * same latches as the reactions.
 */
#include "input/input_links.h"

#include "input/cursor_glide.h"
#include "input/key_latches.h"
#include "script/script_links.h"

namespace {

void GlideForScript(int32_t x, int32_t y, int32_t ms) {
  // A negative time becomes 0; cast directly, -1 would ask for 4294967295 ms.
  StartCursorGlide(x, y, ms < 0 ? 0u : static_cast<uint32_t>(ms));
}

}  // namespace

void InstallInputLinks() {
  gScriptLinks.keyLatches = KeyLatchTable;
  gScriptLinks.keyLatchCount = kKeyLatchCount;
  gScriptLinks.startCursorGlide = GlideForScript;
}
