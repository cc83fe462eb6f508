/*
 * Turns a request for a message box into a button id. Both texts become UTF-8 and are then offered
 * to one outlet after another: a set hook answers alone, otherwise the text goes to standard
 * error, then to SDL's box, and to the GTK box only when SDL reports an error. The hook is the one
 * state kept between calls.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/message_box_gtk.h"
#include "platform/text_codec.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

MessageBoxHook gHook;

// Judges by the environment alone. The driver setting wins: with SDL_VIDEODRIVER=dummy the answer
// is false even if DISPLAY is set.
bool DisplayAvailable() {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) return false;
  return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { gHook = std::move(hook); }

int ShowMessageBox(Window* owner, std::string_view textCp932, std::string_view captionCp932, unsigned type) {
  std::string text = Cp932ToUtf8(textCp932);
  // The engine ends its messages with "\r\n"; boxes and terminals want "\n".
  std::erase(text, '\r');
  std::string caption = Cp932ToUtf8(captionCp932);
  if (gHook) return gHook(text, caption, type);

  std::fprintf(stderr, "%s: %s", caption.c_str(), text.c_str());
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
  if (!DisplayAvailable()) return kIdOk;

  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  // Bits 4 to 7 hold the icon and bits 0 to 3 the buttons: 0x34 gives icon 0x30, a warning, and
  // kind 4, yes and no.
  unsigned icon = type & 0xF0;
  if (icon == kMbIconError) flags = SDL_MESSAGEBOX_ERROR;
  else if (icon == kMbIconWarning) flags = SDL_MESSAGEBOX_WARNING;

  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  unsigned kind = type & 0x0F;
  if (kind == kMbYesNo) {
    buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "はい"};
    buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdNo, "いいえ"};
    count = 2;
  } else if (kind == kMbOkCancel) {
    buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdOk, "OK"};
    buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "キャンセル"};
    count = 2;
  } else {
    buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdOk, "OK"};
    count = 1;
  }
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = owner ? owner->sdl : nullptr;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int pressed = kIdOk;
  // SDL's box needs a dialog helper or core X fonts that a desktop may lack.
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return ShowMessageBoxGtk(text, caption, type);
  // A negative id means the box was closed without a button. With two buttons that counts as the
  // second, the escape one: closing a yes/no box returns 7.
  return pressed < 0 ? (count == 2 ? buttons[1].buttonid : kIdOk) : pressed;
}

}  // namespace platform
