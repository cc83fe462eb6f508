// The movie player.
#pragma once

#include <cstdint>

// 0 no movie; other values are the modes the script starts movies with.
extern int32_t MovieMode;

void CloseMovie();
void StopAndCloseMovie();
void PauseMovie();
void ResumeMovie();
