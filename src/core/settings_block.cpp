/*
 * Gives the settings and two separate window positions zeroed storage.
 */
#include "core/settings_block.h"

SettingsBlock gSettingsBlock{};
int32_t MsgPosHome[2] = {0, 0};
int32_t PreviousWndPos[2] = {0, 0};
