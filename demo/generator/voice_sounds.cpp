// The demo's voices: one line per spoken message, synthesised as a steady
// voice-like tone (a fundamental with falling harmonics under a syllable
// rhythm), each line on a pitch of its own so that a listener (or the
// whole-program check) can tell which line sounds. Arisa speaks low, Mina
// higher. And "pan.dat", which places the two speakers' faces on their
// sprite pictures, so that each voice comes from its speaker's side.
#include <algorithm>
#include <cmath>

#include "demo_files.h"
#include "tools/lib/ogg_writer.h"
#include "tools/lib/pan_table_writer.h"

namespace {

constexpr int kVoiceRate = 22050;
constexpr double kVoiceSeconds = 3.0;

struct VoiceLine {
  const char* name;  // member name in "voice.arc"
  double pitch;      // fundamental, Hz
};

// The whole-program check listens for these pitches
// (tests/e2e/sound_voice_with_message.sh).
constexpr VoiceLine kVoiceLines[] = {
    {"aris0001.ogg", 250}, {"aris0002.ogg", 270}, {"aris0003.ogg", 290}, {"aris0004.ogg", 310},
    {"mina0001.ogg", 330}, {"mina0002.ogg", 350}, {"mina0003.ogg", 370}, {"mina0004.ogg", 390},
    {"mina0005.ogg", 410}, {"mina0006.ogg", 430},
};

std::vector<int16_t> SynthesiseLine(double pitch) {
  const size_t frames = static_cast<size_t>(kVoiceSeconds * kVoiceRate);
  std::vector<int16_t> pcm(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kVoiceRate;
    // Syllables four times a second, never quite silent; 30 ms edges.
    const double syllable = 0.65 + 0.35 * std::sin(2 * M_PI * 4.0 * t);
    const double edge = std::min({1.0, t / 0.03, (kVoiceSeconds - t) / 0.03});
    double v = 0;
    for (int h = 1; h <= 5; ++h) v += std::sin(2 * M_PI * pitch * h * t) / (h * h);
    pcm[i] = static_cast<int16_t>(9000.0 * syllable * edge * v);
  }
  return pcm;
}

}  // namespace

bool AddVoiceSounds(std::vector<DemoFile>* files, std::string* error) {
  for (const VoiceLine& line : kVoiceLines) {
    const std::vector<int16_t> pcm = SynthesiseLine(line.pitch);
    DemoFile f{line.name, {}};
    if (!EncodeOggVorbis(pcm.data(), pcm.size(), 1, kVoiceRate, {}, &f.data, error)) return false;
    files->push_back(std::move(f));
  }
  return true;
}

std::string BuildDemoPanTable() {
  // The town scene's two speakers, Arisa in red ("chara") and Mina in blue
  // ("charb"), are 220 pixels wide with the face at the middle: an offset
  // of 640 - 110 centres the pan when the face is at the screen's centre.
  return BuildPanTable({{530, "chara", "aris"}, {530, "charb", "mina"}});
}
