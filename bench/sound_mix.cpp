// The sound path's costs, as ratios measured in one run:
//  - mixing 32 playing buffers (stereo and mono, 44.1, 22.05 and 48 kHz, at
//    various volumes and pans) for one second of output; the counter
//    "share_of_real_time" is the mixing time over the second it yields
//    (goal: below 0.02 of one core);
//  - decoding one Ogg Vorbis stream the way a channel does (an archive
//    member read through the bounded source, 8192-byte blocks copied into
//    the staging buffer) against libvorbis's own ov_read loop on the same
//    stream as a lone file; "channel_vs_ov_read" is the first time over the
//    second.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/ogg_decoder.h"
#include "platform/sound_buffer.h"
#include "resources/archive.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/ogg_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// One iteration mixes exactly one second of output at 44.1 kHz. Creating and filling the buffers
// stays outside the measured time.
void BM_Mix32Buffers(benchmark::State& state) {
  platform::SetSoundClock(platform::SoundClock::kManual);
  std::mt19937 rng(5);
  std::vector<platform::SoundBuffer*> buffers;
  for (int i = 0; i < 32; ++i) {
    platform::SoundBufferFormat f;
    // By the remainder of i / 4, eight buffers are mono at 22050 Hz, eight are stereo at 48000 Hz
    // and sixteen are stereo at 44100 Hz.
    f.channels = i % 4 == 1 ? 1 : 2;
    f.sampleRate = i % 4 == 1 ? 22050 : i % 4 == 2 ? 48000 : 44100;
    // Five seconds of 16-bit samples: 882,000 bytes for 44.1 kHz stereo, 220,500 for 22.05 kHz
    // mono.
    f.bytes = static_cast<uint32_t>(5 * f.sampleRate * f.channels * 2);
    platform::SoundBuffer* b = platform::CreateSoundBuffer(f);
    void *p1, *p2;
    uint32_t n1, n2;
    platform::LockSoundBuffer(b, 0, f.bytes, &p1, &n1, &p2, &n2);
    auto* s = static_cast<int16_t*>(p1);
    // Samples lie between -4000 and 3999. The subtraction wraps in unsigned arithmetic and the
    // cast brings the negative value back: a remainder of 0 becomes -4000.
    for (uint32_t k = 0; k < n1 / 2; ++k) s[k] = static_cast<int16_t>(rng() % 8000 - 4000);
    // The minus applies before the remainder, which keeps its sign, so the volume stays between
    // -1999 and 0: i = 20 gives -1940, i = 21 gives -37.
    platform::SetSoundBufferVolume(b, -(i * 97) % 2000);
    // Pans fall on both sides of zero: i = 0 gives -2000, i = 6 gives 1678.
    platform::SetSoundBufferPan(b, (i * 613) % 4000 - 2000);
    platform::PlaySoundBuffer(b, true);
    buffers.push_back(b);
  }
  std::vector<int16_t> out(2 * 1024);
  Clock::duration spent{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // 44100 is not a multiple of 1024, so 43 full blocks yield 44,032 frames and a last one yields
    // the remaining 68.
    for (uint32_t done = 0; done < 44100; done += 1024) {
      platform::MixSoundFrames(out.data(), std::min<uint32_t>(1024, 44100 - done));
      benchmark::DoNotOptimize(out.data());
    }
    spent += Clock::now() - t0;
  }
  const double seconds = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
  state.counters["ms_per_second"] = seconds * 1000;
  // Each iteration yields one second of sound, so the seconds spent are already the share: 0.015 s
  // is 15 ms, or 1.5 percent of a core.
  state.counters["share_of_real_time"] = seconds;
  for (platform::SoundBuffer* b : buffers) platform::ReleaseSoundBuffer(b);
  platform::SetSoundClock(platform::SoundClock::kSilent);
}

std::string StreamBytes() {
  const size_t frames = 20 * 44100;
  std::vector<int16_t> pcm(2 * frames);
  std::mt19937 rng(9);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 44100;
    // The tone and noise together stay between -9000 and 10999, within 16 bits, and the two
    // channels carry different pitches.
    pcm[2 * i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 220 * t) + rng() % 2000);
    pcm[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 330 * t) + rng() % 2000);
  }
  std::string out, error;
  EncodeOggVorbis(pcm.data(), frames, 2, 44100, {{"LOOPSTART", "44100"}}, &out, &error);
  return out;
}

void BM_DecodeChannelPathVersusOvRead(benchmark::State& state) {
  const std::string ogg = StreamBytes();
  char folderTemplate[] = "/tmp/bench_sound_XXXXXX";
  const std::string folder = mkdtemp(folderTemplate);
  std::string archive, error;
  // Members on both sides put the stream at an offset inside the archive with other data after it,
  // so the channel path has to respect the member's bounds.
  BuildArchive({{"a.ogg", ogg.substr(0, 4000)}, {"m.ogg", ogg}, {"z.dat", std::string(5000, 'z')}}, &archive,
               &error);
  const std::string arcPath = folder + "/bgm.arc", lonePath = folder + "/m.ogg";
  for (const auto& [path, bytes] : {std::pair{arcPath, archive}, std::pair{lonePath, ogg}}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::vector<char> block(8192), staging(882000);
  Clock::duration channelTime{}, ovTime{};
  for (auto _ : state) {
    // Opening and closing count in both timed spans, as they do for ov_fopen and ov_clear below.
    const auto t0 = Clock::now();
    ArchiveEntryStream member = OpenArchiveStream("bgm.arc", "m.ogg", folder.c_str());
    platform::OggSource source{ftello(member.file), member.size, member.file};
    platform::OggStreamInfo info;
    platform::OggDecoder* d = platform::OpenOggDecoder(&source, &info);
    size_t channelBytes = 0, staged = 0;
    // If the decoder did not open, the loop is skipped and channelBytes stays 0, which the
    // comparison below reports. Zero ends the stream; negative results are passed over.
    for (long got; d && (got = platform::ReadOggDecoder(d, block.data(), 8192)) != 0;) {
      if (got < 0) continue;
      // A block that would not fit goes to the start of the staging buffer instead of being split.
      // The buffer holds five seconds, so the 20-second stream overwrites it several times.
      if (staged + got > staging.size()) staged = 0;
      std::memcpy(staging.data() + staged, block.data(), static_cast<size_t>(got));
      staged += static_cast<size_t>(got);
      channelBytes += static_cast<size_t>(got);
    }
    platform::CloseOggDecoder(d);
    CloseArchiveStream(&member);
    const auto t1 = Clock::now();

    OggVorbis_File vf;
    size_t ovBytes = 0;
    if (ov_fopen(lonePath.c_str(), &vf) == 0) {
      int link = 0;
      // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
      for (long got; (got = ov_read(&vf, block.data(), 8192, 0, 2, 1, &link)) != 0;)
        if (got > 0) ovBytes += static_cast<size_t>(got);
      ov_clear(&vf);
    }
    const auto t2 = Clock::now();
    // Both paths must yield 20 s x 44100 frames x 4 bytes = 3,528,000 bytes. Times are added only
    // after this check, so a partial decode never enters the ratio.
    if (channelBytes != ovBytes || channelBytes != 20u * 44100 * 4) {
      state.SkipWithError("the two decodes differ");
      break;
    }
    channelTime += t1 - t0;
    ovTime += t2 - t1;
  }
  const double a = std::chrono::duration<double, std::milli>(channelTime).count();
  const double b = std::chrono::duration<double, std::milli>(ovTime).count();
  const double n = static_cast<double>(state.iterations());
  state.counters["channel_ms"] = a / n;
  state.counters["ov_read_ms"] = b / n;
  state.counters["channel_vs_ov_read"] = b > 0 ? a / b : 0;
  std::remove(arcPath.c_str());
  std::remove(lonePath.c_str());
  // The folder goes last, because a directory can be removed this way only once it is empty.
  std::remove(folder.c_str());
}

}  // namespace

BENCHMARK(BM_Mix32Buffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeChannelPathVersusOvRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
