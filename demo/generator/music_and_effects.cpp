// The demo's music and sound effects, synthesised here and encoded as Ogg
// Vorbis: "bgm01" with a loop point and its ".sub" twin for "bgm.arc", the
// effects and the three system sounds for "se.arc".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>

#include "demo_files.h"
#include "tools/lib/ogg_writer.h"

namespace {

constexpr int kMusicRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// The music: a two-second opening, then a fourteen-second section that
// repeats for as long as the music plays. Both drones fit the section a
// whole number of times, so the loop joins without a click.
constexpr int kIntroSeconds = 2;
constexpr int kLoopSeconds = 14;
// The main track's drone and its twin's, below the voices' pitches; the
// whole-program check listens for them (tests/e2e/sound_music_twin_and_stop.sh).
constexpr double kMainDroneHz = 196.0;
constexpr double kTwinDroneHz = 147.0;
// The system sounds sit above the music's and the voices' overtones; the
// whole-program check listens for the move and decide sounds
// (tests/e2e/sound_system_sounds_on_choice.sh).
constexpr double kMoveSoundHz = 2400.0;
constexpr double kDecideSoundHz = 2600.0;

struct Mix {
  explicit Mix(size_t frames, int channels) : channels(channels), buffer(frames * channels, 0.0) {}
  size_t Frames() const { return buffer.size() / channels; }
  // A sine of `seconds` from `start`, shaped by a plucked envelope, one
  // side louder than the other by `pan` (-1 left .. 1 right).
  void Pluck(double start, double seconds, double hz, double level, double pan = 0.0) {
    const size_t first = static_cast<size_t>(start * kMusicRate);
    const size_t count = static_cast<size_t>(seconds * kMusicRate);
    for (size_t i = 0; i < count && first + i < Frames(); ++i) {
      const double t = static_cast<double>(i) / kMusicRate;
      const double attack = std::min(1.0, t / 0.01);
      const double release = std::min(1.0, (seconds - t) / 0.05);
      const double v = level * attack * release * std::exp(-3.0 * t / seconds) *
                       (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t));
      Add(first + i, v, pan);
    }
  }
  void Add(size_t frame, double v, double pan) {
    if (channels == 1) {
      buffer[frame] += v;
      return;
    }
    buffer[frame * 2] += v * (1.0 - std::max(0.0, pan));
    buffer[frame * 2 + 1] += v * (1.0 + std::min(0.0, pan));
  }
  std::vector<int16_t> Pcm() const {
    std::vector<int16_t> pcm(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::clamp(buffer[i], -1.0, 1.0) * 32000);
    return pcm;
  }
  int channels;
  std::vector<double> buffer;
};

bool Encode(const Mix& mix, int rate, const OggComments& comments, const std::string& name,
            std::vector<DemoFile>* files, std::string* error) {
  const std::vector<int16_t> pcm = mix.Pcm();
  DemoFile file{name, {}};
  if (!EncodeOggVorbis(pcm.data(), mix.Frames(), mix.channels, rate, comments, &file.data, error, 0.2f)) {
    *error = name + ": " + *error;
    return false;
  }
  files->push_back(std::move(file));
  return true;
}

// A drone under a slow melody of plucked notes; the opening plays the
// drone alone and fades it in.
Mix Music(double droneHz, const double* melody, size_t notes, double noteSeconds) {
  Mix mix(static_cast<size_t>((kIntroSeconds + kLoopSeconds) * kMusicRate), 2);
  for (size_t i = 0; i < mix.Frames(); ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    const double fade = std::min(1.0, t / kIntroSeconds);
    mix.Add(i, 0.22 * fade * std::sin(2 * kPi * droneHz * t), 0.0);
  }
  // Each note rings out before the section ends, so nothing is cut at the
  // loop's end.
  for (size_t n = 0; kIntroSeconds + (n + 1) * noteSeconds <= kIntroSeconds + kLoopSeconds; ++n)
    mix.Pluck(kIntroSeconds + n * noteSeconds, noteSeconds, melody[n % notes], 0.25, (n % 2 ? 0.4 : -0.4));
  return mix;
}

// Footsteps on stone: four dull knocks of filtered noise.
Mix Footsteps(int rate) {
  Mix mix(static_cast<size_t>(rate * 1.3), 1);
  std::mt19937 noise(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int step = 0; step < 4; ++step) {
    double low = 0.0;
    const size_t first = static_cast<size_t>(rate * (0.05 + 0.3 * step));
    for (size_t i = 0; i < static_cast<size_t>(rate * 0.12); ++i) {
      low += 0.08 * (uniform(noise) - low);
      const double t = static_cast<double>(i) / rate;
      mix.buffer[first + i] += 2.5 * low * std::exp(-t / 0.03) + 0.3 * std::sin(2 * kPi * 90 * t) * std::exp(-t / 0.04);
    }
  }
  return mix;
}

// A water drop falling in a quiet hall, made to repeat: a falling chirp
// and a second, softer one.
Mix Drip(int rate) {
  Mix mix(static_cast<size_t>(rate * 1.6), 1);
  for (double at : {0.1, 0.95}) {
    const size_t first = static_cast<size_t>(rate * at);
    double phase = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(rate * 0.18); ++i) {
      const double t = static_cast<double>(i) / rate;
      phase += 2 * kPi * (1400.0 - 2500.0 * t) / rate;
      mix.buffer[first + i] += (at < 0.5 ? 0.5 : 0.3) * std::sin(phase) * std::exp(-t / 0.04);
    }
  }
  return mix;
}

// A short tone from `fromHz` to `toHz`, or two in a row.
Mix Blip(int rate, double seconds, double fromHz, double toHz, bool twoTones) {
  Mix mix(static_cast<size_t>(rate * seconds), 1);
  double phase = 0.0;
  for (size_t i = 0; i < mix.Frames(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double hz = twoTones ? (t < seconds / 2 ? fromHz : toHz) : fromHz + (toHz - fromHz) * t / seconds;
    phase += 2 * kPi * hz / rate;
    const double envelope = std::min(1.0, t / 0.004) * std::min(1.0, (seconds - t) / 0.02);
    mix.buffer[i] = 0.4 * envelope * std::sin(phase);
  }
  return mix;
}

}  // namespace

bool AddMusic(std::vector<DemoFile>* files, std::string* error) {
  const OggComments loop = {{"LOOPSTART", std::to_string(kIntroSeconds * kMusicRate)},
                            {"LOOPLENGTH", std::to_string(kLoopSeconds * kMusicRate)}};
  // A pentatonic line for the music, a lower and slower one for its twin.
  const double main[] = {659.3, 587.3, 523.3, 440.0, 523.3, 587.3, 784.0, 659.3};
  const double twin[] = {392.0, 440.0, 329.6, 293.7};
  return Encode(Music(kMainDroneHz, main, std::size(main), 0.875), kMusicRate, loop, "bgm01.ogg", files, error) &&
         Encode(Music(kTwinDroneHz, twin, std::size(twin), 1.75), kMusicRate, loop, "bgm01.sub", files, error);
}

bool AddSoundEffects(std::vector<DemoFile>* files, std::string* error) {
  // The effects are mono at half the mixer's rate, the system sounds mono
  // at its rate.
  const int half = kMusicRate / 2;
  return Encode(Footsteps(half), half, {}, "se_steps.ogg", files, error) &&
         Encode(Drip(half), half, {}, "se_drip.ogg", files, error) &&
         Encode(Blip(kMusicRate, 0.08, kMoveSoundHz, kMoveSoundHz, false), kMusicRate, {}, "sysse01.ogg", files,
                error) &&
         Encode(Blip(kMusicRate, 0.16, kDecideSoundHz, 2900, true), kMusicRate, {}, "sysse02.ogg", files, error) &&
         Encode(Blip(kMusicRate, 0.16, 2200, 1800, false), kMusicRate, {}, "sysse03.ogg", files, error);
}
