// The movie side's time source (counted starts and stops, the counter, the
// player's time callback and the frame-rate record as sources of the time
// and its unit), the time statistics and the word fill.
#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/time_source_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using game::movie_player::MoviePlayer;

class TimeSourceTest : public GameTest {
 protected:
  uint64_t call(PPCFunc* fn, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return ctx.r3;
  }
  int32_t users() const { return static_cast<int32_t>(u32(kTimeSourceUsers)); }
};

TEST_F(TimeSourceTest, StartsAreCountedAndTheModeFixesTheFrequency) {
  call(sub_829D3330, static_cast<uint32_t>(-1));
  EXPECT_EQ(users(), 1);
  EXPECT_EQ(u64(kCounterFrequency), 1u);  // mode -1: no counter
  EXPECT_EQ(call(sub_829D32E8), 1u);
  EXPECT_EQ(call(sub_829D3288), 0u);
  call(sub_829D3330, 0);  // another mode: fixed again
  const uint64_t frequency = u64(kCounterFrequency);
  EXPECT_GT(frequency, 1u);
  EXPECT_EQ(call(sub_829D32E8), 0u);
  call(sub_829D3320, 12345);
  call(sub_829D3330, 0);  // the same mode: only counted
  EXPECT_EQ(users(), 3);
  EXPECT_EQ(call(sub_829D3310), 12345u);
  for (int32_t left : {2, 1, 0, 0}) {
    call(sub_829D3258);
    EXPECT_EQ(users(), left);
  }
  EXPECT_EQ(call(sub_829D3288), 0u);  // no user: no count
}

TEST_F(TimeSourceTest, NowComesFromTheCounterThePlayersCallbackOrTheFrameRateRecord) {
  // The counter: its count at its frequency.
  call(sub_829D3330, 0);
  const uint64_t a = call(sub_829D3498);
  EXPECT_GT(call(sub_829D3498), a - 1);
  EXPECT_EQ(u64(kTimeUnit), u64(kCounterFrequency));

  // Not used: the time callback of the last checked player while it lives.
  call(sub_829D3320, 1);
  constexpr uint32_t kPlayer = 0x40400000, kCallback = 0x82A76E00;
  put_u32(kPlayer + MoviePlayer::kState, 4);
  put_u32(kPlayer + MoviePlayer::kCounterCallback, kCallback);
  put_u32(kPlayer + MoviePlayer::kCounterUser, 0xC0DE);
  put_u32(kLastCheckedPlayer, kPlayer);
  uint32_t user = 0;
  fake(kCallback, [&user](PPCContext& c, uint8_t* b) {
    user = guest::r32(c.r3);
    guest::store_u32(b, guest::r32(c.r4), 0xFFFFFF00);  // -256
    guest::store_u32(b, guest::r32(c.r5), 0xFFFFFFFF);  // sign-extended as the unit
  });
  EXPECT_EQ(static_cast<int64_t>(call(sub_829D3498)), -256);
  EXPECT_EQ(user, 0xC0DEu);
  EXPECT_EQ(u64(kTimeUnit), ~uint64_t{0});

  // A dead player: the frame-rate record, count x denominator in 32 bits at
  // the numerator's rate.
  put_u32(kPlayer + MoviePlayer::kState, 0);
  put_u32(kFallbackCount, 0x10001);
  put_u32(kFallbackDenominator, 0x10000);
  put_u32(kFallbackNumerator, 2997);
  EXPECT_EQ(call(sub_829D3498), 0x10000u);  // 0x100010000 cut to 32 bits
  EXPECT_EQ(call(sub_829D3570), 2997u);
}

TEST_F(TimeSourceTest, TheUnitIsFixedByAFirstTimeQuery) {
  put_u32(kFallbackNumerator, 60);
  EXPECT_EQ(call(sub_829D3570), 60u);
  put_u32(kFallbackNumerator, 50);
  EXPECT_EQ(call(sub_829D3570), 60u);  // kept until the next time query
}

TEST_F(TimeSourceTest, StatisticsKeepSumMinimumMaximumAndCount) {
  constexpr uint32_t kRecord = 0x40400000;
  guest::fill_guest(base, kRecord, 0x77, TimeStatistics::kSize + 4);
  call(sub_829D35B0, kRecord);
  EXPECT_EQ(u64(kRecord + TimeStatistics::kMinimum), 0x7FFFFFFFFFFFFFFFu);
  for (int64_t v : {5, -3, 9}) call(sub_829D35D0, kRecord, static_cast<uint64_t>(v));
  EXPECT_EQ(u64(kRecord + TimeStatistics::kSum), 11u);
  EXPECT_EQ(static_cast<int64_t>(u64(kRecord + TimeStatistics::kMinimum)), -3);
  EXPECT_EQ(u64(kRecord + TimeStatistics::kMaximum), 9u);
  EXPECT_EQ(u32(kRecord + TimeStatistics::kCount), 3u);
  EXPECT_EQ(u32(kRecord + TimeStatistics::kSize), 0x77777777u);
}

TEST_F(TimeSourceTest, WordFillStoresExactlyItsCount) {
  constexpr uint32_t kArea = 0x40400000;
  for (int32_t count : {17, 16, 3, 0, -1}) {
    SCOPED_TRACE(count);
    guest::fill_guest(base, kArea - 4, 0xEE, 4 * 40);
    call(sub_829D33D0, kArea, 0x12345678, static_cast<uint32_t>(count));
    const int32_t n = count < 0 ? 0 : count;
    for (int32_t k = -1; k <= 34; ++k) {
      EXPECT_EQ(u32(kArea + 4 * k), k >= 0 && k < n ? 0x12345678u : 0xEEEEEEEEu) << k;
    }
  }
  constexpr uint32_t kSource = 0x40410000;
  put_bytes(kSource, {1, 2, 3, 4, 5});
  EXPECT_EQ(call(sub_829D3618, kArea, kSource, 3), kArea);
  EXPECT_EQ(bytes(kArea, 4), (std::vector<uint8_t>{1, 2, 3, 0xEE}));
}

}  // namespace
}  // namespace velra::test
