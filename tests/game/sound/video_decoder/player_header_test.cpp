// The player header record: the fill through the header field dispatchers
// (the text version's sign rule, failures as -1 but the third block word as
// 2, the first described stream ids, the audio words of the id found and the
// video words of an absent one), the extraction over the library's pool and
// its refusal when no entry is free, the two clears, the derived version and
// stream value, the save slot and save copy, and the small probes.
#include <algorithm>
#include <map>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/player_header_records.h"
#include "sound/video_decoder/save_area_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using game::movie_player::MovieHeaderInfo;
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
  // A reader that answers value through the word in register slot `out`
  // (1 = r4, 2 = r5, ...).
  static Handler answer(uint32_t out, uint32_t value) {
    return [out, value](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32((&c.r4)[out - 1]), value);
      c.r3 = 1;
    };
  }
  // Versions of the text (major, minor) through the words in r4 and r5.
  static Handler versions(uint32_t major, uint32_t minor) {
    return [major, minor](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32(c.r4), major);
      guest::store_u32(b, guest::r32(c.r5), minor);
      c.r3 = 1;
    };
  }
  // An entry over the block that the analysis identifies as a header of the
  // given layout (100 or 200) and text version.
  void identified_entry(int32_t layout, uint32_t major, uint32_t minor) {
    put_u32(kEntry + MovieHeaderInfo::kState, 1);
    put_u32(kEntry + MovieHeaderInfo::kBlock, kBlock);
    put_u32(kEntry + MovieHeaderInfo::kLength, 2048);
    const bool little = layout == 100;
    handlers[0x829D5048] = [little](PPCContext& c, uint8_t*) { c.r3 = little ? 1 : 0; };
    handlers[0x829D4590] = [little](PPCContext& c, uint8_t*) { c.r3 = little ? 0 : 1; };
    for (uint32_t reader : {0x829D5D08u, 0x829D4FC0u}) handlers[reader] = versions(major, minor);
    for (uint32_t reader : {0x829D5150u, 0x829D4738u}) {
      handlers[reader] = versions(static_cast<uint32_t>(layout) / 100, 0);
    }
    for (uint32_t reader : {0x829D5168u, 0x829D4768u}) handlers[reader] = versions(1, 0);
    handlers[0x829C4A68] = versions(major, minor);
    // Stream presence: 0xC2 is described; 0xBD answers with a zero word.
    const Handler present = [](PPCContext& c, uint8_t* b) {
      const uint32_t id = guest::r32(c.r4);
      if (id != 0xC2 && id != 0xBD) return;
      guest::store_u32(b, guest::r32(c.r5), id == 0xC2 ? 1 : 0);
      c.r3 = 1;
    };
    handlers[0x829D5BC0] = present;
    handlers[0x829D4EB0] = present;
    handlers[0x829C4C70] = answer(2, 0x50);                         // audio coding code
    handlers[little ? 0x829D55B8 : 0x829D4AC0] = answer(2, 44100);  // sampling frequency
  }
  void fill() {
    ctx.r3 = kEntry;
    ctx.r4 = kRecord;
    sub_829D3CE8(ctx, base);
  }
  void record_words(uint32_t from, uint32_t count, uint32_t value) {
    for (uint32_t i = 0; i < count; ++i) put_u32(kRecord + from + 4 * i, value);
  }

  std::map<uint32_t, Handler> handlers;
};

TEST_F(PlayerHeaderRecordTest, FillReadsTheHeaderThroughItsDispatchers) {
  struct Case {
    int32_t layout;
    uint32_t major, minor;
    uint32_t signed_word, third_word, byte_word;
  };
  // Layout 200 reads the signed word at +196 (big-endian) whatever the
  // version; layout 100 at +180 (little-endian), and only from 1.10 on.
  for (const Case& c : {Case{200, 1, 7, 0xFFFFEDCC, 2, 0x9A}, Case{100, 1, 10, 0x1234, 2, 0x5B}}) {
    SCOPED_TRACE(c.layout);
    record_words(0, R::kCopy / 4, 0xA5A5A5A5);
    put_u32(kBlock + 196, 0x1234);
    put_bytes(kBlock + 180, {0x34, 0x12, 0, 0});
    put_bytes(kBlock + 136, {0xFF, 0xFF});  // -1 in the layout-100 third word
    put_u8(kBlock + 192, 0x9A);
    put_u8(kBlock + 176, 0x5B);
    put_u16(kBlock + 18, 0x0203);
    put_bytes(kBlock + 128, {0x03, 0x02, 0, 0});
    identified_entry(c.layout, c.major, c.minor);
    fill();
    EXPECT_EQ(u32(kRecord + R::kValid), 1u);
    EXPECT_EQ(u32(kRecord + R::kMajor), c.major);
    EXPECT_EQ(u32(kRecord + R::kMinor), c.minor);
    EXPECT_EQ(u32(kRecord + R::kSignedWord), c.signed_word);
    EXPECT_EQ(u32(kRecord + R::kBlockWords), 0x0203u);
    EXPECT_EQ(u32(kRecord + R::kBlockWords + 8), c.third_word) << "a failure stands as 2";
    EXPECT_EQ(u32(kRecord + R::kBlockWords + 12), kNone) << "an unanswered dispatcher";
    EXPECT_EQ(u32(kRecord + R::kBlockBytes), c.byte_word);
    EXPECT_EQ(u32(kRecord + R::kPrivateStream1), 0u) << "a zero presence word";
    EXPECT_EQ(u32(kRecord + R::kPrivateStream2), 0u);
    EXPECT_EQ(u32(kRecord + R::kAudioStream), 0xC2u);
    EXPECT_EQ(u32(kRecord + R::kVideoStream), 0u);
    EXPECT_EQ(u32(kRecord + R::kAudioWords), 0x50u);
    EXPECT_EQ(u32(kRecord + R::kAudioWords + 4), kNone);
    EXPECT_EQ(u32(kRecord + R::kAudioWords + 12), 44100u);
    // The video words of the absent id are asked and fail.
    EXPECT_EQ(u32(kRecord + R::kVideoWords), kNone);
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
  identified_entry(200, 2, 0);
  handlers[0x829D4EB0] = [](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, guest::r32(c.r5), guest::r32(c.r4) == 0xE3 ? 1 : 0);
    c.r3 = 1;
  };
  handlers[0x829C4D60] = [](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, guest::r32(c.r5), 352);
    guest::store_u32(b, guest::r32(c.r6), 240);
    c.r3 = 1;
  };
  handlers[0x829D4EF0] = answer(2, 5);     // flag word
  handlers[0x829D4C80] = answer(2, 0x33);  // first detail
  handlers[0x829D4DD8] = answer(2, 0x26);  // last detail
  fill();
  EXPECT_EQ(u32(kRecord + R::kVideoStream), 0xE3u);
  EXPECT_EQ(u32(kRecord + R::kAudioStream), 0u);
  EXPECT_EQ(u32(kRecord + R::kAudioWords), 0xA5A5A5A5u) << "no audio id: left unchanged";
  EXPECT_EQ(u32(kRecord + R::kWidth), 352u);
  EXPECT_EQ(u32(kRecord + R::kHeight), 240u);
  EXPECT_EQ(u32(kRecord + R::kVideoFlag), 1u) << "a non-zero flag word counts as 1";
  EXPECT_EQ(u32(kRecord + R::kVideoDetails), 0x33u);
  EXPECT_EQ(u32(kRecord + R::kVideoDetails + 4), kNone);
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
  identified_entry(200, 2, 0);
  handlers.erase(0x829D4590);  // neither layout recognised
  fill();
  EXPECT_EQ(bytes(kRecord, R::kCopySize), std::vector<uint8_t>(R::kCopySize, 0xA5));
}

TEST_F(PlayerHeaderRecordTest, ExtractionTakesAPoolEntryAndNeedsAFreeOne) {
  // The header reader's pool helpers by their rules.
  handlers[0x829D4400] = [](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, guest::r32(c.r3), guest::r32(c.r4));
    guest::store_u32(b, guest::r32(c.r3) + 4, 0);
    guest::store_u32(b, guest::r32(c.r3) + 8, guest::r32(c.r5));
  };
  handlers[0x829D4418] = [](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, guest::r32(c.r3) + 4, guest::r32(c.r4));
    guest::store_u32(b, guest::r32(c.r3) + 8, guest::r32(c.r5));
    guest::store_u32(b, guest::r32(c.r3), 1);
  };
  handlers[0x829D4478] = [](PPCContext& c, uint8_t* b) {
    c.r3 = guest::load_u32(b, guest::r32(c.r3)) == 0 ? 1 : 0;
  };
  handlers[0x829EB9D0] = [](PPCContext& c, uint8_t* b) {
    guest::fill_guest(b, guest::r32(c.r3), 0, 16);
  };
  handlers[0x829D98F0] = [](PPCContext& c, uint8_t* b) {
    guest::fill_guest(b, guest::r32(c.r3), 0, 12);
  };
  sub_829D3620(ctx, base);
  using namespace game::movie_player;
  ASSERT_EQ(u32(kProbeCapacity), kHeaderInfoEntries);
  ASSERT_EQ(u32(kProbeArray), kHeaderInfoStorage);

  identified_entry(200, 2, 0);
  uint32_t taken_block = 0, taken_length = 0;
  handlers[0x829D4590] = [&](PPCContext& c, uint8_t* b) {
    taken_block = guest::load_u32(b, guest::r32(c.r3) + MovieHeaderInfo::kBlock);
    taken_length = guest::load_u32(b, guest::r32(c.r3) + MovieHeaderInfo::kLength);
    c.r3 = 1;
  };
  put_u32(kRecord + R::kCopySize, 2049);  // a size past the copy reads only the copy
  run(sub_829D3E40, kRecord);
  EXPECT_EQ(taken_block, kRecord + R::kCopy);
  EXPECT_EQ(taken_length, 2048u);
  EXPECT_EQ(u32(kRecord + R::kValid), 1u);
  EXPECT_EQ(u32(kProbeTakenCount), 0u) << "the entry is given back";
  EXPECT_EQ(u32(kHeaderInfoStorage + MovieHeaderInfo::kState), 0u);

  EXPECT_EQ(run(sub_829D36A0, kBlock, 4096), 1u) << "a probe of a movie header";
  EXPECT_EQ(taken_block, kBlock);
  EXPECT_EQ(taken_length, 4096u);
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
  int32_t entries_taken = 0;
  handlers[0x829CBE78] = [&](PPCContext& c, uint8_t*) { c.r3 = guest::sign_extend(entries_taken); };
  for (uint32_t i = 0; i < R::kSize; i += 4) put_u32(kRecord + i, 0x01000000 + i);
  const uint32_t slot = kSaveArea + PlayerSaveArea::kHeaderValid;
  put_u32(slot - 4, 0xC0FFEE00);
  put_u32(slot + R::kSize, 0xC0FFEE01);

  EXPECT_EQ(run(sub_829D3718, kPlayer), 0u) << "no save area linked";
  run(sub_829D3908, kPlayer);
  EXPECT_EQ(u32(slot), 0u);

  put_u32(kPlayer + MoviePlayer::kBlock13760 + PlayerSaveLink::kSaveArea, kSaveArea);
  entries_taken = 1;
  EXPECT_EQ(run(sub_829D3718, kPlayer), 0u) << "a header entry was taken";
  run(sub_829D3908, kPlayer);
  EXPECT_EQ(u32(slot), 0u);

  for (int32_t taken : {0, -1}) {
    entries_taken = taken;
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
