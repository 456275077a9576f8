// Chain simulation step on a two-node chain: sag acts through the velocity,
// a move of exactly the longest length is kept while a longer one is
// rescaled, the rest push decays node by node while the pull of a later node
// aims at its parent's new offset, the field force is sampled once and
// scaled into the slot, and the bone's motion drives the nodes (none for
// bones without a previous position).
#include <cmath>

#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/part_frames_test.h"

namespace {

using velra::test::V4;
namespace ms = velra::game::model_slots;

class ChainSimulationTest : public velra::test::PartFrameTest {
 protected:
  static V4 unit_times(V4 v, float length) {
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n * length, v[1] / n * length, v[2] / n * length, v[3] / n * length};
  }
};

TEST_F(ChainSimulationTest, SagActsThroughTheVelocityAndZeroDampingLeavesMinusG) {
  put_f32(kPart + 8, 2.0f);  // sag: G = 1 * 0.5 * 1 * (0, 2, 0, 0)
  for (uint32_t k = 0; k < 2; ++k) {
    put_v4(node(k) + 32, {3, 3, 3, 3});
    put_v4(node(k) + 48, {5, 5, 5, 5});
  }
  update();
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(v4(node(k) + 32), (V4{0, -1, 0, 0})) << k;
    EXPECT_EQ(v4(node(k) + 48), (V4{0, 0, 0, 0})) << k;  // no motion: t = 0
    EXPECT_EQ(v4(node(k) + 16), (V4{0, -2, 0, 0})) << k;
    EXPECT_EQ(v4(node(k)), (V4{0, 10.0f - 2.0f * k, 0, 1})) << k;
  }
  EXPECT_EQ(row(kPart + 256, 3), (V4{0, 10, 0, 1}));
  EXPECT_EQ(*ground_, 1);  // one ground query for the whole chain
}

TEST_F(ChainSimulationTest, AMoveOfExactlyTheLongestLengthIsNotRescaled) {
  // Damping 1 and no sag: the move of node 0 is its velocity (x, 0, 0, 0).
  put_f32(kPart + 16, 1.0f);
  put_f32(kPart + 4, 1.0f);
  // A length whose rescaled form would give another offset in its last bits.
  const ms::Vec4 start{0, -1, 0, 0};
  auto offset_after = [&](float move) { return ms::normalize3(ms::add(start, {move, 0, 0, 0})); };
  float x = 0;
  for (float c : {0.3f, 0.7f, 1.3f, 0.1f, 2.9f, 0.45f, 1.7f, 0.9f, 0.15f, 0.35f}) {
    const ms::Vec4 d{c, 0, 0, 0};
    const ms::Vec4 r = ms::scale(ms::scale(d, c), ms::refined_rsqrt(ms::dot3(d, d)));
    if (offset_after(r[0]) != offset_after(c)) {
      x = c;
      break;
    }
  }
  ASSERT_NE(x, 0.0f);
  struct Case {
    float max;
    float move;  // the x of the move applied
  } cases[] = {{x, x}, {x * 0.5f, 0}};
  cases[1].move =
      ms::scale(ms::scale(ms::Vec4{x, 0, 0, 0}, x * 0.5f), ms::refined_rsqrt(ms::flush(x * x)))[0];
  for (const Case& c : cases) {
    SetUp();
    put_f32(kPart + 16, 1.0f);
    put_f32(kPart + 4, 1.0f);
    put_f32(kPart + 64, c.max);
    put_v4(node(0) + 16, {start[0], start[1], start[2], start[3]});
    put_v4(node(0) + 32, {x, 0, 0, 0});
    update();
    const ms::Vec4 want = ms::scale(ms::normalize3(ms::add(start, {c.move, 0, 0, 0})), 1.0f);
    EXPECT_EQ(v4(node(0) + 16), (V4{want[0], want[1], want[2], want[3]})) << c.max;
    EXPECT_EQ(f32(node(0) + 32), x);
  }
}

TEST_F(ChainSimulationTest, RestPushDecaysAndTheLaterPullAimsAtTheParentsNewOffset) {
  put_f32(kPart + 4, 1.0f);
  put_v4(kPart + 36, {0, 0, 1, 0});  // rest direction: R0 = (0, 0, 1)
  for (uint32_t k = 0; k < 2; ++k) put_v4(node(k) + 16, {0, -1, 0, 0});
  // Push only: node k moves by R0 * 0.5^k.
  put_f32(kPart + 52, 0.5f);
  update();
  expect_near(v4(node(0) + 16), unit_times({0, -1, 1, 0}, 1));
  expect_near(v4(node(1) + 16), unit_times({0, -1, 0.5f, 0}, 1));
  // Pull 0.5 and no later push: node 1 is pulled towards node 0's new offset.
  SetUp();
  put_f32(kPart + 4, 1.0f);
  put_v4(kPart + 36, {0, 0, 1, 0});
  for (uint32_t k = 0; k < 2; ++k) put_v4(node(k) + 16, {0, -1, 0, 0});
  put_f32(kPart + 52, 0.0f);
  put_f32(kPart + 56, 0.5f);
  update();
  const V4 first = unit_times({0, -0.5f, 1.5f, 0}, 1);
  expect_near(v4(node(0) + 16), first);
  expect_near(v4(node(1) + 16), unit_times({0, -1 + (first[1] + 1) * 0.5f, first[2] * 0.5f, 0}, 1));
  // Node 1 now hangs from node 0's end.
  expect_near(v4(node(1)), {0, 10 + first[1], first[2], 1});
}

TEST_F(ChainSimulationTest, AnEmptyChainStillSamplesTheFieldAndAsksTheGround) {
  put_u8(kPart + 0, 0);
  put_f32(kPart + 60, 0.25f);
  put_f32(kSlot + 55336, 2.0f);
  put_f32(kPart + 20, 1.0f);  // anchor (1, 0, 0): W = (1, 10, 0)
  force_ = {4, 8, 12, 6};
  const auto n0 = v4(node(0) + 16);
  update(3, 2, 0);
  EXPECT_EQ(samples_, 1);
  EXPECT_EQ(phase_, 1u);  // (3 * 3) & 7
  EXPECT_EQ(selector_, 2u);
  EXPECT_EQ(sample_point_, (V4{1, 10, 0, 1}));
  // F = Fr * 0.25 * 2 over three lanes; the fourth stays as sampled.
  EXPECT_EQ(v4(kField), (V4{2, 4, 6, 6}));
  EXPECT_EQ(*ground_, 1);
  EXPECT_EQ(v4(node(0) + 16), n0);
}

TEST_F(ChainSimulationTest, TheDriveTakesTheBoneMotionAndTheField) {
  // Bone 1 moved by (2, 4, 6) since last frame, factor 0.5: V = (1, 2, 3, 0).
  put_v4(kSlot + 55264, {0.5f, 0.5f, 0.5f, 0.5f});
  put_v4(kSlot + 54752 + 16, {-2, 6, -6, 1});
  put_f32(kPart + 60, 1.0f);
  force_ = {0.25f, 0, 0, 0};
  put_v4(node(0), {1, 10, 0, 1});  // the pivot moved by (1, 0, 0)
  update();
  EXPECT_EQ(v4(node(0) + 48), (V4{2.25f, 2, 3, 0}));
}

TEST_F(ChainSimulationTest, ABoneWithoutAPreviousPositionHasNoMotion) {
  const uint32_t derived = kSlot + 53392 + 128;  // bone 130
  identity(derived);
  put_v4(derived + 48, {0, 10, 0, 1});
  put_u8(kPart + 1, 130);
  put_v4(node(0), {1, 10, 0, 1});
  update();
  EXPECT_EQ(v4(node(0) + 48), (V4{1, 0, 0, 0}));
}

}  // namespace
