/*
 * Holds the one shared set of flags, all zero at start.
 */
#include "core/screen_mode_flags.h"

ScreenModeFlags gScreenModeFlags = {};

void ResetScreenModeFlags() { gScreenModeFlags = ScreenModeFlags{}; }
