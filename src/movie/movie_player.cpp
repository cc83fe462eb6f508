#include "movie/movie_player.h"

int32_t MovieMode = 0;

void CloseMovie() {}
void StopAndCloseMovie() {}
void PauseMovie() {}
void ResumeMovie() {}
