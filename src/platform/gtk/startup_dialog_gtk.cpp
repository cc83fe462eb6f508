/*
 * Builds and runs the start-up dialog, and exports the entry that hands out this dialog and the
 * message box as a table of functions. RunStartupDialogWithGtk fills the widgets from the caller's
 * state, runs the dialog until a button is accepted, and reads the remaining controls back into
 * the state. Meanwhile the monitor list and the track bar report to the caller's hooks, which get
 * the state to change, and its variable parts are then shown again. One DialogWidgets on that
 * function's stack links widgets, state and hooks for the callbacks, so none of them may run after
 * it returns.
 */
#include "platform/gtk_module.h"

#include <gtk/gtk.h>

#include <cmath>

#include "platform/gtk/gtk_start.h"
#include "platform/message_box_gtk.h"

namespace platform {
namespace {

// Shared by the callbacks. The hooks and the state belong to the caller, and the widgets to the
// dialog's tree, so the pointers are dead once the dialog is destroyed.
struct DialogWidgets {
  const StartupDialogHooks* hooks = nullptr;
  StartupDialogState* state = nullptr;
  GtkWidget* dialog = nullptr;
  GtkWidget* adapterList = nullptr;
  GtkWidget* fullScreenRadio = nullptr;
  GtkWidget* windowRadio = nullptr;
  GtkWidget* trackBar = nullptr;
  GtkWidget* windowSizeLabel = nullptr;
  GtkWidget* ratioLabel = nullptr;
  GtkWidget* deviceInfoLabel = nullptr;
  GtkWidget* aspectList = nullptr;
  GtkWidget* joyPadList = nullptr;
  GtkWidget* vSyncCheck = nullptr;
  GtkWidget* useCVCheck = nullptr;
  GtkWidget* disableDialogCheck = nullptr;
  GtkWidget* okButton = nullptr;
  bool updating = false;  // set while the widgets are being filled
};

// Widgets carry the control ids of the dialog as their names.
GtkWidget* Named(GtkWidget* w, const char* id) {
  gtk_widget_set_name(w, id);
  return w;
}

// The border is set on the child itself, so the child must be a GTK container; boxes and combo
// boxes both are.
GtkWidget* Group(const char* title, GtkWidget* child) {
  GtkWidget* frame = gtk_frame_new(title);
  gtk_container_set_border_width(GTK_CONTAINER(child), 6);
  gtk_container_add(GTK_CONTAINER(frame), child);
  return frame;
}

// Rows keep the order of the items, so the active row number is also the index into the vector.
GtkWidget* ComboOf(const std::vector<std::string>& items, const char* id) {
  GtkWidget* combo = Named(gtk_combo_box_text_new(), id);
  for (const std::string& s : items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), s.c_str());
  return combo;
}

// Alignment 0 keeps the text at the left edge; by default a label centres it in its space.
GtkWidget* LeftLabel(const char* id) {
  GtkWidget* l = Named(gtk_label_new(""), id);
  gtk_label_set_xalign(GTK_LABEL(l), 0.0f);
  return l;
}

// Shows the changing parts of the state: the track bar, the labels and the
// OK button.
void ShowVariableState(DialogWidgets* d) {
  // Setting the range or the value emits "value-changed"; the flag makes OnTrackBarMoved ignore
  // it. Without it, a refresh would call the hook, which leads to another refresh.
  d->updating = true;
  const StartupDialogState& s = *d->state;
  // A maximum below the minimum counts as equal to it. With both at 3 the scale gets the range 3
  // to 4 and is made insensitive.
  double lo = s.trackMin, hi = s.trackMax > s.trackMin ? s.trackMax : s.trackMin;
  // A scale needs a range of some width; a single step shows as a fixed bar.
  gtk_range_set_range(GTK_RANGE(d->trackBar), lo, hi > lo ? hi : lo + 1);
  gtk_widget_set_sensitive(d->trackBar, hi > lo);
  gtk_range_set_value(GTK_RANGE(d->trackBar), s.trackPos);
  gtk_label_set_text(GTK_LABEL(d->windowSizeLabel), s.windowSizeLabel.c_str());
  gtk_label_set_text(GTK_LABEL(d->ratioLabel), s.ratioLabel.c_str());
  gtk_label_set_text(GTK_LABEL(d->deviceInfoLabel), s.deviceInfo.c_str());
  gtk_widget_set_sensitive(d->okButton, s.okEnabled);
  d->updating = false;
}

void OnAdapterChanged(GtkComboBox* combo, gpointer data) {
  auto* d = static_cast<DialogWidgets*>(data);
  if (d->updating) return;
  int sel = gtk_combo_box_get_active(combo);
  // The active row is -1 when nothing is selected, which is no adapter to report.
  if (sel < 0 || !d->hooks->onAdapterChanged) return;
  d->hooks->onAdapterChanged(d->hooks->context, sel, d->state);
  ShowVariableState(d);
}

void OnTrackBarMoved(GtkRange* range, gpointer data) {
  auto* d = static_cast<DialogWidgets*>(data);
  if (d->updating) return;
  // The scale holds doubles, so the value is rounded to the nearest whole step.
  int pos = static_cast<int>(std::lround(gtk_range_get_value(range)));
  // The range of a fixed bar is one step too wide: with a maximum of 3 it reaches 4, which is
  // brought back to 3 here.
  if (pos > d->state->trackMax) pos = d->state->trackMax;
  if (d->hooks->onTrackBarMoved) d->hooks->onTrackBarMoved(d->hooks->context, pos, d->state);
  // The slider is set from trackPos again, so it jumps back if the hook did not accept the move.
  ShowVariableState(d);
}

// Needs the state and hooks set and GTK started. Widgets are created first, then filled, and only
// then connected to their handlers.
void Build(DialogWidgets* d) {
  const StartupDialogState& s = *d->state;
  d->dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(d->dialog), "起動設定");
  gtk_window_set_resizable(GTK_WINDOW(d->dialog), FALSE);
  gtk_window_set_position(GTK_WINDOW(d->dialog), GTK_WIN_POS_CENTER);
  gtk_widget_set_name(d->dialog, "104");

  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(d->dialog));
  gtk_container_set_border_width(GTK_CONTAINER(content), 8);
  gtk_box_set_spacing(GTK_BOX(content), 6);

  // Monitor used for full screen, and what it offers.
  GtkWidget* deviceBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  d->adapterList = ComboOf(s.adapters, "1001");
  d->deviceInfoLabel = LeftLabel("1011");
  gtk_box_pack_start(GTK_BOX(deviceBox), d->adapterList, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(deviceBox), d->deviceInfoLabel, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), Group("フルスクリーン時に使用するデバイス", deviceBox), FALSE, FALSE, 0);

  GtkWidget* modeBox = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  // Both radio buttons form one group in which activating one releases the other, so ReadBack
  // needs to ask only this one.
  d->fullScreenRadio = Named(gtk_radio_button_new_with_label(nullptr, "フルスクリーン"), "1004");
  d->windowRadio = Named(
      gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(d->fullScreenRadio), "ウィンドウモード"), "1005");
  gtk_box_pack_start(GTK_BOX(modeBox), d->fullScreenRadio, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(modeBox), d->windowRadio, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), Group("画面モード", modeBox), FALSE, FALSE, 0);

  GtkWidget* sizeBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  // The range 0 to 1 is a placeholder until ShowVariableState sets the real one.
  d->trackBar = Named(gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 1, 1), "1006");
  gtk_scale_set_draw_value(GTK_SCALE(d->trackBar), FALSE);
  gtk_range_set_increments(GTK_RANGE(d->trackBar), 1, 1);
  // Dragging then stops on whole steps only.
  gtk_range_set_round_digits(GTK_RANGE(d->trackBar), 0);
  GtkWidget* sizeLabels = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  d->windowSizeLabel = LeftLabel("1007");
  d->ratioLabel = LeftLabel("1008");
  gtk_box_pack_start(GTK_BOX(sizeLabels), d->windowSizeLabel, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(sizeLabels), d->ratioLabel, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(sizeBox), d->trackBar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(sizeBox), sizeLabels, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), Group("ウィンドウサイズ", sizeBox), FALSE, FALSE, 0);

  // The row numbers are the values of aspectSelection, so the order of these entries must stay.
  d->aspectList = ComboOf({"フル", "レターボックス", "サイドカット", "補正なし"}, "1009");
  gtk_box_pack_start(GTK_BOX(content), Group("アスペクト比が異なる場合の拡大処理", d->aspectList), FALSE, FALSE, 0);

  d->joyPadList = ComboOf({"使用しない", "キーアサイン１ - [Xbox 360 Controller for Windows用]",
                           "キーアサイン２ - [X360cデフォルト設定用]"},
                          "1013");
  gtk_box_pack_start(GTK_BOX(content), Group("ゲームコントローラ", d->joyPadList), FALSE, FALSE, 0);

  d->vSyncCheck = Named(gtk_check_button_new_with_label("VSYNC待ちする(主モニタのみ有効)"), "1010");
  d->useCVCheck = Named(gtk_check_button_new_with_label("ソフトウェアで全画面へ拡大(32bitColorのみ)"), "1014");
  d->disableDialogCheck =
      Named(gtk_check_button_new_with_label("このダイアログを次回起動時に表示しない"), "1012");
  gtk_box_pack_start(GTK_BOX(content), d->vSyncCheck, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), d->useCVCheck, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), d->disableDialogCheck, FALSE, FALSE, 0);

  // The response numbers equal the widget names and are what the onButton hook receives: 1, 2 or
  // 4.
  d->okButton = Named(gtk_dialog_add_button(GTK_DIALOG(d->dialog), "OK", 1), "1");
  Named(gtk_dialog_add_button(GTK_DIALOG(d->dialog), "キャンセル", 2), "2");
  Named(gtk_dialog_add_button(GTK_DIALOG(d->dialog), "セーフモード", 4), "4");
  gtk_dialog_set_default_response(GTK_DIALOG(d->dialog), 1);

  // The fixed values, then the changing ones.
  d->updating = true;
  gtk_combo_box_set_active(GTK_COMBO_BOX(d->adapterList), s.adapterSelection);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s.fullScreen ? d->fullScreenRadio : d->windowRadio), TRUE);
  gtk_combo_box_set_active(GTK_COMBO_BOX(d->aspectList), s.aspectSelection);
  gtk_combo_box_set_active(GTK_COMBO_BOX(d->joyPadList), s.joyPadSelection);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->vSyncCheck), s.vSync);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->useCVCheck), s.useCV);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->disableDialogCheck), s.disableDialog);
  d->updating = false;
  ShowVariableState(d);

  // Connected after the filling, so that the initial values do not reach the hooks as if the user
  // had chosen them.
  g_signal_connect(d->adapterList, "changed", G_CALLBACK(OnAdapterChanged), d);
  g_signal_connect(d->trackBar, "value-changed", G_CALLBACK(OnTrackBarMoved), d);
}

// The final values of the controls that the hooks do not follow.
void ReadBack(DialogWidgets* d) {
  StartupDialogState& s = *d->state;
  // -1 means that no row is active, as in an empty list; the selection already in the state is
  // then kept.
  int sel = gtk_combo_box_get_active(GTK_COMBO_BOX(d->adapterList));
  if (sel >= 0) s.adapterSelection = sel;
  s.fullScreen = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d->fullScreenRadio));
  s.aspectSelection = gtk_combo_box_get_active(GTK_COMBO_BOX(d->aspectList));
  s.joyPadSelection = gtk_combo_box_get_active(GTK_COMBO_BOX(d->joyPadList));
  s.vSync = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d->vSyncCheck));
  s.useCV = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d->useCVCheck));
  s.disableDialog = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d->disableDialogCheck));
}

// A termination signal while the dialog is open cancels it.
gboolean CancelOnTerminateSignal(gpointer data) {
  auto* d = static_cast<DialogWidgets*>(data);
  if (d->hooks->cancelRequested && d->hooks->cancelRequested()) {
    // This response is negative, so the run loop handles it like closing the window.
    gtk_dialog_response(GTK_DIALOG(d->dialog), GTK_RESPONSE_DELETE_EVENT);
  }
  // The timer must live on: RunStartupDialogWithGtk removes it by its id, and a hook may refuse
  // the cancel and leave the dialog open.
  return G_SOURCE_CONTINUE;
}

}  // namespace

int RunStartupDialogWithGtk(StartupDialogState* state, const StartupDialogHooks& hooks) {
  // -1 means that no dialog was shown; the state is untouched then.
  if (!state) return -1;
  if (!StartGtk()) return -1;

  DialogWidgets d;
  d.hooks = &hooks;
  d.state = state;
  Build(&d);
  gtk_widget_show_all(d.dialog);
  // The timer fires from the main loop inside gtk_dialog_run, about every 50 ms, on the same
  // thread as the other callbacks.
  guint signalWatch = g_timeout_add(50, CancelOnTerminateSignal, &d);

  int result = 0;
  for (;;) {
    int response = gtk_dialog_run(GTK_DIALOG(d.dialog));
    int id = response > 0 ? response : 2;  // closing the window is cancel
    // Without a hook, cancel gives 0 and the other buttons give 1, so response 4 gives 1 as well.
    int r = hooks.onButton ? hooks.onButton(hooks.context, id) : (id == 2 ? 0 : 1);
    // A negative answer from the hook keeps the dialog open for another round. That also works
    // after closing the window, because gtk_dialog_run keeps the dialog from being destroyed.
    if (r >= 0) {
      result = r;
      break;
    }
  }
  // The timer holds a pointer to d, so it has to go before the dialog and d do.
  g_source_remove(signalWatch);
  // Must come before the destroy, since it reads the widgets. It runs for a cancelled dialog too,
  // so the state changes in that case as well.
  ReadBack(&d);
  gtk_widget_destroy(d.dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return result;
}

}  // namespace platform

// The module's one entry, looked up by name after the module is loaded.
extern "C" __attribute__((visibility("default"))) const platform::GtkModule* BrevalonGtkModule() {
  // The initialisers follow the field order of GtkModule. The table is static, so the returned
  // pointer stays valid as long as the module is loaded.
  static const platform::GtkModule kModule{platform::RunStartupDialogWithGtk, platform::ShowMessageBoxWithGtk};
  return &kModule;
}
