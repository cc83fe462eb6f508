/*
 * Runs one script from inside another by saving the caller's name, offset and scene number in a
 * frame, then loading it again by name on return. AbortSkippableScript ends the pending waits and
 * effects first, then takes the same way back.
 */
#include "script/call_stack.h"

#include <cstring>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "render/render_entry_points.h"
#include "scene/scene_entry_points.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "script/script_loader.h"
#include "script/tick_timers.h"
#include "sound/sound_entry_points.h"
#include "sound/voices.h"
#include "text/message_state.h"

ScriptCallStack gScriptCallStack = {};

void ResetCallStack() { gScriptCallStack = ScriptCallStack{}; }

int32_t CallScript(const char* name) {
  ScriptCallStack& stack = gScriptCallStack;
  if (stack.depth < 0 || stack.depth >= kCallStackDepth) return 0;
  ScriptCallFrame& frame = stack.frames[stack.depth];
  frame.sceneNumber = gMessageState.sceneNumber;
  frame.returnOffset = ScriptOffset();
  // Saved before LoadScript, which makes another script the running one.
  std::memcpy(frame.name, gScriptState.name, sizeof frame.name);
  frame.name[kScriptNameSize - 1] = '\0';
  if (!LoadScript(name)) return 0;
  // Counted only after the load succeeded, so a failed call leaves the depth as it was.
  ++stack.depth;
  return 1;
}

int32_t ReturnFromScript() {
  ScriptCallStack& stack = gScriptCallStack;
  // A depth read back from a save may be anything; outside 1..8 there is no
  // frame to return to.
  if (stack.depth <= 0 || stack.depth > kCallStackDepth) return 0;
  // The frame is given up before the load: when that fails, the depth stays lowered.
  --stack.depth;
  ScriptCallFrame& frame = stack.frames[stack.depth];
  char name[kScriptNameSize];
  std::memcpy(name, frame.name, sizeof name);
  name[kScriptNameSize - 1] = '\0';
  if (!LoadScript(name)) return 0;
  // Set after the load, because the offset counts within the caller's body.
  SetScriptOffset(frame.returnOffset);
  gMessageState.sceneNumber = frame.sceneNumber;
  return 1;
}

int32_t AbortSkippableScript() {
  ScreenModeFlags& flags = gScreenModeFlags;
  // Finished while TransitionActive is still set; the flag is cleared further down.
  if (flags.TransitionActive) CallEntry(gRenderEntryPoints.finishTransitionFrame);
  InputLock = 0;
  gTickTimerState.ClickOrTimeWait = 0;
  flags.LayerMotionWait = 0;
  flags.CameraWait = 0;
  CallEntry(gSceneEntryPoints.clearLayerMotionDurations);
  flags.TransitionActive = 0;
  CallEntry(gSoundEntryPoints.stopSoundEffectChannels);
  CallEntry(gSceneEntryPoints.clearAnimationAwaitFlags);
  FadeOutVoiceAndSwitchBank(-1);
  if (!ReturnFromScript()) return 0;
  return gMessageState.sceneNumber;
}
