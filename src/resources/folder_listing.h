// Case-insensitive resolution of data file names. Data files are named in
// any mix of capitals ("CHIP.ARC", "chip.arc"), so a name is matched against
// a cached listing of its folder without regard to ASCII letter case. A
// folder is listed again when its modification time changes, so files that
// appear later are found.
#pragma once

#include <string>

// `dirPrefix` is a folder path ending in '/' or empty (the current
// directory); `name` is one file name (UTF-8). Returns dirPrefix + the name
// of the file that matches: the exact name when such a file exists, else the
// first (byte order) name that equals it without regard to case, else the
// name as given. Safe to call from any thread.
std::string ResolveFolderEntry(const std::string& dirPrefix, const std::string& name);

// Forgets every cached listing.
void ClearFolderListingCache();
