// The player header record: the fill through the header field dispatchers
// (the text version's sign rule, failures as -1 but the third block word as
// 2, the first described stream ids, the audio words of the id found and the
// video words of an absent one), the extraction over the library's pool and
// its refusal when no entry is free, the two clears, the derived version and
// stream value, the save slot and save copy, and the small probes.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_header_blocks.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/program_stream_demux.h"
#include "sound/video_decoder/player_header_records.h"
#include "sound/video_decoder/save_area_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using game::movie_player::MovieFileHeader;
using game::movie_player::MovieHeaderInfo;
namespace mh = movie_header_blocks;
using game::movie_player::MoviePlayer;
using R = PlayerHeaderRecord;
using Handler = std::function<void(PPCContext&, uint8_t*)>;

constexpr uint32_t kPlayer = 0x40100000;
constexpr uint32_t kRecord = kPlayer + MoviePlayer::kBlock120;
constexpr uint32_t kEntry = 0x40200000;
constexpr uint32_t kBlock = 0x40210000;
constexpr uint32_t kSaveArea = 0x40300000;
constexpr uint32_t kNone = 0xFFFFFFFF;

class PlayerHeaderRecordTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    mh::put_constants(base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (auto it = handlers.find(address); it != handlers.end()) it->second(c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  uint32_t run(PPCFunc* fn, uint32_t a, uint32_t b = 0) {
    ctx.r3 = a;
    ctx.r4 = b;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  // A header block of the layout (1 or 2) at `block` with the text version
  // major.minor (version 2: format version 2.00). Every descriptor's stream
  // id is 0xFF, so only the streams a test describes are found.
  void header_block(uint32_t block, int layout, uint32_t major, uint32_t minor) {
    const std::string text = "MVER" + std::to_string(major) + "." + std::to_string(minor);
    mh::put_block(base, block, layout, text.c_str(), layout == 1 ? 0 : 2, 0);
    if (layout == 1) {
      for (uint32_t i = 0; i < MovieFileHeader::kDescriptorCount1; ++i) {
        put_u8(mh::descriptor1(block, i) + MovieFileHeader::kDescriptorId1, 0xFF);
      }
      return;
    }
    for (uint32_t i = 0; i < 32; ++i) put_u8(audio2(block, i), 0xFF);
    for (uint32_t i = 0; i < 16; ++i) put_u8(video2(block, i), 0xFF);
    for (uint32_t i = 0; i < 2; ++i)
      put_u8(block + MovieFileHeader::kFurtherDescriptors2 + 32 * i, 0xFF);
  }
  static constexpr uint32_t audio2(uint32_t block, uint32_t i) {
    return block + MovieFileHeader::kAudioDescriptors2 + 16 * i;
  }
  static constexpr uint32_t video2(uint32_t block, uint32_t i) {
    return block + MovieFileHeader::kVideoDescriptors2 + 64 * i;
  }
  // An entry taken over kBlock, as the pool hands one out.
  void taken_entry() {
    put_u32(kEntry + MovieHeaderInfo::kState, 1);
    put_u32(kEntry + MovieHeaderInfo::kBlock, kBlock);
    put_u32(kEntry + MovieHeaderInfo::kLength, 2048);
  }
  void fill() {
    ctx.r3 = kEntry;
    ctx.r4 = kRecord;
    sub_829D3CE8(ctx, base);
  }
  void record_words(uint32_t from, uint32_t count, uint32_t value) {
    for (uint32_t i = 0; i < count; ++i) put_u32(kRecord + from + 4 * i, value);
  }
  std::vector<uint32_t> record_words(uint32_t from, uint32_t count) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(u32(kRecord + from + 4 * i));
    return out;
  }

  std::map<uint32_t, Handler> handlers;
};

TEST_F(PlayerHeaderRecordTest, FillReadsTheHeaderThroughItsDispatchers) {
  struct Case {
    int layout;
    uint32_t major, minor;
    uint32_t signed_word;
    std::vector<uint32_t> block_words, audio_words;
    uint32_t byte_word;
  };
  // Layout 2 reads the signed word at +196 (big-endian) whatever the text
  // version, negated below 1.10; layout 1 at +180 (little-endian). Layout 2's
  // second and third block words are the constants 0 and 2; layout 1's third
  // is -1 at +136, which stands as 2. Layout 1's audio coding detail needs
  // the coding byte 2 and fails as -1 with 3.
  const Case cases[] = {
      {2, 1, 7, 0xFFFFEDCC, {0x0203, 0, 2, 0x0203}, {8, 5, 1, 44100}, 0x9A},
      {1, 1, 10, 0x1234, {0x0203, 0x47, 2, 0x12345678}, {7, kNone, 0x0E, 44100}, 0x5B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    record_words(0, R::kCopy / 4, 0xA5A5A5A5);
    header_block(kBlock, c.layout, c.major, c.minor);
    if (c.layout == 2) {
      put_u32(kBlock + 196, 0x1234);
      put_u16(kBlock + 18, 0x0203);
      put_u8(kBlock + 192, 0x9A);
      // Audio stream 0xC2: coding 3 (code 8), detail 5, value 1, 44100 Hz.
      put_bytes(audio2(kBlock, 3), {0xC2, 0x35, 0x10, 0xAC, 0x44});
    } else {
      put_bytes(kBlock + 180, {0x34, 0x12, 0, 0});
      put_bytes(kBlock + 128, {0x03, 0x02, 0, 0});
      put_u8(kBlock + 132, 0x47);
      put_bytes(kBlock + 136, {0xFF, 0xFF});
      put_bytes(kBlock + 140, {0x78, 0x56, 0x34, 0x12});
      put_u8(kBlock + 176, 0x5B);
      // Audio stream 0xC2: coding byte 3 (code 7), +27 0x0E, 44100 Hz.
      put_bytes(mh::descriptor1(kBlock, 5) + 24, {0xC2, 3, 0x99, 0x0E, 0x44, 0xAC, 0, 0});
    }
    taken_entry();
    fill();
    EXPECT_EQ(u32(kRecord + R::kValid), 1u);
    EXPECT_EQ(u32(kRecord + R::kMajor), c.major);
    EXPECT_EQ(u32(kRecord + R::kMinor), c.minor);
    EXPECT_EQ(u32(kRecord + R::kSignedWord), c.signed_word);
    EXPECT_EQ(record_words(R::kBlockWords, 4), c.block_words);
    EXPECT_EQ(u32(kRecord + R::kBlockBytes), c.byte_word);
    EXPECT_EQ(u32(kRecord + R::kPrivateStream1), 0u) << "not described";
    EXPECT_EQ(u32(kRecord + R::kPrivateStream2), 0u);
    EXPECT_EQ(u32(kRecord + R::kAudioStream), 0xC2u);
    EXPECT_EQ(u32(kRecord + R::kVideoStream), 0u);
    EXPECT_EQ(record_words(R::kAudioWords, 4), c.audio_words);
    // The video words of the absent id are asked and fail.
    EXPECT_EQ(record_words(R::kVideoWords, 2), (std::vector<uint32_t>{kNone, kNone}));
    EXPECT_EQ(u32(kRecord + R::kWidth), kNone);
    EXPECT_EQ(u32(kRecord + R::kHeight), kNone);
    EXPECT_EQ(u32(kRecord + R::kFrameRate), kNone);
    EXPECT_EQ(u32(kRecord + R::kVideoFlag), 0u);
    EXPECT_EQ(u32(kRecord + R::kVideoDetails), 0xA5A5A5A5u) << "no details without the flag";
    EXPECT_EQ(u32(kRecord + R::kCopySize), 0xA5A5A5A5u);
    EXPECT_EQ(run(sub_829D3888, kPlayer), c.major * 100 + c.minor);
  }
}

TEST_F(PlayerHeaderRecordTest, VideoDetailsFollowTheFlag) {
  record_words(0, R::kCopy / 4, 0xA5A5A5A5);
  header_block(kBlock, 2, 2, 0);
  // Video stream 0xE3: 352 x 240, 29.97 frames per second, flag byte 5,
  // details 0x33 (+33), 0x44 (+34) .. 0x26 (+38).
  const uint32_t v = video2(kBlock, 2);
  put_bytes(v, {0xE3, 0x20, 0x01, 0x60, 0x00, 0xF0});
  put_u16(v + 10, 29970);
  put_bytes(v + 32, {5, 0x33, 0x44, 0, 0, 0, 0x26});
  taken_entry();
  fill();
  EXPECT_EQ(u32(kRecord + R::kVideoStream), 0xE3u);
  EXPECT_EQ(u32(kRecord + R::kAudioStream), 0u);
  EXPECT_EQ(u32(kRecord + R::kAudioWords), 0xA5A5A5A5u) << "no audio id: left unchanged";
  EXPECT_EQ(u32(kRecord + R::kWidth), 352u);
  EXPECT_EQ(u32(kRecord + R::kHeight), 240u);
  EXPECT_EQ(u32(kRecord + R::kFrameRate), 29970u);
  EXPECT_EQ(u32(kRecord + R::kVideoFlag), 1u) << "a non-zero flag byte counts as 1";
  EXPECT_EQ(u32(kRecord + R::kVideoDetails), 0x33u);
  EXPECT_EQ(u32(kRecord + R::kVideoDetails + 4), 0x44u);
  EXPECT_EQ(u32(kRecord + R::kVideoDetails + 24), 0x26u);
  ctx.r3 = kPlayer;
  sub_829D38B0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x33u);
  ctx.r3 = kPlayer;
  sub_829D3888(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 200u);
}

TEST_F(PlayerHeaderRecordTest, ANonHeaderBlockLeavesTheRecord) {
  record_words(0, R::kCopy / 4, 0xA5A5A5A5);
  header_block(kBlock, 2, 2, 0);
  put_u8(kBlock + MovieFileHeader::kSignature + 23, '!');  // neither layout's signature
  taken_entry();
  fill();
  EXPECT_EQ(bytes(kRecord, R::kCopySize), std::vector<uint8_t>(R::kCopySize, 0xA5));
}

TEST_F(PlayerHeaderRecordTest, ExtractionTakesAPoolEntryAndNeedsAFreeOne) {
  // The give-back clears the entry's first 16 bytes; its format version
  // (+16) stays and tells which layout the entry analysed.
  sub_829D3620(ctx, base);
  using namespace game::movie_player;
  ASSERT_EQ(u32(kProbeCapacity), kHeaderInfoEntries);
  ASSERT_EQ(u32(kProbeArray), kHeaderInfoStorage);

  header_block(kRecord + R::kCopy, 2, 2, 5);
  put_u32(kRecord + R::kCopySize, 2049);  // a size past the copy reads only the copy
  run(sub_829D3E40, kRecord);
  EXPECT_EQ(u32(kRecord + R::kValid), 1u);
  EXPECT_EQ(u32(kRecord + R::kMajor) * 100 + u32(kRecord + R::kMinor), 205u);
  EXPECT_EQ(u32(kProbeTakenCount), 0u) << "the entry is given back";
  EXPECT_EQ(bytes(kHeaderInfoStorage, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(u32(kHeaderInfoStorage + MovieHeaderInfo::kFormatVersion), 200u);

  header_block(kBlock, 1, 1, 10);
  EXPECT_EQ(run(sub_829D36A0, kBlock, 4096), 1u) << "a probe of a movie header";
  EXPECT_EQ(bytes(kHeaderInfoStorage, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(u32(kHeaderInfoStorage + MovieHeaderInfo::kFormatVersion), 100u);
  EXPECT_EQ(u32(kProbeTakenCount), 0u);

  // Every entry in use: the record stays as it was.
  for (uint32_t i = 0; i < kHeaderInfoEntries; ++i) {
    ctx.r3 = kBlock;
    ctx.r4 = 2048;
    sub_829C47B8(ctx, base);
  }
  put_u32(kRecord + R::kValid, 0);
  const std::vector<uint8_t> before = bytes(kRecord, R::kSize);
  run(sub_829D3E40, kRecord);
  EXPECT_EQ(bytes(kRecord, R::kSize), before);
  EXPECT_EQ(run(sub_829D36A0, kBlock, 2048), 0u) << "a probe without a free entry";

  sub_829D3630(ctx, base);
  EXPECT_EQ(u32(kProbeSetups), 0u);
  EXPECT_EQ(u32(kProbeArray), 0u);
}

TEST_F(PlayerHeaderRecordTest, ClearsTouchOnlyTheirWords) {
  struct Case {
    PPCFunc* clear;
    std::vector<uint32_t> cleared;
  };
  for (const Case& c : {Case{sub_829D3638, {0, 4, 8, 12, 144}}, Case{sub_829D3658, {0, 12, 144}}}) {
    record_words(0, 40, 0x11111111);
    run(c.clear, kRecord);
    for (uint32_t at = 0; at < 160; at += 4) {
      const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), at) != c.cleared.end();
      EXPECT_EQ(u32(kRecord + at), cleared ? 0u : 0x11111111u) << "word +" << at;
    }
  }
}

TEST_F(PlayerHeaderRecordTest, DerivedVersionAndStreamValue) {
  struct Case {
    uint32_t valid, major, minor, flag, detail;
    uint32_t version, stream;
  };
  const Case cases[] = {
      {1, 1, 10, 1, 7, 110, 7},
      {1, 2, 1, 0, 7, 201, kNone},  // no flag: no stream value
      {2, 1, 5, 1, 9, 0, 9},        // the version needs +0 to be 1, the stream value non-zero
      {0, 1, 10, 1, 7, 0, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valid * 1000 + c.major * 100 + c.minor);
    put_u32(kRecord + R::kValid, c.valid);
    put_u32(kRecord + R::kMajor, c.major);
    put_u32(kRecord + R::kMinor, c.minor);
    put_u32(kRecord + R::kVideoFlag, c.flag);
    put_u32(kRecord + R::kVideoDetails, c.detail);
    EXPECT_EQ(run(sub_829D3888, kPlayer), c.version);
    EXPECT_EQ(run(sub_829D38B0, kPlayer), c.stream);
  }
}

TEST_F(PlayerHeaderRecordTest, SaveSlotAndSaveCopy) {
  // The demultiplexer's count of program ends passed: the slot is there
  // only while it is 0 or below.
  constexpr uint32_t kDemuxRecord = 0x40400000;
  using game::movie_player::DemuxInstance;
  using game::movie_player::ProgramStreamDemux;
  put_u32(kPlayer + DemuxInstance::kDemux, kDemuxRecord);
  const auto set_program_ends = [&](int32_t n) {
    put_u32(kDemuxRecord + ProgramStreamDemux::kProgramEnds, static_cast<uint32_t>(n));
  };
  for (uint32_t i = 0; i < R::kSize; i += 4) put_u32(kRecord + i, 0x01000000 + i);
  const uint32_t slot = kSaveArea + PlayerSaveArea::kHeaderValid;
  put_u32(slot - 4, 0xC0FFEE00);
  put_u32(slot + R::kSize, 0xC0FFEE01);

  EXPECT_EQ(run(sub_829D3718, kPlayer), 0u) << "no save area linked";
  run(sub_829D3908, kPlayer);
  EXPECT_EQ(u32(slot), 0u);

  put_u32(kPlayer + MoviePlayer::kBlock13760 + PlayerSaveLink::kSaveArea, kSaveArea);
  set_program_ends(1);
  EXPECT_EQ(run(sub_829D3718, kPlayer), 0u) << "a program end was passed";
  run(sub_829D3908, kPlayer);
  EXPECT_EQ(u32(slot), 0u);

  for (int32_t ends : {0, -1}) {
    set_program_ends(ends);
    EXPECT_EQ(run(sub_829D3718, kPlayer), slot);
  }
  run(sub_829D3908, kPlayer);
  EXPECT_EQ(bytes(slot, R::kSize), bytes(kRecord, R::kSize));
  EXPECT_EQ(u32(slot - 4), 0xC0FFEE00u);
  EXPECT_EQ(u32(slot + R::kSize), 0xC0FFEE01u);
}

TEST_F(PlayerHeaderRecordTest, PacketTestAndStreamInformationCopy) {
  const std::pair<std::vector<uint8_t>, uint32_t> packets[] = {
      {{0x00, 0x00, 0x01, 0xBF}, 1}, {{0x00, 0x00, 0x01, 0xBE}, 0}, {{0x00, 0x01, 0xBF, 0x00}, 0}};
  for (const auto& [bytes_at, expected] : packets) {
    put_bytes(kBlock, bytes_at.data(), bytes_at.size());
    EXPECT_EQ(run(sub_829D38D8, kBlock), expected);
  }
  using game::movie_player::StreamInfoBlock;
  const uint32_t info = kPlayer + MoviePlayer::kStreamInfo + StreamInfoBlock::kWord36;
  for (uint32_t i = 0; i < 5; ++i) put_u32(kRecord + R::kBlockBytes + 4 * i, 0x70 + i);
  put_u32(info - 4, 0xEEEEEEEE);
  put_u32(info + 12, 0xEEEEEEEE);
  run(sub_829D3868, kPlayer);
  EXPECT_EQ(u32(info), 0x71u);
  EXPECT_EQ(u32(info + 4), 0x72u);
  EXPECT_EQ(u32(info + 8), 0x73u);
  EXPECT_EQ(u32(info - 4), 0xEEEEEEEEu);
  EXPECT_EQ(u32(info + 12), 0xEEEEEEEEu);
}

}  // namespace
}  // namespace velra::test
