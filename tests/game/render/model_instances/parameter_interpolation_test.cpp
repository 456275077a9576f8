// Keyed parameter-set interpolation: the element-wise operations on 13-float
// sets and the linear and Newton-form interpolation over byte keys.
#include <array>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

using Set = std::array<float, 13>;

// Runs guest routines that combine sets of 13 floats, 52 bytes each, and compares the output with
// values computed here in single precision. The two interpolation routines take the same
// arguments, so interpolate() drives both over the keys and sets that table() lays out. Expected
// values use a fixed order of operations because the comparisons are exact, and bit patterns are
// used where a NaN has to be followed.
class ParameterInterpolationTest : public GameTest {
 protected:
  static constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
  static constexpr uint32_t kKeys = 0x83E00000, kValues = 0x83E00100, kOut = 0x83E01000;

  void SetUp() override {
    GameTest::SetUp();
    // The scaling routine compares its factor with these two constants in guest memory, so they
    // have to be in place before it is called.
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
  }
  void put_set(uint32_t a, const Set& s) {
    for (uint32_t i = 0; i < 13; ++i) put_f32(a + 4 * i, s[i]);
  }
  Set get_set(uint32_t a) const {
    Set s;
    for (uint32_t i = 0; i < 13; ++i) s[i] = f32(a + 4 * i);
    return s;
  }
  // Sets V[k] and key positions K[k].
  void table(std::initializer_list<uint8_t> keys, std::initializer_list<Set> sets) {
    uint32_t k = 0;
    for (const uint8_t key : keys) put_u8(kKeys + k++, key);
    // The counter serves both loops; without the restart the sets would be stored behind the
    // places that match their keys.
    k = 0;
    for (const Set& s : sets) put_set(kValues + 52 * k++, s);
  }
  uint32_t interpolate(void (*routine)(PPCContext&, uint8_t*), uint32_t phase, uint32_t n) {
    ctx.r3 = kOut;
    ctx.r4 = phase;
    ctx.r5 = kKeys;
    ctx.r6 = kValues;
    ctx.r7 = n;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  static Set ramp(float start, float step) {
    Set s;
    for (uint32_t i = 0; i < 13; ++i) s[i] = start + step * static_cast<float>(i);
    return s;
  }
  // Bit patterns are compared because a NaN is unequal even to itself.
  static uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
  static float from_bits(uint32_t b) { return std::bit_cast<float>(b); }
};

// V[lo] + t (V[hi] - V[lo]) in single precision, as the routine forms it.
Set lerp(const Set& lo, const Set& hi, float t) {
  Set r;
  // With t = 1 this can differ from hi by rounding, which is why the row for the last key expects
  // lerp(v1, v2, 1.0f) and not v2 itself.
  for (uint32_t i = 0; i < 13; ++i) r[i] = lo[i] + (hi[i] - lo[i]) * t;
  return r;
}

TEST_F(ParameterInterpolationTest, LinearHitsAKeyExactlyAndBlendsBetweenKeys) {
  const Set v0 = ramp(1.0f, 0.5f), v2 = ramp(-3.0f, 0.7f);
  Set v1 = ramp(0.1f, 0.3f);
  v1[5] = from_bits(0x7F800001);  // a signalling NaN survives only a plain copy
  table({0, 100, 200}, {v0, v1, v2});
  ASSERT_EQ(interpolate(sub_824B0CE0, 100, 3), kOut);
  EXPECT_EQ(bytes(kOut, 52), bytes(kValues + 52, 52)) << "the middle set, without arithmetic";

  // The NaN has to go before sets are compared by value, since it would make every such comparison
  // fail.
  v1[5] = 0.25f;
  put_set(kValues + 52, v1);
  const struct {
    uint32_t phase;
    Set expected;
  } rows[] = {
      {150, lerp(v1, v2, 0.5f)},
      {50, lerp(v0, v1, 0.5f)},
      {20, lerp(v0, v1, 20.0f / 100.0f)},
      {200, lerp(v1, v2, 1.0f)},  // the last key is reached through the interval
  };
  for (const auto& row : rows) {
    interpolate(sub_824B0CE0, row.phase, 3);
    EXPECT_EQ(get_set(kOut), row.expected) << row.phase;
  }
}

// The phase is not clamped to the keys. With keys 50, 150 and 180, phase 0 gives (0 - 50) / 100 =
// -0.5 and phase 255 gives (255 - 150) / 30 = 3.5. With a count of 2 the third key is ignored, so
// 255 gives (255 - 50) / 100 = 2.05.
TEST_F(ParameterInterpolationTest, LinearExtrapolatesBeyondTheOuterKeys) {
  const Set v0 = ramp(2.0f, 1.0f), v1 = ramp(4.0f, -0.5f), v2 = ramp(1.0f, 0.125f);
  table({50, 150, 180}, {v0, v1, v2});
  interpolate(sub_824B0CE0, 0, 3);
  EXPECT_EQ(get_set(kOut), lerp(v0, v1, -0.5f)) << "t = -0.5 below the first key";
  interpolate(sub_824B0CE0, 255, 3);
  EXPECT_EQ(get_set(kOut), lerp(v1, v2, 105.0f / 30.0f)) << "along the last interval";
  interpolate(sub_824B0CE0, 255, 2);
  EXPECT_EQ(get_set(kOut), lerp(v0, v1, 2.05f)) << "t = 2.05 with two keys";
}

// The sets are coefficients here, not values at the keys. Phase 100 with two sets uses 100 - 40 =
// 60; phase 10 with three uses 10 - 90 = -80 inside and 10 - 40 = -30 outside. The last key, 120,
// enters neither product.
TEST_F(ParameterInterpolationTest, NewtonFormNestsTheCoefficients) {
  const Set c0 = ramp(1.0f, 0.25f), c1 = ramp(-0.5f, 0.125f), c2 = ramp(0.01f, 0.003f);
  table({40, 90, 120}, {c0, c1, c2});
  interpolate(sub_824B0C18, 100, 2);
  Set expected;
  for (uint32_t i = 0; i < 13; ++i) expected[i] = c1[i] * 60.0f + c0[i];
  EXPECT_EQ(get_set(kOut), expected) << "c0 + (P - K0) c1";
  interpolate(sub_824B0C18, 10, 3);
  for (uint32_t i = 0; i < 13; ++i) expected[i] = (c2[i] * -80.0f + c1[i]) * -30.0f + c0[i];
  EXPECT_EQ(get_set(kOut), expected) << "negative distances below the keys";
}

TEST_F(ParameterInterpolationTest, OneKeyGivesTheFirstSetWhateverThePhase) {
  Set v0 = ramp(7.0f, -1.5f);
  v0[0] = from_bits(0x7F800001);
  table({128}, {v0, ramp(100.0f, 1.0f)});
  for (auto* routine : {sub_824B0CE0, sub_824B0C18}) {
    for (const uint32_t phase : {0u, 128u, 255u}) {
      // Refilled for each phase so that a correct result left by the previous call cannot pass for
      // a new one.
      guest::fill_guest(base, kOut, 0xAB, 52);
      interpolate(routine, phase, 1);
      EXPECT_EQ(bytes(kOut, 52), bytes(kValues, 52)) << phase;
    }
  }
}

// A factor equal to the first constant writes zeros, one equal to the second copies, and other
// factors multiply. The NaNs in the input tell these apart: multiplying by 0 would keep them NaN,
// and multiplying by 1 would not keep the signalling pattern.
TEST_F(ParameterInterpolationTest, ScalingByTheImageZeroAndUnit) {
  Set a = ramp(1.5f, 2.0f);
  a[3] = std::numeric_limits<float>::quiet_NaN();
  a[4] = from_bits(0x7F800001);
  auto scale = [&](double factor) {
    // Scaling overwrites its input, so the original set is stored again before each call.
    put_set(kOut, a);
    ctx.r3 = kOut;  // in place
    ctx.r5 = kOut;
    ctx.f1 = factor;
    sub_824B0A60(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kOut);
    return get_set(kOut);
  };
  scale(0.0);
  EXPECT_EQ(bytes(kOut, 52), std::vector<uint8_t>(52, 0)) << "zeros, NaNs included";
  scale(1.0);
  EXPECT_EQ(bits(f32(kOut + 16)), 0x7F800001u) << "a copy keeps every bit";
  const Set doubled = scale(2.0);
  EXPECT_EQ(doubled[0], 3.0f);
  EXPECT_EQ(doubled[12], 51.0f);
  EXPECT_TRUE(std::isnan(doubled[4]));
  EXPECT_NE(bits(doubled[4]), 0x7F800001u) << "multiplied";
  const Set nan = scale(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(nan[0])) << "a NaN factor matches neither constant";

  put_f32(kK0, 5.0f);  // the constants come from the image
  // Only the comparison uses the stored constant: the output is filled with zero bytes, not with
  // the 5.0 now held there.
  scale(5.0);
  EXPECT_EQ(bytes(kOut, 52), std::vector<uint8_t>(52, 0));
}

TEST_F(ParameterInterpolationTest, SumAndDifferenceMayWriteOverAnInput) {
  const Set a = ramp(1.0f, 0.1f), b = ramp(-2.0f, 0.3f);
  Set sum, difference;
  for (uint32_t i = 0; i < 13; ++i) sum[i] = a[i] + b[i], difference[i] = b[i] - a[i];
  put_set(kOut, a);
  put_set(kValues, b);
  ctx.r3 = kOut;
  ctx.r4 = kOut;
  ctx.r5 = kValues;
  sub_824B07C0(ctx, base);
  EXPECT_EQ(get_set(kOut), sum);
  // The sum has overwritten A, so it is restored first. The difference is the r4 set minus the r5
  // set, and this time the output shares its address with the subtracted one.
  put_set(kOut, a);
  ctx.r3 = kOut;
  ctx.r4 = kValues;
  ctx.r5 = kOut;
  sub_824B0910(ctx, base);
  EXPECT_EQ(get_set(kOut), difference) << "B - A into A";
  EXPECT_EQ(guest::r32(ctx.r3), kOut);
}

}  // namespace
}  // namespace velra::test
