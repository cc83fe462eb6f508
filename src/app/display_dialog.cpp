/*
 * Runs the start-up dialog by carrying values between the dialog model, which holds the logic, and
 * the view's state, which holds UTF-8 text and flags. The stored record fills the model, the model
 * fills the state, and the hooks send each change through the model and copy the results back.
 * When the view closes, its final values return to the model, which saves them.
 */
#include "app/display_dialog.h"

#include "app/display_config_io.h"
#include "app/display_dialog_model.h"
#include "core/shell_globals.h"
#include "platform/startup_dialog_gtk.h"
#include "platform/text_codec.h"
#include "platform/window.h"

namespace {

StartupDialogRunner gRunner = nullptr;

// The part of the state that follows the dialog's logic.
void CopyVariableState(const DisplayDialogModel& m, platform::StartupDialogState* s) {
  s->adapterSelection = m.adapterSelection;
  s->trackMin = m.trackMin;
  s->trackMax = m.trackMax;
  s->trackPos = m.trackPos;
  s->windowSizeLabel = platform::Cp932ToUtf8(m.windowSizeLabel);
  s->ratioLabel = platform::Cp932ToUtf8(m.ratioLabel);
  s->deviceInfo = platform::Cp932ToUtf8(m.deviceInfo);
  s->okEnabled = m.okEnabled != 0;
}

// context is the model set in RunDisplayDialog. A refused selection leaves the model as it was, so
// the copy puts the old selection back into the state.
void OnAdapterChanged(void* context, int selection, platform::StartupDialogState* state) {
  auto* m = static_cast<DisplayDialogModel*>(context);
  SelectDialogAdapter(m, selection);
  CopyVariableState(*m, state);
}

void OnTrackBarMoved(void* context, int position, platform::StartupDialogState* state) {
  auto* m = static_cast<DisplayDialogModel*>(context);
  MoveDialogTrackBar(m, position);
  CopyVariableState(*m, state);
}

int OnButton(void* context, int id) { return PressDialogButton(static_cast<DisplayDialogModel*>(context), id); }

}  // namespace

void SetStartupDialogRunner(StartupDialogRunner runner) { gRunner = runner; }

int RunDisplayDialog() {
  DisplayConfig config{};
  LoadDisplayConfig(&config);
  if (config.disableDialog && !ForceDisplayDialog) return 0;

  // Measures the window frame: an outer size of 1296x759 around the 1280x720 client would give
  // extras of 16 and 39.
  platform::Rect outer = platform::AdjustWindowRect({0, 0, 1280, 720}, platform::WindowStyle::kWindowed);
  DisplayDialogModel model;
  InitDisplayDialogModel(&model, config, outer.Width() - 1280, outer.Height() - 720);

  platform::StartupDialogState state;
  // Pushed in monitor order, so an index in the view's list is also the adapter index.
  for (const MonitorRecord& m : model.monitors.monitors) state.adapters.push_back(platform::Cp932ToUtf8(m.deviceString));
  CopyVariableState(model, &state);
  state.fullScreen = model.fullScreen != 0;
  state.aspectSelection = model.aspectSelection;
  state.joyPadSelection = model.joyPadSelection;
  state.vSync = model.vSync != 0;
  state.disableDialog = model.disableDialog != 0;
  state.useCV = model.useCV != 0;

  platform::StartupDialogHooks hooks;
  hooks.context = &model;
  hooks.onAdapterChanged = OnAdapterChanged;
  hooks.onTrackBarMoved = OnTrackBarMoved;
  hooks.onButton = OnButton;
  int result = (gRunner ? gRunner : platform::RunStartupDialogGtk)(&state, hooks);
  if (result < 0) {
    // The dialog could not be shown: the run goes on with the record as it
    // is, and nothing is written.
    return 0;
  }

  // The controls' final values, then the dialog's own read-back and save.
  SelectDialogAdapter(&model, state.adapterSelection);
  // Must follow the adapter selection, which resets the track bar to 0 and sets the range this
  // position is clamped to.
  MoveDialogTrackBar(&model, state.trackPos);
  model.fullScreen = state.fullScreen ? 1 : 0;
  // -1 makes the read-back fall back on the value the record was opened with.
  model.aspectSelection =
      state.aspectSelection >= 0 && state.aspectSelection < kAspectEntryCount ? state.aspectSelection : -1;
  model.joyPadSelection =
      state.joyPadSelection >= 0 && state.joyPadSelection < kJoyPadEntryCount ? state.joyPadSelection : -1;
  model.vSync = state.vSync ? 1 : 0;
  model.disableDialog = state.disableDialog ? 1 : 0;
  model.useCV = state.useCV ? 1 : 0;
  // Reached after a cancel too, so the values are saved in that case as well.
  DestroyDisplayDialogModel(&model);
  return result == 0 ? -1 : 0;
}
