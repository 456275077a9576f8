// The limb set-up of a fixture character: target, ground, transition and
// attachment moves, the pole, the base joint on the blended skeleton and the
// aim frame left in the work matrix.
#include "limb_test.h"

namespace velra::test {
namespace {

// Every test starts from the same aimed limb, with the game mode the base fixture leaves at 1,
// which skips the ground adjustment. A test that wants the target moved must switch that effect on
// itself.
class LimbSetupTest : public LimbTest {
 protected:
  void SetUp() override {
    LimbTest::SetUp();
    set_pose(kPoleIndex, 0.3);       // pitch
    set_pose(kPoleIndex + 1, -0.5);  // heading
    // The pose holds the target in the root's frame, so this world point is stored as about
    // (0.071, -0.25, 1.116). The routine has to apply the root's turn and move to get it back.
    aim_at({1.5, -0.25, 3.0});
  }
  // Reads what the set-up routine wrote at the start of the limb record, so it means something
  // only after the call.
  Vec target() const { return vec(kLimb); }
};

TEST_F(LimbSetupTest, TargetPoleAndAimFrameFromThePose) {
  call(sub_825141F0);
  expect_vec(target(), {1.5, -0.25, 3.0});
  EXPECT_EQ(f32(kLimb + 12), 1.0f);
  // The pole (pitch 0.3, heading -0.5) turned by the root.
  const double a1 = 0.3, a2 = -0.5;
  // Only the root's turn is used, not its move to (1, 0, 2), because the pole is a direction. For
  // the same reason its fourth component is 0 below, where the target's is 1.
  const HostMatrix turn = HostMatrix::rotation(1, 0.4);
  const Vec pole =
      turn.point(std::sin(a2) * std::cos(a1), -std::sin(a1), std::cos(a2) * std::cos(a1));
  expect_vec(vec(kLimb + 16), pole);
  EXPECT_EQ(f32(kLimb + 28), 0.0f);

  const Vec p = base_joint();
  const Vec v = sub(target(), p);
  EXPECT_NEAR(f32(kLimb + 72), dot(v, v), 2e-5);
  EXPECT_NEAR(f32(kLimb + 68), std::sqrt(dot(v, v)), 2e-5);
  const HostMatrix c = matrix(kWork);
  // The pole need not be perpendicular to the reach, so both cross products start from the reach:
  // x is normal to the plane of the two, and y completes the frame inside that plane.
  const Vec z = unit(v), x = unit(cross(pole, v)), y = unit(cross(z, x));
  expect_vec(c.row(0), x);
  expect_vec(c.row(1), y);
  expect_vec(c.row(2), z);
  expect_vec(c.row(3), p);
  EXPECT_EQ(f32(kWork + 60), 1.0f);
  // The scratch frame: the same axes, the base offset in row 3.
  const HostMatrix scratch = matrix(0x8342D0A0);
  for (int i = 0; i < 3; ++i) expect_vec(scratch.row(i), c.row(i), 1e-7);
  expect_vec(scratch.row(3), offset(kSkeleton, kUpper), 0);
  EXPECT_EQ(f32(0x8342D0A0 + 60), 1.0f);
}

TEST_F(LimbSetupTest, GroundMovesTheTargetByTheGroundUnderItAboveTheRootsGround) {
  struct Case {
    uint32_t event_active, event_id;
    uint8_t no_ground, mode;
    bool adjusted;
  };
  // An active event stops the adjustment for ids 1 and 6 but not 2, and id 1 has no effect while
  // the event is inactive. The no-ground flag and modes 1, 4 and 5 also stop it.
  const Case cases[] = {
      {0, 0, 0, 0, true},  {1, 2, 0, 2, true},    {1, 1, 0, 0, false}, {1, 6, 0, 0, false},
      {0, 1, 0, 0, true},  {0, 0, 1, 0, false},   {0, 0, 0, 5, false}, {0, 0, 0, 4, false},
      {0, 0, 0, 1, false}, {0, 0, 0, 0xFB, true},  // mode -5 is not mode 5
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.event_active << " " << k.event_id << " "
                                    << int{k.no_ground} << " " << int{k.mode});
    put_u32(0x834204BC, k.event_active);
    put_u32(0x833B7454, k.event_id);
    put_u8(0x833B4C64, k.no_ground);
    put_u8(0x833B851B, k.mode);
    put_f32(kBody + 44, 0.5f);
    int calls = 0;
    // Stands in for the function the scene table names at offset 44. It checks that the query is
    // made at the target's own x and z, then answers a ground height of 2.0.
    fake(kGroundFn, [&](PPCContext& c, uint8_t*) {
      ++calls;
      EXPECT_EQ(guest::r32(c.r3), 0x82E2DB50u);
      EXPECT_FLOAT_EQ(static_cast<float>(c.f1), 1.5f);
      EXPECT_FLOAT_EQ(static_cast<float>(c.f2), 3.0f);
      EXPECT_EQ(static_cast<float>(c.f3), kGroundReach);
      EXPECT_EQ(c.r6, 0u);
      c.f1 = 2.0;
    });
    call(sub_825141F0);
    // Counting the calls shows that an excluded case skips the query altogether, rather than
    // asking and dropping the answer.
    EXPECT_EQ(calls, k.adjusted ? 1 : 0);
    // The rise is the answered height less the value at body + 44: 2.0 - 0.5 = 1.5, which takes y
    // from -0.25 to 1.25.
    EXPECT_NEAR(target()[1], k.adjusted ? -0.25 + 1.5 : -0.25, 1e-6);
  }
}

TEST_F(LimbSetupTest, TransitionMovesTheTargetOnlyWhenBodyAndDescriptorBitsMeet) {
  struct Case {
    uint8_t active, follows;
    bool moved;
  };
  // The two bytes are masks that must share a bit: 3 and 2 meet in bit 1, while 2 and 1 are both
  // nonzero but share none.
  const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {2, 1, false}, {3, 2, true}};
  put_f32(kBody + 48, 1.0f);
  put_f32(kBody + 52, -2.0f);
  put_f32(kBody + 56, 0.5f);
  // This scales the offset above: 0.25 * (1, -2, 0.5) = (0.25, -0.5, 0.125), added to the target.
  // Unmoved cases after a moved one also show that the target is rebuilt from the pose on each
  // call.
  put_f32(kBody + 372, 0.25f);
  for (const Case& k : cases) {
    put_u8(kBody + 411, k.active);
    put_u8(kDesc + 20, k.follows);
    call(sub_825141F0);
    expect_vec(target(), k.moved ? Vec{1.75, -0.75, 3.125} : Vec{1.5, -0.25, 3.0});
  }
}

TEST_F(LimbSetupTest, AttachmentOfTheLimbsKindMovesTheTarget) {
  // Attachment 1 (arms) moves by (10, 0, 0); attachment 2 (legs) turns a
  // quarter about z and moves by (0, 0, 5).
  put_matrix(0x83C11810, HostMatrix::translation(10, 0, 0));
  const HostMatrix legs =
      HostMatrix::rotation(2, std::acos(-1.0) / 2) * HostMatrix::translation(0, 0, 5);
  put_matrix(0x83C117D0, legs);
  struct Case {
    uint8_t arm, valid1, valid2;
    Vec want;
  };
  const Vec start{1.5, -0.25, 3.0};
  // Each kind of limb heeds only its own valid flag, so a leg with just the arm flag set, or an
  // arm with just the leg flag, stays at the start.
  const Case cases[] = {
      {0, 0, 0, start},
      {0, 1, 0, start},
      {0, 0, 1, legs.point(1.5, -0.25, 3.0)},
      {1, 0, 1, start},
      {1, 1, 0, {11.5, -0.25, 3.0}},
  };
  for (const Case& k : cases) {
    put_u8(kDesc + 22, k.arm);
    put_u8(0x83426F8B, k.valid1);
    put_u8(0x83426F8A, k.valid2);
    call(sub_825141F0);
    expect_vec(target(), k.want, 1e-5);
  }
}

TEST_F(LimbSetupTest, BlendedBaseJointMeasuresTheReachButTheFrameStaysOnTheOwnSkeleton) {
  // A leg at blend level 8 of 32: its base joint is a quarter of the way to
  // the blend skeleton's offset, placed in bone 2; the arm level is ignored.
  put_u8(kBody + 401, 8);
  // Using this level by mistake would give a weight of 30/32 = 0.9375 instead of 0.25, far enough
  // off to fail the reach check.
  put_u8(kBody + 400, 30);
  call(sub_825141F0);
  const Vec s = offset(kSkeleton, kUpper), s2 = offset(kBlendSkeleton, kUpper);
  // For bone 3 this goes from (0, 0.0625, 0.09375) a quarter of the way to (-0.25, 0, 0.5), giving
  // (-0.0625, 0.046875, 0.1953125).
  const Vec lerp = add_scaled(s, sub(s2, s), 0.25);
  const Vec p = pelvis.point(lerp[0], lerp[1], lerp[2]);
  const Vec v = sub(target(), p);
  EXPECT_NEAR(f32(kLimb + 72), dot(v, v), 2e-5);
  const HostMatrix c = matrix(kWork);
  expect_vec(c.row(2), unit(v));
  // The aim direction comes from the blended joint, but the frame's origin is still the own
  // skeleton's offset placed by the descriptor's parent bone, not by bone 2.
  expect_vec(c.row(3), base_joint());
}

TEST_F(LimbSetupTest, BlendedArmBaseFollowsTheBlendedTorsoChainToBone21) {
  put_u8(kDesc + 22, 1);
  put_u8(kBody + 400, 16);  // half way
  const double angles23[3] = {0.1, -0.2, 0.3}, angles0[3] = {-0.15, 0.05, 0.25};
  for (int k = 0; k < 3; ++k) {
    // Byte offsets 188 and 36 are pose indices 44 and 6, so these angles leave the target at 10 to
    // 12 and the pole at 16 and 17 untouched.
    put_f32(kPose + 188 + 4 * k, static_cast<float>(angles23[k]));
    put_f32(kPose + 36 + 4 * k, static_cast<float>(angles0[k]));
  }
  call(sub_825141F0);
  auto lerp = [&](uint32_t b) {
    const Vec s = offset(kSkeleton, b), s2 = offset(kBlendSkeleton, b);
    return add_scaled(s, sub(s2, s), 0.5);
  };
  auto t = [](const Vec& v) { return HostMatrix::translation(v[0], v[1], v[2]); };
  auto r = [](const double* a) {
    return HostMatrix::rotation(0, a[0]) * HostMatrix::rotation(1, a[1]) *
           HostMatrix::rotation(2, a[2]);
  };
  // With row vectors the leftmost factor acts first, so this reads from bone 21 outwards through
  // bones 0 and 23 to the pelvis. Each bone turns by its angles before its own offset is added.
  const HostMatrix chain =
      t(lerp(21)) * r(angles0) * t(lerp(0)) * r(angles23) * t(lerp(23)) * pelvis;
  const Vec u = lerp(kUpper);
  const Vec v = sub(target(), chain.point(u[0], u[1], u[2]));
  EXPECT_NEAR(f32(kLimb + 72), dot(v, v), 2e-5);
  expect_vec(matrix(kWork).row(3), base_joint());
}

TEST_F(LimbSetupTest, TargetAtTheBaseJointOrPoleAlongTheReachGivesZeroAxes) {
  // Unturned root and parent, so that every value below is exact.
  put_matrix(kBones + 64 * 15, HostMatrix::translation(1, 0, 2));
  put_matrix(kBones + 64 * kParent, HostMatrix::translation(1.25, 1, 2.5));
  set_pose(kPoleIndex, 0.0);
  set_pose(kPoleIndex + 1, 0.0);  // pole (0, 0, 1)
  const Vec p = add_scaled({1.25, 1, 2.5}, offset(kSkeleton, kUpper), 1);
  struct Case {
    double reach;
    Vec z;
  };
  // At reach 0 there is no direction, so all three axes are zero. At reach 2 the aim lies along
  // the pole (0, 0, 1), so z survives but the cross product, and with it x and y, vanishes.
  for (const Case& k : {Case{0.0, {0, 0, 0}}, Case{2.0, {0, 0, 1}}}) {
    SCOPED_TRACE(k.reach);
    // The pose point is set directly because aim_at undoes a turn of 0.4 that this root lacks;
    // here only the move (1, 0, 2) is subtracted.
    set_pose(kTargetIndex, p[0] - 1);
    set_pose(kTargetIndex + 1, p[1]);
    set_pose(kTargetIndex + 2, p[2] + k.reach - 2);
    call(sub_825141F0);
    EXPECT_EQ(f32(kLimb + 68), static_cast<float>(k.reach));
    const HostMatrix c = matrix(kWork);
    expect_vec(c.row(0), {0, 0, 0}, 0);
    expect_vec(c.row(1), {0, 0, 0}, 0);
    expect_vec(c.row(2), k.z, 0);
    expect_vec(c.row(3), p, 0);
  }
}

}  // namespace
}  // namespace velra::test
