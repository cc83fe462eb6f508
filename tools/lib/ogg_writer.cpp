/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis stream held in a string. Three
 * header packets are flushed to pages first; after that, samples enter the encoder in chunks, and
 * the blocks it releases pass through the bitrate manager into packets and then pages. The loop
 * ends once a page with the end-of-stream mark has been appended, or when the encoder has nothing
 * left after the input was closed.
 */
#include "tools/lib/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

void Append(std::string* out, const ogg_page& page) {
  out->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

bool EncodeOggVorbis(const int16_t* pcm, size_t frames, int channels, int rate,
                     const OggComments& comments, std::string* out, std::string* error,
                     float quality) {
  out->clear();
  if (channels < 1 || channels > 2) {
    *error = "channels must be 1 or 2";
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    *error = "the encoder refuses the format";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& [tag, value] : comments) vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x42524556);  // any serial number
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &commentPacket);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing forces out even part-filled pages, so the headers end on a page of their own and the
  // first audio packet begins a fresh one, as Ogg Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

  constexpr size_t kChunk = 1024;
  size_t done = 0;
  bool eos = false, ended = false;
  while (!eos) {
    const size_t n = std::min(kChunk, frames - done);
    if (n == 0) {
      if (ended) break;  // the encoder has nothing more to give
      // A write of 0 samples closes the input, which lets the encoder mark its last packet as end
      // of stream. With `frames` 0 this is the first thing written.
      vorbis_analysis_wrote(&vd, 0);
      ended = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // Dividing by 32768 maps -32768 to -1.0 and 32767 to just below 1.0.
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}
