// sound_largest_step FILE FROM TO: the largest change of slope between
// neighbouring samples (|x[n] - 2 x[n-1] + x[n-2]|) of the output SDL's
// "disk" audio driver writes (44100 Hz, 16-bit stereo, left and right
// averaged) over FROM..TO seconds. Smooth music stays low; a click (a jump
// in the wave, as a badly joined loop makes) stands out. Prints -1 when the
// file does not hold the stretch.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE FROM TO\n", argv[0]);
    return 2;
  }
  constexpr double kRate = 44100;
  const long first = static_cast<long>(std::atof(argv[2]) * kRate);
  const long last = static_cast<long>(std::atof(argv[3]) * kRate);
  FILE* f = std::fopen(argv[1], "rb");
  std::vector<int16_t> pcm(last > first ? static_cast<size_t>(last - first) * 2 : 0);
  const bool read = f && first >= 0 && !pcm.empty() && std::fseek(f, first * 4, SEEK_SET) == 0 &&
                    std::fread(pcm.data(), 4, pcm.size() / 2, f) == pcm.size() / 2;
  if (f) std::fclose(f);
  if (!read) {
    std::printf("-1\n");
    return 0;
  }
  double largest = 0, x1 = 0, x2 = 0;
  for (size_t i = 0; i < pcm.size() / 2; ++i) {
    const double x = (pcm[2 * i] + pcm[2 * i + 1]) * 0.5;
    if (i >= 2) largest = std::max(largest, std::fabs(x - 2 * x1 + x2));
    x2 = x1;
    x1 = x;
  }
  std::printf("%ld\n", std::lround(largest));
  return 0;
}
