// The slots' sub-state handlers: the three-item choice, the effect test on
// pad buttons and the slot machine's enter and update.
#include <random>
#include <vector>

#include "minigames/casino_games/casino_particle_list.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "slot_hall_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kBlock = cg::kChoiceMenuBlock;
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kConfetti = 0x839F22C0;
constexpr uint32_t kEffect = cg::kSparkleEffect;
constexpr uint32_t kHallHandler = 0x82A79600;  // the hall's state 0 handler here
constexpr uint32_t kPanel = 0x83AB38C0;
constexpr uint32_t kStepList = 0x83AB3850, kStepCallback = 0x82A79500;

// Integer 0..10 as the engine draws it from the word y.
uint32_t up_to_ten(uint32_t y) {
  const float t = static_cast<float>(static_cast<double>(y)) * 11.0f;
  return static_cast<uint32_t>(0x1p-32f * t);
}
uint32_t seed_drawing(uint32_t n) {
  for (uint32_t s = 1;; ++s)
    if (up_to_ten(std::mt19937(s)()) == n) return s;
}

class SlotsSubStatesTest : public SlotHallTest {
 protected:
  void SetUp() override {
    SlotHallTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x8228B9B0, -1.0f);  // the trail's start x and y
    put_f32(0x82063DE0, 1.0f);   // its end x and y
    put_f32(0x823E9434, 0.25f);  // z and w of both, and the confetti's lift
  }
  cg::ChoiceMenuBlock& block() { return guest::at<cg::ChoiceMenuBlock>(base, kBlock); }
  void directions(uint32_t bits) { put_u32(kPad + 16, bits); }
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  uint32_t sparkles() const {
    return u32(kEffect + cg::SparkleEffect::kPoolA + cg::ParticlePool::kUsedCount) +
           u32(kEffect + cg::SparkleEffect::kPoolB + cg::ParticlePool::kUsedCount);
  }
  float lane(uint32_t a, uint32_t i) const { return f32(a + 4 * i); }
};

TEST_F(SlotsSubStatesTest, ChoiceMovesRoundThreeItemsAndConfirmsOne) {
  block().cursor = 0;
  sub_82447410(ctx, base);
  EXPECT_EQ(block().cursor.get(), 1);
  EXPECT_EQ(ctx.r3, 0u);

  const struct {
    uint32_t directions, pressed;
    int32_t cursor, after;
    uint32_t requested;
  } cases[] = {
      {0x1, 0, 0, 2, 99},                         // up from the first item wraps
      {0x2, 0, 2, 0, 99},                         // down from the last
      {0x1, 0, 2, 1, 99},    {0x3, 0, 1, 0, 99},  // up and down together: up only
      {0x2, 0x10, 1, 2, 99},                      // a direction hides confirm
      {0, 0x10, 2, 2, 3},                         // confirm item k requests k + 1
      {0, 0x10, 0, 0, 1},    {0, 0x20, 1, 1, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.directions << " " << c.pressed << " " << c.cursor);
    block().cursor = c.cursor;
    block().next_state = 99;
    directions(c.directions);
    press(c.pressed);
    ctx.r3 = 0x1234;
    sub_82447428(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(block().cursor.get(), c.after);
    EXPECT_EQ(block().next_state.get(), c.requested);
  }
}

TEST_F(SlotsSubStatesTest, EffectTestStartsTheTrailRestartsConfettiAndGoesBack) {
  for (const uint32_t drawn : {0u, 7u}) {
    SCOPED_TRACE(drawn);
    seed(seed_drawing(drawn));
    put_u32(kConfetti + cg::kListLimit, 5);
    put_u32(kConfetti + cg::kListFrame, 40);
    put_u32(kConfetti + cg::kListOffsetIndex, 3);
    put_u32(kEffect + cg::SparkleEffect::kTrail, 0);
    block().next_state = 2;
    press(0x10 | 0x40 | 0x20);
    sub_82447610(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    // The trail, with a count of 0 as well.
    EXPECT_EQ(u32(kEffect + cg::SparkleEffect::kTrail), 30u);
    EXPECT_EQ(sparkles(), drawn);
    const float start[] = {-1, -1, 0.25f, 0.25f}, end[] = {1, 1, 0.25f, 0.25f};
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(lane(kEffect + cg::SparkleEffect::kStart, i), start[i]);
      EXPECT_EQ(lane(kEffect + cg::SparkleEffect::kEnd, i), end[i]);
    }
    // The confetti restarted, then ran once.
    EXPECT_EQ(u32(kConfetti + cg::kListLimit), 300u);
    EXPECT_EQ(u32(kConfetti + cg::kListFrame), 1u);
    EXPECT_EQ(u32(kConfetti + cg::kListOffsetIndex), 0u);
    EXPECT_EQ(f32(kConfetti + cg::kListLift), 0.25f);
    EXPECT_EQ(block().next_state.get(), 0u);
  }

  // No button: no trail, no restart, the confetti still runs, no request.
  put_u32(kEffect + cg::SparkleEffect::kTrail, 7);
  put_u32(kConfetti + cg::kListLimit, 5);
  block().next_state = 2;
  press(0);
  ctx.r3 = kBlock;
  sub_82447290(ctx, base);
  EXPECT_EQ(u32(kEffect + cg::SparkleEffect::kTrail), 7u);
  EXPECT_EQ(u32(kConfetti + cg::kListLimit), 5u);
  EXPECT_EQ(u32(kConfetti + cg::kListFrame), 2u);
  EXPECT_EQ(block().next_state.get(), 2u);

  // The back button acts on the block it is given.
  constexpr uint32_t kOther = 0x83E00000;
  put_u32(kOther + 8, 4);
  press(0x20);
  ctx.r3 = kOther;
  sub_82447290(ctx, base);
  EXPECT_EQ(u32(kOther + 8), 0u);
  EXPECT_EQ(block().next_state.get(), 2u);
}

TEST_F(SlotsSubStatesTest, SlotMachineEnterStartsTheHall) {
  for (uint32_t i = 0; i < 16; ++i) {
    put_u8(0x83A70580 + i, static_cast<uint8_t>(0xA0 + i));
    put_u8(0x83A70570 + i, static_cast<uint8_t>(0xB0 + i));
  }
  // The hall's entry sets its state and visit count back.
  hall().result = 5;
  hall().visit_count = 3;
  sub_824474F0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u8(0x82E22721), 2);
  EXPECT_EQ(hall().result.get(), 0);
  EXPECT_EQ(hall().visit_count.get(), 0);
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(u8(0x82E225F0 + i), 0xA0 + i);
    EXPECT_EQ(u8(0x82E22600 + i), 0xB0 + i);
  }
}

TEST_F(SlotsSubStatesTest, SlotMachineUpdateRunsItsPartsUntilTheHallEnds) {
  put_u32(cg::kCasinoTableMoney, static_cast<uint32_t>(-3));
  // The hall's step sums the machines' stakes into the total stake.
  put_u32(cg::kCasinoTotalStake, 9);
  hall().stakes[2] = 150;
  hall().stakes[7] = 250;
  put_u32(cg::kCasinoWinnings, static_cast<uint32_t>(-50));
  // One step listed on the casino's step list: a run serves it through the
  // list's callback and counts its frame.
  put_u8(kStepList + 32, 6);
  put_u8(kStepList + 33, 0xFF);
  put_u32(kStepList + 44, 4);
  put_u32(kStepList + 88, kStepCallback);
  std::vector<uint32_t> served;
  fake(kStepCallback, [&](PPCContext& x, uint8_t*) { served.push_back(guest::r32(x.r3)); });
  uint32_t hall_answer = 0;
  std::vector<uint32_t> hall_steps;
  put_u32(0x82289924, kHallHandler);
  hall().result = 0;
  fake(kHallHandler, [&](PPCContext& x, uint8_t*) {
    hall_steps.push_back(guest::r32(x.r3));
    x.r3 = hall_answer;
  });
  // The money panel, shown with a result of kind 0, keeps the amount B as
  // its first value and refreshes its idle flag.
  put_u8(kPanel + 16, 1);
  put_u8(kPanel + 64, 0);
  put_u32(kPanel + 12, 7);
  sub_82447568(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(hall_steps, std::vector<uint32_t>{kHall});
  EXPECT_EQ(served, std::vector<uint32_t>{6});
  EXPECT_EQ(u32(kStepList + 44), 5u);
  EXPECT_EQ(u32(kPanel + 12), 1u);
  EXPECT_EQ(u64(kPanel + 48), 400u);
  EXPECT_EQ(u32(kConfetti + cg::kListFrame), 1u);

  calls.clear();
  hall_answer = 1;
  put_u32(kPanel + 12, 7);
  sub_82447568(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(served, std::vector<uint32_t>{6});
  EXPECT_EQ(u32(kStepList + 44), 5u);
  EXPECT_EQ(u32(kPanel + 12), 7u);  // the panel is not drawn
  EXPECT_EQ(u32(kConfetti + cg::kListFrame), 1u);
}

}  // namespace
}  // namespace velra::test
