/*
 * Decodes Ogg Vorbis from a byte range inside an open file, so that the stream may be embedded in
 * a larger one. vorbisfile reaches the data only through the four OggSource callbacks, which
 * translate between range offsets and file positions. Opening rewinds the range, checks the format
 * and reads the loop tags; reading and seeking then work on the decoder. The source and its file
 * must outlive the decoder, which keeps using them.
 */
#include "platform/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace platform {

struct OggDecoder {
  OggVorbis_File file;
  int32_t channels = 0;
  int32_t rate = 0;
  int link = 0;
};

namespace {

OggSource* Source(void* p) { return static_cast<OggSource*>(p); }

// The position lives in the FILE itself, so nothing else may move it between a decoder's calls.
int64_t Offset(OggSource* s) { return static_cast<int64_t>(ftello(s->file)) - s->start; }

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  return OggSourceSeek(source, offset, whence);
}

}  // namespace

size_t OggSourceRead(void* buffer, size_t size, size_t count, void* source) {
  OggSource* s = Source(source);
  if (size == 0 || count == 0) return 0;
  const int64_t at = Offset(s);
  if (at < 0 || at >= s->size) {
    std::memset(buffer, 0, size * count);
    return 0;
  }
  const uint64_t left = static_cast<uint64_t>(s->size - at);
  // A request past the range is cut to what is left, so that bytes of the following data never
  // reach the decoder. The buffer is zeroed first, and only whole items count: 10 bytes left at
  // size 4 return 2.
  if (size * count > left) {
    std::memset(buffer, 0, size * count);
    return std::fread(buffer, 1, static_cast<size_t>(left), s->file) / size;
  }
  return std::fread(buffer, size, count, s->file);
}

int OggSourceSeek(void* source, int64_t offset, int whence) {
  OggSource* s = Source(source);
  int64_t target;
  switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = Offset(s) + offset; break;
    case SEEK_END: target = static_cast<int64_t>(s->size) + offset; break;
    default: return -1;
  }
  // The end itself is a valid target, since vorbisfile seeks there to learn the length: start 1000
  // and size 500 give file position 1500.
  if (target < 0 || target > s->size) return -1;
  return fseeko(s->file, static_cast<off_t>(s->start + target), SEEK_SET) == 0 ? 0 : -1;
}

// ov_clear calls this, and doing nothing leaves the file open for its owner.
int OggSourceClose(void*) { return 0; }

long OggSourceTell(void* source) { return static_cast<long>(Offset(Source(source))); }

int32_t ParseLoopTag(const char* text) {
  if (!text || !*text) return 0;
  int64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    v = v * 10 + (*p - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is. A
    // sign, a space or a number above 2147483647 makes the whole tag 0.
    if (v > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(v);
}

OggDecoder* OpenOggDecoder(OggSource* source, OggStreamInfo* info) {
  *info = OggStreamInfo{};
  if (!source || !source->file) return nullptr;
  if (OggSourceSeek(source, 0, SEEK_SET) != 0) return nullptr;
  auto* d = new OggDecoder;
  const ov_callbacks callbacks = {OggSourceRead, SeekCallback, OggSourceClose, OggSourceTell};
  if (ov_open_callbacks(source, &d->file, nullptr, 0, callbacks) != 0) {
    delete d;
    return nullptr;
  }
  const vorbis_info* vi = ov_info(&d->file, -1);
  if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate < 1 || vi->rate > 192000) {
    CloseOggDecoder(d);
    return nullptr;
  }
  d->channels = vi->channels;
  d->rate = static_cast<int32_t>(vi->rate);
  // No link has the number -1, so the first read of an unseekable stream goes through the format
  // check.
  d->link = ov_seekable(&d->file) ? 0 : -1;
  info->channels = d->channels;
  info->rate = d->rate;
  const ogg_int64_t total = ov_pcm_total(&d->file, -1);
  info->totalFrames = total > 0 ? total : 0;
  if (vorbis_comment* vc = ov_comment(&d->file, -1)) {
    info->loopStart = ParseLoopTag(vorbis_comment_query(vc, "LOOPSTART", 0));
    info->loopLength = ParseLoopTag(vorbis_comment_query(vc, "LOOPLENGTH", 0));
  }
  // An unknown length is 0 and clears the loop here too. With 1000 frames, start 800 and length
  // 300, only the length is cleared, as just 200 frames remain.
  if (info->loopStart >= info->totalFrames) {
    info->loopStart = 0;
    info->loopLength = 0;
  } else if (info->loopLength > info->totalFrames - info->loopStart) {
    info->loopLength = 0;
  }
  return d;
}

void CloseOggDecoder(OggDecoder* d) {
  if (!d) return;
  ov_clear(&d->file);
  delete d;
}

long ReadOggDecoder(OggDecoder* d, char* out, int bytes) {
  int link = 0;
  // Asks for little-endian signed 16-bit samples. The result is in bytes, often fewer than
  // requested, 0 at the end and negative on an error.
  const long got = ov_read(&d->file, out, bytes, 0, 2, 1, &link);
  if (got > 0 && link != d->link) {
    // A new link of a chained stream must keep the format of the buffer.
    const vorbis_info* vi = ov_info(&d->file, link);
    // A change of format counts as the end of the stream, and the samples just decoded are not
    // reported.
    if (!vi || vi->channels != d->channels || vi->rate != d->rate) return 0;
    d->link = link;
  }
  return got;
}

bool SeekOggDecoder(OggDecoder* d, int64_t frame) { return ov_pcm_seek(&d->file, frame) == 0; }

}  // namespace platform
