// Files and folders: atomic replacement of a file, folder creation, the
// user's data folder.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes data to a temporary file beside path, flushes it to disk and
// renames it over path, so that a failure leaves the old file intact.
// Paths are UTF-8. A call cut short by a signal is made again. Returns
// false on any failure.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
// Test hook: this many of the next write calls fail with EINTR, as when a
// signal arrives before their first byte.
extern int gInterruptedFileWrites;

// Renames from to to, unless something already exists at to. False when it
// does or the rename fails; from is then left where it was.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// Test hook: while set, every MoveFileNoReplace fails.
extern bool gFailFileMoves;

// Creates the folder and its missing parents; true when it exists after.
bool CreateFolders(const std::string& path);

// $XDG_DATA_HOME, else ~/.local/share; empty when neither can be had.
std::string UserDataFolder();

}  // namespace platform
