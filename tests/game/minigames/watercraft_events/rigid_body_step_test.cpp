// The rigid-body step of a craft: linear motion by semi-implicit Euler, the
// spin by Euler's equation in body space, the quaternion turned and
// renormalised, and the at-rest word.
#include <cmath>

#include "../watercraft_physics/craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBody = 0x83500000, kRotation = 0x83501000;

class RigidBodyStepTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);   // K0
    put_f32(0x820BD90C, 0.5f);   // KQ
    put_f32(0x823EB93C, 0.01f);  // KR
    guest::fill_guest(base, kBody, 0, 256);
    put_f32(kBody + 20, 0.5f);
    vec(kBody + 32, {1, 2, 3, 1});
    vec(kBody + 64, {0, 0, 0, 1});
    mat(kBody + 96, kIdentity);
    mat(kBody + 160, kIdentity);
    mat(kRotation, kIdentity);
  }
  void step(float dt, const Vec4& force, const Vec4& torque, const Vec4& body_torque = {}) {
    ctx.r3 = kBody;
    ctx.r4 = kRotation;
    ctx.f1 = dt;
    engine::set_vreg(ctx, 1, force);
    engine::set_vreg(ctx, 2, torque);
    engine::set_vreg(ctx, 3, body_torque);
    sub_82652098(ctx, base);
  }
};

// From rest a force F gives velocity s F and moves the body dt s F, where s
// is dt times the override +24 when that is above K0, else dt times +20.
TEST_F(RigidBodyStepTest, APositiveOverrideReplacesTheInverseMass) {
  const float nan = std::nanf("");
  struct Case {
    float override_value, inverse;
  } cases[] = {{0.25f, 0.25f}, {0.0f, 0.5f}, {-1.0f, 0.5f}, {nan, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override_value);
    SetUp();
    put_f32(kBody + 24, c.override_value);
    step(0.5f, {4, -8, 2, 0}, {});
    const float s = 0.5f * c.inverse;
    EXPECT_EQ(vec(kBody + 48), (Vec4{4 * s, -8 * s, 2 * s, 0}));
    EXPECT_EQ(vec(kBody + 32), (Vec4{1 + 0.5f * s * 4, 2 - 0.5f * s * 8, 3 + 0.5f * s * 2, 1}));
    EXPECT_EQ(u32(kBody + 240), 0u);
  }
}

// Euler's equation in body space through a quarter turn about z: the world
// spin (-1, 1, 0) is (1, 1, 0) in the body, L = (1, 2, 0) with I = diag(1,
// 2, 4), L x w = (0, 0, -1); the world torque (0, 0, 5) plus the body torque
// (0, 2, 0) gives r = (0, 2, 4), a = (0, 1, 1), the new body spin (1, 1.5,
// 0.5), back in the world (-1.5, 1, 0.5). The quaternion moves by dt KQ (w q)
// and is made unit length.
TEST_F(RigidBodyStepTest, TheSpinFollowsEulersEquationInBodySpace) {
  mat(kRotation, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  mat(kBody + 96, {{{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}});
  mat(kBody + 160, {{{1, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.25f, 0}, {0, 0, 0, 1}}});
  vec(kBody + 80, {-1, 1, 0, 0});
  step(0.5f, {}, {0, 0, 5, 0}, {0, 2, 0, 0});
  EXPECT_EQ(vec(kBody + 80), (Vec4{-1.5f, 1, 0.5f, 0}));
  const Vec4 turned{-0.375f, 0.25f, 0.125f, 1.0f};
  const float length = std::sqrt(0.140625f + 0.0625f + 0.015625f + 1.0f);
  expect_vec(vec(kBody + 64),
             {turned[0] / length, turned[1] / length, turned[2] / length, turned[3] / length},
             1e-6f);
  EXPECT_EQ(vec(kBody + 32), (Vec4{1, 2, 3, 1}));
}

// The at-rest word: set while the new velocity, F, T and the spin without its
// yaw are all within KR (squared); the body torque takes no part.
TEST_F(RigidBodyStepTest, ZeroInputsAndAPureYawComeToRest) {
  struct Case {
    const char* what;
    Vec4 velocity, spin, force, torque, body_torque;
    uint32_t rest;
  } cases[] = {
      {"nothing", {}, {}, {}, {}, {}, 1},
      {"yaw only", {}, {0, 3, 0, 0}, {}, {}, {}, 1},
      {"body torque", {}, {}, {}, {}, {0, 4, 0, 0}, 1},
      {"velocity at KR", {0.5f, 0, 0, 0}, {}, {}, {}, {}, 1},
      {"velocity", {0, 0, 0.75f, 0}, {}, {}, {}, {}, 0},
      {"force", {}, {}, {0, 0.75f, 0, 0}, {}, {}, 0},
      {"torque", {}, {}, {}, {0, 4, 0, 0}, {}, 0},
      {"tilt", {}, {0, 0, 0.75f, 0}, {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put_f32(0x823EB93C, 0.25f);
    put_u32(kBody + 240, 1 - c.rest);
    vec(kBody + 80, c.spin);
    // s = dt x 0.5 = 1: the step adds F, so the velocity it tests is c.velocity.
    Vec4 start;
    for (int n = 0; n < 4; ++n) start[n] = c.velocity[n] - c.force[n];
    vec(kBody + 48, start);
    step(2.0f, c.force, c.torque, c.body_torque);
    EXPECT_EQ(vec(kBody + 48), c.velocity);
    EXPECT_EQ(u32(kBody + 240), c.rest);
  }
  // Nothing at all: no motion and the orientation kept.
  SetUp();
  vec(kBody + 64, {0, 0.6f, 0, 0.8f});
  step(0.5f, {}, {});
  EXPECT_EQ(vec(kBody + 32), (Vec4{1, 2, 3, 1}));
  EXPECT_EQ(vec(kBody + 48), (Vec4{0, 0, 0, 0}));
  expect_vec(vec(kBody + 64), {0, 0.6f, 0, 0.8f}, 1e-6f);
  EXPECT_EQ(u32(kBody + 240), 1u);
}

// A quaternion that comes out of the step with zero length is stored as four
// zeros rather than the not-a-number of its reciprocal length.
TEST_F(RigidBodyStepTest, AZeroLengthQuaternionIsStoredAsZeros) {
  guest::fill_guest(base, kBody + 64, 0, 16);
  step(0.5f, {}, {});
  EXPECT_EQ(bytes(kBody + 64, 16), std::vector<uint8_t>(16, 0));
}

}  // namespace
}  // namespace velra::test
