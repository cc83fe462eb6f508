// Ogg Vorbis decoding of one member of an archive file. The decoder reads
// through a source bounded to the member's bytes: reads stop at its end and
// seeks outside it fail, so a damaged stream never reads into the member
// that follows. Output is 16-bit signed little-endian PCM, one or two
// channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform {

// The member: its first byte's position in the file, its size, the file.
struct OggSource {
  int64_t start = 0;
  uint32_t size = 0;
  FILE* file = nullptr;
};

// The decoder's read, seek, close and tell on an OggSource. A read that
// would pass the member's end zero-fills the whole request first and reads
// only the bytes up to the end (0 at the end); seeks take the member's
// offsets and fail (-1) outside 0..size; close does nothing (the owner
// closes the file); tell is the offset in the member.
size_t OggSourceRead(void* buffer, size_t size, size_t count, void* source);
int OggSourceSeek(void* source, int64_t offset, int whence);
int OggSourceClose(void* source);
long OggSourceTell(void* source);

struct OggStreamInfo {
  int32_t channels = 0;
  int32_t rate = 0;
  int64_t totalFrames = 0;  // sample frames of the whole stream
  // The "LOOPSTART" and "LOOPLENGTH" comments in frames: 0 when absent or
  // not a decimal number within 0..2^31-1; a start at or past the stream's
  // end drops both, a length that runs past the end is dropped.
  int32_t loopStart = 0;
  int32_t loopLength = 0;
};

struct OggDecoder;

// Opens the stream on `source` (which must outlive the decoder); null when
// it is not a Vorbis stream of one or two channels at 1..192000 Hz.
OggDecoder* OpenOggDecoder(OggSource* source, OggStreamInfo* info);
void CloseOggDecoder(OggDecoder* decoder);
// Decodes up to `bytes` bytes: the bytes decoded, 0 at the end of the
// stream, negative for a gap in the data (decoding may go on). A chained
// stream ends where a link of another format begins.
long ReadOggDecoder(OggDecoder* decoder, char* out, int bytes);
// Seeks to sample frame `frame`; false when the decoder cannot.
bool SeekOggDecoder(OggDecoder* decoder, int64_t frame);

// A loop comment's value: a decimal number 0..2^31-1, else 0.
int32_t ParseLoopTag(const char* text);

}  // namespace platform
