/*
 * Encodes drawn frames and an optional sine tone into an MPEG file through FFmpeg. WriteMpegMovie
 * opens the encoders first, then the file and its header, since the muxer needs the streams
 * described by then. For each video frame it brings the audio up to that frame's end, then draws,
 * converts and encodes the picture; both kinds of packet leave through Drain. Both encoders are
 * flushed before the trailer. Encoding owns the FFmpeg objects, so an early return releases them.
 */
#include "tools/lib/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <vector>

namespace {

constexpr int kAudioRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

struct Encoding {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* audioFrame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  bool opened = false;

  // The FFmpeg free functions used here accept null, so a half-built Encoding can be destroyed.
  // The file is closed before the format context goes because `pb` is kept in it; the streams
  // belong to that context and are freed with it.
  ~Encoding() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    av_frame_free(&audioFrame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format && opened) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};

bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// Sends one frame (null flushes) and writes every packet that comes out.
bool Drain(Encoding& e, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  if (avcodec_send_frame(codec, frame) < 0) return false;
  for (;;) {
    int r = avcodec_receive_packet(codec, e.packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // Encoders count in their own time base and the muxer in the stream's, which
    // avformat_write_header may change. At 25 fps with a 90 kHz stream base, timestamp 1 becomes
    // 3600.
    av_packet_rescale_ts(e.packet, codec->time_base, stream->time_base);
    e.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(e.format, e.packet) < 0) return false;
  }
}

bool OpenVideo(Encoding& e, const MovieWriterSpec& spec) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  if (!codec) return false;
  e.video = avcodec_alloc_context3(codec);
  e.videoStream = avformat_new_stream(e.format, nullptr);
  if (!e.video || !e.videoStream) return false;
  e.video->width = spec.width;
  e.video->height = spec.height;
  e.video->time_base = AVRational{1, spec.fps};
  e.video->framerate = AVRational{spec.fps, 1};
  e.video->pix_fmt = AV_PIX_FMT_YUV420P;
  e.video->gop_size = spec.keyFrameInterval;
  e.video->max_b_frames = 0;
  e.video->flags |= AV_CODEC_FLAG_QSCALE;
  e.video->global_quality = FF_QP2LAMBDA * spec.quantiser;
  e.video->bit_rate = 0;
  e.video->rc_max_rate = 0;
  // Encoder flags have to be set before avcodec_open2, while codecpar is filled after it because
  // opening completes the codec context.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.video, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(e.videoStream->codecpar, e.video) < 0) return false;
  e.videoStream->time_base = e.video->time_base;
  e.frame = av_frame_alloc();
  if (!e.frame) return false;
  e.frame->format = e.video->pix_fmt;
  e.frame->width = spec.width;
  e.frame->height = spec.height;
  if (av_frame_get_buffer(e.frame, 0) < 0) return false;
  // In little-endian memory 0x00RRGGBB lies as blue, green, red, unused, which is BGR0.
  e.scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR0, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  return e.scaler != nullptr;
}

bool OpenAudio(Encoding& e) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!codec) return false;
  e.audio = avcodec_alloc_context3(codec);
  e.audioStream = avformat_new_stream(e.format, nullptr);
  if (!e.audio || !e.audioStream) return false;
  e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
  e.audio->sample_rate = kAudioRate;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (av_channel_layout_copy(&e.audio->ch_layout, &stereo) < 0) return false;
  e.audio->bit_rate = 192000;
  e.audio->time_base = AVRational{1, kAudioRate};
  if (avcodec_open2(e.audio, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(e.audioStream->codecpar, e.audio) < 0) return false;
  e.audioStream->time_base = e.audio->time_base;
  e.audioFrame = av_frame_alloc();
  if (!e.audioFrame) return false;
  e.audioFrame->format = AV_SAMPLE_FMT_S16;
  e.audioFrame->sample_rate = kAudioRate;
  // frame_size is set by avcodec_open2: 1152 samples per channel for MP2.
  e.audioFrame->nb_samples = e.audio->frame_size;
  if (av_channel_layout_copy(&e.audioFrame->ch_layout, &stereo) < 0) return false;
  return av_frame_get_buffer(e.audioFrame, 0) >= 0;
}

bool EncodeVideoFrame(Encoding& e, const MovieWriterSpec& spec, int32_t index, std::vector<uint32_t>& pixels) {
  // Pixels that drawFrame leaves alone come out black, not as they were in the frame before.
  std::fill(pixels.begin(), pixels.end(), 0u);
  if (spec.drawFrame) spec.drawFrame(index, pixels.data());
  // The encoder may still hold a reference to the last frame's buffer; this gives the frame a
  // private one before it is overwritten.
  if (av_frame_make_writable(e.frame) < 0) return false;
  const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
  int srcStride[1] = {spec.width * 4};
  sws_scale(e.scaler, src, srcStride, 0, spec.height, e.frame->data, e.frame->linesize);
  e.frame->pts = index;
  return Drain(e, e.video, e.videoStream, e.frame);
}

bool EncodeAudioUpTo(Encoding& e, const MovieWriterSpec& spec, int64_t* sample, int64_t until) {
  // Only whole audio frames are sent, so `sample` may pass `until`, and the next call goes on from
  // there. At 25 fps the first video frame asks for 1764 samples and gets two audio frames of
  // 1152, 2304 in all.
  while (*sample < until) {
    if (av_frame_make_writable(e.audioFrame) < 0) return false;
    auto* out = reinterpret_cast<int16_t*>(e.audioFrame->data[0]);
    for (int i = 0; i < e.audioFrame->nb_samples; ++i) {
      // The phase comes from the absolute sample number, so the tone runs on without a jump
      // between audio frames.
      double phase = kTwoPi * spec.toneHz * static_cast<double>(*sample + i) / kAudioRate;
      auto v = static_cast<int16_t>(std::lround(spec.toneAmplitude * std::sin(phase)));
      out[2 * i] = out[2 * i + 1] = v;
    }
    e.audioFrame->pts = *sample;
    *sample += e.audioFrame->nb_samples;
    if (!Drain(e, e.audio, e.audioStream, e.audioFrame)) return false;
  }
  return true;
}

}  // namespace

bool WriteMpegMovie(const std::string& path, const MovieWriterSpec& spec, std::string* error) {
  // MPEG-1 stores width and height in 12 bits, hence the limit of 4095.
  if (spec.width < 16 || spec.height < 16 || spec.width > 4095 || spec.height > 4095 || spec.fps <= 0 ||
      spec.frameCount <= 0)
    return Fail(error, "bad movie size, rate or length");
  av_log_set_level(AV_LOG_ERROR);
  Encoding e;
  if (avformat_alloc_output_context2(&e.format, nullptr, "mpeg", path.c_str()) < 0 || !e.format)
    return Fail(error, "no MPEG system stream muxer");
  e.packet = av_packet_alloc();
  if (!e.packet || !OpenVideo(e, spec)) return Fail(error, "the MPEG-1 video encoder refused");
  if (spec.toneHz > 0 && !OpenAudio(e)) return Fail(error, "the MP2 audio encoder refused");
  if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "the file does not open");
  e.opened = true;
  if (avformat_write_header(e.format, nullptr) < 0) return Fail(error, "the header was refused");
  std::vector<uint32_t> pixels(static_cast<size_t>(spec.width) * spec.height);
  int64_t sample = 0;
  for (int32_t i = 0; i < spec.frameCount; ++i) {
    // The target is worked out from the frame number, so rounding does not add up: at 24 fps it is
    // 1837, then 3675.
    if (e.audio && !EncodeAudioUpTo(e, spec, &sample, static_cast<int64_t>(i + 1) * kAudioRate / spec.fps))
      return Fail(error, "audio encoding failed");
    if (!EncodeVideoFrame(e, spec, i, pixels)) return Fail(error, "video encoding failed");
  }
  if (!Drain(e, e.video, e.videoStream, nullptr)) return Fail(error, "video encoding failed");
  if (e.audio && !Drain(e, e.audio, e.audioStream, nullptr)) return Fail(error, "audio encoding failed");
  if (av_write_trailer(e.format) < 0) return Fail(error, "the trailer was refused");
  return true;
}

MovieWriterSpec FlatColourMovie(const uint32_t* colours, int32_t count, int32_t frameCount) {
  MovieWriterSpec spec;
  spec.frameCount = frameCount;
  std::vector<uint32_t> list(colours, colours + count);
  // Copies the colours, so the caller's array may go away, and fixes the size at the default 64 x
  // 48; a caller that changes width or height must replace drawFrame too. With 3 colours, frame 7
  // takes entry 7 % 3 = 1. An empty list leaves the frame as EncodeVideoFrame cleared it, black.
  spec.drawFrame = [list, w = spec.width, h = spec.height](int32_t index, uint32_t* pixels) {
    if (list.empty()) return;
    std::fill(pixels, pixels + static_cast<size_t>(w) * h, list[static_cast<size_t>(index) % list.size()]);
  };
  return spec;
}
