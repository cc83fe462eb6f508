// The movie path's cost, as ratios measured in one run: a 1280x720 MPEG-1
// movie at 30 frames a second (moving gradients and shapes, a key frame
// every 12 frames) decoded and converted into a 32-bit screen-sized surface
// the way the player takes its frames, against FFmpeg's own decode loop of
// the same file without any conversion. "share_of_real_time" is the
// player's time over the movie's length (goal: below 0.25 of one core);
// "player_vs_ffmpeg_decode" the player's time over FFmpeg's.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/movie_decoder.h"
#include "platform/soft_surface.h"
#include "tools/lib/movie_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
// 90 frames at 30 a second make a movie of 3 seconds, the length that share_of_real_time divides
// by.
constexpr int32_t kWidth = 1280, kHeight = 720, kFps = 30, kFrames = 90;

// Returns the path of the written movie, or an empty string when writing fails, which the
// benchmark checks before it starts timing.
std::string WriteBenchMovie(const std::string& folder) {
  MovieWriterSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.fps = kFps;
  spec.frameCount = kFrames;
  spec.quantiser = 4;
  spec.drawFrame = [](int32_t index, uint32_t* pixels) {
    // The disc's centre starts at (1040, 360) and stays within x 240 to 1040 and y 160 to 560, so
    // with its radius of 150 it never leaves the picture.
    const double cx = 640 + 400 * std::cos(index * 0.07), cy = 360 + 200 * std::sin(index * 0.05);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        const uint32_t r = static_cast<uint32_t>((x + index * 3) & 0xFF);
        const uint32_t g = static_cast<uint32_t>((y * 2 + index) & 0xFF);
        // Blue is 255 inside the disc and at most 127 outside, which keeps a sharp moving edge in
        // every frame.
        const uint32_t b = d < 150 ? 255u : static_cast<uint32_t>((x ^ y) & 0x7F);
        pixels[static_cast<size_t>(y) * kWidth + x] = r << 16 | g << 8 | b;
      }
    }
  };
  const std::string path = folder + "/bench.mpg";
  std::string error;
  if (!WriteMpegMovie(path, spec, &error)) return {};
  return path;
}

// FFmpeg's own loop: every packet of the video decoded, nothing converted.
int32_t FfmpegDecode(const std::string& path) {
  AVFormatContext* format = nullptr;
  // A result of 0 frames fails the caller's comparison with kFrames.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[index]->codecpar);
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int32_t frames = 0;
  // One packet need not yield exactly one frame, so this takes frames until the decoder wants more
  // input or has ended.
  auto drain = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      ++frames;
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) drain();
    // Each packet read holds a reference, which is released here even when the packet belongs to
    // another stream.
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input has ended. Frames it still holds back for
  // reordering come out in the last drain; without this the count could fall short of 90.
  avcodec_send_packet(context, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return frames;
}

void BM_PlayerDecodeAndConvertVersusFfmpegDecode(benchmark::State& state) {
  char folderTemplate[] = "/tmp/bench_movie_XXXXXX";
  const std::string folder = mkdtemp(folderTemplate);
  const std::string path = WriteBenchMovie(folder);
  platform::SoftSurface* target = platform::CreateSoftSurface(kWidth, kHeight, 32);
  if (path.empty() || !target) {
    state.SkipWithError("the movie was not made");
    return;
  }
  Clock::duration playerTime{}, ffmpegTime{};
  for (auto _ : state) {
    // Opening and closing are timed on both sides, since FfmpegDecode also opens the file and sets
    // up its decoder on each call.
    const auto t0 = Clock::now();
    platform::MovieInfo info;
    platform::MovieDecoder* d = platform::OpenMovieDecoder(path.c_str(), false, &info);
    int32_t frames = 0;
    int64_t time = 0;
    while (d && platform::DecodeNextMovieFrame(d, target, &time)) ++frames;
    platform::CloseMovieDecoder(d);
    const auto t1 = Clock::now();
    const int32_t reference = FfmpegDecode(path);
    const auto t2 = Clock::now();
    // The times are comparable only if both sides decoded all 90 frames. A decoder that did not
    // open leaves frames at 0 and ends here too. Leaving by break rather than return lets the
    // clean-up below run.
    if (frames != kFrames || reference != kFrames) {
      state.SkipWithError("the two decodes differ");
      break;
    }
    playerTime += t1 - t0;
    ffmpegTime += t2 - t1;
  }
  const double a = std::chrono::duration<double>(playerTime).count();
  const double b = std::chrono::duration<double>(ffmpegTime).count();
  const double n = static_cast<double>(state.iterations());
  state.counters["player_ms_per_frame"] = a / n / kFrames * 1000;
  state.counters["ffmpeg_ms_per_frame"] = b / n / kFrames * 1000;
  // If the player takes 0.6 s per iteration, this gives 0.6 / 3 = 0.2, and player_ms_per_frame
  // gives 0.6 / 90 * 1000, about 6.7.
  state.counters["share_of_real_time"] = a / n / (static_cast<double>(kFrames) / kFps);
  state.counters["player_vs_ffmpeg_decode"] = b > 0 ? a / b : 0;
  platform::DestroySoftSurface(target);
  // The movie is removed before its folder, which can be removed only once it is empty.
  std::remove(path.c_str());
  std::remove(folder.c_str());
}

}  // namespace

BENCHMARK(BM_PlayerDecodeAndConvertVersusFfmpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
