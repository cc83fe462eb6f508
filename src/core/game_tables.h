// The game's own content tables: values that belong to one game's data
// rather than to the engine. These are the demo game's.
#pragma once

#include <cstddef>

// A large picture whose name begins with `prefix` (compared without regard
// to case) lives in `archive`. Rows are tried in order; the first match wins.
struct LargeImagePrefix {
  const char* prefix;
  const char* archive;
};

// The demo game's large pictures (base names ending in "l", e.g. "bg01l"):
//   "bg"   backgrounds            -> "LCHIP.ARC"
//   "evcg" event pictures         -> "LCHIP2.ARC"
//   "stnd" standing figure sheets -> "LCHIP3.ARC"
extern const LargeImagePrefix kLargeImagePrefixes[];
extern const size_t kLargeImagePrefixCount;
