// sound_tone_level FILE HZ [SECONDS [FROM_END [SIDE]]]: the amplitude (in
// sample units of 16-bit PCM) of the HZ component of the output SDL's
// "disk" audio driver writes (44100 Hz, 16-bit stereo), over the SECONDS
// (default 0.25) that end FROM_END seconds (default 0) before the file's
// end, on SIDE "left", "right" or "both" (default; the two averaged).
// Prints the whole number; 0 when the file is too short.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE HZ [SECONDS [FROM_END]]\n", argv[0]);
    return 2;
  }
  const double hz = std::atof(argv[2]);
  const double seconds = argc > 3 ? std::atof(argv[3]) : 0.25;
  const double fromEnd = argc > 4 ? std::atof(argv[4]) : 0.0;
  const char* side = argc > 5 ? argv[5] : "both";
  const double left = std::strcmp(side, "right") == 0 ? 0.0 : std::strcmp(side, "left") == 0 ? 1.0 : 0.5;
  constexpr int kRate = 44100;
  constexpr long kFrameBytes = 4;
  FILE* f = std::fopen(argv[1], "rb");
  if (!f) {
    std::printf("0\n");
    return 0;
  }
  std::fseek(f, 0, SEEK_END);
  const long frames = std::ftell(f) / kFrameBytes;
  const long count = static_cast<long>(seconds * kRate);
  const long end = frames - static_cast<long>(fromEnd * kRate);
  if (count <= 0 || end - count < 0) {
    std::fclose(f);
    std::printf("0\n");
    return 0;
  }
  std::vector<int16_t> pcm(count * 2);
  std::fseek(f, (end - count) * kFrameBytes, SEEK_SET);
  const size_t got = std::fread(pcm.data(), kFrameBytes, count, f);
  std::fclose(f);
  // The component's complex amplitude by direct correlation, windowed
  // (Hann) so that neighbouring pitches leak little.
  double re = 0, im = 0, weight = 0;
  for (size_t i = 0; i < got; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (got - 1));
    const double x = (pcm[2 * i] * left + pcm[2 * i + 1] * (1.0 - left)) * w;
    const double phase = 2 * M_PI * hz * i / kRate;
    re += x * std::cos(phase);
    im += x * std::sin(phase);
    weight += w;
  }
  std::printf("%ld\n", weight > 0 ? std::lround(2 * std::hypot(re, im) / weight) : 0L);
  return 0;
}
