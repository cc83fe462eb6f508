/*
 * Detaches the input method once and attaches it again on release, with the exists flag keeping
 * the two calls paired.
 */
#include "input/input_method.h"

#include "platform/input_source.h"

namespace {

struct InputMethodRecord {
  platform::Window* window = nullptr;
  bool exists = false;
};

InputMethodRecord gInputMethodRecord;

}  // namespace

void CreateInputMethodRecord(platform::Window* window) {
  // A second call changes nothing, even with another window.
  if (gInputMethodRecord.exists) return;
  platform::DetachInputMethod();
  gInputMethodRecord.window = window;
  gInputMethodRecord.exists = true;
}

void ReleaseInputMethodRecord() {
  if (!gInputMethodRecord.exists) return;
  platform::ReattachInputMethod();
  // Clearing the record lets a later create detach again.
  gInputMethodRecord = InputMethodRecord{};
}
