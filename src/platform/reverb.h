// The reverb of a sound buffer: the environment presets 1..29 of the
// interactive 3D audio reverb guideline, made by our own processing: a
// pre-delay, a handful of early reflections and a feedback-delay network
// for the tail, each line damped towards high frequencies. Preset 0 (and
// any number outside 1..29) is dry.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

constexpr int32_t kReverbPresetCount = 30;  // 0 dry, 1 generic .. 29 plate

// One preset, in the guideline's units: levels in hundredths of a decibel,
// times in seconds, diffusion and density in percent, the reference in Hz.
struct ReverbPreset {
  int32_t room;
  int32_t roomHF;
  float decayTime;
  float decayHFRatio;
  int32_t reflections;
  float reflectionsDelay;
  int32_t reverb;
  float reverbDelay;
  float diffusion;
  float density;
  float hfReference;
};

extern const ReverbPreset kReverbPresets[kReverbPresetCount];

struct ReverbState {
  int32_t preset = 0;
  float earlyGain = 0, lateGain = 0;
  float inputDamp = 0, inputLow = 0;  // the room's high-frequency cut
  std::vector<float> delay;           // pre-delay line of the mono input
  uint32_t delayPos = 0, delayMask = 0;
  uint32_t earlyTap[6] = {};
  float earlyTapGain[6] = {};
  uint32_t lateTap = 0;
  float diffusion = 0;
  std::vector<float> allpass[2];
  uint32_t allpassPos[2] = {};
  std::vector<float> line[4];
  uint32_t linePos[4] = {};
  float lineGain[4] = {}, lineDamp[4] = {}, lineLow[4] = {};
};

// Prepares `state` for `preset` at the output rate; false (and a dry state)
// for preset 0 and numbers outside 1..29.
bool InitReverb(ReverbState* state, int32_t preset, int32_t rate);

// Adds the reverberation of `frames` stereo frames to them in place.
void ProcessReverb(ReverbState* state, float* stereo, uint32_t frames);

}  // namespace platform
