// Picture hand-off: the side-data refresh only for a newer sequence word (the
// word kept either way), the user-data pair of a picture, the side-data chunk
// handed to the player arena, the integer of a tagged chunk (bounded to its
// payload) and the picture class check.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <utility>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/frame_records.h"
#include "sound/video_decoder/player_arena_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using F = MovieFrameInfo;
using A = game::video_decoder::PlayerArena;

constexpr uint32_t kHandle = movie_handle(1);
constexpr uint32_t kRecord = 0x40300000;  // the game's MovieFrameInfo
constexpr uint32_t kPicture = 0x40310000, kRegionRecord = 0x40320000, kData = 0x40330000;
constexpr uint32_t kBlock = 0x40340000, kResult = 0x40350000;
constexpr uint32_t kArena = 0x40360000;
constexpr uint32_t kDigits = 0x82AA2B58;  // the chunk sizes' digit table

// A tagged chunk: 7-character tag, '.', 7 hexadecimal digits of the size, '.'.
std::string chunk(const std::string& tag, const std::string& payload) {
  return fmt::format("{}.{:07X}.", tag, payload.size()) + payload;
}

class PictureHandOffTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    for (uint32_t c = 0; c < 10; ++c) put_u32(kDigits + 4 * ('0' + c), c);
    for (uint32_t c = 0; c < 6; ++c) put_u32(kDigits + 4 * ('A' + c), 10 + c);
    put_string(kTagSideData, "SIDEDAT");
    put_string(kTagSideDataStop, "ENDSIDE");
    put_string(kChunkNumberFormat, "%d");
    put_u32(kHandle + H::kPlayerArena, kArena);
  }
  void block(const std::string& bytes) {
    put_bytes(kBlock, bytes.data(), bytes.size());
    put_u32(kHandle + H::kChunkAddress, kBlock);
    put_u32(kHandle + H::kChunkLength, static_cast<uint32_t>(bytes.size()));
  }
  // The player arena forgets its header block; attached() tells whether one
  // was handed to it since, header() which (address, length).
  void detach() { guest::fill_guest(base, kArena, 0, A::kSize); }
  bool attached() const { return u32(kArena + A::kHeaderAttached) == 1; }
  std::pair<uint32_t, uint32_t> header() const {
    return {u32(kArena + A::kHeaderAddress), u32(kArena + A::kHeaderLength)};
  }
};

TEST_F(PictureHandOffTest, SideDataRunsOnlyForANewerSequenceWord) {
  // A memory reader with no data: the refresh searches nothing and hands the
  // arena an empty chunk, which shows that it ran.
  constexpr uint32_t kReader = 0x40370000, kTable = 0x40371000, kQuery = 0x82A71000;
  put_u32(kHandle + H::kMemoryReader, kReader);
  put_u32(kReader, kTable);
  put_u32(kTable + 36, kQuery);
  fake(kQuery,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0; }));
  struct Case {
    int32_t seen, word;
    bool runs;
  };
  for (const Case& c : {Case{5, 5, false}, Case{5, 4, false}, Case{5, 6, true}, Case{-1, 0, true},
                        Case{0, -1, false}, Case{-3, -2, true}}) {
    SCOPED_TRACE(testing::Message() << c.seen << " -> " << c.word);
    detach();
    put_u32(kHandle + H::kHeaderSeen, static_cast<uint32_t>(c.seen));
    put_u32(kRecord + F::kHeaderNumber, static_cast<uint32_t>(c.word));
    run(sub_829BC328, kHandle, kRecord);
    EXPECT_EQ(attached(), c.runs);
    EXPECT_EQ(static_cast<int32_t>(u32(kHandle + H::kHeaderSeen)), c.word) << "kept either way";
  }
}

TEST_F(PictureHandOffTest, UserDataPairNeedsMoreThanTheLeadingFourBytes) {
  // A UserDataRecord right after the 4 leading bytes.
  put_bytes(kUserDataSignature, {'@', 'V', 'E', 'L', 'R', 'A', 'U', 'D'});
  put_string(kUserDataFirstChar, "@");
  put_bytes(kData + 4, {'@', 'V', 'E', 'L', 'R', 'A', 'U', 'D'});
  put_u32(kPicture + PictureInfo::kDataRegion, kRegionRecord);
  struct Case {
    const char* name;
    uint32_t region, address, length;
    uint32_t user_data, user_length;
  };
  const Case cases[] = {
      {"the record fits after the 4 bytes", kRegionRecord, kData, 39, kData + 4, 35},
      {"one byte short", kRegionRecord, kData, 38, 0, 0},
      {"exactly 4 bytes", kRegionRecord, kData, 4, 0, 0},
      {"no data address", kRegionRecord, 0, 39, 0, 0},
      {"negative length", kRegionRecord, kData, 0x80000027, 0, 0},
      {"no region record", 0, kData, 39, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kPicture + PictureInfo::kDataRegion, c.region);
    put_u32(kRegionRecord, c.address);
    put_u32(kRegionRecord + 4, c.length);
    put_u32(kRecord + F::kUserData, 0x77);
    put_u32(kRecord + F::kUserDataLength, 0x77);
    run(sub_829BC598, kHandle, kPicture, kRecord);
    EXPECT_EQ(u32(kRecord + F::kUserData), c.user_data);
    EXPECT_EQ(u32(kRecord + F::kUserDataLength), c.user_length);
  }
}

TEST_F(PictureHandOffTest, TheSideDataChunkGoesToThePlayerArena) {
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t offset, length;  // of the payload handed over; 0, 0: none
  };
  const Case cases[] = {
      {"found after another chunk", chunk("OTHERCH", "xy") + chunk("SIDEDAT", "payload"), 34, 7},
      {"the stop tag comes first", chunk("ENDSIDE", "") + chunk("SIDEDAT", "payload"), 0, 0},
      {"not there", chunk("OTHERCH", "xyz"), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block(c.bytes);
    detach();
    run(sub_829C1A60, kHandle);
    ASSERT_TRUE(attached());
    EXPECT_EQ(header(), std::pair(c.length != 0 ? kBlock + c.offset : 0u, c.length));
  }
  // Without side data the arena gets 0, 0.
  put_u32(kHandle + H::kChunkAddress, 0);
  detach();
  run(sub_829C1A60, kHandle);
  ASSERT_TRUE(attached());
  EXPECT_EQ(header(), std::pair(0u, 0u));
}

TEST_F(PictureHandOffTest, ChunkNumbersAreScannedFromTheirPayloadOnly) {
  constexpr uint32_t kRegion = 0x40380000, kTag = 0x40381000, kStop = 0x40381010;
  put_string(kTag, "NUMBER_");
  put_string(kStop, "ENDTAG_");
  struct Case {
    const char* name;
    std::string bytes;
    int32_t result;
  };
  const Case cases[] = {
      {"a number", chunk("NUMBER_", "-25"), -25},
      // The payload "12" is followed by more digits outside the chunk: only
      // the payload's own characters are read.
      {"digits after the payload", chunk("NUMBER_", "12") + "345", 12},
      {"absent", chunk("OTHER__", "7"), -1},
      {"behind the stop tag", chunk("ENDTAG_", "") + chunk("NUMBER_", "7"), -1},
      {"no number in it: the word stays", chunk("NUMBER_", "x"), 0x5A5A5A5A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_bytes(kBlock, c.bytes.data(), c.bytes.size());
    put_u32(kRegion, kBlock);
    put_u32(kRegion + 4, static_cast<uint32_t>(c.bytes.size()));
    put_u32(kResult, 0x5A5A5A5A);
    ctx.r3 = kRegion;
    ctx.r4 = kTag;
    ctx.r5 = kStop;
    ctx.r6 = kResult;
    sub_829BE310(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(u32(kResult)), c.result);
  }
  // An empty region has no chunk.
  put_u32(kRegion, 0);
  ctx.r3 = kRegion, ctx.r4 = kTag, ctx.r5 = kStop, ctx.r6 = kResult;
  sub_829BE310(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(u32(kResult)), -1);
}

TEST_F(PictureHandOffTest, PictureClassesOutside1To3Give3AndAReport) {
  struct Case {
    uint32_t code, result;
    size_t reports;
  };
  for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 3, 0}, Case{0, 3, 1}, Case{4, 3, 1},
                        Case{0xFFFFFFFF, 3, 1}}) {
    SCOPED_TRACE(c.code);
    hook_texts.clear();
    EXPECT_EQ(run(sub_829C1628, c.code), c.result);
    EXPECT_EQ(hook_texts.size(), c.reports);
  }
}

}  // namespace
}  // namespace velra::test
