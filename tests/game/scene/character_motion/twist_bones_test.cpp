// The twist and auxiliary bones of a fixture character (index 1): main bones
// that differ by a twist about their shared axis, so that the interpolated
// rotations are twists by the weighted angle.
#include "limb_test.h"

namespace velra::test {
namespace {

class TwistBonesTest : public LimbTest {
 protected:
  static constexpr uint32_t kSet = 0x833B5310 + 2048;
  static constexpr double kBaseShare = 0.5, kCarrierShare = 0.25;
  void SetUp() override {
    LimbTest::SetUp();
    put_f32(0x82064494, static_cast<float>(kBaseShare));
    put_f32(0x821CD7A4, static_cast<float>(kCarrierShare));
    put_f32(0x821CB0B8, 1.0f / 64.0f);
    put_u8(0x833B7334, 32);  // t1 = 0.5
    put_u8(0x833B7335, 0);   // t2 = 0
    put_u8(0x833B7336, 16);  // t3 = 0.25
    for (uint32_t b = 0; b < 32; ++b) set(b, HostMatrix::identity());
  }
  void set(uint32_t b, const HostMatrix& m) { put_matrix(kSet + 64 * b, m); }
  HostMatrix get(uint32_t b) const { return matrix(kSet + 64 * b); }
  static HostMatrix at(HostMatrix m, const Vec& p) {
    m.m[3] = {p[0], p[1], p[2], 1};
    return m;
  }
  static HostMatrix twist(int axis, double angle, const HostMatrix& m) {
    return HostMatrix::rotation(axis, angle) * m;
  }
  void expect_bone(uint32_t b, const HostMatrix& rotation, const Vec& position) {
    SCOPED_TRACE(testing::Message() << "bone " << b);
    const HostMatrix got = get(b);
    for (int i = 0; i < 3; ++i) expect_vec(got.row(i), rotation.row(i));
    expect_vec(got.row(3), position);
  }
  void run() {
    ctx.r3 = 1;
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_825153A0(ctx, base);
  }
};

TEST_F(TwistBonesTest, LimbTwistsSpreadOverAuxiliaryBasesAndCarriers) {
  const HostMatrix a = HostMatrix::rotation(2, 0.3) * HostMatrix::rotation(1, -0.2);
  const HostMatrix a2 = HostMatrix::rotation(1, 0.6) * HostMatrix::rotation(0, 0.4);
  const double phi = 0.8;
  set(4, at(a, {1, 2, 3}));
  set(5, at(twist(0, phi, a), {4, 5, 6}));
  set(10, at(a2, {-1, 0, 1}));
  set(11, at(twist(0, -phi, a2), {0, 0, 0}));
  // Twist weight 0 on the second pair: the auxiliaries take their base bone.
  set(14, at(a2, {7, 8, 9}));
  set(21, at(twist(0, 1.1, a2), {0, 1, 0}));
  set(8, at(a, {-7, -8, -9}));
  set(18, at(twist(0, -0.5, a), {2, 2, 2}));
  run();

  const double t1 = 0.5;
  const double carrier = t1 + kCarrierShare * (1 - t1);
  expect_bone(24, twist(0, t1 * phi, a), {1, 2, 3});
  expect_bone(4, twist(0, kBaseShare * t1 * phi, a), {1, 2, 3});
  expect_bone(28, twist(0, carrier * phi, a), {1, 2, 3});
  expect_bone(25, twist(0, -t1 * phi, a2), {-1, 0, 1});
  expect_bone(10, twist(0, -kBaseShare * t1 * phi, a2), {-1, 0, 1});
  expect_bone(29, twist(0, -carrier * phi, a2), {-1, 0, 1});
  expect_bone(27, a2, {7, 8, 9});
  expect_bone(31, twist(0, 1.1, a2), {7, 8, 9});
  expect_bone(26, a, {-7, -8, -9});
  expect_bone(30, twist(0, -0.5, a), {-7, -8, -9});
  // The turned bones themselves stay.
  expect_bone(5, twist(0, phi, a), {4, 5, 6});
  expect_bone(21, twist(0, 1.1, a2), {0, 1, 0});
}

TEST_F(TwistBonesTest, CarrierTurnsTheTurnedBonesAxisOntoTheBaseAxisOrKeepsItWhenOpposite) {
  const HostMatrix a = HostMatrix::rotation(2, 0.3);
  struct Case {
    const char* name;
    HostMatrix turned;
    bool opposite;
  };
  const Case cases[] = {
      {"tilted", HostMatrix::rotation(2, 0.5) * HostMatrix::rotation(1, 0.2) * a, false},
      {"opposite", HostMatrix::rotation(1, std::acos(-1.0)) * a, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    set(8, at(a, {1, 1, 1}));
    set(18, k.turned);
    run();
    const HostMatrix q = get(30);
    expect_vec(q.row(3), {1, 1, 1});
    if (k.opposite) {
      for (int i = 0; i < 3; ++i) expect_vec(q.row(i), k.turned.row(i), 1e-6);
      continue;
    }
    expect_vec(q.row(0), a.row(0));
    // A turn about the axis across both x axes keeps each row's part along it.
    const Vec axis = unit(cross(k.turned.row(0), a.row(0)));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(dot(q.row(i), axis), dot(k.turned.row(i), axis), 2e-5);
  }
}

TEST_F(TwistBonesTest, BoneTwoBleedsIntoBones12And6) {
  const HostMatrix m12 = HostMatrix::rotation(0, 0.2) * HostMatrix::rotation(2, -0.4);
  const HostMatrix m6 = HostMatrix::rotation(2, 0.7);
  // Bone 2 is bone 12 turned about its own y axis; bone 6 sees bone 2
  // turned onto its y axis first.
  set(12, at(m12, {3, 4, 5}));
  set(6, at(m6, {6, 7, 8}));
  set(2, at(twist(1, 0.9, m12), {0, 1, 0}));
  run();
  expect_bone(12, twist(1, 0.25 * 0.9, m12), {3, 4, 5});
  // Bone 2's axes turned so that its y axis lies along bone 6's (the
  // rotation from one direction onto another), then a quarter of the way
  // from bone 6 to them: the y axis stays and the x axis turns by a quarter.
  const Vec u = unit(twist(1, 0.9, m12).row(1)), w = m6.row(1);
  const Vec v = cross(u, w);
  const double c = dot(u, w), h = 1 / (1 + c);
  HostMatrix align = HostMatrix::identity();
  align.m[0] = {c + h * v[0] * v[0], h * v[0] * v[1] + v[2], h * v[0] * v[2] - v[1], 0};
  align.m[1] = {h * v[0] * v[1] - v[2], c + h * v[1] * v[1], h * v[1] * v[2] + v[0], 0};
  align.m[2] = {h * v[0] * v[2] + v[1], h * v[1] * v[2] - v[0], c + h * v[2] * v[2], 0};
  const HostMatrix turned = twist(1, 0.9, m12) * align;
  expect_vec(turned.row(1), w, 1e-6);
  const double full = std::acos(dot(turned.row(0), m6.row(0)));
  const HostMatrix g6 = get(6);
  expect_vec(g6.row(1), w);
  EXPECT_NEAR(dot(g6.row(0), m6.row(0)), std::cos(0.25 * full), 2e-5);
  EXPECT_NEAR(dot(g6.row(0), turned.row(0)), std::cos(0.75 * full), 2e-5);
  expect_vec(g6.row(3), {6, 7, 8});
}

}  // namespace
}  // namespace velra::test
