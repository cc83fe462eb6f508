// What the interpreter, the loader and the timers reach in the subsystems
// around them: flags of the input and the system requests, and the
// operations of the text, scene, sound, input and system-screen parts.
// Each operation is a hook that does nothing (or answers "not running")
// while its subsystem has not installed it.
#pragma once

#include <cstdint>

// Flags of the input and the system requests read by the script engine.
struct InputLinkFields {
  int32_t MouseMode;
  int32_t quitRequest;  // the quit request of the system requests
};

extern InputLinkFields gInputLink;

// One key latch: down, and the time it was stamped.
struct KeyLatchLink {
  int32_t down;
  uint32_t time;
};

struct ScriptLinkHooks {
  // Scene.
  void (*setScreenFrame)(int32_t index) = nullptr;
  int32_t (*isAnyLayerAnimationActive)() = nullptr;
  void (*clearAnimationAwaitFlags)() = nullptr;
  void (*clearLayerMotionDurations)() = nullptr;
  // Sound.
  int32_t (*pollSoundEffectChannels)() = nullptr;
  int32_t (*isVoiceBankPlaying)() = nullptr;
  void (*stopEndedLipSync)() = nullptr;
  void (*stopScriptSoundEffects)() = nullptr;
  void (*fadeOutVoiceAndSwitchBank)(int32_t bank) = nullptr;
  // Transitions: one step, then keep the frame on screen.
  void (*finishTransitionFrame)() = nullptr;
  // System screens and input.
  int32_t (*openConfirmDialog)(int32_t type, int32_t answer) = nullptr;
  void (*startCursorGlide)(int32_t x, int32_t y, int32_t ms) = nullptr;
  void (*processSystemRequests)() = nullptr;
  int32_t (*isMainWindowMinimised)() = nullptr;
  // The key latches released by the timers.
  KeyLatchLink* keyLatches = nullptr;
  int32_t keyLatchCount = 0;
};

extern ScriptLinkHooks gScriptLinks;

// Hides the window unless kVarKeepWindowShown keeps it shown.
void HideMessageWindowUnlessKept();
// The message window and the text fade, for the code that reaches them
// through the script engine.
void HideMessageWindowLink(int32_t mode);
void LoadMessageWindowStyleLink(int32_t style);
int32_t IsTextFadeActiveLink();
// Calls the voice hook when it is installed.
int32_t IsVoiceBankPlayingLink();

// In novel mode, counts the shown message's lines on the page once before
// it is dismissed.
void CountMessageOnNovelPage();

void ResetScriptLinks();
