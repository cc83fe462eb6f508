// The system sounds of the screens.
#pragma once

#include <cstdint>

enum SystemSoundKind : int32_t {
  kSoundMove = 1,       // "sysse01.ogg" on sound slot 6
  kSoundDecide = 2,     // "sysse02.ogg" on slot 5
  kSoundCancel = 3,     // "sysse03.ogg" on slot 5
  kSoundQuickSave = 4,  // "sysse02.ogg" on slot 7
};

// Plays a system sound at the system-sound volume ("Volume" entry 2); silent
// while "Mute" entry 2 is set.
void PlaySystemSound(SystemSoundKind kind);
