// Keyed path followers sampling ahead: the segment walk (offset K0, just
// below T, T + D/2, several segments), the second value's strict rule, the
// key restored after the walk, extrapolation past the last key, the facing
// angles and quaternion, and the chord length of a curve.
#include <cmath>
#include <numbers>
#include <vector>

#include "path_followers_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

class PathSamplingTest : public PathFollowerFixture {
 protected:
  Vec sample(void (*routine)(PPCContext&, uint8_t*), float t) {
    calls.clear();
    ctx.r3 = kOut, ctx.r4 = kFollower, ctx.f1 = t;
    routine(ctx, base);
    return vec(kOut);
  }
  std::vector<int32_t> selects() const {
    std::vector<int32_t> keys;
    for (const Call& c : calls)
      if (c.method == "select") keys.push_back(c.key);
    return keys;
  }
};

// T = 1.5, D = 2 from key 3: segment 3 is left after 1.5, segment 3 + k
// covers the offsets from 1.5 + 2(k - 1) to 1.5 + 2k.
TEST_F(PathSamplingTest, SampleAheadWalksWholeSegments) {
  struct Case {
    float t;
    int32_t step, key;
    float fraction;
  } const cases[] = {
      {0.0f, 1, 3, 0.25f},          // t = K0: counted from the segment's end
      {1.46875f, 1, 3, 0.984375f},  // just below T: close to K1
      {2.5f, 1, 4, 0.5f},           // T + D/2
      {6.5f, 1, 6, 0.5f},           // three segments on, 1 left
      {2.5f, 2, 5, 0.5f},           // the curve's key step
      {-1.0f, 1, 3, -0.25f},        // a negative offset: T - t = 2.5 left
  };
  for (const Case& c : cases) {
    set_keys(3, 10, 2.0f, 1.5f);
    key_step = c.step;
    const Vec v = sample(sub_825B53B0, c.t);
    EXPECT_EQ(v[0], static_cast<float>(c.key)) << c.t;
    EXPECT_EQ(v[1], c.fraction) << c.t;
    EXPECT_EQ(u32(kFollower + 88), 3u);
    const std::vector<int32_t> expected =
        c.key == 3 ? std::vector<int32_t>{} : std::vector<int32_t>{c.key, 3};
    EXPECT_EQ(selects(), expected) << c.t;
  }
}

// A segment length of 0 (as after a reset), below 0, or too small to shorten
// the offset would walk forever: the walk stops at the segment it stands in.
TEST_F(PathSamplingTest, WalkStopsWhereASegmentTakesNoTime) {
  for (const float duration : {0.0f, -1.0f, 1e-9f}) {
    set_keys(3, 10, duration, 1.5f);
    const Vec v = sample(sub_825B53B0, 1000.0f);
    EXPECT_EQ(v[0], 3.0f) << duration;
    EXPECT_TRUE(selects().empty()) << duration;
    EXPECT_EQ(sample(sub_825B51F8, 1000.0f)[0], 3.0f) << duration;
    EXPECT_EQ(sample(sub_825B5720, 1000.0f)[0], 3.0f) << duration;
  }
}

TEST_F(PathSamplingTest, SecondValueWalksOneKeyAndKeepsAnOffsetOfK0) {
  set_keys(3, 10, 2.0f, 1.5f);
  key_step = 5;  // not consulted
  EXPECT_EQ(sample(sub_825B5720, 0.0f), (Vec{3, 1.0f, 2, 1}));
  EXPECT_EQ(names(), (std::vector<std::string>{"second"}));
  EXPECT_EQ(sample(sub_825B5720, 2.5f), (Vec{4, 0.5f, 2, 1}));
  EXPECT_EQ(selects(), (std::vector<int32_t>{4, 3}));
}

TEST_F(PathSamplingTest, ExtrapolationContinuesTheLastSegmentsLine) {
  set_keys(3, 5, 2.0f, 1.5f);
  // Inside the keys: the plain sample.
  EXPECT_EQ(sample(sub_825B51F8, 2.5f), (Vec{4, 0.5f, 0, 1}));
  EXPECT_EQ(selects(), (std::vector<int32_t>{4, 3}));
  // Offset 6.5 lands in segment 6, past the last key 4, with 1 left: the
  // values at K1 / D = 0.5 (B) and K0 (Z) of key 4 give Z + (Z - B) 1.
  EXPECT_EQ(sample(sub_825B51F8, 6.5f), (Vec{4, -0.5f, 0, 1}));
  EXPECT_EQ(selects(), (std::vector<int32_t>{4, 3}));
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[2].value, 0.5f);
  EXPECT_EQ(calls[3].value, 0.0f);
  // Farther into that segment less is left, and |t| scales Z - B.
  set_keys(3, 5, 2.0f, 1.5f);
  EXPECT_EQ(sample(sub_825B51F8, 7.0f), (Vec{4, -0.25f, 0, 1}));
}

TEST_F(PathSamplingTest, FacingTurnsTowardTheLookAheadPoint) {
  place_sine_cosine_constants(base);
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    Vec towards;
    float pitch, yaw;
  } const cases[] = {
      {{0, 0, 2, 0}, 0, 0},
      {{3, 0, 0, 0}, 0, pi / 2},
      {{0, 4, 0, 0}, pi / 2, 0},  // straight up: atan2(1, 0) and atan2(0, 0)
      {{-1, 1.41421356f, -1, 0}, pi / 4, -3 * pi / 4},
  };
  Vec seen_args{}, towards_now{};
  method(kMethods + 100, 0x82A00050, "look ahead", [&](PPCContext& c, uint8_t*) {
    seen_args = {static_cast<float>(c.f1), static_cast<float>(guest::r32(c.r4) == kFollower), 0, 0};
    const Vec cur = vec(kFollower + 32);
    Vec ahead;
    for (int i = 0; i < 4; ++i) ahead[i] = cur[i] + towards_now[i];
    put_vec(guest::r32(c.r3), ahead);
  });
  for (const Case& c : cases) {
    put_vec(kFollower + 32, {1, 2, 3, 4});
    towards_now = c.towards;
    ctx.r3 = kFollower;
    sub_825B54B8(ctx, base);
    EXPECT_EQ(seen_args[0], 0.25f);
    EXPECT_EQ(seen_args[1], 1.0f);
    EXPECT_NEAR(f32(kFollower + 48), c.pitch, 1e-6f);
    EXPECT_NEAR(f32(kFollower + 52), c.yaw, 1e-6f);
    const double sx = std::sin(c.pitch / 2.0), cx = std::cos(c.pitch / 2.0);
    const double sy = std::sin(c.yaw / 2.0), cy = std::cos(c.yaw / 2.0);
    const Vec q = vec(kFollower + 64);
    EXPECT_NEAR(q[0], sx * cy, 1e-6);
    EXPECT_NEAR(q[1], cx * sy, 1e-6);
    EXPECT_NEAR(q[2], -sx * sy, 1e-6);
    EXPECT_NEAR(q[3], cx * cy, 1e-6);
  }
}

TEST_F(PathSamplingTest, CurveLengthSumsChordsOverEqualSteps) {
  method(kCurveMethods + 8, 0x82A00110, "value", [this](PPCContext& c, uint8_t*) {
    const auto f = static_cast<float>(c.f1);
    put_vec(guest::r32(c.r4), {3 * f, 4 * f * f, 0, 7});
  });
  struct Case {
    float steps;
    std::vector<float> fractions;
  } const cases[] = {
      {4.0f, {0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1}},
      {2.5f, {0, 0.4f, 0.4f, 0.8f}},
      {0.5f, {}},
  };
  for (const Case& c : cases) {
    calls.clear();
    ctx.r3 = kCurve, ctx.f1 = c.steps;
    sub_825B58D0(ctx, base);
    std::vector<float> fractions;
    double expected = 0;
    for (const Call& call : calls) fractions.push_back(call.value);
    for (size_t i = 0; i + 1 < fractions.size(); i += 2) {
      const double a = fractions[i], b = fractions[i + 1];
      expected += std::hypot(3 * (b - a), 4 * (b * b - a * a));
    }
    EXPECT_EQ(fractions, c.fractions) << c.steps;
    EXPECT_NEAR(ctx.f1, expected, 1e-5) << c.steps;
  }
}

}  // namespace
}  // namespace velra::test
