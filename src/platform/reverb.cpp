#include "platform/reverb.h"

#include <algorithm>
#include <cmath>

namespace platform {

// room, roomHF, decay, decayHF ratio, reflections, reflections delay,
// reverb, reverb delay, diffusion, density, HF reference.
const ReverbPreset kReverbPresets[kReverbPresetCount] = {
    {-10000, 0, 1.00f, 0.50f, -10000, 0.020f, -10000, 0.040f, 100, 100, 5000},  // 0 dry
    {-1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100, 100, 5000},     // 1 generic
    {-1000, -6000, 0.17f, 0.10f, -1204, 0.001f, 207, 0.002f, 100, 100, 5000},    // 2 padded cell
    {-1000, -454, 0.40f, 0.83f, -1646, 0.002f, 53, 0.003f, 100, 100, 5000},      // 3 room
    {-1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 100, 60, 5000},     // 4 bathroom
    {-1000, -6000, 0.50f, 0.10f, -1376, 0.003f, -1104, 0.004f, 100, 100, 5000},  // 5 living room
    {-1000, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 100, 100, 5000},       // 6 stone room
    {-1000, -476, 4.32f, 0.59f, -789, 0.020f, -289, 0.030f, 100, 100, 5000},     // 7 auditorium
    {-1000, -500, 3.92f, 0.70f, -1230, 0.020f, -2, 0.029f, 100, 100, 5000},      // 8 concert hall
    {-1000, 0, 2.91f, 1.30f, -602, 0.015f, -302, 0.022f, 100, 100, 5000},        // 9 cave
    {-1000, -698, 7.24f, 0.33f, -1166, 0.020f, 16, 0.030f, 100, 100, 5000},      // 10 arena
    {-1000, -1000, 10.05f, 0.23f, -602, 0.020f, 198, 0.030f, 100, 100, 5000},    // 11 hangar
    {-1000, -4000, 0.30f, 0.10f, -1831, 0.002f, -1630, 0.030f, 100, 100, 5000},  // 12 carpeted hallway
    {-1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 100, 100, 5000},     // 13 hallway
    {-1000, -237, 2.70f, 0.79f, -1214, 0.013f, 395, 0.020f, 100, 100, 5000},     // 14 stone corridor
    {-1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 100, 100, 5000},      // 15 alley
    {-1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -613, 0.088f, 79, 100, 5000},    // 16 forest
    {-1000, -800, 1.49f, 0.67f, -2273, 0.007f, -2217, 0.011f, 50, 100, 5000},    // 17 city
    {-1000, -2500, 1.49f, 0.21f, -2780, 0.300f, -2014, 0.100f, 27, 100, 5000},   // 18 mountains
    {-1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 100, 100, 5000},   // 19 quarry
    {-1000, -2000, 1.49f, 0.50f, -2466, 0.179f, -2514, 0.100f, 21, 100, 5000},   // 20 plain
    {-1000, 0, 1.65f, 1.50f, -1363, 0.008f, -1153, 0.012f, 100, 100, 5000},      // 21 parking lot
    {-1000, -1000, 2.81f, 0.14f, 429, 0.014f, 648, 0.021f, 80, 60, 5000},        // 22 sewer pipe
    {-1000, -4000, 1.49f, 0.10f, -449, 0.007f, 1700, 0.011f, 100, 100, 5000},    // 23 underwater
    {-1000, -600, 1.10f, 0.83f, -400, 0.005f, 500, 0.010f, 100, 100, 5000},      // 24 small room
    {-1000, -600, 1.30f, 0.83f, -1000, 0.010f, -200, 0.020f, 100, 100, 5000},    // 25 medium room
    {-1000, -600, 1.50f, 0.83f, -1600, 0.020f, -1000, 0.040f, 100, 100, 5000},   // 26 large room
    {-1000, -600, 1.80f, 0.70f, -1300, 0.015f, -800, 0.030f, 100, 100, 5000},    // 27 medium hall
    {-1000, -600, 1.80f, 0.70f, -2000, 0.030f, -1400, 0.060f, 100, 100, 5000},   // 28 large hall
    {-1000, -200, 1.30f, 0.90f, 0, 0.002f, 0, 0.010f, 100, 75, 5000},            // 29 plate
};

namespace {

// Early reflections after the reflections delay, in seconds, and their
// levels; even taps sound left, odd taps right.
constexpr float kEarlyTapTime[6] = {0.0f, 0.0031f, 0.0073f, 0.0119f, 0.0173f, 0.0239f};
constexpr float kEarlyTapLevel[6] = {1.0f, 0.86f, 0.74f, 0.62f, 0.52f, 0.44f};
// Lengths of the tail's four lines and the two input diffusers at 44.1 kHz,
// mutually prime so that their echoes do not pile up.
constexpr uint32_t kLineLength[4] = {1687, 1931, 2213, 2477};
constexpr uint32_t kAllpassLength[2] = {142, 379};
constexpr uint32_t kPreDelayLength = 32768;  // > 0.3 + 0.1 + 0.024 s at 48 kHz

float Level(int32_t hundredthsDb) {
  return hundredthsDb <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

// The coefficient of a one-pole low-pass whose gain at the top of the band
// is `ratio` of its gain at zero.
float DampFor(float ratio) {
  ratio = std::clamp(ratio, 0.0f, 1.0f);
  return std::clamp((1.0f - ratio) / (1.0f + ratio), 0.0f, 0.95f);
}

}  // namespace

bool InitReverb(ReverbState* s, int32_t preset, int32_t rate) {
  *s = ReverbState{};
  if (preset < 1 || preset >= kReverbPresetCount || rate <= 0) return false;
  const ReverbPreset& p = kReverbPresets[preset];
  const float fs = static_cast<float>(rate);
  s->preset = preset;
  s->earlyGain = Level(p.room + p.reflections);
  // The four lines are summed in pairs; halve so that the tail's level
  // follows the preset's.
  s->lateGain = Level(p.room + p.reverb) * 0.5f;
  s->inputDamp = DampFor(Level(p.roomHF));
  s->delay.assign(kPreDelayLength, 0.0f);
  s->delayMask = kPreDelayLength - 1;
  const float reflections = std::clamp(p.reflectionsDelay, 0.0f, 0.3f);
  for (int i = 0; i < 6; ++i) {
    s->earlyTap[i] = static_cast<uint32_t>((reflections + kEarlyTapTime[i]) * fs);
    s->earlyTapGain[i] = kEarlyTapLevel[i];
  }
  s->lateTap = static_cast<uint32_t>((reflections + std::clamp(p.reverbDelay, 0.0f, 0.1f)) * fs);
  s->diffusion = 0.6f * std::clamp(p.diffusion, 0.0f, 100.0f) / 100.0f;
  const float scale = fs / 44100.0f;
  for (int i = 0; i < 2; ++i) s->allpass[i].assign(std::max(1u, static_cast<uint32_t>(kAllpassLength[i] * scale)), 0.0f);
  const float density = 0.5f + 0.5f * std::clamp(p.density, 0.0f, 100.0f) / 100.0f;
  const float decay = std::max(p.decayTime, 0.1f);
  for (int i = 0; i < 4; ++i) {
    const uint32_t length = std::max(1u, static_cast<uint32_t>(kLineLength[i] * scale * density));
    s->line[i].assign(length, 0.0f);
    // Each pass through a line loses its share of 60 dB over the decay time.
    const float seconds = static_cast<float>(length) / fs;
    s->lineGain[i] = std::pow(10.0f, -3.0f * seconds / decay);
    const float highGain = std::pow(10.0f, -3.0f * seconds / (decay * std::max(p.decayHFRatio, 0.1f)));
    s->lineDamp[i] = DampFor(highGain / s->lineGain[i]);
  }
  return true;
}

void ProcessReverb(ReverbState* s, float* stereo, uint32_t frames) {
  if (s->preset == 0) return;
  for (uint32_t f = 0; f < frames; ++f) {
    float* io = stereo + 2 * f;
    const float in = 0.5f * (io[0] + io[1]);
    s->inputLow = in + s->inputDamp * (s->inputLow - in);
    s->delay[s->delayPos] = s->inputLow;

    float earlyL = 0, earlyR = 0;
    for (int i = 0; i < 6; ++i) {
      const float v = s->delay[(s->delayPos - s->earlyTap[i]) & s->delayMask] * s->earlyTapGain[i];
      if (i & 1) earlyR += v;
      else earlyL += v;
    }

    // The tail's input, smeared by two all-pass diffusers.
    float x = s->delay[(s->delayPos - s->lateTap) & s->delayMask];
    for (int i = 0; i < 2; ++i) {
      std::vector<float>& ap = s->allpass[i];
      const float held = ap[s->allpassPos[i]];
      const float v = x + s->diffusion * held;
      ap[s->allpassPos[i]] = v;
      x = held - s->diffusion * v;
      if (++s->allpassPos[i] == ap.size()) s->allpassPos[i] = 0;
    }

    // Four lines fed back through a Householder matrix (lossless mixing;
    // the decay is in each line's gain).
    float out[4];
    for (int i = 0; i < 4; ++i) out[i] = s->line[i][s->linePos[i]];
    const float half = 0.5f * (out[0] + out[1] + out[2] + out[3]);
    for (int i = 0; i < 4; ++i) {
      float v = (out[i] - half) * s->lineGain[i] + x;
      s->lineLow[i] = v + s->lineDamp[i] * (s->lineLow[i] - v);
      s->line[i][s->linePos[i]] = s->lineLow[i];
      if (++s->linePos[i] == s->line[i].size()) s->linePos[i] = 0;
    }
    io[0] += s->earlyGain * earlyL + s->lateGain * (out[0] + out[2]);
    io[1] += s->earlyGain * earlyR + s->lateGain * (out[1] + out[3]);
    s->delayPos = (s->delayPos + 1) & s->delayMask;
  }
}

}  // namespace platform
