// Which image archive holds a picture: the patch archive "CHIP+.ARC" first,
// then the large-picture archives by name prefix, else "CHIP.ARC"; sprite
// cells live in one archive per first letter.
#pragma once

#include <cstddef>

// Longest result of ResolveCellArchive, with its terminator.
constexpr size_t kCellArchiveNameSize = 16;

// The name of the archive that holds `imageName` (a fixed string).
const char* ResolveImageArchive(const char* imageName);

// Writes the name of the archive that holds the sprite-cell picture
// `imageName` into `out` (at most `outSize` bytes, always terminated).
void ResolveCellArchive(const char* imageName, char* out, size_t outSize = kCellArchiveNameSize);
