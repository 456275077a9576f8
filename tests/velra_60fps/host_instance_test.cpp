// The host's instance evaluator: the phase of an instance, the conjugated
// shear, and the inputs it refuses with the output untouched.
#include <cmath>
#include <limits>

#include "host_instance.h"
#include "native60_test.h"

namespace velra::test {
namespace {

using native60::EvaluateHostInstance;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The shear amount for phase p and waves P, as the evaluator defines it.
float Shear(float p, const float w[4]) {
  const float u = 2.0f * (w[0] * p), v = 2.0f * (p * w[1]);
  const float w0 = (static_cast<float>(std::sin(double{u})) + 1.0f) * 0.5f;
  const float w1 = (static_cast<float>(std::sin(double{v})) + 1.0f) * 0.5f;
  return std::fmaf(w1, w[3], w0 * w[2]);
}

TEST(HostInstanceTest, ThePhaseIsOriginPlusIndexTimesStep) {
  const float waves[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  struct Case {
    float a, b;
    uint32_t n;
    float p;
  } cases[] = {
      {0.25f, 5.0f, 0, 0.25f},  // n = 0: the origin itself, whatever the step
      {0.25f, 3.0e38f, 0, 0.25f},
      {0.25f, 0.5f, 3, 1.75f},
      {-1.0f, 0.125f, 10, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.n);
    float out[16];
    ASSERT_TRUE(EvaluateHostInstance(kIdentity, c.a, c.b, c.n, waves, out));
    // Conjugated by the identity the result is the shear itself.
    for (int i = 0; i < 16; ++i) {
      if (i != 6) {
        EXPECT_EQ(out[i], kIdentity[i]) << i;
      }
    }
    EXPECT_FLOAT_EQ(out[6], Shear(c.p, waves));
    EXPECT_NE(out[6], 0.0f);
  }
}

TEST(HostInstanceTest, TheShearIsExpressedInTheInstanceFrame) {
  // m scales y by 4: m^-1 S m moves s / 4 of z into y (m S m^-1 would give 4 s).
  const float m[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 3, 5, 7, 1};
  const float waves[4] = {0.5f, 0.25f, 1.0f, 2.0f};
  float out[16];
  ASSERT_TRUE(EvaluateHostInstance(m, 1.0f, 0.0f, 0, waves, out));
  const float s = Shear(1.0f, waves);
  EXPECT_NEAR(out[6], s / 4.0f, 1e-6);
  EXPECT_NEAR(out[5], 1.0f, 1e-6);
  // The translation row: row 3 of m^-1 S m is (0, 0, -5 s / 4, 1).
  EXPECT_NEAR(out[13], 0.0f, 1e-5);
  EXPECT_NEAR(out[14], -1.25f * s, 1e-5);
  EXPECT_NEAR(out[15], 1.0f, 1e-6);
}

TEST(HostInstanceTest, ZeroAmplitudesGiveTheIdentityForAnyFrame) {
  const float waves[4] = {1.5f, 0.75f, 0.0f, 0.0f};
  const float frames[][16] = {
      {0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 2, 0, 10, -4, 3, 1},
      // entries of order 1e-12: the singularity threshold scales with them
      {2e-12f, 0, 0, 0, 0, 1e-12f, 0, 0, 0, 0, 3e-12f, 0, 0, 0, 0, 1e-12f},
  };
  for (const auto& m : frames) {
    float out[16];
    ASSERT_TRUE(EvaluateHostInstance(m, 2.0f, 0.5f, 7, waves, out));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], kIdentity[i], 1e-6) << i;
  }
}

TEST(HostInstanceTest, RefusedInputsLeaveTheOutputUntouched) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float below = std::nextafterf(1.1e8f, 0.0f);
  struct Case {
    const char* what;
    float m[16];
    float a, b;
    float waves[4];
    bool ok;
  } cases[] = {
      {"zero column", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, {1, 1, 1, 1}, false},
      {"all zero", {}, 0, 0, {1, 1, 1, 1}, false},
      {"NaN element",
       {1, 0, 0, 0, 0, nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       0,
       0,
       {1, 1, 1, 1},
       false},
      {"infinite step",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       0,
       inf,
       {1, 1, 1, 1},
       false},
      {"NaN amplitude",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       1,
       0,
       {1, 1, 1, nan},
       false},
      {"|u| = 2.2e8",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       1,
       0,
       {1.1e8f, 0, 1, 1},
       false},
      {"|u| below", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1, 0, {below, 0, 1, 1}, true},
      {"|v| = 2.2e8",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       -1,
       0,
       {0, 1.1e8f, 1, 1},
       false},
      {"phase overflows",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       3e38f,
       3e38f,
       {0, 0, 1, 1},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float out[16];
    for (float& v : out) v = 99.0f;
    EXPECT_EQ(EvaluateHostInstance(c.m, c.a, c.b, 1, c.waves, out), c.ok);
    if (!c.ok) {
      for (float v : out) EXPECT_EQ(v, 99.0f);
    }
  }
}

}  // namespace
}  // namespace velra::test
