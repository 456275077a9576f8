// The curve core's sine and cosine and the three axis rotation matrices.
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "game_test.h"
#include "scene/scene_timeline/sine_cosine.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kTurnsPerRadian = 0x823EB950;
constexpr uint32_t kTurn = 0x821E0854;
constexpr uint32_t kSineCoefficients = 0x820502A0;
constexpr uint32_t kCosineCoefficients = 0x820502D0;
constexpr uint32_t kSine = 0x83E00100, kCosine = 0x83E00104, kMatrix = 0x83E00200;

const float kPiSingle = std::bit_cast<float>(0x40490FDBu);
const float kInverseTurn = static_cast<float>(1 / (2 * kPi));
const float kTurnSingle = static_cast<float>(2 * kPi);

using Coefficients = std::array<float, 12>;

class RotationMatricesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnit, 1.0f);
    put_f32(kTurnsPerRadian, kInverseTurn);
    put_f32(kTurn, kTurnSingle);
  }
  void put_coefficients(const Coefficients& sine, const Coefficients& cosine) {
    for (uint32_t i = 0; i < 12; ++i) {
      put_f32(kSineCoefficients + 4 * i, sine[i]);
      put_f32(kCosineCoefficients + 4 * i, cosine[i]);
    }
  }
  // Sine r, cosine 1 - r^2 / 2: the reduced angle shows through directly.
  void put_plain_series() { put_coefficients({1.0f}, {1.0f, -0.5f}); }
  std::pair<float, float> sine_cosine(double angle) {
    ctx.f1 = angle;
    ctx.r3 = kSine;
    ctx.r4 = kCosine;
    sub_82417BF8(ctx, base);
    return {guest::load_f32(base, kSine), guest::load_f32(base, kCosine)};
  }
  std::array<uint32_t, 16> matrix_bits() {
    std::array<uint32_t, 16> bits;
    for (uint32_t i = 0; i < 16; ++i) bits[i] = guest::load_u32(base, kMatrix + 4 * i);
    return bits;
  }
};

std::array<uint32_t, 16> bits_of(const std::array<float, 16>& m) {
  std::array<uint32_t, 16> bits;
  for (uint32_t i = 0; i < 16; ++i) bits[i] = std::bit_cast<uint32_t>(m[i]);
  return bits;
}

TEST_F(RotationMatricesTest, EachCoefficientTakesItsPower) {
  // One coefficient of 1 at a time, r = 0.5: the sine or cosine is exactly
  // 0.5^n for the power n of that lane.
  for (uint32_t lane = 0; lane < 12; ++lane) {
    for (const bool odd : {true, false}) {
      Coefficients one{}, none{};
      one[lane] = 1.0f;
      odd ? put_coefficients(one, none) : put_coefficients(none, one);
      const auto [s, c] = sine_cosine(0.5);
      const int n = static_cast<int>(2 * lane + (odd ? 1 : 0));
      EXPECT_EQ(odd ? s : c, std::ldexp(1.0f, -n)) << (odd ? "sine" : "cosine") << " lane " << lane;
      EXPECT_EQ(odd ? c : s, 0.0f) << lane;
    }
  }
}

TEST_F(RotationMatricesTest, ReductionCountsTurnsFromTheShiftedAngle) {
  put_coefficients({1.0f}, {0.0f, 1.0f});  // sine r, cosine r^2
  const float three_pi = static_cast<float>(3 * kPi);
  struct Case {
    float angle;
    int32_t turns;  // trunc(single(single(angle + copysign(pi, angle)) * F(0x823EB950)))
  } cases[] = {
      {0.0f, 0}, {three_pi, 2}, {-three_pi, -2}, {-1.0f, 0}, {-4.0f, -1}, {3.0f, 0}, {4.0f, 1},
  };
  for (const Case& c : cases) {
    const float shifted = static_cast<float>(c.angle + std::copysign(kPiSingle, c.angle));
    ASSERT_EQ(static_cast<int32_t>(shifted * kInverseTurn), c.turns) << c.angle;
    // angle - turns * turn is exact in double here, so this is the once-rounded value.
    const float r = static_cast<float>(c.angle - static_cast<double>(c.turns) * kTurnSingle);
    const auto [s, co] = sine_cosine(c.angle);
    EXPECT_EQ(s, r) << c.angle;
    EXPECT_EQ(co, r * r) << c.angle;
  }
  const auto [s, c] = sine_cosine(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(s));
  EXPECT_TRUE(std::isnan(c));
}

TEST_F(RotationMatricesTest, ZeroAngleGivesUnitSquaredTimesFirstCosineTerm) {
  put_f32(kUnit, 2.0f);
  put_coefficients({1.0f, -0.5f}, {0.75f, 4.0f});
  const auto [s, c] = sine_cosine(0.0);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(c, 3.0f);
}

TEST_F(RotationMatricesTest, DenormalPowersCountAsZeroInTheSeries) {
  // r = 1e-20: r^2 is a denormal single, which the vector unit takes as 0;
  // kept, it would give a cosine of 1e-40 * 2^100.
  put_coefficients({1.0f}, {0.0f, std::ldexp(1.0f, 100)});
  const auto [s, c] = sine_cosine(1e-20f);
  EXPECT_EQ(s, 1e-20f);
  EXPECT_EQ(c, 0.0f);
}

TEST_F(RotationMatricesTest, DenormalCoefficientsCountAsZeroInTheSeries) {
  // r = 3: the last coefficients meet r^23 and r^22 (about 9.4e10 and
  // 3.1e10), so a denormal coefficient kept as it is would give a normal
  // product near 1e-29; the vector unit takes it as a zero of its sign.
  for (const float tiny : {1e-40f, -1e-40f}) {
    Coefficients sine{}, cosine{};
    sine[11] = tiny;
    cosine[11] = tiny;
    put_coefficients(sine, cosine);
    const auto [s, c] = sine_cosine(3.0);
    EXPECT_EQ(std::bit_cast<uint32_t>(s), 0u) << tiny;
    EXPECT_EQ(std::bit_cast<uint32_t>(c), 0u) << tiny;
  }
}

TEST_F(RotationMatricesTest, DenormalPartialSumsCountAsZeroInTheSeries) {
  // r = 1: every power is 1, so the first vector's running sum starts with
  // c0 + c2 (cosine) and s1 + s3 (sine), here 3e-38 - 2e-38, a denormal from
  // two normal terms; kept, the stored values would be that denormal.
  Coefficients sine{}, cosine{};
  sine[0] = cosine[0] = 3e-38f;
  sine[1] = cosine[1] = -2e-38f;
  put_coefficients(sine, cosine);
  const auto [s, c] = sine_cosine(1.0);
  EXPECT_EQ(std::bit_cast<uint32_t>(s), 0u);
  EXPECT_EQ(std::bit_cast<uint32_t>(c), 0u);
}

TEST_F(RotationMatricesTest, TaylorSeriesFollowsTheHostSineAndCosine) {
  place_scalar_sine_cosine(base);
  for (float x = -9.0f; x <= 9.0f; x += 0.37f) {
    const auto [s, c] = sine_cosine(x);
    EXPECT_NEAR(s, std::sin(x), 2e-6) << x;
    EXPECT_NEAR(c, std::cos(x), 2e-6) << x;
  }
}

TEST_F(RotationMatricesTest, AxisMatricesFollowTheirRowTemplates) {
  put_plain_series();
  put_f32(kRest, 0.25f);
  constexpr float s = 0.5f, c = 0.875f, K = 0.25f;
  struct Case {
    const char* axis;
    PPCFunc* builder;
    std::array<float, 16> rows;
  } cases[] = {
      {"x", sub_82417988, {1, 0, 0, 0, K, c, s, K, K, -s, c, K, 0, 0, 0, 1}},
      {"y", sub_82417A58, {c, K, -s, K, 0, 1, 0, 0, s, K, c, K, 0, 0, 0, 1}},
      {"z", sub_82417B28, {c, s, K, K, -s, c, K, K, 0, 0, 1, 0, 0, 0, 0, 1}},
  };
  for (const Case& k : cases) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(kMatrix + 4 * i, 9.0f);
    const uint32_t sp = guest::r32(ctx.r1);
    ctx.r3 = kMatrix;
    ctx.f1 = 0.5;
    k.builder(ctx, base);
    EXPECT_EQ(matrix_bits(), bits_of(k.rows)) << k.axis;
    EXPECT_EQ(guest::load_f32(base, sp - 144 + 84), s) << k.axis << ": sine in the frame";
    EXPECT_EQ(guest::load_f32(base, sp - 144 + 80), c) << k.axis << ": cosine in the frame";
    EXPECT_EQ(guest::r32(ctx.r1), sp);
    EXPECT_EQ(guest::r32(ctx.r3), kMatrix);
  }
  // The row stores drop the low four address bits.
  for (uint32_t i = 0; i < 16; ++i) put_f32(kMatrix + 4 * i, 9.0f);
  ctx.r3 = kMatrix + 8;
  ctx.f1 = 0.5;
  sub_82417B28(ctx, base);
  EXPECT_EQ(matrix_bits(), bits_of(cases[2].rows));
}

TEST_F(RotationMatricesTest, ZRotationOfZeroHasNegativeZeroUnderTheCosine) {
  place_scalar_sine_cosine(base);
  put_f32(kRest, 0.25f);
  ctx.r3 = kMatrix;
  ctx.f1 = 0.0;
  sub_82417B28(ctx, base);
  const std::array<uint32_t, 16> bits = matrix_bits();
  const uint32_t one = std::bit_cast<uint32_t>(1.0f), k = std::bit_cast<uint32_t>(0.25f);
  const std::array<uint32_t, 8> rows01 = {one, 0u, k, k, 0x80000000u, one, k, k};
  EXPECT_EQ((std::array<uint32_t, 8>{bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6],
                                     bits[7]}),
            rows01);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

TEST_F(RotationMatricesTest, EightAnglesAtOnceGiveTheBitsOfEachAlone) {
  // Batches of eight angles against the guest routine one angle at a time:
  // the game's series, then coefficient sets whose denormal steps must flush
  // alike; the last batch holds a NaN and an infinity.
  const float kDenormal = std::bit_cast<float>(0x00000123u);
  const float angles[4][8] = {
      {0.0f, -0.0f, 1e-20f, kDenormal, 0.1f, -0.2f, 0.25f, -0.3f},
      {1.0f, 3.0f, -3.1415927f, 9.424778f, -9.424778f, 4.0f, 100.5f, -2.5e3f},
      {1e10f, -1e30f, 3.4e38f, -7.0f, 6.2831855f, -6.2831855f, 0.7853982f, 2.0f},
      {0.5f, std::numeric_limits<float>::quiet_NaN(), -1.5f, std::numeric_limits<float>::infinity(),
       3.0f, -0.0f, 1e-20f, 5.0f},
  };
  Coefficients tiny_last{}, cancelling{};
  tiny_last[11] = 1e-40f;
  cancelling[0] = 3e-38f, cancelling[1] = -2e-38f;
  const std::function<void()> sets[] = {
      [&] { place_scalar_sine_cosine(base); },
      [&] {
        put_coefficients({1.0f}, {0.0f, std::ldexp(1.0f, 100)});
      },
      [&] { put_coefficients(tiny_last, tiny_last); },
      [&] { put_coefficients(cancelling, cancelling); },
  };
  for (std::size_t set = 0; set < std::size(sets); ++set) {
    sets[set]();
    for (const auto& batch : angles) {
      game::scene_timeline::SineCosine got[8];
      game::scene_timeline::sine_cosine8(base, batch, got);
      for (int i = 0; i < 8; ++i) {
        const auto [s, c] = sine_cosine(batch[i]);
        EXPECT_EQ(std::bit_cast<uint32_t>(got[i].sine), std::bit_cast<uint32_t>(s))
            << "set " << set << ", angle " << batch[i];
        EXPECT_EQ(std::bit_cast<uint32_t>(got[i].cosine), std::bit_cast<uint32_t>(c))
            << "set " << set << ", angle " << batch[i];
        const auto one = game::scene_timeline::sine_cosine(base, batch[i]);
        EXPECT_EQ(std::bit_cast<uint32_t>(one.sine), std::bit_cast<uint32_t>(s)) << batch[i];
        EXPECT_EQ(std::bit_cast<uint32_t>(one.cosine), std::bit_cast<uint32_t>(c)) << batch[i];
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
