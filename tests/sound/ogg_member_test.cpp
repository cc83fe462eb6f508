// Ogg members read through the decoder's source bounded to the member:
// format, length, loop tags, seeks, and never a byte of the neighbours.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/ogg_decoder.h"
#include "resources/archive.h"
#include "tests/sound/ogg_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;
using namespace sound_testing;

// Open writes an archive into the temporary folder and points source_ at one member of it; each
// test then opens a decoder on source_ or calls the source functions directly. The decoder reads
// through source_, and source_ through the file of stream_, so they have to be closed in that
// order.
class OggMemberTest : public ::testing::Test {
 protected:
  // Opens `member` of an archive written from `members`.
  void Open(const std::vector<ArchiveInputMember>& members, const char* member) {
    testing_support::WriteFile(dir_.File("s.arc"), Archive(members));
    stream_ = OpenArchiveStream("s.arc", member, dir_.path().c_str());
    ASSERT_NE(stream_.file, nullptr);
    // The stream is handed over with the file standing at the member's first byte, so the position
    // read here is the member's start. Reading from the file before this line would shift the
    // bounds.
    source_ = {ftello(stream_.file), stream_.size, stream_.file};
  }
  void TearDown() override {
    CloseOggDecoder(decoder_);
    CloseArchiveStream(&stream_);
  }

  // Decodes to the end; the bytes.
  std::string DecodeAll() {
    std::string pcm;
    char block[8192];
    for (;;) {
      long got = ReadOggDecoder(decoder_, block, sizeof block);
      if (got == 0) break;
      // Zero is the end and a positive result a number of bytes. A negative result adds nothing
      // and the loop reads on.
      if (got > 0) pcm.append(block, static_cast<size_t>(got));
    }
    return pcm;
  }

  // The folder goes with the fixture, after TearDown has closed the file inside it.
  testing_support::TempDir dir_;
  ArchiveEntryStream stream_{0, nullptr};
  // A member and not a local of Open, because the decoder is given its address and uses it in
  // later reads.
  OggSource source_;
  OggDecoder* decoder_ = nullptr;
  OggStreamInfo info_;
};

TEST_F(OggMemberTest, AMemberAmongOthersDecodesToItsOwnFramesOnly) {
  // Neighbours that are Ogg streams too: a read past the member would chain
  // them on and lengthen the stream.
  Open({{"a.ogg", Ogg(3000)}, {"m.ogg", Ogg(5000, 1, 22050)}, {"z.ogg", Ogg(7000)}, {"b.dat", std::string(999, 'x')}},
       "m.ogg");
  decoder_ = OpenOggDecoder(&source_, &info_);
  ASSERT_NE(decoder_, nullptr);
  EXPECT_EQ(info_.channels, 1);
  EXPECT_EQ(info_.rate, 22050);
  EXPECT_EQ(info_.totalFrames, 5000);
  // 5000 frames of one channel at 2 bytes a sample make 10000 bytes.
  EXPECT_EQ(DecodeAll().size(), 5000u * 2);
  // The file is shared with the other members, so its position shows whether the reads stopped at
  // the member's end.
  EXPECT_LE(ftello(stream_.file), source_.start + source_.size);
}

TEST_F(OggMemberTest, ASeekLandsOnTheSameSamplesAsDecodingThere) {
  Open({{"m.ogg", Ogg(20000)}}, "m.ogg");
  decoder_ = OpenOggDecoder(&source_, &info_);
  ASSERT_NE(decoder_, nullptr);
  const std::string all = DecodeAll();
  // Stereo with 16-bit samples takes 4 bytes a frame, so frame 12345 starts at byte 49380 and the
  // tail holds 7655 frames.
  ASSERT_EQ(all.size(), 20000u * 4);
  // The decoder stands at the end here, so the seek goes backwards and must also leave the end
  // state.
  ASSERT_TRUE(SeekOggDecoder(decoder_, 12345));
  const std::string tail = DecodeAll();
  EXPECT_EQ(tail, all.substr(12345 * 4));
  EXPECT_FALSE(SeekOggDecoder(decoder_, 20001));
}

TEST_F(OggMemberTest, LoopTagsAreReadAndBoundedByTheStream) {
  struct Row {
    const char* name;
    OggComments comments;
    int32_t start, length;
  };
  // Each stream has 4000 frames. A start must lie below 4000, and start plus length may reach 4000
  // but not pass it: 1000 + 3000 is kept, while 1000 + 3001 loses the length and keeps the start.
  // A refused start takes the length with it. Text after the digits makes the whole value void, so
  // "12x" does not count as 12.
  const Row rows[] = {
      {"none", {}, 0, 0},
      {"both", {{"LOOPSTART", "1000"}, {"LOOPLENGTH", "2500"}}, 1000, 2500},
      {"start only", {{"LOOPSTART", "700"}}, 700, 0},
      {"lower-case names", {{"loopstart", "10"}, {"looplength", "20"}}, 10, 20},
      {"first value counts", {{"LOOPSTART", "5"}, {"LOOPSTART", "9"}}, 5, 0},
      {"not a number", {{"LOOPSTART", "12x"}, {"LOOPLENGTH", "abc"}}, 0, 0},
      {"negative", {{"LOOPSTART", "-5"}}, 0, 0},
      {"too large", {{"LOOPSTART", "99999999999"}}, 0, 0},
      {"empty", {{"LOOPSTART", ""}}, 0, 0},
      {"start past the end", {{"LOOPSTART", "4000"}, {"LOOPLENGTH", "1"}}, 0, 0},
      {"length past the end", {{"LOOPSTART", "1000"}, {"LOOPLENGTH", "3001"}}, 1000, 0},
      {"length to the end", {{"LOOPSTART", "1000"}, {"LOOPLENGTH", "3000"}}, 1000, 3000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open({{"m.ogg", Ogg(4000, 2, 44100, row.comments)}}, "m.ogg");
    decoder_ = OpenOggDecoder(&source_, &info_);
    ASSERT_NE(decoder_, nullptr);
    EXPECT_EQ(info_.loopStart, row.start);
    EXPECT_EQ(info_.loopLength, row.length);
    // Open overwrites source_ and stream_, so each row closes its own. The pointer is cleared
    // because TearDown closes decoder_ once more.
    CloseOggDecoder(decoder_);
    decoder_ = nullptr;
    CloseArchiveStream(&stream_);
  }
}

TEST_F(OggMemberTest, AMemberThatIsNotVorbisDoesNotOpen) {
  const std::string ogg = Ogg(2000);
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"garbage", std::string(5000, '\x5a')},
      {"cut short", ogg.substr(0, 60)},
      {"empty", std::string()},
  };
  for (const auto& [name, data] : rows) {
    SCOPED_TRACE(name);
    // Both neighbours are valid streams, so a decoder that looked beyond a broken or empty member
    // would find something to open.
    Open({{"a.ogg", ogg}, {"m.ogg", data}, {"z.ogg", ogg}}, "m.ogg");
    EXPECT_EQ(OpenOggDecoder(&source_, &info_), nullptr);
    CloseArchiveStream(&stream_);
  }
}

TEST_F(OggMemberTest, TheSourceReadsAndSeeksOnlyInsideTheMember) {
  Open({{"a.dat", "AAAAAAAA"}, {"m.dat", "0123456789"}, {"z.dat", "ZZZZZZZZ"}}, "m.dat");
  char buf[8];
  EXPECT_EQ(OggSourceSeek(&source_, 8, SEEK_SET), 0);
  EXPECT_EQ(OggSourceTell(&source_), 8);
  std::memset(buf, '?', sizeof buf);
  // Positions count from the member's start. Two of the ten bytes are left after 8, so the result
  // is 2 although 4 were asked for, and the rest of the buffer becomes zero in place of the
  // question marks.
  EXPECT_EQ(OggSourceRead(buf, 1, 4, &source_), 2u);  // zero-filled, then the member's last bytes
  EXPECT_EQ(std::string(buf, 4), std::string("89\0\0", 4));
  EXPECT_EQ(OggSourceRead(buf, 1, 4, &source_), 0u);
  // Three before the end is 7. Reading "789" moves to 10, and going back 4 from there gives 6.
  EXPECT_EQ(OggSourceSeek(&source_, -3, SEEK_END), 0);
  EXPECT_EQ(OggSourceRead(buf, 1, 3, &source_), 3u);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(OggSourceSeek(&source_, -4, SEEK_CUR), 0);
  EXPECT_EQ(OggSourceTell(&source_), 6);
  // A target before the start or behind the end is refused, and so is an unknown origin.
  EXPECT_EQ(OggSourceSeek(&source_, -1, SEEK_SET), -1);
  EXPECT_EQ(OggSourceSeek(&source_, 1, SEEK_END), -1);
  EXPECT_EQ(OggSourceSeek(&source_, 0, 7), -1);
  EXPECT_EQ(OggSourceClose(&source_), 0);
}

}  // namespace
