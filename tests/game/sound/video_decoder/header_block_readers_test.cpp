// The movie header block: the version text parse (token search, the decimal
// fields, the terminator bound), the text copies' 65-byte bound, the entry
// helpers, and the player's header probe, take and restore.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_header_blocks.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/save_area_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
namespace mh = movie_header_blocks;
using E = MovieHeaderInfo;

class MovieHeaderBlockTest : public GameTest {
 protected:
  static constexpr uint32_t kPlayer = 0x40100000;
  static constexpr uint32_t kBlock = 0x40200000;
  static constexpr uint32_t kEntry = 0x40210000;
  static constexpr uint32_t kWords = 0x40220000;  // result words
  static constexpr uint32_t kText = 0x40230000;
  static constexpr uint32_t kCallback = 0x82A79000;

  void SetUp() override {
    GameTest::SetUp();
    mh::put_constants(base);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  uint32_t call(PPCFunc* fn, std::initializer_list<uint32_t> args) {
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
    uint32_t i = 0;
    for (const uint32_t a : args) *regs[i++] = a;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(MovieHeaderBlockTest, VersionTextParseFindsTheTokenAndReadsTwoDecimalFields) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t answer, major, minor;
  } cases[] = {
      {"plain", "MVER1.05", 1, 1, 5},
      {"token after a partial one", "ab MVMVER12 7", 1, 12, 7},
      {"a major without digits is 0", "MVER.7", 1, 0, 7},
      {"the major wraps at 32 bits", "MVER4294967297.3", 1, 1, 3},
      // The minor stops at the terminator; the digit behind it is not text.
      {"text ends after the major",
       std::string("MVER2\0"
                   "7",
                   7),
       1, 2, 0},
      {"no token: words untouched", "MVE1.2 MVR3.4", 0, 0xEEEE, 0xEEEE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guest::fill_guest(base, kText, 0, 64);
    put_bytes(kText, c.text.data(), c.text.size());
    put_u32(kWords, 0xEEEE);
    put_u32(kWords + 4, 0xEEEE);
    EXPECT_EQ(call(sub_829D4F58, {kText, kWords, kWords + 4}), c.answer);
    EXPECT_EQ(u32(kWords), c.major);
    EXPECT_EQ(u32(kWords + 4), c.minor);
  }
  // The decimal field answers where it stopped and stores 0 without a digit.
  put_string(kText, "123.4");
  EXPECT_EQ(call(sub_829D47E8, {kText, kWords}), kText + 3);
  EXPECT_EQ(u32(kWords), 123u);
  EXPECT_EQ(call(sub_829D47E8, {kText + 3, kWords}), kText + 3);
  EXPECT_EQ(u32(kWords), 0u);
}

TEST_F(MovieHeaderBlockTest, TextCopiesTakeSixtyFourBytesIntoSixtyFiveZeroedOnes) {
  constexpr uint32_t kBuffer = 0x40240000;
  put_u32(kEntry + E::kBlock, kBlock);
  for (const auto& [fn, offset] :
       {std::pair<PPCFunc*, uint32_t>{sub_829D50E8, 96u}, {sub_829D46D8, 64u}}) {
    SCOPED_TRACE(offset);
    guest::fill_guest(base, kBlock, 'B', 256);
    guest::fill_guest(base, kBlock + offset, 'A', 64);
    guest::fill_guest(base, kBuffer, 0xEE, 80);
    EXPECT_EQ(call(fn, {kEntry, kBuffer}), 1u);
    EXPECT_EQ(bytes(kBuffer, 64), std::vector<uint8_t>(64, 'A'));
    EXPECT_EQ(u8(kBuffer + 64), 0);
    EXPECT_EQ(u8(kBuffer + 65), 0xEE) << "the 66th byte is not the buffer's";
  }
}

TEST_F(MovieHeaderBlockTest, EntryHelpers) {
  // The clear takes the first 16 bytes of each entry only, none for a count
  // of 0 or below.
  for (const int32_t count : {0, -1, 2}) {
    SCOPED_TRACE(count);
    guest::fill_guest(base, kEntry, 0xEE, 3 * E::kSize);
    call(sub_829D4430, {static_cast<uint32_t>(count), kEntry});
    for (uint32_t i = 0; i < 3; ++i) {
      const bool cleared = static_cast<int32_t>(i) < count;
      EXPECT_EQ(bytes(kEntry + E::kSize * i, 16), std::vector<uint8_t>(16, cleared ? 0 : 0xEE));
      EXPECT_EQ(bytes(kEntry + E::kSize * i + 16, 8), std::vector<uint8_t>(8, 0xEE));
    }
  }
  // Analysed: any state but free, taken and rejected; the version-1 table
  // also needs text version 107 or at least 110.
  struct Case {
    int32_t state, text;
    uint32_t analysed, usable;
  } cases[] = {{-1, 110, 0, 0}, {0, 110, 0, 0}, {1, 110, 0, 0}, {2, 106, 1, 0}, {2, 107, 1, 1},
               {2, 108, 1, 0},  {2, 109, 1, 0}, {2, 110, 1, 1}, {3, 250, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.state << " " << c.text);
    put_u32(kEntry + E::kState, static_cast<uint32_t>(c.state));
    put_u32(kEntry + E::kTextVersion, static_cast<uint32_t>(c.text));
    EXPECT_EQ(call(sub_829D4488, {kEntry}), c.analysed);
    EXPECT_EQ(call(sub_829D4538, {kEntry}), c.usable);
  }
}

TEST_F(MovieHeaderBlockTest, HeaderProbeFindsThePacketStartSixOrEightBytesAhead) {
  sub_829D3620(ctx, base);  // the library's header-info pool
  constexpr uint32_t kPayload = kBlock + 0x100, kResult = kWords;
  // The block starts 12 bytes before the start code and runs to the
  // payload's end; the analysis takes 2048 bytes and rejects 2047.
  struct Case {
    const char* name;
    uint32_t kind;
    std::optional<uint32_t> code_at;  // bytes before the payload
    uint32_t size;                    // of the payload
    bool header;                      // a movie header block where the code puts it
    uint32_t answer;
  } cases[] = {
      {"6 bytes ahead", 2, 6, 2030, true, 1},
      {"8 bytes ahead", 2, 8, 2028, true, 1},
      {"8 bytes ahead, one byte short", 2, 8, 2027, true, 0},
      {"no start code", 2, {}, 2030, true, 0},
      {"not a movie header", 2, 6, 2030, false, 0},
      {"another payload kind", 3, 6, 2030, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t block = kPayload - c.code_at.value_or(6) - MovieFileHeader::kPacketStart;
    guest::fill_guest(base, kPayload - 32, 0, 32 + 2048);
    if (c.header) mh::put_block(base, block, 2, "MVER2.01", 2, 0);
    if (c.code_at) put_u32(kPayload - *c.code_at, 0x000001BF);
    put_u32(kPlayer + 120, 0);
    put_u32(kPlayer + 264, 0);
    put_u32(kResult, 0xEEEE);
    EXPECT_EQ(call(sub_829D3F88, {kPlayer, c.kind, kPayload, c.size, kResult}), c.answer);
    EXPECT_EQ(u32(kResult), c.answer) << "the take's answer, or 0";
    // The take copied the block from its start when the probe answered.
    EXPECT_EQ(u32(kPlayer + 264), c.answer == 1 ? 2048u : 0u);
    if (c.answer == 1) {
      EXPECT_EQ(bytes(kPlayer + 268, 2048), bytes(block, 2048));
      EXPECT_EQ(u32(kPlayer + 120), 1u) << "the record was filled from the copy";
    }
  }
  // A second header packet: the take answers 0 into the result word.
  mh::put_block(base, kPayload - 18, 2, "MVER2.01", 2, 0);
  put_u32(kPayload - 6, 0x000001BF);
  put_u32(kPlayer + 120, 1);
  put_u32(kPlayer + 264, 0);
  EXPECT_EQ(call(sub_829D3F88, {kPlayer, 2, kPayload, 2030, kResult}), 1u);
  EXPECT_EQ(u32(kResult), 0u);
  EXPECT_EQ(u32(kPlayer + 264), 0u) << "nothing copied";
  EXPECT_EQ(u32(kProbeTakenCount), 0u) << "every entry was given back";
}

TEST_F(MovieHeaderBlockTest, HeaderTakeKeepsTheFirstBlockOfAtMost2048Bytes) {
  std::vector<std::array<uint32_t, 3>> heard;
  fake(kCallback, [&](PPCContext& c, uint8_t*) {
    heard.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
  });
  for (uint32_t i = 0; i < 2200; ++i) put_u8(kBlock + i, static_cast<uint8_t>(i * 7 + 1));
  for (const uint32_t size : {2047u, 2048u, 2100u}) {
    SCOPED_TRACE(size);
    const uint32_t n = size < 2048 ? size : 2048;
    guest::fill_guest(base, kPlayer, 0xEE, 2400);
    put_u32(kPlayer + 120, 0);
    put_u32(kPlayer + MoviePlayer::kHeaderCallback, size == 2048 ? kCallback : 0);
    put_u32(kPlayer + MoviePlayer::kHeaderCallbackUser, 0x5E5E);
    EXPECT_EQ(call(sub_829D3E98, {kPlayer, kBlock, size}), 1u);
    EXPECT_EQ(u32(kPlayer + 264), n);
    EXPECT_EQ(bytes(kPlayer + 268, n), bytes(kBlock, n));
    EXPECT_EQ(u8(kPlayer + 268 + n), 0xEE) << "nothing past the copy";
  }
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (std::array<uint32_t, 3>{0x5E5E, kBlock, 2048}));
  // With a header held the callback still hears of the block; nothing is copied.
  put_u32(kPlayer + 120, 1);
  put_u32(kPlayer + MoviePlayer::kHeaderCallback, kCallback);
  const std::vector<uint8_t> before = bytes(kPlayer, 2400);
  EXPECT_EQ(call(sub_829D3E98, {kPlayer, kBlock + 16, 3000}), 0u);
  EXPECT_EQ(bytes(kPlayer, 2400), before);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], (std::array<uint32_t, 3>{0x5E5E, kBlock + 16, 3000}));
}

TEST_F(MovieHeaderBlockTest, HeaderRestoreCopiesTheSavedRecordBack) {
  constexpr uint32_t kSaved = 0x40300000;
  for (uint32_t i = 0; i < 2196; ++i) put_u8(kSaved + i, static_cast<uint8_t>(i * 3 + 2));
  guest::fill_guest(base, kPlayer, 0xEE, 2400);
  EXPECT_EQ(call(sub_829D3F28, {kPlayer}), 0u) << "no save area linked";
  EXPECT_EQ(bytes(kPlayer, 2400), std::vector<uint8_t>(2400, 0xEE));
  // The saved record sits at +12 of the linked save area.
  put_u32(kPlayer + MoviePlayer::kBlock13760 + game::video_decoder::PlayerSaveLink::kSaveArea,
          kSaved - game::video_decoder::PlayerSaveArea::kHeaderValid);
  EXPECT_EQ(call(sub_829D3F28, {kPlayer}), kPlayer);
  EXPECT_EQ(bytes(kPlayer + 120, 2196), bytes(kSaved, 2196));
  EXPECT_EQ(u8(kPlayer + 119), 0xEE);
  EXPECT_EQ(u8(kPlayer + 120 + 2196), 0xEE);
  // The three header words beside the record come from the restored one.
  const uint32_t info = kPlayer + MoviePlayer::kStreamInfo + StreamInfoBlock::kWord36;
  EXPECT_EQ(bytes(info, 12), bytes(kSaved + 36, 12));
  EXPECT_EQ(u32(info + 12), 0xEEEEEEEEu);
}

}  // namespace
}  // namespace velra::test
