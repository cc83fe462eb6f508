#include "movie/movie_entry_points.h"

MovieEntryPoints gMovieEntryPoints;

void InstallMovieEntryPoints() { gMovieEntryPoints = MovieEntryPoints{}; }
