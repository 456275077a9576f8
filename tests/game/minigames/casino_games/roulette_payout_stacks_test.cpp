// The roulette's payout stacks: one per started hundred chips, the player's
// first and then the paid seats', at most 56; the chips per stack truncated
// with the count taken before the limit; a stack beside a winning pile
// stands on it; and the presentation's copy of the winning spots.
#include <tuple>
#include <utility>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/bet_chip_piles.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/chip_drop.h"
#include "minigames/casino_games/roulette_settlement.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kEngine = 0x83DC6870;
constexpr uint32_t kFreePlay = 0x833B7458, kFreePlayCode = 0x833B8521, kGirlTable = 0x82BE4B58;
constexpr uint32_t kOffsets = 0x82289980;
constexpr uint32_t kShownCount = 0x83DC94C8, kShownSpots = 0x83DC94CC, kShownResult = 0x83DC94E0;
constexpr uint32_t kPlayerGirl = 3;
constexpr uint32_t kResult = 40;

class PayoutStacksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    ctx.r3 = kEngine;
    ctx.r4 = 99;
    sub_824707C0(ctx, base);
    put_f32(0x82289970, 0.25f);  // chip height
    put_f32(0x821CE4D0, 1.0f);   // nearer than this to a winning spot: on its pile
    put_f32(0x821CB0B4, 0.5f);   // lift above the pile
    // The player plays girl 3 through the free-play code.
    put_u32(kFreePlay, 1);
    put_u8(kFreePlayCode, 12);
    put_u8(kGirlTable + 12, kPlayerGirl);
    round().result_spot = kResult;
    spot_at(kResult, 10.0f, 2.0f, 20.0f);
    for (auto& seat : cg::roulette_at(base, cg::kRouletteRecord).seats) seat.seat_empty = 1;
  }
  cg::RouletteRound& round() { return cg::roulette_round(base); }
  cg::ChipDrop& stack(uint32_t i) {
    return guest::at<cg::ChipDrop>(base, cg::kChipDrops + 1680 * i);
  }
  cg::RouletteSeat& seat(uint32_t k) { return cg::roulette_at(base, cg::kRouletteRecord).seats[k]; }
  void spot_at(uint32_t s, float x, float y, float z) {
    put_f32(cg::spot_position(s), x);
    put_f32(cg::spot_position(s) + 4, y);
    put_f32(cg::spot_position(s) + 8, z);
  }
  void player_wins(int32_t chips, int32_t value = 20) {
    cg::casino_block(base).winnings = chips * value;
    cg::casino_block(base).chip_value = value;
  }
  void build() { sub_824534A8(ctx, base); }
  // {owner, chips} of the stacks in use.
  std::vector<std::pair<uint32_t, uint32_t>> stacks() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = 0; i < u32(cg::kChipDropCount); ++i)
      out.push_back({stack(i).id.get(), stack(i).count.get()});
    return out;
  }
  static std::vector<std::pair<uint32_t, uint32_t>> runs(
      std::initializer_list<std::tuple<uint32_t, uint32_t, uint32_t>> parts) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& [n, owner, chips] : parts)
      for (uint32_t i = 0; i < n; ++i) out.push_back({owner, chips});
    return out;
  }
};

// 250 chips make 3 stacks of 83 (the remainder is not shown), 12,000 make
// 56 of 100 (120 started, the rest cut off); the seats' stacks follow the
// player's and stop at 56 too; an empty seat, a chip value of 0 or a
// payout of 0 adds none.
TEST_F(PayoutStacksTest, EachStartedHundredChipsMakesAStackUpToFiftySix) {
  struct Case {
    const char* what;
    int32_t player, value;
    int16_t seats[3];
    uint8_t empty[3];
    std::vector<std::pair<uint32_t, uint32_t>> want;
  } cases[] = {
      {"250 chips", 250, 20, {0, 0, 0}, {0, 0, 0}, runs({{3, kPlayerGirl, 83}})},
      {"12,000 chips", 12000, 20, {0, 0, 0}, {0, 0, 0}, runs({{56, kPlayerGirl, 100}})},
      {"100 chips", 100, 20, {0, 0, 0}, {0, 0, 0}, runs({{1, kPlayerGirl, 100}})},
      {"player, two seats, an empty one",
       101,
       20,
       {250, 300, 99},
       {0, 1, 0},
       runs({{2, kPlayerGirl, 50}, {3, 6, 83}, {1, 8, 99}})},
      {"the seats cut off at 56",
       5450,
       20,
       {250, 99, 0},
       {0, 0, 0},
       runs({{55, kPlayerGirl, 99}, {1, 6, 83}})},
      {"chip value 0", 250, 0, {0, 120, 0}, {0, 0, 0}, runs({{2, 7, 60}})},
      {"nobody paid", 0, 20, {0, -5, 0}, {0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 56; ++i) stack(i).id = 77;
    put_u32(cg::kChipDropCount + 4, 5);
    put_u32(cg::kChipDropCount + 8, 6);
    cg::casino_block(base).winnings = c.player * 20;
    cg::casino_block(base).chip_value = c.value;
    for (uint32_t k = 0; k < 3; ++k) {
      seat(k).round_payout = c.seats[k];
      seat(k).seat_empty = c.empty[k];
      seat(k).girl_code = static_cast<uint8_t>(6 + k);
    }
    build();
    EXPECT_EQ(stacks(), c.want);
    EXPECT_EQ(u32(cg::kChipDropCount + 4), 0u);
    EXPECT_EQ(u32(cg::kChipDropCount + 8), 0u);
    for (uint32_t i = uint32_t(c.want.size()); i < 56; ++i)
      ASSERT_EQ(stack(i).id.get(), cg::kNoDropId) << "stack " << i << " reset";
  }
}

// Stack 0's offset brings it within 1 of winning spot 41 in x, y and z: it
// stands on that pile of 12 chips (12 x 0.25 + 3 + 0.5); stack 1 is 1 away
// in z from spot 42, not nearer, and keeps the offset's height; the result
// spot itself is a winning spot only when it is listed.
TEST_F(PayoutStacksTest, AStackNextToAWinningPileStandsOnIt) {
  player_wins(150);
  put_f32(kOffsets + 0, 1.5f);  // stack 0 at (11.5, 2.25, 20.5)
  put_f32(kOffsets + 4, 0.25f);
  put_f32(kOffsets + 8, 0.5f);
  put_f32(kOffsets + 16, -3.0f);  // stack 1 at (7, 2.5, 25)
  put_f32(kOffsets + 20, 0.5f);
  put_f32(kOffsets + 24, 5.0f);
  spot_at(41, 11.0f, 3.0f, 20.0f);
  spot_at(42, 7.0f, 2.5f, 24.0f);
  spot_at(43, 11.25f, 2.0f, 20.25f);  // also near stack 0, but listed after 41
  cg::bet_chip_pile(base, 41).count = 12;
  cg::bet_chip_pile(base, 42).count = 30;
  cg::bet_chip_pile(base, 43).count = 50;
  round().winning_count = 4;
  const uint8_t winners[] = {7, 41, 42, 43};
  for (uint32_t j = 0; j < 4; ++j) round().winning_spots[j] = winners[j];
  build();
  ASSERT_EQ(u32(cg::kChipDropCount), 2u);
  EXPECT_EQ(cg::vec_of(stack(0).origin)[0], 11.5f);
  EXPECT_EQ(cg::vec_of(stack(0).origin)[1], 6.5f);
  EXPECT_EQ(cg::vec_of(stack(0).origin)[2], 20.5f);
  EXPECT_EQ(cg::vec_of(stack(1).origin)[0], 7.0f);
  EXPECT_EQ(cg::vec_of(stack(1).origin)[1], 2.5f);
  EXPECT_EQ(cg::vec_of(stack(1).origin)[2], 25.0f);
}

// The presentation's copy: the result spot and the winning spots with their
// count; a count past the list's 17 places copies the 17 and leaves the
// result word behind the copy alone; a result spot past the layout builds
// no stack.
TEST_F(PayoutStacksTest, TheWinningSpotsAreCopiedForThePresentation) {
  player_wins(150);
  for (uint32_t j = 0; j < 17; ++j) round().winning_spots[j] = static_cast<uint8_t>(100 + j);
  round().winning_count = 3;
  build();
  EXPECT_EQ(u32(kShownCount), 3u);
  EXPECT_EQ(u32(kShownResult), kResult);
  EXPECT_EQ(u8(kShownSpots), 100);
  EXPECT_EQ(u8(kShownSpots + 2), 102);
  EXPECT_EQ(u8(kShownSpots + 3), 0);

  round().winning_count = 30;
  build();
  EXPECT_EQ(u32(kShownCount), 17u);
  EXPECT_EQ(u8(kShownSpots + 16), 116);
  EXPECT_EQ(u32(kShownResult), kResult);
  EXPECT_EQ(u32(cg::kChipDropCount), 2u);

  round().result_spot = 200;
  build();
  EXPECT_EQ(u32(kShownResult), 200u);
  EXPECT_EQ(u32(cg::kChipDropCount), 0u);
}

}  // namespace
}  // namespace velra::test
