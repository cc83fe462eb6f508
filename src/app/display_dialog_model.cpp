/*
 * Holds the dialog's logic without a view. Choosing a monitor sets the track bar's range, the
 * device text and the OK state; the track bar's position then decides the window size labels. That
 * order matters, because UpdateDeviceInfo resets the position to 0, so a caller that wants another
 * position sets it afterwards and refreshes the labels. On destroy the model is turned back into a
 * display record and saved.
 */
#include "app/display_dialog_model.h"

#include <cstdio>

#include "core/shell_globals.h"
#include "platform/text_codec.h"

namespace {

std::string Format(const char* format, int32_t a, int32_t b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, static_cast<int>(a), static_cast<int>(b));
  return buf;
}

// "w : h" reduced by the greatest common divisor; unreduced when a side is 0.
std::string Ratio(int32_t w, int32_t h) {
  // 1920x1080 has the divisor 120 and reads "16 : 9". The zero test also keeps the divisor from
  // being 0.
  if (w != 0 && h != 0) {
    int32_t g = GreatestCommonDivisor(w, h);
    return Format("%d : %d", w / g, h / g);
  }
  return Format("%d : %d", w, h);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The smallest power of two from 512 upwards that holds the 1280x720 picture.
int32_t BackBufferSide() {
  // Gives 2048: 512 and 1024 are both below 1280.
  int32_t side = 512;
  while (side < 1280 || side < 720) side *= 2;
  return side;
}

}  // namespace

// Euclid's method on absolute values, in 64 bits so that negating the smallest int32_t cannot
// overflow. For 1280 and 720 the remainders are 560, 160, 80 and 0, which gives 80.
int32_t GreatestCommonDivisor(int32_t a, int32_t b) {
  int64_t x = a < 0 ? -static_cast<int64_t>(a) : a;
  int64_t y = b < 0 ? -static_cast<int64_t>(b) : b;
  while (y != 0) {
    int64_t t = x % y;
    x = y;
    y = t;
  }
  return static_cast<int32_t>(x);
}

void InitDisplayDialogModel(DisplayDialogModel* m, const DisplayConfig& config, int32_t frameExtraWidth,
                            int32_t frameExtraHeight) {
  BuildMonitorList(&m->monitors);
  m->frameExtraWidth = frameExtraWidth;
  m->frameExtraHeight = frameExtraHeight;
  m->initial = config;
  int32_t adapter = config.adapter;
  int32_t step = config.displayModeWindow;
  // A record for a monitor that is not in the list starts on the first one, at the smallest window
  // step.
  if (adapter < 0 || adapter >= m->monitors.Count()) {
    adapter = 0;
    step = 0;
  }
  m->adapterSelection = adapter;
  UpdateDeviceInfo(m);
  m->aspectSelection =
      config.keepAspectRatio >= 0 && config.keepAspectRatio < kAspectEntryCount ? config.keepAspectRatio : -1;
  m->joyPadSelection = config.joyPad >= 0 && config.joyPad < kJoyPadEntryCount ? config.joyPad : -1;
  // Needs the range UpdateDeviceInfo has just set, and would be lost if set before that call.
  m->trackPos = Clamp(step, m->trackMin, m->trackMax);
  m->fullScreen = config.fullScreen ? 1 : 0;
  m->vSync = config.vSync ? 1 : 0;
  m->disableDialog = config.disableDialog ? 1 : 0;
  m->useCV = config.useCV ? 1 : 0;
  UpdateWindowSizeLabel(m);
}

void UpdateDeviceInfo(DisplayDialogModel* m) {
  platform::Rect mode{}, work{}, rect{};
  GetMonitorModeRect(m->adapterSelection, m->monitors, &mode);
  GetMonitorWorkSize(m->adapterSelection, m->monitors, &work);
  GetMonitorRect(m->adapterSelection, m->monitors, &rect);

  // The largest client size that fits the work area once the frame is added.
  int32_t usableWidth = work.Width() - m->frameExtraWidth;
  int32_t usableHeight = work.Height() - m->frameExtraHeight;
  // Step n stands for 1280+32n by 720+18n, which stays 16:9. A usable 1904x1001 allows 19 steps by
  // width but 15 by height, so the range is 0 to 15 if kMaxWindowSizeStep permits. Starting at 1
  // keeps step 0 available even when nothing larger fits.
  int32_t count = 1;
  for (int32_t n = 1; n <= platform::kMaxWindowSizeStep; ++n) {
    if (1280 + 32 * n > usableWidth || 720 + 18 * n > usableHeight) break;
    count = n + 1;
  }
  m->trackMin = 0;
  m->trackMax = count - 1;
  m->trackPos = 0;

  int32_t w = mode.Width(), h = mode.Height();
  std::string text = platform::Utf8ToCp932("画面解像度 : ") + Format("%d x %d", w, h);
  if (w != 0 && h != 0) text += " (" + Ratio(w, h) + ")";
  text += "\n";
  text += platform::Utf8ToCp932("内部解像度 : ") + "1280 x 720 (16 : 9)\n";
  text += platform::Utf8ToCp932("スクリーン座標 : ") + Format("%d , %d", rect.left, rect.top) + " - " +
          Format("%d , %d", rect.right, rect.bottom);
  m->deviceInfo = text;
  // Both sides must reach the picture's size: 1280x1024 enables OK, 1024x768 does not.
  m->okEnabled = (w >= 1280 && h >= 720) ? 1 : 0;
}

void UpdateWindowSizeLabel(DisplayDialogModel* m) {
  Size2 s{};
  GetWindowSizeForStep(&s, m->trackPos);
  m->windowSizeLabel = Format("%d x %d", s.width, s.height) + platform::Utf8ToCp932(" ピクセル");
  m->ratioLabel = Ratio(s.width, s.height);
}

void SelectDialogAdapter(DisplayDialogModel* m, int32_t index) {
  if (index < 0 || index >= m->monitors.Count()) return;
  m->adapterSelection = index;
  // Puts the track bar back to 0, so the labels are refreshed after it.
  UpdateDeviceInfo(m);
  UpdateWindowSizeLabel(m);
}

void MoveDialogTrackBar(DisplayDialogModel* m, int32_t position) {
  m->trackPos = Clamp(position, m->trackMin, m->trackMax);
  UpdateWindowSizeLabel(m);
}

int PressDialogButton(DisplayDialogModel* m, int id) {
  switch (id) {
    // With OK disabled the press yields -1, which is neither the OK nor the cancel result.
    case kIdOk: return m->okEnabled ? 1 : -1;
    case kIdCancel: return 0;
    // Setting the flag here makes the save on destroy write nothing and later loads use safe
    // mode's values.
    case kIdSafeMode: ExclusiveMode = 1; return 1;
    default: return -1;
  }
}

void ReadDisplayDialogModel(const DisplayDialogModel& m, DisplayConfig* out) {
  DisplayConfig c{};
  c.adapter = m.adapterSelection;
  c.fullScreen = m.fullScreen ? 1 : 0;
  c.displayModeWindow = m.trackPos;
  // A list left without a selection keeps the record's value when it is
  // one the engine knows (a force-feedback pad, "JoyPad" 3, has no entry).
  if (m.aspectSelection >= 0) c.keepAspectRatio = m.aspectSelection;
  else if (m.initial.keepAspectRatio >= 0 && m.initial.keepAspectRatio < kAspectEntryCount)
    c.keepAspectRatio = m.initial.keepAspectRatio;
  // The list covers 0 to 2 but the record may also hold 3, so the fallback has the wider range.
  // Other values leave 0.
  if (m.joyPadSelection >= 0) c.joyPad = m.joyPadSelection;
  else if (m.initial.joyPad >= 0 && m.initial.joyPad <= 3) c.joyPad = m.initial.joyPad;
  // Has no control and is written as 0 whatever the record held.
  c.unDivideTexture = 0;
  c.vSync = m.vSync ? 1 : 0;
  c.disableDialog = m.disableDialog ? 1 : 0;
  c.useCV = m.useCV ? 1 : 0;
  platform::Rect mode{};
  GetMonitorModeRect(m.adapterSelection, m.monitors, &mode);
  c.sizeFullWidth = mode.Width();
  c.sizeFullHeight = mode.Height();
  Size2 s{};
  GetWindowSizeForStep(&s, m.trackPos);
  c.sizeWindowWidth = s.width;
  c.sizeWindowHeight = s.height;
  c.backBufferWidth = BackBufferSide();
  c.backBufferHeight = BackBufferSide();
  *out = c;
}

void DestroyDisplayDialogModel(DisplayDialogModel* m) {
  DisplayConfig c{};
  // Must run before the list is cleared, as the full-screen size is looked up in it.
  ReadDisplayDialogModel(*m, &c);
  SaveDisplayConfig(c);
  m->monitors.monitors.clear();
  m->monitors.monitors.shrink_to_fit();
}
