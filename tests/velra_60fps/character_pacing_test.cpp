// Character blends at half rate while the watercraft race runs in 60-Hz mode,
// and the slot table of the characters seen.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "character_pacing.h"
#include "native60_common.h"
#include "native60_test.h"
#include "race_markers.h"

namespace velra::test {
namespace {

constexpr uint32_t kCharacter = 0x40300000;

void nothing(PPCContext&, uint8_t*) {}

class CharacterPacingTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_tick_scale", "0.5");
    native60::race_update_marker.store(0);
    // The limb stages and the following bones have their own tests.
    for (const uint32_t stage : {0x825141F0u, 0x82514BC8u, 0x82514FD8u, 0x825153A0u}) {
      fake(stage, &nothing);
    }
    put_u8(kCharacter + 411, 1);  // a transition runs
    put_u16(kCharacter + 376, 10);
    put_u16(kCharacter + 378, 4);
    put_u8(kCharacter + 399, 0x05);  // both blend levels rise
    put_u8(kCharacter + 400, 10);
    put_u8(kCharacter + 401, 20);
  }
  void blend() {
    ctx.r3 = kCharacter;
    sub_82513930(ctx, base);
  }
};

TEST_F(CharacterPacingTest, TwoCallsMoveTheBlendAsFarAsOneBodyStep) {
  // The body adds 1 to the frame, 3 to level A and 5 to level B per call.
  struct Expected {
    uint16_t frame;
    float fraction;
    uint8_t a, b;
  };
  const Expected after[] = {{4, 0.4f, 11, 22}, {5, 0.5f, 13, 25}, {5, 0.5f, 14, 27}};
  for (const Expected& e : after) {
    blend();
    EXPECT_EQ(u16(kCharacter + 378), e.frame);
    EXPECT_EQ(f32(kCharacter + 372), e.fraction);
    EXPECT_EQ(u8(kCharacter + 400), e.a);
    EXPECT_EQ(u8(kCharacter + 401), e.b);
  }
}

TEST_F(CharacterPacingTest, WithoutARaceTheBlendIsTheBodyAndTheSlotTableStillFills) {
  native60::race_update_marker.store(~uint64_t{0});
  blend();
  EXPECT_EQ(u16(kCharacter + 378), 5);
  EXPECT_EQ(u8(kCharacter + 400), 13);
  EXPECT_EQ(native60::CharacterSlot(0), kCharacter);
  ctx.r3 = kCharacter + 0x1000;
  sub_82513930(ctx, base);
  blend();
  EXPECT_EQ(native60::CharacterSlot(1), kCharacter + 0x1000);
  EXPECT_EQ(native60::CharacterSlot(2), 0u);
  EXPECT_TRUE(core_lines("girl probe").empty());
}

// Root motion of player 1 while the flag sprint runs. With the facing at 0
// the body adds the step it finds to the character's x and clears it, so the
// x position moves by exactly the step the hook left.
class RootMotionTest : public Native60Test {
 protected:
  static constexpr uint32_t step_of(uint32_t player) { return 0x83426FD0 + 116 * player; }
  static constexpr uint32_t x_of(uint32_t player) { return 0x833B8520 + 152 * player + 12; }
  // The x moves of calls for the player with the given x steps.
  std::vector<float> moves(std::initializer_list<float> steps, uint32_t player = 1) {
    std::vector<float> out;
    for (const float x : steps) {
      const float before = f32(x_of(player));
      put_f32(step_of(player), x);
      put_f32(step_of(player) + 8, 0.0f);
      ctx.r3 = player;
      sub_82510218(ctx, base);
      out.push_back(f32(x_of(player)) - before);
    }
    return out;
  }
  static std::vector<float> repeated(float x, int n) { return std::vector<float>(n, x); }
  // Positions add up in single precision: a move is the step to 1e-6.
  static void expect_moves(const std::vector<float>& got, const std::vector<float>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6f) << i;
  }
};

TEST_F(RootMotionTest, EmptyStepThenDoubleStepAreEvenedOut) {
  native60::flags_update_marker.store(0);
  // Four steady steps, then an empty update and a double step: the previous
  // step is carried through the empty one and taken out of the double one.
  expect_moves(moves({0.1f, 0.1f, 0.1f, 0.1f, 0.0f, 0.2f}), repeated(0.1f, 6));
  EXPECT_EQ(core_lines("root motion stall carried: player=1").size(), 1u);
}

TEST_F(RootMotionTest, IsolatedDoubleStepIsSpreadOverEightCalls) {
  native60::flags_update_marker.store(0);
  std::vector<float> expected = repeated(0.1f, 5);
  const float spread = (0.2f - 0.1f) * 0.125f;
  for (int i = 0; i < 8; ++i) {
    expected.push_back(0.1f + spread);
  }
  expected.push_back(0.1f);
  const std::vector<float> got =
      moves({0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
  expect_moves(got, expected);
}

TEST_F(RootMotionTest, WithoutTheFlagSprintStepsPassUnchanged) {
  const std::vector<float> got = moves({0.1f, 0.1f, 0.1f, 0.1f, 0.0f, 0.2f});
  expect_moves(got, {0.1f, 0.1f, 0.1f, 0.1f, 0.0f, 0.2f});
}

// Only players 0 to 3 are evened out: a fifth slot's steps pass unchanged
// while the flag sprint runs.
TEST_F(RootMotionTest, AFifthSlotIsNoPlayerAndItsStepsPassUnchanged) {
  native60::flags_update_marker.store(0);
  const std::vector<float> got = moves({0.1f, 0.1f, 0.1f, 0.1f, 0.0f, 0.2f}, 4);
  expect_moves(got, {0.1f, 0.1f, 0.1f, 0.1f, 0.0f, 0.2f});
  EXPECT_TRUE(core_lines("root motion stall carried").empty());
}

// Smoothing factors inside a character's pole update, measured by blending an
// identity rotation toward a quarter turn about z: the blend's angle over 90
// degrees is the factor the smoothing routine used.
class PoleSmoothingTest : public Native60Test {
 protected:
  static constexpr uint32_t kSlot = 2;
  static constexpr uint32_t kRecord = 0x833B5310 + 2048 * kSlot;
  static constexpr uint32_t kIdentity = 0x40400000, kTurn = 0x40400040;

  void SetUp() override {
    Native60Test::SetUp();
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x82063DE0, 1.0f);
    put_matrix(kTurn, 0.0f, 1.0f);
  }
  void put_matrix(uint32_t at, float c, float s) {
    const float rows[3][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}};
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 4; ++j) put_f32(at + 16 * i + 4 * j, rows[i][j]);
  }
  // The factor of one smoothing call on the field at kRecord + offset: a kept
  // share (the field is the blend's target) or a weight (its start).
  double factor(uint32_t offset, bool kept_share, double f) {
    const uint32_t out = kRecord + offset;
    PPCContext c = ctx;
    c.r3 = out;
    if (kept_share) {
      put_matrix(out, 0.0f, 1.0f);
      c.r4 = kIdentity;
      c.r5 = out;
    } else {
      put_matrix(out, 1.0f, 0.0f);
      c.r4 = out;
      c.r5 = kTurn;
    }
    c.f1 = f;
    sub_8262C8C0(c, base);
    return std::atan2(std::fabs(f32(out + 4)), f32(out)) / (std::numbers::pi / 2);
  }
  // The factors of the four smoothed fields, from inside the pole update of
  // kSlot (where the update reaches the smoothing routine).
  std::vector<double> factors_inside_pole_update() {
    put_matrix(kIdentity, 1.0f, 0.0f);
    std::vector<double> seen;
    fake(0x8262C8C0, std::function<void(PPCContext&, uint8_t*)>([&](PPCContext&, uint8_t*) {
           if (!seen.empty()) return;
           seen = {factor(0x700, true, 0.25), factor(0x740, true, 0.25), factor(0x180, false, 0.75),
                   factor(0x300, false, 0.75), factor(0x200, true, 0.25)};
         }));
    ctx.r3 = 0x100 + kSlot;  // the low byte names the slot
    sub_825153A0(ctx, base);
    return seen;
  }
};

TEST_F(PoleSmoothingTest, FactorsBecomeHalfUpdateFactorsOnlyInsideARacePoleUpdate) {
  set_flag("velra_native60_tick_scale", "0.5");
  native60::race_update_marker.store(0);
  const std::vector<double> inside = factors_inside_pole_update();
  // sqrt(0.25) for the kept shares, 1 - sqrt(1 - 0.75) for the weights; a
  // field that is none of the four keeps its factor.
  const double expected[] = {0.5, 0.5, 0.5, 0.5, 0.25};
  ASSERT_EQ(inside.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(inside[i], expected[i], 1e-5) << i;
  // Outside a pole update the factor stays.
  EXPECT_NEAR(factor(0x700, true, 0.25), 0.25, 1e-5);
  EXPECT_EQ(core_lines("pole smoothing: retention 0.2500 -> 0.5000").size(), 2u);
}

TEST_F(PoleSmoothingTest, WithoutARaceThePoleUpdateOpensNoContext) {
  set_flag("velra_native60_tick_scale", "0.5");
  const std::vector<double> inside = factors_inside_pole_update();
  ASSERT_EQ(inside.size(), 5u);
  EXPECT_NEAR(inside[0], 0.25, 1e-5);
  EXPECT_NEAR(inside[2], 0.75, 1e-5);
}

}  // namespace
}  // namespace velra::test
