// Rope chain step and set-up: the roads (a live rope returns at once on a
// worker, other ropes are stepped only there), the reset laying the points
// on the line between the ends with 12 passes, gravity and the scene force,
// the ground clamp taking a moved point's velocity, the frozen rope only
// drawn, the rigid hold turning the links, and the set-up's copy and point
// reservation.
#include "rope_chain_test.h"

namespace {

using velra::test::RopeChainTest;
using velra::test::V4;

class RopeStepTest : public RopeChainTest {
 protected:
  void bone(uint32_t b, V4 translation) {
    identity(kBones + 64 * b);
    put_v4(kBones + 64 * b + 48, translation);
  }
};

TEST_F(RopeStepTest, ALiveRopeOnAWorkerAndAnEmptyRopeWriteNothing) {
  parts({1, 2});
  bone(1, {0, 10, 0, 1});
  end(0, 1, {0, 0, 0, 0});
  put_u32(kPrevious, 0xABCDEF01);
  lay(0, {7, 7, 7, 7}, {7, 7, 7, 7}, {1, 1, 1, 1});
  for (uint32_t w : {1u, 2u}) {
    step(w, 0x40);
    EXPECT_EQ(u32(kPrevious), 0xABCDEF01u) << w;
    EXPECT_EQ(v4(point(0)), (V4{7, 7, 7, 7}));
    EXPECT_EQ(forces_, 0);
  }
  put_u8(kRope, 0);
  step(0, 0x40);
  EXPECT_EQ(u32(kPrevious), 0xABCDEF01u);
  EXPECT_EQ(*ground_, 0);
}

TEST_F(RopeStepTest, AResetLaysThePointsOnTheLineAtRestAndRunsTwelvePasses) {
  put_u8(kRope, 4);
  bone(1, {0, 10, 0, 1});
  bone(2, {6, 10, 0, 1});
  end(0, 1, {0, 0, 0, 0});
  end(1, 2, {0, 0, 0, 0});
  for (uint32_t i = 0; i < 4; ++i) lay(i, {9, 9, 9, 9}, {8, 8, 8, 8}, {5, 5, 5, 5});
  step(1, 0x40);
  EXPECT_EQ(forces_, 48);  // 4 points, 12 passes
  for (uint32_t i = 0; i < 4; ++i) {
    const V4 want{2.0f * i, 10, 0, 0};
    EXPECT_EQ(v4(point(i)), want) << i;
    EXPECT_EQ(v4(point(i) + 48), want) << i;
    EXPECT_EQ(v4(point(i) + 32), (V4{0, 0, 0, 0})) << i;
    EXPECT_EQ(v4(point(i) + 16), (V4{i == 0 ? 0.0f : 2.0f, 0, 0, 0})) << i;
  }
  EXPECT_EQ(v4(kRope + 44), (V4{0, 10, 0, f32(kRope + 56)}));
  EXPECT_EQ(f32(kRope + 96), 6.0f);
  // No part list: never drawn, but the first end's matrix is kept.
  EXPECT_EQ(row(kPrevious, 3), (V4{0, 10, 0, 1}));
  EXPECT_TRUE(draws_.empty());

  // Without the reset flag one pass runs.
  step(2);
  EXPECT_EQ(forces_, 52);
  // The direct road neither lays out nor steps a rope that is not live.
  lay(0, {9, 9, 9, 9}, {8, 8, 8, 8}, {5, 5, 5, 5});
  step(0, 0x40);
  EXPECT_EQ(forces_, 52);
  EXPECT_EQ(v4(point(0)), (V4{9, 9, 9, 9}));
}

TEST_F(RopeStepTest, GravityForceAndTheGroundClampThatTakesAMovedPointsVelocity) {
  put_u8(kRope, 2);
  ground_ = fake_ground(0.0f, {0, 1, 0, 0});
  end(0, 0, {0, 5, 0, 0});
  end(1, 0, {1, 5, 0, 0});
  lay(0, {0, 5, 0, 0}, {0, 5, 0, 0}, {1, 0, 0, 0});
  lay(1, {0, 0.5f, 0, 0}, {0, 0.5f, 0, 0}, {0, -2, 0, 0});
  step(1);
  EXPECT_EQ(v4(point(0) + 32), (V4{1, 0, 0, 0}));
  EXPECT_EQ(v4(point(0)), (V4{1, 5, 0, 0}));
  EXPECT_EQ(v4(point(1) + 32), (V4{0, 0, 0, 0}));
  EXPECT_EQ(v4(point(1)), (V4{0, 0, 0, 0}));
  EXPECT_EQ(v4(point(1) + 48), (V4{0, 0.5f, 0, 0}));
  EXPECT_EQ(*ground_, 1);

  // g = -(frame factor x gravity factor x scale); the force scaled by the
  // rope's scale and the frame factor, published in the slot.
  SetUp();
  put_u8(kRope, 1);
  put_f32(kRope + 116, 0.5f);
  put_f32(kRope + 132, 0.5f);
  put_f32(kSlot + 0xD828, 2.0f);
  force_ = {1, 2, 3, 4};
  end(0, 0, {0, 5, 0, 0});
  end(1, 0, {0, 5, 0, 0}, {0, 0, 0, 0});
  put_f32(kRope + 8 + 20 + 8, 0.25f);  // the first end leans along z
  lay(0, {0, 5, 0, 0}, {0, 5, 0, 0}, {0, 0, 0, 0});
  step(1);
  EXPECT_EQ(v4(kSlot + 0xD5D0), (V4{1, 2, 3, 0}));
  EXPECT_EQ(v4(point(0) + 32), (V4{1, 1, 3, 4}));
  // p + v + lean (one point: the first end's lean unchanged).
  EXPECT_EQ(v4(point(0)), (V4{1, 6, 3.25f, 4}));
}

TEST_F(RopeStepTest, AFrozenRopeIsOnlyDrawnAndTheRigidHoldTurnsTheLinks) {
  parts({0xFFFF, 5});
  bone(1, {0, 10, 0, 1});
  end(0, 1, {1, 2, 3, 0});
  lay(0, {7, 7, 7, 7}, {7, 7, 7, 7}, {1, 1, 1, 1});
  step(0, 0, 1);
  EXPECT_EQ(forces_, 0);
  EXPECT_EQ(v4(point(0)), (V4{7, 7, 7, 7}));
  ASSERT_EQ(draws_.size(), 1u);
  EXPECT_EQ(draws_[0].mesh, 5u);
  EXPECT_EQ(draws_[0].matrix,
            (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 12, 3, 1}));
  EXPECT_EQ(builds(), 0);

  // Rigid hold: the links turn from the kept matrix (identity) to the first
  // end's matrix now (a quarter turn about z); positions stay.
  SetUp();
  put_u32(kSlot + 0xD820, 0x4);
  identity(kPrevious);
  const uint32_t m = kBones + 64 * 1;
  identity(m);
  put_v4(m, {0, 1, 0, 0});
  put_v4(m + 16, {-1, 0, 0, 0});
  end(0, 1, {0, 0, 0, 0});
  for (uint32_t i = 0; i < 3; ++i) {
    lay(i, {5, 5, 5, 5}, {5, 5, 5, 5}, {0, 0, 0, 0});
    put_v4(point(i) + 16, {1, 0, 2, 0});
  }
  step(1);
  for (uint32_t i = 0; i < 3; ++i) {
    expect_near(v4(point(i) + 16), {0, 1, 2, 0});
    EXPECT_EQ(v4(point(i)), (V4{5, 5, 5, 5}));
  }
  EXPECT_EQ(forces_, 0);
  EXPECT_EQ(row(kPrevious, 0), (V4{0, 1, 0, 0}));
}

TEST_F(RopeStepTest, SetUpCopiesTheDescriptionAndReservesThePoints) {
  constexpr uint32_t kDesc = 0x83E30000, kCursorWord = 0x83E30100, kArea = 0x83E31000;
  put_u8(kDesc + 0, 5);
  put_u16(kDesc + 2, 0x1234);
  put_u8(kDesc + 4, 130);
  put_u8(kDesc + 24, 3);
  for (uint32_t l = 0; l < 3; ++l) {
    put_f32(kDesc + 8 + 4 * l, 1.0f + l);
    put_f32(kDesc + 28 + 4 * l, 4.0f + l);
    put_f32(kDesc + 72 + 4 * l, 7.0f + l);
    put_f32(kDesc + 88 + 4 * l, 10.0f + l);
  }
  for (uint32_t i = 0; i < 7; ++i) put_f32(kDesc + 44 + 4 * i, 20.0f + i);
  for (uint32_t i = 0; i < 5; ++i) put_u32(kDesc + 104 + 4 * i, 0x100 + i);
  put_u8(kDesc + 124, 1);
  put_u32(kCursorWord, kArea);
  guest::fill_guest(base, kArea, 0x55, 0x200);
  auto set_up = [&](uint32_t cursor) {
    ctx.r3 = kRope;
    ctx.r4 = kDesc;
    ctx.r5 = cursor;
    sub_82483D90(ctx, base);
  };
  set_up(kCursorWord);
  EXPECT_EQ(u8(kRope), 5);
  EXPECT_EQ(u16(kRope + 2), 0x1234);
  EXPECT_EQ(u8(kRope + 4), 1);
  EXPECT_EQ(u8(kRope + 8), 130);
  EXPECT_EQ(u8(kRope + 60), 3);
  for (uint32_t l = 0; l < 3; ++l) {
    EXPECT_EQ(f32(kRope + 12 + 4 * l), 1.0f + l);
    EXPECT_EQ(f32(kRope + 28 + 4 * l), 7.0f + l);
    EXPECT_EQ(f32(kRope + 64 + 4 * l), 4.0f + l);
    EXPECT_EQ(f32(kRope + 80 + 4 * l), 10.0f + l);
  }
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(f32(kRope + 112 + 4 * i), 20.0f + i);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(u32(kRope + 140 + 4 * i), 0x100 + i);
  EXPECT_EQ(u32(kRope + 160), kArea);
  EXPECT_EQ(u32(kCursorWord), kArea + 320);
  EXPECT_EQ(u32(kArea + 316), 0u);
  EXPECT_EQ(u8(kArea + 320), 0x55);

  // Without a cursor the point array stays; with no points the cursor is
  // still recorded and nothing is reserved.
  put_u32(kRope + 160, 0x77);
  set_up(0);
  EXPECT_EQ(u32(kRope + 160), 0x77u);
  put_u8(kDesc, 0);
  set_up(kCursorWord);
  EXPECT_EQ(u32(kRope + 160), kArea + 320);
  EXPECT_EQ(u32(kCursorWord), kArea + 320);
}

TEST_F(RopeStepTest, TheFirstEndsMotionDragsThePointsAndTheLimitsRunForwardThenBack) {
  // Drag = (row 3 of the first end's matrix - its reference point) x the
  // follow factors: taken out of the kept motion, added to the move.
  put_u8(kRope, 1);
  put_f32(kRope + 120, 1.0f);  // motion gain
  bone(1, {0, 10, 0, 1});
  put_v4(kSlot + 0xD5E0 + 16 * 1, {0, 9, 0, 1});
  put_v4(kSlot + 0xD7E0, {1, 0.5f, 1, 1});
  end(0, 1, {0, -10, 0, 0});
  end(1, 1, {0, -10, 0, 0});
  lay(0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
  step(1);
  EXPECT_EQ(v4(point(0) + 32), (V4{0, -0.5f, 0, 0}));
  EXPECT_EQ(v4(point(0)), (V4{0, 0, 0, 0}));
  // A derived matrix keeps no reference point: no drag.
  identity(kSlot + 0xD090 + 64 * 2);
  put_v4(kSlot + 0xD090 + 64 * 2 + 48, {0, 10, 0, 1});
  end(0, 130, {0, -10, 0, 0});
  lay(0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
  step(1);
  EXPECT_EQ(v4(point(0) + 32), (V4{0, 0, 0, 0}));

  // Link length 1 between ends 10 apart: the forward limit pulls the point
  // to the first end, the backward one then to the second.
  SetUp();
  put_u8(kRope, 1);
  put_f32(kRope + 112, 1.0f);
  end(0, 0, {0, 0, 0, 0});
  end(1, 0, {10, 0, 0, 0});
  lay(0, {5, 0, 0, 0}, {5, 0, 0, 0}, {0, 0, 0, 0});
  step(1);
  EXPECT_EQ(v4(point(0)), (V4{9, 0, 0, 0}));
  EXPECT_EQ(v4(point(0) + 16), (V4{9, 0, 0, 0}));
}

}  // namespace
