/*
 * Shows a modal message box with GTK and returns the id of the chosen button. The low four bits of
 * the type select the buttons, the next four the icon. Closing the box without a button gives the
 * refusing answer of its button set, or OK when that is the only button.
 */
#include <gtk/gtk.h>

#include "platform/gtk/gtk_start.h"
#include "platform/gtk_module.h"
#include "platform/message_box.h"

namespace platform {

int ShowMessageBoxWithGtk(const std::string& textUtf8, const std::string& captionUtf8, unsigned type) {
  if (!StartGtk()) return 0;
  GtkMessageType icon = GTK_MESSAGE_INFO;
  switch (type & 0xF0) {
    case kMbIconError: icon = GTK_MESSAGE_ERROR; break;
    case kMbIconWarning: icon = GTK_MESSAGE_WARNING; break;
    case kMbIconQuestion: icon = GTK_MESSAGE_QUESTION; break;
    default: break;
  }
  // The text goes through "%s", so that percent signs in it are not read as format directives.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, icon, GTK_BUTTONS_NONE, "%s", textUtf8.c_str());
  gtk_window_set_title(GTK_WINDOW(box), captionUtf8.c_str());
  // Above the game's window, which may cover the whole screen.
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  int escape = kIdOk;
  switch (type & 0x0F) {
    case kMbYesNo:
      gtk_dialog_add_buttons(GTK_DIALOG(box), "はい", kIdYes, "いいえ", kIdNo, nullptr);
      gtk_dialog_set_default_response(GTK_DIALOG(box), kIdYes);
      escape = kIdNo;
      break;
    case kMbOkCancel:
      gtk_dialog_add_buttons(GTK_DIALOG(box), "OK", kIdOk, "キャンセル", kIdCancel, nullptr);
      gtk_dialog_set_default_response(GTK_DIALOG(box), kIdOk);
      escape = kIdCancel;
      break;
    default:
      gtk_dialog_add_button(GTK_DIALOG(box), "OK", kIdOk);
      gtk_dialog_set_default_response(GTK_DIALOG(box), kIdOk);
      break;
  }
  int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration();
  // GTK reports closing the window as a negative response; a yes/no box then returns kIdNo.
  return response > 0 ? response : escape;
}

}  // namespace platform
