// The start-up display dialog "起動設定" as plain state: the values of its
// controls, the texts of its labels and what its buttons do. The view (a
// GTK dialog in the platform layer) shows this state and reports changes;
// everything here runs without a display.
#pragma once

#include <cstdint>
#include <string>

#include "app/display_config_io.h"
#include "core/display_config.h"

// Control and button ids of dialog 104.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdSafeMode = 4;
constexpr int kIdAdapterList = 1001;
constexpr int kIdFullScreenRadio = 1004;
constexpr int kIdWindowRadio = 1005;
constexpr int kIdTrackBar = 1006;
constexpr int kIdWindowSizeLabel = 1007;
constexpr int kIdRatioLabel = 1008;
constexpr int kIdAspectList = 1009;
constexpr int kIdVSyncCheck = 1010;
constexpr int kIdDeviceInfoLabel = 1011;
constexpr int kIdDisableDialogCheck = 1012;
constexpr int kIdJoyPadList = 1013;
constexpr int kIdUseCVCheck = 1014;

constexpr int32_t kAspectEntryCount = 4;  // "フル" .. "補正なし"
constexpr int32_t kJoyPadEntryCount = 3;  // "使用しない" .. "キーアサイン２"

struct DisplayDialogModel {
  MonitorList monitors;  // built at init, kept until destroy
  // How much the windowed style's frame adds to a client size.
  int32_t frameExtraWidth = 0;
  int32_t frameExtraHeight = 0;
  // The record the dialog was opened with (values without a control).
  DisplayConfig initial{};

  int32_t adapterSelection = 0;  // 1001
  int32_t fullScreen = 0;        // 1004 checked (else 1005)
  int32_t trackMin = 0, trackMax = 0, trackPos = 0;  // 1006
  int32_t aspectSelection = -1;  // 1009; -1 no entry selected
  int32_t joyPadSelection = -1;  // 1013
  int32_t vSync = 0;             // 1010
  int32_t disableDialog = 0;     // 1012
  int32_t useCV = 0;             // 1014
  int32_t okEnabled = 1;         // button 1

  // Label texts, code page 932.
  std::string windowSizeLabel;  // 1007
  std::string ratioLabel;       // 1008
  std::string deviceInfo;       // 1011
};

// WM_INITDIALOG: builds the monitor list and sets every control from the
// record. frameExtra* is the windowed frame (outer minus client size).
void InitDisplayDialogModel(DisplayDialogModel* model, const DisplayConfig& config, int32_t frameExtraWidth,
                            int32_t frameExtraHeight);
// Track-bar range, device text and OK button for the selected monitor.
void UpdateDeviceInfo(DisplayDialogModel* model);
// The size and ratio labels of the track bar's step.
void UpdateWindowSizeLabel(DisplayDialogModel* model);

// A new selection in 1001 (out-of-range selections are ignored).
void SelectDialogAdapter(DisplayDialogModel* model, int32_t index);
// The track bar moved (the position is kept inside its range).
void MoveDialogTrackBar(DisplayDialogModel* model, int32_t position);
// A button: returns the dialog's result (1 OK and safe mode, 0 cancel);
// safe mode sets ExclusiveMode.
int PressDialogButton(DisplayDialogModel* model, int id);

// The record the controls stand for.
void ReadDisplayDialogModel(const DisplayDialogModel& model, DisplayConfig* out);
// WM_DESTROY: reads the controls back into the record, saves it (nothing is
// written after safe mode) and frees the monitor list.
void DestroyDisplayDialogModel(DisplayDialogModel* model);

// Greatest common divisor of two sizes (0 when both are 0).
int32_t GreatestCommonDivisor(int32_t a, int32_t b);
