// Bet chip piles: the 100-chip cap, the refusals, and the scattered, turned
// chips that a seeded generator gives.
#include <cstdint>
#include <random>

#include "game_test.h"
#include "minigames/casino_games/bet_chip_piles.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

// The seed routine and the chip routine share this one generator, so the drawn positions repeat
// from run to run once it is seeded.
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr float kThickness = 0.25f, kFloor = 1.5f, kHalf = 0.5f, kScatter = 2.0f;

// The word is rounded to single precision before the exact scaling by 2^-32, so words near the top
// of the range give 1.0 itself, not a value just below it.
float unit(uint32_t y) { return static_cast<float>(static_cast<double>(y)) * 0x1p-32f; }

class BetChipPileTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x82289970, kThickness);
    put_f32(0x823EC394, kFloor);
    put_f32(0x820BD90C, kHalf);
    put_f32(0x821CE114, kScatter);
  }
  cg::BetChipPile& pile(uint32_t spot) { return cg::bet_chip_pile(base, spot); }
  // The arguments are 64 bits wide so that a case can set bits above the part the routine reads,
  // such as 0x10005 chips or spot 0x107.
  uint32_t add(uint64_t spot, uint64_t kind, uint64_t chips) {
    ctx.r3 = spot;
    ctx.r4 = kind;
    ctx.r5 = chips;
    sub_82452BE8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
};

TEST_F(BetChipPileTest, CountIsCappedAtOneHundredAndRefusalsChangeNothing) {
  const struct {
    const char* name;
    uint16_t before;
    uint64_t spot, chips;
    uint8_t state;
    uint32_t result;
    uint16_t after;
  } cases[] = {
      {"30 on 80 adds 20", 80, 7, 30, cg::kPileIdle, 1, 100},
      {"0 chips", 12, 7, 0, cg::kPileIdle, 1, 12},
      {"101 chips", 0, 7, 101, cg::kPileIdle, 0, 0},
      {"full pile", 100, 7, 5, cg::kPileIdle, 1, 100},
      {"count past the cap takes none", 130, 7, 5, cg::kPileIdle, 1, 130},
      {"low 16 bits of the count", 10, 7, 0x10005, cg::kPileIdle, 1, 15},
      {"low byte of the spot", 10, 0x107, 5, cg::kPileIdle, 1, 15},
      {"spot 160", 10, 160, 5, cg::kPileIdle, 0, 10},
      {"while sweeping", 10, 7, 5, cg::kPileSweep, 0, 10},
      {"while paying out", 10, 7, 5, cg::kPilePayout, 0, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The low byte picks the pile: 0x107 becomes 7 and must change pile 7, while 160 stays 160 and
    // must leave it alone.
    const uint32_t spot = static_cast<uint8_t>(c.spot);
    pile(7).count = c.before;
    put_u8(cg::kPileState, c.state);
    // A marker in the word right after one hundred chips of 20 bytes, set anew for each case.
    put_u32(cg::kBetChipPiles + cg::kBetChipPileSize * 7 + 20 * 100, 0xA5A5A5A5);
    EXPECT_EQ(add(c.spot, 3, c.chips), c.result);
    EXPECT_EQ(pile(7).count.get(), spot == 7 ? c.after : c.before);
    EXPECT_EQ(u8(cg::kPileState), c.state);
    // Nothing is written past the hundredth chip.
    EXPECT_EQ(u32(cg::kBetChipPiles + cg::kBetChipPileSize * 7 + 20 * 100), 0xA5A5A5A5u);
  }
}

TEST_F(BetChipPileTest, ChipsStackOnTopScatteredAroundTheSpotAndTurned) {
  constexpr uint32_t kSpot = 9;
  put_f32(cg::spot_position(kSpot), 10.0f);
  put_f32(cg::spot_position(kSpot) + 4, 99.0f);  // the spot's height is not used
  put_f32(cg::spot_position(kSpot) + 8, -4.0f);
  // The next spot gets a different x, so reading the wrong table entry would show.
  put_f32(cg::spot_position(kSpot + 1), 50.0f);
  pile(kSpot).count = 3;
  seed(77);
  ASSERT_EQ(add(kSpot, 0x205, 2), 1u);

  // A standard generator with the same seed predicts the engine's words. Each chip uses three in a
  // fixed order: x, z, then turn; another order would break every later chip too.
  std::mt19937 mt(77);
  for (uint32_t i = 3; i < 5; ++i) {
    SCOPED_TRACE(i);
    const float u1 = unit(mt()), u2 = unit(mt());
    const uint32_t word = mt();
    const cg::PileChip& chip = pile(kSpot).chips[i];
    EXPECT_EQ(chip.y.get(), kFloor + kThickness * static_cast<float>(i));
    EXPECT_EQ(chip.x.get(), (u1 - kHalf) * kScatter + 10.0f);
    EXPECT_EQ(chip.z.get(), (u2 - kHalf) * kScatter - 4.0f);
    // The low four bits choose one of sixteen turns, 0 to 61440 in steps of 4096.
    EXPECT_EQ(chip.turn.get(), (word & 15) * 4096);
    // Kind 0x205 is stored as its low byte, 5.
    EXPECT_EQ(chip.kind, 5);
  }
  EXPECT_EQ(pile(kSpot).count.get(), 5);
  // The chips on either side of the two new ones keep their zeroed contents.
  EXPECT_EQ(pile(kSpot).chips[5].kind, 0);
  EXPECT_EQ(pile(kSpot).chips[2].y.get(), 0.0f);
}

}  // namespace
}  // namespace velra::test
