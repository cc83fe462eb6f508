// The script's movie instructions: MOVIE (0x61) and MOVIE-STOP (0xA6).
#pragma once

#include <cstddef>

void RegisterMovieInstructions();

// Whether a movie name from a script or a save may be opened: a plain file
// name (no folder, no "..") of 1..12 bytes.
bool IsPlainMovieName(const char* name, size_t size);

// The mode-4 movie's mask name: the movie's name with its last ending
// replaced by ".msk" (".msk" appended to a name without one). False when
// it does not fit `size`.
bool InsetMovieMaskName(const char* movieName, char* out, size_t size);
