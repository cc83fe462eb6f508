// The movie player's operations that the rest of the engine calls before
// the player is built. Each entry stays empty (it does nothing) until
// InstallMovieEntryPoints fills it.
#pragma once

#include <cstdint>

struct MovieEntryPoints {
  void (*renderFinalMovieFrame)(int32_t noRewind) = nullptr;
};

extern MovieEntryPoints gMovieEntryPoints;

// Fills the table with the movie player's operations (none yet).
void InstallMovieEntryPoints();
