#include "core/game_tables.h"

const LargeImagePrefix kLargeImagePrefixes[] = {
    {"bg", "LCHIP.ARC"},     // full-screen backgrounds
    {"evcg", "LCHIP2.ARC"},  // event pictures
    {"stnd", "LCHIP3.ARC"},  // standing figure sheets
};

const size_t kLargeImagePrefixCount = sizeof(kLargeImagePrefixes) / sizeof(kLargeImagePrefixes[0]);
