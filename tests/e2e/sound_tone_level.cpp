// sound_tone_level FILE HZ [SECONDS [FROM_END [SIDE]]]: the amplitude (in
// sample units of 16-bit PCM) of the HZ component of the output SDL's
// "disk" audio driver writes (44100 Hz, 16-bit stereo), over the SECONDS
// (default 0.25) that end FROM_END seconds (default 0) before the file's
// end, on SIDE "left", "right" or "both" (default; the two averaged).
// Prints the whole number; 0 when the file is too short.
//
// sound_tone_level --peak-since FILE HZ OFFSET [SIDE]: the highest
// amplitude of HZ over 0.25 s windows stepped by 0.05 s, from byte OFFSET
// of the file (its size noted earlier) to its end. The output is a
// timeline written in real time, so this tells whether HZ sounded at any
// moment since the offset, however late the look comes. Prints 0 when less
// than one window has been written since.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr long kFrameBytes = 4;

// Share of the left side in the measured signal for SIDE.
double LeftShare(const char* side) {
  return std::strcmp(side, "right") == 0 ? 0.0 : std::strcmp(side, "left") == 0 ? 1.0 : 0.5;
}

// The complex amplitude of HZ over COUNT frames of PCM (interleaved
// stereo), by direct correlation, windowed (Hann) so that neighbouring
// pitches leak little.
long ToneAmplitude(const int16_t* pcm, long count, double hz, double left) {
  if (count < 2) return 0;
  double re = 0, im = 0, weight = 0;
  for (long i = 0; i < count; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (count - 1));
    const double x = (pcm[2 * i] * left + pcm[2 * i + 1] * (1.0 - left)) * w;
    const double phase = 2 * M_PI * hz * i / kRate;
    re += x * std::cos(phase);
    im += x * std::sin(phase);
    weight += w;
  }
  return weight > 0 ? std::lround(2 * std::hypot(re, im) / weight) : 0L;
}

long FileFrames(FILE* f) {
  std::fseek(f, 0, SEEK_END);
  return std::ftell(f) / kFrameBytes;
}

int PeakSince(const char* path, double hz, long offset, const char* side) {
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::printf("0\n");
    return 0;
  }
  const long frames = FileFrames(f);
  const long from = std::max(0L, offset) / kFrameBytes;
  std::vector<int16_t> pcm;
  if (frames > from) {
    pcm.resize((frames - from) * 2);
    std::fseek(f, from * kFrameBytes, SEEK_SET);
    pcm.resize(std::fread(pcm.data(), kFrameBytes, frames - from, f) * 2);
  }
  std::fclose(f);
  const long got = static_cast<long>(pcm.size() / 2);
  const long window = kRate / 4;
  const long step = kRate / 20;
  const double left = LeftShare(side);
  long peak = 0;
  for (long start = 0; start + window <= got; start += step)
    peak = std::max(peak, ToneAmplitude(pcm.data() + 2 * start, window, hz, left));
  std::printf("%ld\n", peak);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--peak-since") == 0)
    return PeakSince(argv[2], std::atof(argv[3]), std::atol(argv[4]), argc > 5 ? argv[5] : "both");
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE HZ [SECONDS [FROM_END [SIDE]]]\n"
                         "       %s --peak-since FILE HZ OFFSET [SIDE]\n", argv[0], argv[0]);
    return 2;
  }
  const double hz = std::atof(argv[2]);
  const double seconds = argc > 3 ? std::atof(argv[3]) : 0.25;
  const double fromEnd = argc > 4 ? std::atof(argv[4]) : 0.0;
  const char* side = argc > 5 ? argv[5] : "both";
  FILE* f = std::fopen(argv[1], "rb");
  if (!f) {
    std::printf("0\n");
    return 0;
  }
  const long frames = FileFrames(f);
  const long count = static_cast<long>(seconds * kRate);
  const long end = frames - static_cast<long>(fromEnd * kRate);
  if (count <= 0 || end - count < 0) {
    std::fclose(f);
    std::printf("0\n");
    return 0;
  }
  std::vector<int16_t> pcm(count * 2);
  std::fseek(f, (end - count) * kFrameBytes, SEEK_SET);
  const long got = static_cast<long>(std::fread(pcm.data(), kFrameBytes, count, f));
  std::fclose(f);
  std::printf("%ld\n", ToneAmplitude(pcm.data(), got, hz, LeftShare(side)));
  return 0;
}
