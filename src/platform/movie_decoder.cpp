/*
 * Demuxes a movie file with FFmpeg and hands out converted pictures and resampled audio as two
 * separate pulls on one reader. Whichever side asks first moves the file forward: video packets
 * met on the way wait undecoded in a queue, while audio packets are decoded at once into a sample
 * queue. A seek empties both queues and the decoders, then decodes up to the target and leaves
 * that frame pending for the next picture call. All of this state sits in one MovieDecoder without
 * a lock, so calls on the same decoder must not overlap.
 */
#include "platform/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/soft_surface.h"

namespace platform {

namespace {

constexpr int32_t kMaxMovieSide = 4096;
// 10000000 / 25 = 400000 units, or 40 ms.
constexpr int64_t kDefaultFrameDuration = kMovieTimeUnitsPerSecond / 25;
constexpr int32_t kAudioRate = 44100;
// Video packets held while the audio is read ahead of them.
constexpr size_t kMaxQueuedVideoPackets = 512;
// Damaged packets in a row that the decoders pass over before the stream
// counts as failed.
constexpr int32_t kMaxBadPacketsInARow = 32;
// Seeks to a key frame further back before decoding from the start.
constexpr int32_t kSeekAttempts = 3;

const AVRational kMovieTimeBase{1, static_cast<int>(kMovieTimeUnitsPerSecond)};

}  // namespace

// The null and -1 defaults matter: CloseMovieDecoder relies on them to release a decoder whose
// opening stopped halfway.
struct MovieDecoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  AVFrame* frame = nullptr;
  AVFrame* audioFrame = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  // Owned here until ReceiveVideoFrame takes a packet out or FreePackets drops it.
  std::deque<AVPacket*> videoPackets;
  std::vector<int16_t> audioQueue;  // interleaved stereo
  size_t audioRead = 0;             // frames of audioQueue already taken
  int64_t origin = 0;               // the video's first time, in its stream's time base
  int64_t frameDuration = kDefaultFrameDuration;
  // Stays -1 until a frame has been decoded since the opening or the last restart.
  int64_t lastTime = -1;            // time of the last frame decoded
  int64_t audioDropUntil = 0;       // audio before this time is dropped (after a seek)
  int32_t width = 0;
  int32_t height = 0;
  bool demuxEnded = false;
  bool videoFlushed = false;
  bool audioFlushed = false;
  bool framePending = false;        // `frame` holds the next frame (after a seek)
  // Packets refused as invalid data since the last good frame.
  int32_t badPackets = 0;
};

namespace {

void FreePackets(std::deque<AVPacket*>* packets) {
  // av_packet_free nulls only the loop's copy, so the deque holds dangling pointers until it is
  // cleared.
  for (AVPacket* p : *packets) av_packet_free(&p);
  packets->clear();
}

// Returns an opened context that the caller must free, or null. OpenMovieDecoder gives up on null
// for the video, but plays without sound on null for the audio.
AVCodecContext* OpenStreamDecoder(AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// A time in a stream's time base as movie time from the video's start.
int64_t ToMovieTime(const MovieDecoder& d, int index, int64_t ts) {
  AVStream* video = d.format->streams[d.videoIndex];
  AVStream* s = d.format->streams[index];
  int64_t t = av_rescale_q(ts, s->time_base, kMovieTimeBase);
  // The origin is in the video's time base even when ts belongs to the audio, so each is rescaled
  // with its own. With a base of 1/90000 and origin 9000, ts 12600 gives 1400000 - 1000000 =
  // 400000, or 40 ms.
  return t - av_rescale_q(d.origin, video->time_base, kMovieTimeBase);
}

// Resamples one decoded audio frame onto the queue, without what lies
// before audioDropUntil.
void QueueAudioFrame(MovieDecoder* d, AVFrame* f) {
  // An upper bound that includes samples the resampler still holds; swr_convert tells how many
  // really came out.
  int maxOut = swr_get_out_samples(d->resampler, f->nb_samples);
  if (maxOut <= 0) return;
  std::vector<int16_t> block(static_cast<size_t>(maxOut) * 2);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(block.data())};
  int got = swr_convert(d->resampler, out, maxOut, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  if (got <= 0) return;
  int skip = 0;
  if (f->best_effort_timestamp != AV_NOPTS_VALUE && d->audioDropUntil > 0) {
    int64_t start = ToMovieTime(*d, d->audioIndex, f->best_effort_timestamp);
    if (start < d->audioDropUntil) {
      // Time turned into sample frames: a block starting 100000 units (10 ms) too early loses 441
      // of them. The limit to `got` drops at most this whole block.
      int64_t late = (d->audioDropUntil - start) * kAudioRate / kMovieTimeUnitsPerSecond;
      skip = static_cast<int>(std::min<int64_t>(late, got));
    }
    // Once part of a block survives, the target is reached and later blocks pass untrimmed. A
    // block dropped whole leaves the limit in place for the next one.
    if (skip < got) d->audioDropUntil = 0;
  }
  // A queue read to its end is emptied before appending, so that consumed samples do not pile up
  // in front.
  if (d->audioRead > 0 && d->audioRead * 2 == d->audioQueue.size()) {
    d->audioQueue.clear();
    d->audioRead = 0;
  }
  d->audioQueue.insert(d->audioQueue.end(), block.begin() + skip * 2, block.begin() + got * 2);
}

// A null packet tells the decoder that the stream has ended, and the loop then collects the frames
// it still held back.
void DecodeAudioPacket(MovieDecoder* d, AVPacket* packet) {
  if (!d->audio) return;
  if (avcodec_send_packet(d->audio, packet) < 0) return;
  while (avcodec_receive_frame(d->audio, d->audioFrame) == 0) {
    QueueAudioFrame(d, d->audioFrame);
    av_frame_unref(d->audioFrame);
  }
}

// Reads one packet from the file: video packets are queued, audio ones
// decoded at once. False at the end of the file or on a read error.
bool DemuxOne(MovieDecoder* d) {
  if (d->demuxEnded) return false;
  AVPacket* packet = av_packet_alloc();
  if (!packet) return false;
  if (av_read_frame(d->format, packet) < 0) {
    av_packet_free(&packet);
    // Stays set until RestartStream, so a read error ends the stream just as the end of the file
    // does.
    d->demuxEnded = true;
    if (d->audio && !d->audioFlushed) {
      d->audioFlushed = true;
      DecodeAudioPacket(d, nullptr);
    }
    return false;
  }
  if (packet->stream_index == d->videoIndex) {
    // Ownership passes to the queue, hence the return before the free below.
    d->videoPackets.push_back(packet);
    return true;
  }
  if (packet->stream_index == d->audioIndex) DecodeAudioPacket(d, packet);
  av_packet_free(&packet);
  return true;
}

// Reads on until a video packet turns up, queueing the audio passed on the way. The caller must
// free the packet; null means the file is finished.
AVPacket* NextVideoPacket(MovieDecoder* d) {
  while (d->videoPackets.empty()) {
    if (!DemuxOne(d)) return nullptr;
  }
  AVPacket* p = d->videoPackets.front();
  d->videoPackets.pop_front();
  return p;
}

// The next decoded video frame into d->frame; false at the end or failure.
bool ReceiveVideoFrame(MovieDecoder* d) {
  for (;;) {
    // Asks for a frame before feeding a packet, since one packet may yield no frame or several.
    // Only EAGAIN means that the decoder wants more input; its end of stream and its errors both
    // stop here.
    int r = avcodec_receive_frame(d->video, d->frame);
    if (r == 0) {
      d->badPackets = 0;
      return true;
    }
    if (r != AVERROR(EAGAIN)) return false;
    AVPacket* packet = NextVideoPacket(d);
    if (!packet) {
      if (d->videoFlushed) return false;
      // The null packet may be sent only once. It makes the decoder release the frames it kept for
      // reordering, which the next rounds of the loop collect.
      d->videoFlushed = true;
      avcodec_send_packet(d->video, nullptr);
      continue;
    }
    r = avcodec_send_packet(d->video, packet);
    av_packet_free(&packet);
    if (r == AVERROR_INVALIDDATA) {
      // The count restarts with every decoded frame, so scattered damage is passed over; the 33rd
      // bad packet without a frame between ends the stream.
      if (++d->badPackets > kMaxBadPacketsInARow) return false;
    } else if (r < 0) {
      return false;
    }
  }
}

// A frame without a time follows the one before it.
int64_t FrameTime(MovieDecoder* d) {
  int64_t ts = d->frame->best_effort_timestamp;
  if (ts != AV_NOPTS_VALUE) return ToMovieTime(*d, d->videoIndex, ts);
  // Needs lastTime to be still that of the previous frame: after 800000 with a duration of 400000
  // the answer is 1200000.
  return d->lastTime < 0 ? 0 : d->lastTime + d->frameDuration;
}

// The byte orders put blue in the lowest bits of a little-endian pixel. Any other depth gives
// NONE, which ConvertFrame refuses.
AVPixelFormat SurfaceFormat(int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16: return AV_PIX_FMT_RGB565LE;
    case 24: return AV_PIX_FMT_BGR24;
    case 32: return AV_PIX_FMT_BGR0;
    default: return AV_PIX_FMT_NONE;
  }
}

bool ConvertFrame(MovieDecoder* d, SoftSurface* target) {
  AVPixelFormat format = SurfaceFormat(target->bitsPerPixel);
  if (format == AV_PIX_FMT_NONE || target->width != d->width || target->height != d->height) return false;
  AVFrame* f = d->frame;
  // Reuses the scaler while size and format stay the same and replaces it when they change, so the
  // result must always be stored back.
  d->scaler = sws_getCachedContext(d->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), d->width,
                                   d->height, format, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!d->scaler) return false;
  int32_t pitch = 0;
  uint8_t* pixels = LockSoftSurface(target, &pitch);
  if (!pixels) return false;
  uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
  int strides[4] = {pitch, 0, 0, 0};
  // A picture whose size changes in mid-stream is not scaled to fit: it counts as zero rows, and
  // the call fails after unlocking the target.
  int rows = f->width == d->width && f->height == d->height
                 ? sws_scale(d->scaler, f->data, f->linesize, 0, f->height, planes, strides)
                 : 0;
  UnlockSoftSurface(target);
  return rows > 0;
}

// The file read again from a seek point, every decoder and queue emptied.
void RestartStream(MovieDecoder* d, int64_t seekTs, int flags) {
  if (av_seek_frame(d->format, d->videoIndex, seekTs, flags) < 0) {
    avformat_seek_file(d->format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
  }
  // A decoder that was sent its end marker takes no more packets until it is flushed, so this must
  // come before the next read.
  avcodec_flush_buffers(d->video);
  if (d->audio) avcodec_flush_buffers(d->audio);
  // Initialising again discards the samples buffered from the old position.
  if (d->resampler) swr_init(d->resampler);
  FreePackets(&d->videoPackets);
  d->audioQueue.clear();
  d->audioRead = 0;
  d->demuxEnded = d->videoFlushed = d->audioFlushed = false;
  d->badPackets = 0;
  d->lastTime = -1;
  if (d->framePending) av_frame_unref(d->frame);
  d->framePending = false;
}

}  // namespace

MovieDecoder* OpenMovieDecoder(const char* path, bool withAudio, MovieInfo* info) {
  if (!path || !path[0]) return nullptr;
  av_log_set_level(AV_LOG_FATAL);
  auto* d = new MovieDecoder;
  // From here on every failure goes through CloseMovieDecoder, which frees whatever has been set
  // up so far.
  if (avformat_open_input(&d->format, path, nullptr, nullptr) < 0 || avformat_find_stream_info(d->format, nullptr) < 0) {
    CloseMovieDecoder(d);
    return nullptr;
  }
  d->videoIndex = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d->videoIndex < 0) {
    CloseMovieDecoder(d);
    return nullptr;
  }
  AVStream* vs = d->format->streams[d->videoIndex];
  d->video = OpenStreamDecoder(vs);
  d->frame = av_frame_alloc();
  d->audioFrame = av_frame_alloc();
  if (!d->video || !d->frame || !d->audioFrame || d->video->width < 1 || d->video->height < 1 ||
      d->video->width > kMaxMovieSide || d->video->height > kMaxMovieSide) {
    CloseMovieDecoder(d);
    return nullptr;
  }
  d->width = d->video->width;
  d->height = d->video->height;
  d->origin = vs->start_time == AV_NOPTS_VALUE ? 0 : vs->start_time;
  AVRational rate = av_guess_frame_rate(d->format, vs, nullptr);
  if (rate.num > 0 && rate.den > 0) {
    // One frame's time is the inverse of the rate: 30000/1001 frames a second give 333667 units.
    int64_t duration = av_rescale(kMovieTimeUnitsPerSecond, rate.den, rate.num);
    if (duration > 0) d->frameDuration = duration;
  }
  if (withAudio) {
    // Naming the video stream makes FFmpeg prefer audio of the same programme.
    int a = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, d->videoIndex, nullptr, 0);
    if (a >= 0) d->audio = OpenStreamDecoder(d->format->streams[a]);
    if (d->audio) {
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      if (d->audio->ch_layout.nb_channels < 1 ||
          swr_alloc_set_opts2(&d->resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &d->audio->ch_layout,
                              d->audio->sample_fmt, d->audio->sample_rate, 0, nullptr) < 0 ||
          swr_init(d->resampler) < 0) {
        // Without a working resampler the movie plays silently: audio becomes null again and
        // audioIndex stays -1, which no packet's stream index matches.
        swr_free(&d->resampler);
        avcodec_free_context(&d->audio);
      } else {
        d->audioIndex = a;
      }
    }
  }
  // Streams nobody reads are discarded in the demuxer, so their packets need not be returned and
  // freed.
  for (unsigned i = 0; i < d->format->nb_streams; ++i) {
    if (static_cast<int>(i) != d->videoIndex && static_cast<int>(i) != d->audioIndex)
      d->format->streams[i]->discard = AVDISCARD_ALL;
  }
  if (info) {
    info->width = d->width;
    info->height = d->height;
    info->frameDuration = d->frameDuration;
    info->hasAudio = d->audio != nullptr;
  }
  return d;
}

void CloseMovieDecoder(MovieDecoder* d) {
  if (!d) return;
  FreePackets(&d->videoPackets);
  sws_freeContext(d->scaler);
  swr_free(&d->resampler);
  av_frame_free(&d->frame);
  av_frame_free(&d->audioFrame);
  avcodec_free_context(&d->video);
  avcodec_free_context(&d->audio);
  avformat_close_input(&d->format);
  delete d;
}

bool DecodeNextMovieFrame(MovieDecoder* d, SoftSurface* target, int64_t* time) {
  if (!d) return false;
  // A seek has already decoded this frame, so it is handed out before anything new is read.
  if (d->framePending) {
    d->framePending = false;
  } else if (!ReceiveVideoFrame(d)) {
    return false;
  }
  int64_t t = FrameTime(d);
  d->lastTime = t;
  if (time) *time = t;
  // A failed conversion still uses up the frame and reports its time; the next call goes on with
  // the following frame.
  bool ok = !target || ConvertFrame(d, target);
  av_frame_unref(d->frame);
  return ok;
}

bool SeekMovieDecoder(MovieDecoder* d, int64_t time) {
  if (!d) return false;
  if (time < 0) time = 0;
  AVStream* vs = d->format->streams[d->videoIndex];
  int64_t back = 0;
  for (int32_t attempt = 0; attempt <= kSeekAttempts; ++attempt) {
    // For a target at 10 s the tries start at 10 s, 9 s, 6 s and then the beginning. A step back
    // that reaches zero goes to the beginning early.
    const bool fromStart = attempt == kSeekAttempts || time - back <= 0;
    if (fromStart) {
      RestartStream(d, d->origin, AVSEEK_FLAG_BACKWARD);
      // Some containers do not seek by time: go back to the first byte.
      avformat_seek_file(d->format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
      avcodec_flush_buffers(d->video);
      FreePackets(&d->videoPackets);
    } else {
      // Movie time goes back into the stream's unit and regains the origin: one second with a base
      // of 1/90000 and origin 9000 is 99000.
      RestartStream(d, d->origin + av_rescale_q(time - back, kMovieTimeBase, vs->time_base), AVSEEK_FLAG_BACKWARD);
    }
    // Must be set before the loop below, because reading for video also queues the audio it
    // passes.
    d->audioDropUntil = time;
    // From the first key frame, decode up to the frame shown at `time`; it
    // is kept for the next DecodeNextMovieFrame.
    bool keySeen = fromStart;
    bool overshot = false;
    while (ReceiveVideoFrame(d)) {
      const int64_t t = FrameTime(d);
      const bool key = d->frame->key_frame != 0 || d->frame->pict_type == AV_PICTURE_TYPE_I;
      // Frames before the first key frame may lack their references and are dropped. A key frame
      // already later than the target means the seek landed too far on.
      if (!keySeen) {
        if (!key) {
          av_frame_unref(d->frame);
          continue;
        }
        keySeen = true;
        if (t > time) {
          overshot = true;
          av_frame_unref(d->frame);
          break;
        }
      }
      d->lastTime = t;
      // The first frame that ends after the target is the one shown then: at 40 ms a frame, a
      // target of 100 ms keeps the frame at 80 ms, which ends at 120 ms.
      if (t + d->frameDuration > time) {
        d->framePending = true;
        return true;
      }
      av_frame_unref(d->frame);
    }
    // Past the last frame the stream stays at its end; a seek that found
    // no key frame before the end goes further back.
    if (!overshot && keySeen) return true;
    back = back == 0 ? kMovieTimeUnitsPerSecond : back * 4;
  }
  return false;
}

size_t TakeMovieAudio(MovieDecoder* d, int16_t* out, size_t frames) {
  if (!d || !d->audio || !out) return 0;
  // Each stereo frame takes two queue entries: 2000 entries with 400 frames read leave 600. The
  // packet bound stops the read-ahead when audio is sparse, so fewer frames than asked may come
  // back until video decoding drains the queue.
  while ((d->audioQueue.size() / 2 - d->audioRead) < frames && d->videoPackets.size() < kMaxQueuedVideoPackets) {
    if (!DemuxOne(d)) break;
  }
  size_t available = d->audioQueue.size() / 2 - d->audioRead;
  size_t n = std::min(available, frames);
  std::memcpy(out, d->audioQueue.data() + d->audioRead * 2, n * 2 * sizeof(int16_t));
  d->audioRead += n;
  if (d->audioRead * 2 == d->audioQueue.size()) {
    d->audioQueue.clear();
    d->audioRead = 0;
  }
  return n;
}

}  // namespace platform
