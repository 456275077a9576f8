// Distance and floor limits of chain nodes, and the planar rotation of float
// pairs by integer angles.
#include "render/model_slots/model_slot_math_test.h"

namespace {

using velra::test::V4;

// Calls the guest routines that limit, clamp or rotate node positions and checks what they leave
// behind. Each test writes its points to guest memory, passes their addresses and the limit or
// angle in registers, then reads the same memory back, or v1 for the floor clamp. The four
// addresses are 0x20 apart, so a 16-byte vector at one never overlaps the next.
constexpr uint32_t kA = 0x83500100, kB = 0x83500120, kP = 0x83500140, kQ = 0x83500160;

class NodeLimitsTest : public velra::test::ModelSlotMathTest {};

TEST_F(NodeLimitsTest, DistanceLimitOnlyShortensTheRope) {
  put_v4(kA, {3, 0, 0, 0});
  put_v4(kB, {0, 0, 0, 0});
  ctx.r3 = kA;
  ctx.r4 = kB;
  ctx.f1 = 1.0;
  sub_82471EB0(ctx, base);
  expect_near(v4(kA), {1, 0, 0, 0});
  put_v4(kA, {0, 1, 0, 0});  // exactly at the limit
  // r3 and r4 are not set again, so this call relies on the first one leaving both addresses in
  // place.
  ctx.f1 = 1.0;
  sub_82471EB0(ctx, base);
  EXPECT_EQ(v4(kA), (V4{0, 1, 0, 0}));
  // Loose positions, unaligned.
  for (uint32_t i = 0; i < 3; ++i) put_f32(kP + 2 + 4 * i, i == 1 ? 4.0f : 0.0f);
  for (uint32_t i = 0; i < 3; ++i) put_f32(kQ + 1 + 4 * i, 0.0f);
  ctx.r3 = kP + 2;
  ctx.r4 = kQ + 1;
  ctx.f1 = 2.0;
  sub_82472010(ctx, base);
  EXPECT_NEAR(f32(kP + 6), 2.0f, 1e-5f);
  EXPECT_EQ(f32(kP + 2), 0.0f);
}

TEST_F(NodeLimitsTest, LinkLimitsOrHoldsByTheModeWord) {
  put_v4(kA, {0, 0, 0, 0});
  put_v4(kB, {0, 0, 0, 0});
  // Rewrites both ends on each call, so no case starts from the previous result. With the
  // fixture's share of 0.5 the two ends together close the whole gap error.
  auto link = [&](uint32_t mode, float gap) {
    put_u32(0x8335865C, mode);
    put_v4(kP, {gap, 0, 0, 0});
    put_v4(kQ, {0, 0, 0, 0});
    ctx.r3 = kA;
    ctx.r4 = kB;
    ctx.r5 = kP;
    ctx.r6 = kQ;
    ctx.f1 = 2.0;
    sub_82471F40(ctx, base);
  };
  link(0, 1.0f);  // closer than the length, limit only: no change
  EXPECT_EQ(v4(kP), (V4{1, 0, 0, 0}));
  link(1, 1.0f);  // both ways: pushed apart, each by the share of the shortfall
  expect_near(v4(kP), {1.5f, 0, 0, 0});
  expect_near(v4(kQ), {-0.5f, 0, 0, 0});
  link(0, 4.0f);  // stretched: distance n - 2 * share * (n - r) = 2
  expect_near(v4(kP), {3, 0, 0, 0});
  expect_near(v4(kQ), {1, 0, 0, 0});
}

TEST_F(NodeLimitsTest, FloorClampLiftsOrPushesOutOfTheGround) {
  const int* calls = fake_ground(2.0f, {0, 1, 0, 0});
  auto clamp = [&](uint32_t kind, V4 p, float floor) {
    put_v4(kP, p);
    ctx.r3 = kind;
    ctx.r4 = kP;
    ctx.f1 = floor;
    sub_82475D60(ctx, base);
    return vreg1();
  };
  EXPECT_EQ(clamp(0, {1, -5, 2, 9}, 0.0f), (V4{1, -5, 2, 9}));
  EXPECT_EQ(clamp(7, {1, -5, 2, 9}, 0.0f), (V4{1, -5, 2, 9}));
  EXPECT_EQ(*calls, 0);
  // Kinds 1 and 3 use only the floor in f1, so the two ground queries counted below come from
  // kinds 4 and 6.
  EXPECT_EQ(clamp(1, {1, -5, 2, 9}, 0.0f), (V4{1, 0, 2, 9}));
  EXPECT_EQ(clamp(3, {1, 5, 2, 9}, 0.0f), (V4{1, 5, 2, 9}));
  EXPECT_EQ(clamp(4, {1, -5, 2, 9}, 0.0f), (V4{1, 2, 2, 9}));
  EXPECT_EQ(clamp(6, {1, 5, 2, 9}, 0.0f), (V4{1, 5, 2, 9}));
  EXPECT_EQ(*calls, 2);
}

TEST_F(NodeLimitsTest, PlanarRotationTurnsFromTheEntryValues) {
  auto turn = [&](PPCFunc* fn, int32_t units, float centre, float u, float v) {
    put_f32(kA, u);
    put_f32(kB, v);
    ctx.r3 = kA;
    ctx.r4 = kB;
    ctx.r5 = static_cast<uint32_t>(units);
    ctx.r7 = static_cast<uint32_t>(units);
    ctx.f2 = centre;
    fn(ctx, base);
    return std::array<float, 2>{f32(kA), f32(kB)};
  };
  EXPECT_EQ(turn(sub_82475EA0, 0, 0, 1.5f, -2.0f), (std::array<float, 2>{1.5f, -2.0f}));
  // 16384 of 65536 units is a quarter turn.
  const auto quarter = turn(sub_82475EA0, 16384, 0, 1.0f, 0.0f);
  EXPECT_NEAR(quarter[0], 0.0f, 1e-6f);
  EXPECT_NEAR(quarter[1], 1.0f, 1e-6f);  // from the entry u, not the new one
  EXPECT_EQ(turn(sub_82475F60, 5000, 0, 1.0f, 2.0f), turn(sub_82475EA0, 5000, 0, 1.0f, 2.0f));
  // A half turn with v measured from 3: (1, 3) becomes (1, 0), turns to (-1, 0) and returns as
  // (-1, 3).
  const auto about = turn(sub_82475F60, 32768, 3.0f, 1.0f, 3.0f);
  EXPECT_NEAR(about[0], -1.0f, 1e-6f);
  EXPECT_NEAR(about[1], 3.0f, 1e-6f);
}

}  // namespace
