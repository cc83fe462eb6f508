// One running copy per window title: a lock file in the user's runtime
// folder. A second start asks the first, over a local socket beside the lock,
// to bring its window to the front, then ends.
#pragma once

#include <string>

namespace platform {

enum class InstanceResult {
  kFirst,    // we hold the lock; a listener waits for later starts
  kAnother,  // another copy runs; it has been asked to raise its window
};

// Takes the lock named after `nameUtf8`. A lock that cannot be made at all
// (no writable runtime folder) lets the program run as the first copy.
InstanceResult AcquireSingleInstance(const std::string& nameUtf8);

// One running copy per save folder as well, whatever runtime folder each
// copy has: a lock file inside the folder (made when missing). False when
// another copy holds it; a lock that cannot be made lets the program run.
bool AcquireFolderLock(const std::string& folderUtf8);

// Polled by the first copy: true once for every later start that asked.
bool TakeRaiseRequest();

// Folder holding the lock and the socket: $XDG_RUNTIME_DIR, else the temp
// folder.
std::string RuntimeFolder();

}  // namespace platform
