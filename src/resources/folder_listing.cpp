/*
 * Finds the on-disk spelling of a file name by trying it as given, then looking up its upper-cased
 * form in a cached listing of the folder. The cache is keyed by folder path, guarded by one mutex,
 * and a listing is reused while the folder's modification time stays the same. When nothing
 * matches, the path comes back as given.
 */
#include "resources/folder_listing.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>

namespace {

struct FolderListing {
  struct timespec modified {};
  bool valid = false;
  // Upper-cased name -> the name on disk (the first in byte order wins).
  std::unordered_map<std::string, std::string> names;
};

std::mutex gFolderListingMutex;
std::map<std::string, FolderListing> gFolderListings;

// Bytes of multi-byte UTF-8 characters are 0x80 or above, so they pass through unchanged.
std::string FoldCase(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void ListFolder(const std::string& dir, FolderListing* listing) {
  listing->names.clear();
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string onDisk = it->path().filename().string();
    auto [pos, inserted] = listing->names.emplace(FoldCase(onDisk), onDisk);
    // Directory order is unspecified, so the smaller name is kept: "CHIP.ARC" wins over "chip.arc"
    // however they are listed.
    if (!inserted && onDisk < pos->second) pos->second = onDisk;
  }
}

}  // namespace

std::string ResolveFolderEntry(const std::string& dirPrefix, const std::string& name) {
  std::string exact = dirPrefix + name;
  if (name.empty()) return exact;
  struct stat st {};
  if (::stat(exact.c_str(), &st) == 0) return exact;

  std::string dir = dirPrefix.empty() ? std::string(".") : dirPrefix;
  struct stat dirStat {};
  if (::stat(dir.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) return exact;

  std::lock_guard<std::mutex> lock(gFolderListingMutex);
  FolderListing& listing = gFolderListings[dir];
  if (!listing.valid || !SameTime(listing.modified, dirStat.st_mtim)) {
    ListFolder(dir, &listing);
    // This time was read before the listing, so a later change to the folder shows as a different
    // time on the next call.
    listing.modified = dirStat.st_mtim;
    listing.valid = true;
  }
  auto found = listing.names.find(FoldCase(name));
  if (found == listing.names.end()) return exact;
  return dirPrefix + found->second;
}

void ClearFolderListingCache() {
  std::lock_guard<std::mutex> lock(gFolderListingMutex);
  gFolderListings.clear();
}
