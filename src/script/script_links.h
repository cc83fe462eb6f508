// What the interpreter, the loader and the timers share with the input and
// the system requests.
#pragma once

#include <cstdint>

// Flags of the input and the system requests read by the script engine.
struct InputLinkFields {
  int32_t MouseMode;
  int32_t quitRequest;  // the quit request of the system requests
};

extern InputLinkFields gInputLink;

// Hides the window unless kVarKeepWindowShown keeps it shown.
void HideMessageWindowUnlessKept();

// In novel mode, counts the shown message's lines on the page once before
// it is dismissed.
void CountMessageOnNovelPage();

// Clears gInputLink.
void ResetScriptLinks();
