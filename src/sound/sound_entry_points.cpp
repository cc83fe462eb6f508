#include "sound/sound_entry_points.h"

SoundEntryPoints gSoundEntryPoints;

void InstallSoundEntryPoints() { gSoundEntryPoints = SoundEntryPoints{}; }
