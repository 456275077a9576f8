// The showdown reveal of an opponent's hand: the staggered timers and spring
// restarts, the done flag, the cards left out with their springs frozen, the
// size pop and the flip about Y with its end value.
#include <cmath>

#include "minigames/minigame_presentation/hand_draw_fixture.h"
#include "minigames/minigame_presentation/host_rotations.h"

namespace velra::test {
namespace {

constexpr uint32_t kSeat = 0x83E00000;
constexpr uint32_t kRecords = 0x83A92150;
constexpr uint32_t kPoints[2] = {0x83A96050, 0x83A961E0};
constexpr uint32_t kSizes[2] = {0x82289430, 0x82289420};
constexpr float kMarker = 7.0f;

uint32_t rec(uint32_t slot) { return kRecords + 128 * slot; }
uint32_t spring(uint32_t slot, uint32_t j) { return rec(slot) + 8 + 24 * j; }

float row_length(const DrawnItem& item, int r) {
  return std::sqrt(item.m[r][0] * item.m[r][0] + item.m[r][1] * item.m[r][1] +
                   item.m[r][2] * item.m[r][2]);
}

class HandRevealTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    put_f32(0x839BC290 + 8, 1.0f);  // a camera facing the table squarely
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, 0.5f);    // spring step and starting stiffness
    put_f32(0x82064468, 0.25f);   // starting damping
    put_f32(0x8228A5C0, 0.125f);  // flip progress a timer frame
    put_f64(0x823EB870, 2.0);     // progress once past 1
    for (uint32_t i = 0; i < 5; ++i) card(kSeat, i, 1 + i, i % 4, 1);
    for (uint32_t set = 0; set < 2; ++set) {
      for (uint32_t l = 0; l < 3; ++l) put_f32(kSizes[set] + 4 * l, 2.0f + l + 10.0f * set);
      for (uint32_t slot = 0; slot < 4; ++slot)
        for (uint32_t j = 0; j < 5; ++j) {
          const uint32_t at = kPoints[set] + 80 * slot + 16 * j;
          put_f32(at, 100.0f * set + 10.0f * slot + j + 2);
          put_f32(at + 4, 3.0f + j);
          put_f32(at + 8, 0.5f);
        }
    }
    // Springs left over from an earlier reveal: the reset clears only the timers.
    for (uint32_t slot = 0; slot < 4; ++slot)
      for (uint32_t j = 0; j < 5; ++j)
        for (uint32_t off = 4; off < 24; off += 4) put_f32(spring(slot, j) + off, kMarker);
  }
  void reveal(uint32_t count, uint32_t slot) {
    put_u32(kItemCount, 0);
    put_u32(kSeat + 120, count);
    ctx.r3 = kSeat;
    ctx.r4 = slot;
    sub_824682D8(ctx, base);
  }
};

TEST_F(HandRevealTest, EmptyHandStillRunsTheTimersRestartsAndDoneFlag) {
  const uint32_t slot = 3;
  put_u32(0x83983FE8, 4);
  put_u32(rec(slot + 1), 0xA5A5A5A5u);  // the word after the fifth spring
  int restarted_on[5] = {}, done_on = 0;
  for (int call = 1; call <= 31; ++call) {
    reveal(0, slot);
    for (uint32_t j = 0; j < 5; ++j) {
      EXPECT_EQ(u32(spring(slot, j)), call > int(j) ? call - j : 0u) << call << " card " << j;
      if (restarted_on[j] == 0 && f32(spring(slot, j) + 4) != kMarker) restarted_on[j] = call;
    }
    if (done_on == 0 && u8(rec(slot) + 4) != 0) done_on = call;
    EXPECT_EQ(u32(kItemCount), 0u);
  }
  for (uint32_t j = 0; j < 5; ++j) {
    EXPECT_EQ(restarted_on[j], int(5 + j)) << "card " << j;
    // Restarted and never stepped: the starting values as they stand.
    EXPECT_EQ(f32(spring(slot, j) + 4), 1.0f);
    EXPECT_EQ(f32(spring(slot, j) + 8), 0.0f);
    EXPECT_EQ(f32(spring(slot, j) + 12), 0.0f);
    EXPECT_EQ(f32(spring(slot, j) + 16), 0.5f);
    EXPECT_EQ(f32(spring(slot, j) + 20), 0.25f);
  }
  EXPECT_EQ(done_on, 31);
  EXPECT_EQ(u32(rec(slot + 1)), 0xA5A5A5A5u) << "five springs, no sixth";
  EXPECT_EQ(u32(0x83983FE8), 5u) << "one start counted";
  EXPECT_EQ(u32(0x83983FEC), slot);
}

TEST_F(HandRevealTest, LeftOutCardsFreezeTheirSpringsAndTheRestKeepTheirPlaces) {
  const uint32_t slot = 1;
  put_u8(0x83A95D88 + 12 * (5 * slot + 2), 1);  // card 2 hidden
  put_u32(kSeat + 24 * 4 + 20, 1);              // card 4 being thrown in
  put_f32(0x821CD588, 0.0f);
  for (int call = 1; call <= 6; ++call) reveal(9, slot);  // a count past five draws five
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 3u);
  for (uint32_t off = 4; off < 24; off += 4) EXPECT_EQ(f32(spring(slot, 2) + off), kMarker);
  EXPECT_NE(f32(spring(slot, 3) + 4), kMarker) << "card 3 stepped";
  EXPECT_EQ(drawn[2].model, 0x1000u + 0x300 + 4);
  expect_row(drawn[2], 3, {10 + 3 + 2 - 1, 1 - 6.0f, 0.5f, 1});  // card 3's own point
  EXPECT_EQ(drawn[2].value, 0.25f);
}

TEST_F(HandRevealTest, SizePopsOnTheRestartedSpringInEitherLayout) {
  put_f32(0x821CD588, 2.0f);
  for (uint32_t set = 0; set < 2; ++set) {
    SCOPED_TRACE(set);
    put_u32(0x834A3250, set);
    for (uint32_t a = rec(0); a < rec(0) + 128; a += 4) put_u32(a, 0);
    for (int call = 1; call <= 4; ++call) reveal(1, 0);
    auto drawn = items();
    ASSERT_EQ(drawn.size(), 1u);
    const float sx = 2.0f + 10 * set, sy = 3.0f + 10 * set, sz = 4.0f + 10 * set;
    EXPECT_NEAR(row_length(drawn[0], 0), sx, 1e-5) << "a cleared spring: the base size";
    reveal(1, 0);  // call 5: position 1 before the step
    drawn = items();
    EXPECT_NEAR(row_length(drawn[0], 0), sx + 2, 1e-5);
    EXPECT_NEAR(row_length(drawn[0], 1), sy, 1e-5);
    EXPECT_NEAR(row_length(drawn[0], 2), sz + 2, 1e-5);
    expect_row(drawn[0], 3, {100.0f * set + 1, -2, 0.5f, 1});
    // a = -(0 x 0.25 + 0.5 x 1), v = a x 0.5, x = 1 + v x 0.5.
    EXPECT_EQ(f32(spring(0, 0) + 12), -0.5f);
    EXPECT_EQ(f32(spring(0, 0) + 8), -0.25f);
    EXPECT_EQ(f32(spring(0, 0) + 4), 0.875f);
  }
}

TEST_F(HandRevealTest, FlipTurnsAboutYUntilProgressPassesOne) {
  const float q = static_cast<float>(kPi / 2);
  put_f32(0x82064320, q);      // base roll and flip factor
  put_f32(0x82E2270C, q / 2);  // tilt
  put_f32(0x82E55964, q / 3);  // card 0's roll
  put_f32(0x821CD588, 0.0f);
  struct Case {
    int calls;
    float progress;
  };
  // Timer 8 x 0.125 is exactly 1 and keeps its own value; timer 9 takes the end value.
  const Case cases[] = {{4, 0.5f}, {8, 1.0f}, {9, 2.0f}};
  const HostMat size = diagonal(2, 3, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    for (uint32_t a = rec(0); a < rec(0) + 128; a += 4) put_u32(a, 0);
    for (int call = 1; call <= c.calls; ++call) reveal(1, 0);
    const HostMat want =
        mul(mul(mul(mul(size, rot(2, q)), rot(0, q / 2)), rot(1, c.progress * q)), rot(2, q / 3));
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 1u);
    for (int r = 0; r < 3; ++r) expect_row(drawn[0], r, row_of(want, r));
  }
}

TEST_F(HandRevealTest, SlotPastTheFourRecordsDoesNothing) {
  reveal(5, 4);
  EXPECT_EQ(u32(rec(4)), 0u);
  EXPECT_EQ(u32(0x83983FE8), 0u);
  EXPECT_EQ(u32(kItemCount), 0u);
}

}  // namespace
}  // namespace velra::test
