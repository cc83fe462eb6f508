// The script's voice instructions: VOICE (lane 0), VOICE2 (lane 1) and
// VOICE-STOP, and SYSTEM-INFO, which copies the system voice's state and
// the skip into system variables.
#pragma once

#include <cstddef>

// The file name of the last voice a voice instruction started, ".ogg"
// included (the C key copies it with the script's name and the message).
constexpr size_t kLastVoiceFileBytes = 260;
extern char LastVoiceFile[kLastVoiceFileBytes];

// Completes a sound file name: ".ogg" is appended when it holds no ".".
// The result is cut to fit `outSize` bytes.
void CompleteSoundFileName(const char* name, char* out, size_t outSize);

void RegisterVoiceInstructions();
void ResetVoiceInstructions();
