/*
 * Turns animation files into per-layer records and steps their tracks by the clock. Loading fills
 * the name, tracks and frame counts first, because the pictures are then found through the name.
 * Each tick, StepLayerAnimations asks FindAnimationFrame for the frame of every active track on a
 * visible layer and stores the result in the track's state. ShownAnimationCell reads that state
 * back as a loaded cell. Stepping leaves tracks alone until their active flag and start time have
 * been set.
 */
#include "scene/layer_animation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "platform/clock.h"
#include "render/image_to_slot.h"
#include "render/surface_slots.h"
#include "resources/archive.h"
#include "resources/archive_choice.h"
#include "resources/image_container.h"

namespace {

bool ValidLayer(int32_t layer) { return layer >= 0 && layer < kLayerCount; }

// The layer's animation picture file: its name + ".vip", and the archive
// that holds it (the image archive for the background, the cell archive
// for the sprites).
struct AnimationPictureFile {
  // Holds 12 characters of a 13-byte name, ".vip" and the terminator: 17 bytes.
  char fileName[kAnimationNameSize + 4];
  char archive[kCellArchiveNameSize];
};

AnimationPictureFile PictureFileOf(int32_t layer) {
  AnimationPictureFile f{};
  char name[kAnimationNameSize];
  std::memcpy(name, layerAnimations[layer].name, sizeof name);
  name[sizeof name - 1] = '\0';
  std::snprintf(f.fileName, sizeof f.fileName, "%s.vip", name);
  if (layer == 0) {
    std::snprintf(f.archive, sizeof f.archive, "%s", ResolveImageArchive(f.fileName));
  } else {
    ResolveCellArchive(f.fileName, f.archive, sizeof f.archive);
  }
  return f;
}

int32_t CountPictures(const AnimationPictureFile& f) {
  const int32_t count = GetImageCount(f.archive, f.fileName);
  return count < kAnimationImageCount ? count : kAnimationImageCount;
}

}  // namespace

int ReadLayerAnimationFile(const uint8_t* data, size_t size, LayerAnimation* animation) {
  if (size > kAnimationFileSize) return 0;
  std::memset(animation->name, 0, sizeof animation->name);
  std::memset(animation->tracks, 0, sizeof animation->tracks);
  // The size test also keeps memcpy away from a null pointer when there is no data.
  if (size != 0) std::memcpy(animation->name, data, size < kAnimationNameSize ? size : kAnimationNameSize);
  animation->name[kAnimationNameSize - 1] = '\0';
  ByteReader r(data, size);
  r.Skip(kAnimationNameSize);
  for (int32_t t = 0; t < kAnimationTrackCount; ++t) {
    AnimationTrack& track = animation->tracks[t];
    track.loop = r.ReadI32();
    for (int32_t i = 0; i < kAnimationFrameCount; ++i) {
      track.image[i] = r.ReadI32();
      track.durationMs[i] = r.ReadU32();
      track.crossfadePercent[i] = r.ReadI32();
    }
    // The first -1 ends the track: images 3, 5, -1 give two frames. Image 0 still counts as a
    // frame, one without a cell.
    int32_t count = 0;
    while (count < kAnimationFrameCount && track.image[count] != -1) ++count;
    animation->states[t].frameCount = count;
  }
  return 1;
}

int LoadLayerAnimationFile(const char* fileName, const char* archiveName, int32_t layer) {
  if (!ValidLayer(layer)) return 0;
  // A member comes from the archive in the folder the install type picks,
  // like the pictures; a loose file from the current directory.
  FILE* file = nullptr;
  uint32_t memberSize = 0;
  const bool inArchive = archiveName && archiveName[0] != '\0';
  if (inArchive) {
    file = OpenArchiveEntry(archiveName, fileName, gSettingsBlock.installType != 0, &memberSize);
  } else {
    file = OpenArchiveStream(nullptr, fileName, nullptr).file;
  }
  if (!file) return 0;
  // One byte more than the format holds tells an over-long file; a member
  // is never read past its own end.
  std::vector<uint8_t> bytes(kAnimationFileSize + 1);
  size_t want = bytes.size();
  if (inArchive && memberSize < want) want = memberSize;
  const size_t got = want == 0 ? 0 : std::fread(bytes.data(), 1, want, file);
  std::fclose(file);
  if (!ReadLayerAnimationFile(bytes.data(), got, &layerAnimations[layer])) return 0;
  // A failure here leaves the newly read name and tracks in the record.
  return LoadLayerAnimationImages(layer);
}

int LoadLayerAnimationImages(int32_t layer) {
  if (!ValidLayer(layer)) return 0;
  const AnimationPictureFile f = PictureFileOf(layer);
  const int32_t count = CountPictures(f);
  if (count == 0) return 0;
  LayerAnimation& a = layerAnimations[layer];
  for (int32_t e = 0; e < count; ++e) {
    // Pictures count from 1 in the file and cells from 0, so a frame with image 3 shows the file's
    // picture 4. On failure the pictures already loaded stay in their slots.
    if (LoadImageToSlotWithInfo(f.fileName, LayerCellSlot(layer, e), e + 1, f.archive, &a.images[e], nullptr) != 1)
      return 0;
  }
  return 1;
}

int32_t LayerAnimationPictureCount(int32_t layer) {
  if (!ValidLayer(layer) || layerAnimations[layer].name[0] == '\0') return 0;
  return CountPictures(PictureFileOf(layer));
}

void UnloadLayerAnimation(int32_t layer, int32_t keep) {
  if (!ValidLayer(layer)) return;
  // Counted through the picture file named in the record, so this must come before the record is
  // cleared.
  const int32_t count = LayerAnimationPictureCount(layer);
  for (int32_t e = 0; e < count; ++e) {
    const int32_t slot = LayerCellSlot(layer, e);
    ReleaseSurfaceSlot(slot);
    gSurfaceSlotSize[slot] = {};
    gSurfaceSlotSource[slot] = {};
  }
  // A kept record still has its name, from which LoadLayerAnimationImages can load the pictures
  // again.
  if (!keep) std::memset(&layerAnimations[layer], 0, sizeof layerAnimations[layer]);
}

int32_t AnimationCellSlot(int32_t layer, int32_t cell) {
  if (!ValidLayer(layer) || cell < 1 || cell >= kAnimationImageCount) return -1;
  // A picture that was loaded has its size in the table.
  if (layerAnimations[layer].images[cell].width == 0) return -1;
  return LayerCellSlot(layer, cell);
}

int32_t ShownAnimationCell(int32_t layer, int32_t track) {
  if (!ValidLayer(layer) || track < 0 || track >= kAnimationTrackCount) return -1;
  const LayerAnimation& a = layerAnimations[layer];
  const AnimationTrackState& s = a.states[track];
  // A finished track keeps its last frame, so its cell stays on show.
  if (!s.active && !s.finished) return -1;
  if (s.currentFrame < 0 || s.currentFrame >= kAnimationFrameCount) return -1;
  const int32_t cell = a.tracks[track].image[s.currentFrame];
  return AnimationCellSlot(layer, cell) >= 0 ? cell : -1;
}

// Adds up durations until a frame's end reaches the elapsed time; a time exactly on a boundary
// still belongs to the earlier frame. With durations 100 and 200 and 50 percent cross-fade on the
// second, 150 ms falls in frame 1, 50 ms into a fade of 100, so blend is 0.5.
int32_t FindAnimationFrame(int32_t track, int32_t layer, uint32_t elapsedMs, double* blend) {
  *blend = 1.0;
  if (!ValidLayer(layer) || track < 0 || track >= kAnimationTrackCount) return -1;
  const AnimationTrack& t = layerAnimations[layer].tracks[track];
  const AnimationTrackState& s = layerAnimations[layer].states[track];
  const int32_t frameCount = s.frameCount < kAnimationFrameCount ? s.frameCount : kAnimationFrameCount;
  uint32_t start = 0;
  for (int32_t i = 0; i < frameCount; ++i) {
    const uint32_t end = start + t.durationMs[i];
    if (end >= elapsedMs) {
      const int32_t percent = t.crossfadePercent[i];
      if (percent != 0) {
        const int64_t fade = static_cast<int64_t>(std::trunc(percent * 0.01 * t.durationMs[i]));
        const uint32_t into = elapsedMs - start;
        if (fade != 0 && static_cast<int64_t>(into) < fade) *blend = static_cast<double>(into) / fade;
      }
      // Never more than one frame ahead: a late track catches up a frame a tick.
      return static_cast<int64_t>(i) - s.currentFrame > 1 ? s.currentFrame + 1 : i;
    }
    start = end;
  }
  // Past the last duration, frames not yet shown still come one a tick: with 4 frames and current
  // frame 1, successive ticks get 2, 3 and then -1.
  return s.currentFrame < frameCount - 1 ? s.currentFrame + 1 : -1;
}

int32_t StepLayerAnimations(int32_t firstLayer) {
  int32_t changed = 0;
  const uint32_t now = platform::TimeGetTime();
  for (int32_t layer = firstLayer < 0 ? 0 : firstLayer; layer < kLayerCount; ++layer) {
    LayerAnimation& a = layerAnimations[layer];
    for (int32_t track = 0; track < kAnimationTrackCount; ++track) {
      AnimationTrackState& s = a.states[track];
      // A hidden layer's tracks stand still but their start time does not move, so once visible
      // again they catch up frame by frame.
      if (!s.active || !layers[layer].visible) continue;
      const int32_t frame = FindAnimationFrame(track, layer, now - s.startTime, &s.blend);
      if (frame != s.currentFrame) {
        if (frame != -1) {
          s.currentFrame = frame;
        } else if (a.tracks[track].loop == 0 || s.stopRequest) {
          // A stop request takes effect only here, at the end of a pass. Clearing awaited releases
          // a script waiting for the track.
          s.finished = 1;
          s.active = 0;
          s.awaited = 0;
        } else {
          // The new pass counts from now, so any lateness of the last one is not carried over.
          s.startTime = now;
          s.currentFrame = 0;
          s.restarted = 1;
        }
        changed |= 1 << layer;
      }
      // The background reports every tick while a cell still fades in.
      if (layer == 0 && s.blend != 1.0) changed |= 1;
    }
    if (a.forceRedraw) {
      a.forceRedraw = 0;
      changed = 7;
    }
  }
  return changed;
}

// Tests awaited, not active: tracks that merely run do not count. Stepping clears the flag only
// when a track ends, so an awaited looping track needs a stop request first.
bool IsAnyLayerAnimationActive() {
  for (const LayerAnimation& a : layerAnimations) {
    for (const AnimationTrackState& s : a.states) {
      if (s.awaited) return true;
    }
  }
  return false;
}
