/*
 * Keeps one pending picture per surface slot and loads it on demand. DeferImageToSlot records the
 * names after a header check; the two load functions later pass them to LoadImageToSlot.
 * gWaitingCount must equal the number of entries with `waiting` set, so a flag and the count
 * change together.
 */
#include "render/deferred_pictures.h"

#include <string>

#include "core/surface_roles.h"
#include "render/image_to_slot.h"
#include "resources/image_container.h"

namespace {

struct DeferredPicture {
  bool waiting = false;
  std::string fileName, archiveName;
};

DeferredPicture gDeferred[kSurfaceSlotCount];
int32_t gWaitingCount = 0;

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kSurfaceSlotCount; }

}  // namespace

int DeferImageToSlot(const char* fileName, int32_t slot, const char* archiveName) {
  if (!ValidSlot(slot) || !fileName) return 0;
  ImageInfo info{};
  uint16_t depth = 0;
  if (!GetImageInfo(fileName, archiveName, 1, 0, &info, &depth) || info.width == 0 || info.height == 0 ||
      info.width % 2 != 0) {
    return 0;
  }
  // Clears an earlier entry of the same slot first, so that replacing a picture does not count the
  // slot twice.
  ForgetDeferredPicture(slot);
  DeferredPicture& d = gDeferred[slot];
  d.waiting = true;
  d.fileName = fileName;
  d.archiveName = archiveName ? archiveName : "";
  ++gWaitingCount;
  return 1;
}

void LoadDeferredPicture(int32_t slot) {
  if (!ValidSlot(slot) || !gDeferred[slot].waiting) return;
  // Copied because ForgetDeferredPicture empties the entry, strings included, before the load
  // needs the names.
  const DeferredPicture d = gDeferred[slot];
  ForgetDeferredPicture(slot);
  LoadImageToSlot(d.fileName.c_str(), slot, 1, d.archiveName.c_str(), 0);
}

bool LoadNextDeferredPicture() {
  if (gWaitingCount == 0) return false;
  for (int32_t slot = 0; slot < kSurfaceSlotCount; ++slot) {
    if (gDeferred[slot].waiting) {
      LoadDeferredPicture(slot);
      return true;
    }
  }
  return false;
}

void ForgetDeferredPicture(int32_t slot) {
  if (!ValidSlot(slot) || !gDeferred[slot].waiting) return;
  gDeferred[slot] = {};
  --gWaitingCount;
}

void ForgetAllDeferredPictures() {
  for (DeferredPicture& d : gDeferred) d = {};
  gWaitingCount = 0;
}
