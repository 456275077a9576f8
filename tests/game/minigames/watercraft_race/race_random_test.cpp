// The race generator: 31-bit integers and unit floats drawn from one shared
// state, the regeneration when the words run out, and a state never seeded.
#include <random>

#include "game_test.h"
#include "minigames/watercraft_physics/race_random_state.h"

namespace velra::test {
namespace {

constexpr uint32_t kRaceRandom = 0x83CA45E8;
constexpr uint32_t kNext = kRaceRandom + 2496;
constexpr uint32_t kLeft = kRaceRandom + 2500;

class RaceRandomTest : public GameTest {
 protected:
  uint32_t draw_integer() {
    sub_82644C18(ctx, base);
    return guest::r32(ctx.r3);
  }
  double draw_float() {
    sub_82644CC0(ctx, base);
    return ctx.f1;
  }
  void seed(uint32_t value) {
    ctx.r3 = kRaceRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
};

TEST_F(RaceRandomTest, IntegersDropBit31AndFloatsKeepIt) {
  put_f32(0x823EC090, 0.5f);  // float scale
  // 0x80000000 tempers to 0x88102204, 1 to 0x00400091.
  put_u32(kRaceRandom, 0x80000000u);
  put_u32(kRaceRandom + 4, 0x80000000u);
  put_u32(kRaceRandom + 8, 1);
  put_u32(kNext, kRaceRandom);
  put_u32(kLeft, 10);
  EXPECT_EQ(draw_integer(), 0x08102204u);
  EXPECT_EQ(draw_float(), 0.5f * static_cast<float>(0x88102204u));  // unsigned, all 32 bits
  EXPECT_EQ(draw_integer(), 0x00400091u);
  EXPECT_EQ(u32(kNext), kRaceRandom + 12);
  EXPECT_EQ(u32(kLeft), 7u);
}

TEST_F(RaceRandomTest, DrawsTheSeededSequenceAndRegeneratesOnThe624thDraw) {
  seed(12345);
  std::mt19937 reference(12345);
  // The seeding regenerates at once: 623 draws use its words 0..622 ...
  for (int n = 1; n <= 623; ++n) ASSERT_EQ(draw_integer(), reference() & 0x7FFFFFFFu) << n;
  EXPECT_EQ(u32(kLeft), 1u);
  EXPECT_EQ(u32(kNext), kRaceRandom + 4 * 623);
  // ... and the 624th regenerates before it reads, leaving word 623 unused.
  reference();
  EXPECT_EQ(draw_integer(), reference() & 0x7FFFFFFFu);
  EXPECT_EQ(u32(kLeft), 624u);
  EXPECT_EQ(u32(kNext), kRaceRandom + 4);
  // After a regeneration in a draw the next 623 draws read words 1..623 and
  // the 624th draw after it regenerates first.
  for (int n = 1; n <= 623; ++n) ASSERT_EQ(draw_integer(), reference() & 0x7FFFFFFFu) << n;
  EXPECT_EQ(u32(kLeft), 1u);
  EXPECT_EQ(u32(kNext), kRaceRandom + 2496);
  EXPECT_EQ(draw_integer(), reference() & 0x7FFFFFFFu);
  EXPECT_EQ(u32(kLeft), 624u);
}

TEST_F(RaceRandomTest, AStateNeverSeededRegeneratesInsteadOfReadingOutside) {
  put_u32(0, 0x12345678u);  // what a read through the zero pointer would find
  put_f32(0x823EC090, 1.0f);
  EXPECT_EQ(draw_float(), 0.0);  // all-zero words regenerate to zero
  EXPECT_EQ(u32(kLeft), 624u);
  EXPECT_EQ(u32(kNext), kRaceRandom + 4);
}

TEST_F(RaceRandomTest, TheTestStateGivesTheChosenValues) {
  for (uint32_t v : {0u, 7u, 0x7FFFFFFFu, 0x12345678u}) {
    race_draws_give(base, v);
    EXPECT_EQ(draw_integer(), v);
    EXPECT_EQ(race_draws_taken(base), 1u);
  }
}

}  // namespace
}  // namespace velra::test
