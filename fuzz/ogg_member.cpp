// Ogg member bytes from the fuzzer, placed between other bytes in one file
// as an archive member is: the stream is opened through the bounded source,
// decoded (a bounded amount), its loop tags read and the loop start sought.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The neighbours are bytes the decoder must never see: a valid page
  // signature, so that a read outside the member would be found by it.
  static const char kFence[] = "OggS\0\2";
  std::vector<char> file;
  for (int i = 0; i < 64; ++i) file.insert(file.end(), kFence, kFence + sizeof kFence - 1);
  const size_t start = file.size();
  file.insert(file.end(), data, data + size);
  for (int i = 0; i < 64; ++i) file.insert(file.end(), kFence, kFence + sizeof kFence - 1);
  FILE* f = fmemopen(file.data(), file.size(), "rb");
  if (!f) return 0;
  platform::OggSource source{static_cast<int64_t>(start), static_cast<uint32_t>(size), f};
  platform::OggStreamInfo info;
  if (platform::OggDecoder* d = platform::OpenOggDecoder(&source, &info)) {
    char block[8192];
    for (int i = 0; i < 64; ++i) {
      if (platform::ReadOggDecoder(d, block, sizeof block) == 0) break;
    }
    if (platform::SeekOggDecoder(d, info.loopStart)) platform::ReadOggDecoder(d, block, sizeof block);
    platform::CloseOggDecoder(d);
  }
  if (ftello(f) > static_cast<off_t>(start + size)) __builtin_trap();
  fclose(f);
  return 0;
}
