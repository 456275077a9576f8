// Floor constraint of a swinging point: kinds outside 1 to 6 return the
// offset untouched without asking the ground, the horizontal floor re-solves
// the point on the sphere, NaN lanes come from the hanging fallback, and the
// ground kinds take the floor from the ground query.
#include <limits>

#include "render/model_slots/model_slot_math_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kPivot = 0x83500100, kOffset = 0x83500120, kNormal = 0x83500140;

class FloorConstraintTest : public velra::test::ModelSlotMathTest {
 protected:
  V4 constrain(uint32_t kind, V4 offset, float pivot_y, float floor, float length, float margin) {
    put_f32(kPivot, 0.0f);
    put_f32(kPivot + 4, pivot_y);
    put_f32(kPivot + 8, 0.0f);
    put_v4(kOffset, offset);
    put_v4(kNormal, {0, 1, 0, 0});
    ctx.r3 = kind;
    ctx.r4 = kPivot;
    ctx.r5 = kOffset;
    ctx.r7 = kNormal;
    ctx.f1 = floor;
    ctx.f2 = length;
    ctx.f3 = margin;
    sub_82475BF0(ctx, base);
    return vreg1();
  }
};

TEST_F(FloorConstraintTest, KindsOutsideTheRangeReturnTheOffsetWithoutAGroundQuery) {
  const int* calls = fake_ground(100.0f, {0, 1, 0, 0});
  for (uint32_t kind : {0u, 7u}) {
    const V4 offset{0.25f, -9.0f, 0.5f, 3.0f};
    EXPECT_EQ(constrain(kind, offset, 0.0f, 50.0f, 2.0f, 0.0f), offset);
    EXPECT_EQ(v4(kOffset), offset);
  }
  EXPECT_EQ(*calls, 0);
}

TEST_F(FloorConstraintTest, HorizontalFloorKeepsTheLengthAndTheHeading) {
  expect_near(constrain(1, {3, -4, 0, 0}, 0.0f, -3.0f, 5.0f, 0.0f), {4, -3, 0, 0});
  // Exactly at the floor plus margin: no change.
  EXPECT_EQ(constrain(1, {3, -4, 0, 0}, 1.0f, -4.0f, 5.0f, 1.0f), (V4{3, -4, 0, 0}));
  // Straight below the pivot: no horizontal direction, the point is c alone.
  expect_near(constrain(1, {0, -5, 0, 0}, 0.0f, -3.0f, 5.0f, 0.0f), {0, -3, 0, 0});
}

TEST_F(FloorConstraintTest, NanLanesTakeTheHangingFallback) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(constrain(1, {nan, -5, 0, 0}, 0.0f, 0.0f, 2.0f, 0.0f), (V4{0, -2, 0, 0}));
}

TEST_F(FloorConstraintTest, PlaneKindsPushOutThenRescaleOrClamp) {
  // Below the plane y = 0 (pivot at 1): pushed onto it, then length 2.
  const float s = 2.0f / std::sqrt(5.0f);
  expect_near(constrain(2, {2, -2, 0, 0}, 1.0f, 0.0f, 2.0f, 0.0f), {2 * s, -s, 0, 0});
  // Above the plane: only the length changes (kind 2) or is clamped (kind 3).
  expect_near(constrain(2, {0.5f, 0, 0, 0}, 1.0f, 0.0f, 2.0f, 0.0f), {2, 0, 0, 0});
  expect_near(constrain(3, {0.5f, 0, 0, 0}, 1.0f, 0.0f, 2.0f, 0.0f), {1, 0, 0, 0});
  expect_near(constrain(3, {1.5f, 0, 0, 0}, 1.0f, 0.0f, 2.0f, 0.0f), {1.5f, 0, 0, 0});
}

TEST_F(FloorConstraintTest, GroundKindsAskTheGroundUnderThePivot) {
  const int* calls = fake_ground(-3.0f, {0, 1, 0, 0});
  expect_near(constrain(4, {3, -4, 0, 0}, 0.0f, 99.0f, 5.0f, 0.0f), {4, -3, 0, 0});
  // Above the ground: kind 4 leaves the offset.
  EXPECT_EQ(constrain(4, {3, 4, 0, 0}, 0.0f, 99.0f, 5.0f, 0.0f), (V4{3, 4, 0, 0}));
  expect_near(constrain(5, {0, -1, 0, 0}, 0.0f, 99.0f, 5.0f, 0.0f), {0, -5, 0, 0});
  EXPECT_EQ(*calls, 3);
}

// The exact plane solve brings the foot of the perpendicular to a length
// between the image's K0 and L before it re-solves the point on the sphere.
// With K0 = 0.75 the foot (0, 0.25, 0) is lengthened to (0, 0.75, 0), which
// leaves 1.25^2 - 0.75^2 = 1 for the step along the plane.
TEST_F(FloorConstraintTest, ThePlaneSolveLengthensAShortFootToK0) {
  put_f32(0x823E9434, 0.75f);
  put_v4(kOffset, {3, -4, 0, 0});  // below the plane y = 0.25
  put_v4(kNormal, {0, 1, 0, 0});
  ctx.r3 = kOffset;
  ctx.r6 = kNormal;
  ctx.f1 = 0.0;   // pivot y
  ctx.f2 = 0.25;  // floor height
  ctx.f3 = 1.25;  // L
  ctx.f4 = 0.0;   // margin
  sub_82475660(ctx, base);
  expect_near(v4(kOffset), {1, 0.75f, 0, 0});
}

}  // namespace
