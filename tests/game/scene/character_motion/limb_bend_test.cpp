// The bend solve of a fixture limb: an out-of-reach limb lies straight, a
// reachable target closes the triangle, and the short, clamped and blended
// cases.
#include "limb_test.h"

namespace velra::test {
namespace {

class LimbBendTest : public LimbTest {
 protected:
  void SetUp() override {
    LimbTest::SetUp();
    set_pose(kPoleIndex, 0.2);
    set_pose(kPoleIndex + 1, 0.7);
  }
  int32_t depth() const { return static_cast<int32_t>(u32(kStackHeader + 8)); }
  // The aim frame the set-up leaves, for the cases that start from it.
  HostMatrix aim_frame() {
    call(sub_825141F0);
    return matrix(kWork);
  }
  // The bones the solve gives for bend angles th1, th2 from an aim frame.
  struct Bones {
    HostMatrix upper, lower, middle;
  };
  static Bones expected(const HostMatrix& aim, double th1, double th2, double a) {
    Bones b;
    b.upper = HostMatrix::rotation(1, th1) * aim;
    b.middle = HostMatrix::rotation(1, -th2 - th1) * HostMatrix::translation(0, 0, a) * b.upper;
    b.lower = b.middle;
    return b;
  }
  static void expect_matrix(const HostMatrix& got, const HostMatrix& want, double tol = 2e-5) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      expect_vec(got.row(i), want.row(i), tol);
    }
  }
};

TEST_F(LimbBendTest, AnOutOfReachLimbLiesStraight) {
  // Targets at 1, 1.5 and 4 times the limb's length, for legs and arms and
  // both sign conventions: the segments and the end line up on the aim.
  struct Case {
    double reach;
    uint8_t arm, keeps_sign;
  };
  const Case cases[] = {{1.5, 0, 1}, {4.0, 0, 0}, {1.5, 1, 0}, {4.0, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.reach << " " << int{k.arm} << int{k.keeps_sign});
    put_u8(kDesc + 22, k.arm);
    put_u8(kDesc + 21, k.keeps_sign);
    const Vec p = base_joint();
    const Vec dir = unit({0.3, -0.8, 0.5});
    aim_at(add_scaled(p, dir, k.reach * (kA + kB)));
    solve();
    const HostMatrix upper = bone(kUpper), lower = bone(kLower), end = bone(kEnd);
    expect_vec(upper.row(2), dir);
    expect_vec(lower.row(2), dir);
    for (int i = 0; i < 3; ++i) expect_vec(lower.row(i), upper.row(i));
    expect_vec(upper.row(3), p);
    expect_vec(lower.row(3), add_scaled(p, dir, kA));
    expect_vec(end.row(3), add_scaled(p, dir, kA + kB));
  }
}

TEST_F(LimbBendTest, AReachableTargetClosesTheTriangleOnEitherSide) {
  const Vec p = base_joint();
  const Vec target = add_scaled(p, unit({-0.2, -0.9, 0.3}), 0.6);
  aim_at(target);
  Vec middles[2];
  for (uint8_t keeps : {0, 1}) {
    SCOPED_TRACE(int{keeps});
    put_u8(kDesc + 21, keeps);
    solve();
    const Vec middle = bone(kLower).row(3);
    EXPECT_NEAR(std::sqrt(dot(sub(middle, p), sub(middle, p))), kA, 2e-5);
    expect_vec(bone(kEnd).row(3), target);
    middles[keeps] = middle;
    EXPECT_EQ(depth(), static_cast<int32_t>(kStackCapacity));
  }
  // The two signs bend to opposite sides of the reach.
  const Vec mid = add_scaled(p, sub(target, p), 0.5);
  EXPECT_LT(dot(sub(middles[0], mid), sub(middles[1], mid)), 0.0);
}

TEST_F(LimbBendTest, ShortReachClampAndBlendShapeTheAngles) {
  struct Case {
    const char* name;
    float dist;  // replaces the set-up's reach when not negative
    uint8_t bits, level_b, keeps_sign;
  };
  // The clamp limits the solved angles before a descriptor negates them.
  const Case cases[] = {{"short", 0.001f, 0, 0, 1},     {"not a number", std::nanf(""), 0, 0, 1},
                        {"clamped", -1, 2, 0, 1},       {"clamped, negated", -1, 2, 0, 0},
                        {"blended", -1, 0, 16, 1},      {"plain", -1, 0, 0, 1},
                        {"plain, negated", -1, 0, 0, 0}};
  aim_at(add_scaled(base_joint(), unit({0.1, -1, 0.2}), 0.7));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const HostMatrix start = aim_frame();
    if (k.dist >= 0 || std::isnan(k.dist)) put_f32(kLimb + 68, k.dist);
    put_u8(kBody + 399, k.bits);
    put_u8(kBody + 401, k.level_b);
    put_u8(kDesc + 21, k.keeps_sign);
    const double d = f32(kLimb + 68), d2 = f32(kLimb + 72);
    double a = kA, b = kB, c = kA * kA - kB * kB;
    if (k.level_b != 0) {
      const double w = k.level_b * kBlendPerLevel, v = 1 - w;
      a = kBlendA * w + kA * v;
      b = kB * v + kBlendB * w;
      c = (kA * kA - kB * kB) * v + (kBlendA * kBlendA - kBlendB * kBlendB) * w;
    }
    double th1 = kTwistUnit, th2 = kTwistUnit;
    if (d > kShortReach) {
      th1 = std::acos((d2 + c) / (2 * d * a));
      th2 = std::acos((d2 - c) / (2 * d * b));
    }
    if (k.bits & 2) {
      ASSERT_GT(th1, kGroundReach);  // the fixture's base angle is over the limit
      th1 = std::min<double>(th1, kGroundReach);
      th2 = std::min<double>(th2, kGroundReach);
    }
    if (k.keeps_sign == 0) {
      th1 = -th1;
      th2 = -th2;
    }
    put_matrix(kWork, start);
    call(sub_82514BC8);
    // The lower segment starts at the unblended upper length.
    const Bones want = expected(start, th1, th2, kA);
    expect_matrix(bone(kUpper), want.upper);
    expect_matrix(bone(kLower), want.lower);
    expect_matrix(matrix(kWork), want.middle);
  }
}

TEST_F(LimbBendTest, TwistBytesTurnEachSegmentButNotTheChain) {
  // Signed twists of the upper (x, y, z) and lower segment in units of kA.
  const int8_t twist[6] = {4, -8, 2, -3, 0, 16};
  for (int i = 0; i < 6; ++i) put_u8(kDesc + 14 + i, static_cast<uint8_t>(twist[i]));
  put_u8(kDesc + 21, 0);  // negated angles
  aim_at(add_scaled(base_joint(), unit({0.4, -1, -0.1}), 0.55));
  const HostMatrix start = aim_frame();
  const double d = f32(kLimb + 68), d2 = f32(kLimb + 72), c = kA * kA - kB * kB;
  const double th1 = -std::acos((d2 + c) / (2 * d * kA));
  const double th2 = -std::acos((d2 - c) / (2 * d * kB));
  call(sub_82514BC8);
  auto turn = [&](const int8_t* t) {
    return HostMatrix::rotation(0, t[0] * kTwistUnit) * HostMatrix::rotation(1, t[1] * kTwistUnit) *
           HostMatrix::rotation(2, t[2] * kTwistUnit);
  };
  const Bones want = expected(start, th1, th2, kA);
  expect_matrix(bone(kUpper), turn(twist) * want.upper);
  expect_matrix(bone(kLower), turn(twist + 3) * want.lower);
  expect_matrix(matrix(kWork), want.middle);
  EXPECT_EQ(depth(), static_cast<int32_t>(kStackCapacity));
}

}  // namespace
}  // namespace velra::test
