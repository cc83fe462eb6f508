// The system screens, one descriptor each, and the orders in which the
// input reactions test them.
#pragma once

#include "screens/screen_pattern.h"

extern const ScreenDescriptor kSettingsScreenDescriptor;
extern const ScreenDescriptor kShortcutMenuDescriptor;
extern const ScreenDescriptor& kSaveLoadScreenDescriptor;
// The save/load screen's two forms (kSaveLoadSave, kSaveLoadLoad): the same
// screen with its own picture, masks and hit map; the first is
// kSaveLoadScreenDescriptor.
const ScreenDescriptor& SaveLoadScreenDescriptor(int32_t mode);
extern const ScreenDescriptor kGlossaryPageDescriptor;
extern const ScreenDescriptor kGlossaryListDescriptor;
extern const ScreenDescriptor kBacklogScreenDescriptor;
extern const ScreenDescriptor kSystemMenuDescriptor;
// The confirmation dialog lies over the other screens and is asked before
// them (and before the input lock), so it is not in the orders below.
extern const ScreenDescriptor kConfirmDialogDescriptor;

// The screen that takes the reaction: the first open one of the
// reaction's order that does not pass it on. `acts` tells whether it acts
// on it now or only holds it. Null when no screen takes it.
const ScreenDescriptor* ScreenTakingReaction(Reaction reaction, bool* acts);
// Whether the screen acts on the reaction now (its gate and the
// transition), for a screen that is known to take it.
bool ScreenActsOn(const ScreenDescriptor& screen, Reaction reaction);
