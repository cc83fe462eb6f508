/*
 * Lays out one animation as 32-bit words: 5 header fields, 100 image numbers and 100 durations,
 * 205 words in all.
 */
#include "tools/lib/mat_writer.h"

#include "core/byte_order.h"
#include "scene/mat_animation.h"

bool BuildMatFile(const MatWriterFile& file, std::string* bytes, std::string* error) {
  if (file.steps.size() > static_cast<size_t>(kMatStepCount)) {
    *error = "more than 100 steps";
    return false;
  }
  std::vector<uint8_t> out;
  out.reserve(kMatFileSize);
  ByteWriter w(&out);
  const int32_t count = static_cast<int32_t>(file.steps.size());
  w.WriteI32(file.playCount);
  w.WriteI32(file.blendFlags);
  // An override changes this word alone; the arrays below still hold the real steps, so the stated
  // count and the data can disagree.
  w.WriteI32(file.stepCountOverride >= 0 ? file.stepCountOverride : count);
  w.WriteI32(file.fadeIn);
  w.WriteI32(file.endMode);
  for (int32_t s = 0; s < kMatStepCount; ++s) w.WriteI32(s < count ? file.steps[s].image : 0);
  for (int32_t s = 0; s < kMatStepCount; ++s) w.WriteU32(s < count ? file.steps[s].durationMs : 0);
  bytes->assign(out.begin(), out.end());
  return true;
}
