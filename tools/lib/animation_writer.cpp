/*
 * Lays out an animation file in memory: a fixed-size name field, then a full grid of tracks, each
 * a loop value followed by its frames. Tracks and frames that the caller did not give are filled
 * in, so the layout does not depend on how many there are. The bytes gather in a local buffer and
 * reach the caller only at the end, so a failure leaves *bytes as it was.
 */
#include "tools/lib/animation_writer.h"

#include <cstring>

#include "core/byte_order.h"
#include "scene/layer_animation.h"

bool BuildAnimationFile(const std::string& pictureName, const std::vector<AnimationWriterTrack>& tracks,
                        std::string* bytes, std::string* error) {
  if (tracks.size() > static_cast<size_t>(kAnimationTrackCount)) {
    *error = "more than 100 tracks";
    return false;
  }
  std::vector<uint8_t> out;
  out.reserve(kAnimationFileSize);
  ByteWriter w(&out);
  char name[kAnimationNameSize] = {};
  // The array starts zeroed and its last byte is never copied to, so the name stays terminated; a
  // longer name is cut.
  std::strncpy(name, pictureName.c_str(), sizeof name - 1);
  for (char c : name) w.WriteU8(static_cast<uint8_t>(c));
  for (int32_t t = 0; t < kAnimationTrackCount; ++t) {
    const AnimationWriterTrack empty;
    const AnimationWriterTrack& track = t < static_cast<int32_t>(tracks.size()) ? tracks[t] : empty;
    if (track.frames.size() > static_cast<size_t>(kAnimationFrameCount)) {
      *error = "more than 100 frames in track " + std::to_string(t);
      return false;
    }
    w.WriteI32(track.loop);
    for (int32_t i = 0; i < kAnimationFrameCount; ++i) {
      const bool given = i < static_cast<int32_t>(track.frames.size());
      // Unused slots get image -1 with zero duration and crossfade: a track with 2 frames has them
      // from index 2 on.
      const AnimationWriterFrame f = given ? track.frames[i] : AnimationWriterFrame{-1, 0, 0};
      w.WriteI32(f.image);
      w.WriteU32(f.durationMs);
      w.WriteI32(f.crossfadePercent);
    }
  }
  bytes->assign(out.begin(), out.end());
  return true;
}
