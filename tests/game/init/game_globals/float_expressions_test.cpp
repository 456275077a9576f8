// The single-float expression initialisers: the rounding of each form, the
// unsigned display-width value, the casino square-root chain, the squared
// scale vector, bit-exact copies and the lobby layout chains.
#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "game_rows.h"
#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

using velra::game::game_globals::ExpressionForm;
using velra::game::game_globals::FloatExpressionRow;

constexpr uint32_t kVectorMode =
    PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;

float pow2(int exponent) { return std::ldexp(1.0f, exponent); }
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

class FloatExpressionsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 14; i < 32; ++i) {
      ctx.gpr(i) = 0x2200 + i;
      ctx.fpr(i) = i + 0.5;
    }
    ctx.lr = 0x82786700;
  }
  // Runs a member as the start-up walk does and checks that it hands back
  // the registers an initialiser must keep.
  void run(uint32_t routine) {
    const uint64_t r1 = ctx.r1, r2 = ctx.r2, r13 = ctx.r13, lr = ctx.lr;
    uint64_t gpr[18];
    double fpr[18];
    for (int i = 0; i < 18; ++i) gpr[i] = ctx.gpr(14 + i), fpr[i] = ctx.fpr(14 + i);
    guest::call_indirect(ctx, base, routine);
    EXPECT_EQ(ctx.r1, r1) << std::hex << routine;
    EXPECT_EQ(ctx.r2, r2);
    EXPECT_EQ(ctx.r13, r13);
    EXPECT_EQ(ctx.lr, lr);
    for (int i = 0; i < 18; ++i) {
      EXPECT_EQ(ctx.gpr(14 + i), gpr[i]) << "r" << 14 + i;
      EXPECT_EQ(std::bit_cast<uint64_t>(ctx.fpr(14 + i)), std::bit_cast<uint64_t>(fpr[i]));
    }
  }
};

TEST_F(FloatExpressionsTest, EachFormRoundsAsTheGuestDoes) {
  constexpr uint32_t kA = 0x83E07000, kB = 0x83E07004, kC = 0x83E07008, kD = 0x83E0700C;
  constexpr uint32_t kTarget = 0x83E07100;
  const float x = 1 + pow2(-12);  // x * x = 1 + 2^-11 + 2^-24: a tie between two singles
  const float nan = std::bit_cast<float>(0x7FC00123u);
  struct Case {
    const char* what;
    ExpressionForm form;
    float a, b, c, d;
    uint32_t expected;
  };
  const Case cases[] = {
      {"sum", ExpressionForm::Sum, 1.5f, 2.25f, 0, 0, bits(3.75f)},
      {"difference", ExpressionForm::Difference, 1.0f, 3.5f, 0, 0, bits(-2.5f)},
      {"product", ExpressionForm::Product, 3.0f, 0.5f, 0, 0, bits(1.5f)},
      {"denormal product kept", ExpressionForm::Product, pow2(-126), 0.5f, 0, 0, 0x00400000u},
      // Fused: the exact x * x + 2^-30 lies above the tie and rounds up; a
      // product rounded first (to 1 + 2^-11) would stay one bit lower.
      {"fused, last bit up", ExpressionForm::MultiplyAdd, x, x, pow2(-30), 0,
       bits(1 + pow2(-11) + pow2(-23))},
      // Rounded to double first, x * x + 2^-80 falls back onto the tie, which
      // goes to even; one rounding straight to single would go up.
      {"fused, through double", ExpressionForm::MultiplyAdd, x, x, pow2(-80), 0,
       bits(1 + pow2(-11))},
      {"multiply-add", ExpressionForm::MultiplyAdd, 4.0f, 0.5f, 0.5f, 0, bits(2.5f)},
      {"multiply-subtract", ExpressionForm::MultiplySubtract, 4.0f, 0.5f, 0.5f, 0, bits(1.5f)},
      {"negated multiply-subtract", ExpressionForm::NegatedMultiplySubtract, 4.0f, 0.5f, 0.5f, 0,
       bits(-1.5f)},
      {"negated, fused", ExpressionForm::NegatedMultiplySubtract, x, x, -pow2(-30), 0,
       bits(-(1 + pow2(-11) + pow2(-23)))},
      {"negated zero difference", ExpressionForm::NegatedMultiplySubtract, 4.0f, 0.5f, 2.0f, 0,
       0x80000000u},
      {"negated NaN keeps its sign", ExpressionForm::NegatedMultiplySubtract, 4.0f, 0.5f, nan, 0,
       0x7FC00123u},
      // Two operations: the intermediate 1 + 2^-24 is rounded (to 1) before
      // the second; unrounded the sum would reach 1 + 2^-23.
      {"(a - b) - c", ExpressionForm::DifferenceDifference, 1.0f, -pow2(-24), -pow2(-24), 0,
       bits(1.0f)},
      {"c + (a - b)", ExpressionForm::SumOfDifference, 1.0f, -pow2(-24), pow2(-24), 0, bits(1.0f)},
      {"(a + b) - c", ExpressionForm::DifferenceOfSum, 1.0f, pow2(-24), -pow2(-24), 0, bits(1.0f)},
      {"fused, rounded, then less d", ExpressionForm::MultiplyAddDifference, x, x, pow2(-30), 1.0f,
       bits(pow2(-11) + pow2(-23))},
      // a + (b - a) * c: b - a = x - 2^-30 rounds to x, then x * x + 2^-30
      // fused goes up; unrounded, the difference would pull the sum below the tie.
      {"approach: difference rounded, then fused", ExpressionForm::Approach, pow2(-30), x, x, 0,
       bits(1 + pow2(-11) + pow2(-23))},
      // b * c = 1 + 2^-11 + 2^-24 ties down to 1 + 2^-11 before the factor 3;
      // unrounded, 3 times it would round up by one bit.
      {"product of a rounded product", ExpressionForm::ProductOfProduct, 3.0f, x, x, 0,
       bits(3 + 3 * pow2(-11))},
      {"scaled negated multiply-subtract", ExpressionForm::ScaledNegatedMultiplySubtract, 4.0f,
       0.5f, 0.5f, 2.0f, bits(-3.0f)},
      {"negated difference less c", ExpressionForm::NegatedDifferenceLess, 1.0f, 3.5f, 0.5f, 0,
       bits(2.0f)},
      // The zero difference is negated before the subtraction: -0 - 0 is -0.
      {"negated zero difference less zero", ExpressionForm::NegatedDifferenceLess, 1.0f, 1.0f, 0, 0,
       0x80000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(kA, c.a), put_f32(kB, c.b), put_f32(kC, c.c), put_f32(kD, c.d);
    put_u32(kTarget - 4, 0xA5A5A5A5), put_u32(kTarget, 0xEEEEEEEE),
        put_u32(kTarget + 4, 0x5A5A5A5A);
    ctx.fpscr.csr = kVectorMode;
    velra::game::game_globals::float_expression(
        ctx, base, FloatExpressionRow{c.form, kTarget, kA, kB, kC, kD});
    EXPECT_EQ(u32(kTarget), c.expected) << std::hex << u32(kTarget);
    EXPECT_EQ(u32(kTarget - 4), 0xA5A5A5A5u);
    EXPECT_EQ(u32(kTarget + 4), 0x5A5A5A5Au);
    EXPECT_EQ(ctx.fpscr.csr & kVectorMode, 0u) << "scalar mode";
  }
}

TEST_F(FloatExpressionsTest, DisplayWidthLessMarginIsTakenUnsigned) {
  constexpr uint32_t kWidth = 0x83DC8680, kValue = 0x83C435C8;
  const struct {
    uint32_t width;
    float expected;
  } cases[] = {
      {1280, 1148.0f},
      {132, 0.0f},
      {0, 4294967040.0f},    // 4294967164 rounded to single
      {100, 4294967296.0f},  // 4294967264 rounds up to 2^32
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    put_u32(kWidth, c.width);
    run(0x82A11128);
    EXPECT_EQ(f32(kValue), c.expected);
    EXPECT_EQ(u64(static_cast<uint32_t>(ctx.r1) - 16), uint64_t{c.width - 132u}) << "scratch";
    EXPECT_EQ(u32(kWidth), c.width);
  }
}

TEST_F(FloatExpressionsTest, CasinoSquareRootChainFeedsProductsAndCopy) {
  // Points (x, y, x', y') at 0x82E22648; slope = (y - y') / (x - x').
  constexpr uint32_t kPoints = 0x82E22648, kScale = 0x823ECB70;
  constexpr uint32_t kRoot = 0x83A7658C, kFirst = 0x83A76598, kSecond = 0x83A7659C;
  constexpr uint32_t kCopy = 0x83A76590;
  put_f32(0x821CD4D0, 0.5f);
  put_f32(0x821CD640, 3.0f);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x, y, x2, y2, scale, root;
  } cases[] = {
      {3, 10, 1, 2, 4, 4},      // slope 4, root of 16
      {1, 2, 1, 1, 2, inf},     // zero run: infinite slope, infinite root
      {1, -2, 1, 1, 2, nan},    // negative infinity: a NaN
      {2, 1, 1, 2, 1, nan},     // negative slope: a NaN
      {1, 1, 1, 1, 1, nan},     // 0 / 0
      {1, 1, 0, 1, -1, -0.0f},  // -0 is not below 0: its root is -0
      {1, 3, 0, 1, 1, std::sqrt(2.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.x2 << " " << c.y2);
    put_f32(kPoints, c.x), put_f32(kPoints + 4, c.y);
    put_f32(kPoints + 8, c.x2), put_f32(kPoints + 12, c.y2);
    put_f32(kScale, c.scale);
    for (uint32_t a : {kRoot, kFirst, kSecond, kCopy}) put_u32(a, 0xEEEEEEEE);
    run(0x82A0B4A0);
    run(0x82A0B4E0);
    run(0x82A0B530);
    if (std::isnan(c.root)) {
      EXPECT_TRUE(std::isnan(f32(kRoot)));
      EXPECT_TRUE(std::isnan(f32(kFirst)));
      EXPECT_TRUE(std::isnan(f32(kSecond)));
    } else {
      EXPECT_EQ(bits(f32(kRoot)), bits(c.root));
      EXPECT_EQ(bits(f32(kFirst)), bits(0.5f * c.root));
      EXPECT_EQ(bits(f32(kSecond)), bits(3.0f * c.root));
    }
    EXPECT_EQ(u32(kCopy), u32(kSecond));
    EXPECT_EQ(u32(0x83A76594), 0u) << "the neighbour another initialiser writes";
  }
}

TEST_F(FloatExpressionsTest, ScaledSquareVectorKeepsDenormals) {
  constexpr uint32_t kVector = 0x83A1B320;
  put_f32(0x82E22530, pow2(-40));  // squared: 2^-80
  put_f32(0x821CE554, 3.0f);
  put_f32(0x820BD90C, pow2(-50));  // 2^-130: a denormal single
  put_u32(kVector - 4, 0xA5A5A5A5);
  for (uint32_t a = kVector; a < kVector + 20; a += 4) put_u32(a, 0xEEEEEEEE);
  ctx.fpscr.csr = kVectorMode;
  run(0x82A0AAB0);
  EXPECT_EQ(f32(kVector), 3.0f * pow2(-80));
  EXPECT_EQ(u32(kVector + 4), 0x00080000u) << "2^-130 kept, not flushed";
  EXPECT_EQ(u32(kVector + 8), u32(kVector));
  EXPECT_EQ(u32(kVector + 12), 0u);
  EXPECT_EQ(u32(kVector - 4), 0xA5A5A5A5u);
  EXPECT_EQ(u32(kVector + 16), 0xEEEEEEEEu);
  EXPECT_EQ(ctx.fpscr.csr & kVectorMode, 0u);
}

TEST_F(FloatExpressionsTest, ScaledAngleVectorFlushesDenormalsAndSceneFloatRoundsOnce) {
  // The member leaves the host's vector mode set: give the host its own back.
  struct HostModeGuard {
    unsigned csr = _mm_getcsr();
    ~HostModeGuard() { _mm_setcsr(csr); }
  } host_mode;
  constexpr uint32_t kAngles = 0x83C6BEC0;
  struct Case {
    float fill, middle, scale;
    float expect_outer, expect_middle;
  };
  const Case cases[] = {
      {1.5f, -2.0f, 0.25f, 0.375f, -0.5f},
      {pow2(-70), 3.0f, pow2(-70), 0.0f, 3.0f * pow2(-70)},  // 2^-140 is below the least normal
      {pow2(-130), 1.0f, 2.0f, 0.0f, 2.0f},                  // a denormal input is taken as zero
      {-pow2(-70), 1.0f, pow2(-70), -0.0f, pow2(-70)},       // the flushed product keeps its sign
  };
  for (const Case& c : cases) {
    put_f32(0x823E9434, c.fill);
    put_f32(0x821E2790, c.middle);
    put_f32(0x823EB8F8, c.scale);
    for (uint32_t a = kAngles - 4; a < kAngles + 20; a += 4) put_u32(a, 0xEEEEEEEE);
    ctx.fpscr.csr = 0;
    run(0x82A49F28);
    EXPECT_EQ(u32(kAngles), bits(c.expect_outer)) << c.fill;
    EXPECT_EQ(u32(kAngles + 4), bits(c.expect_middle));
    EXPECT_EQ(u32(kAngles + 8), u32(kAngles));
    EXPECT_EQ(u32(kAngles + 12), u32(kAngles));
    EXPECT_EQ(u32(kAngles - 4), 0xEEEEEEEEu);
    EXPECT_EQ(u32(kAngles + 16), 0xEEEEEEEEu);
    EXPECT_EQ(ctx.fpscr.csr & kVectorMode, kVectorMode);
  }
  ctx.fpscr.csr = 0;
  _mm_setcsr(host_mode.csr);
  // One rounding of the exact product: (1 + 2^-23)^2 rounds to 1 + 2^-22.
  put_f32(0x82B7F660, 1.0f + pow2(-23));
  put_f32(0x82064468, 1.0f + pow2(-23));
  run(0x82A444D8);
  EXPECT_EQ(f32(0x83C63BFC), 1.0f + pow2(-22));
}

TEST_F(FloatExpressionsTest, LaterFloatMovesTowardItsConstantInPlaceAndAnglesScaleByLane) {
  struct Case {
    float start, toward, fraction, expected;
  };
  for (const Case& c : {Case{0.0f, 10.0f, 0.25f, 2.5f}, Case{3.0f, 10.0f, 1.0f, 10.0f},
                        Case{-4.0f, 4.0f, 0.5f, 0.0f}}) {
    put_f32(0x83CAF6A0, c.start);
    put_f32(0x82063DE0, c.toward);
    put_f32(0x820BD90C, c.fraction);
    put_u32(0x83CAF6A4, 0xEEEEEEEE);
    run(0x82A6EDD0);
    EXPECT_EQ(f32(0x83CAF6A0), c.expected) << c.start << " " << c.fraction;
    EXPECT_EQ(u32(0x83CAF6A4), 0xEEEEEEEEu);
  }
  // The group-7 angle vector: (K, y, K, K) times the factor, lane by lane.
  struct HostModeGuard {
    unsigned csr = _mm_getcsr();
    ~HostModeGuard() { _mm_setcsr(csr); }
  } host_mode;
  put_f32(0x823E9434, 1.5f);
  put_f32(0x823F208C, -2.0f);
  put_f32(0x823EB8F8, 0.25f);
  run(0x82A5ED48);
  const float want[4] = {0.375f, -0.5f, 0.375f, 0.375f};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(0x83C9A3B0 + 4 * i), want[i]) << i;
  ctx.fpscr.csr = 0;
}

TEST_F(FloatExpressionsTest, GroupSevenAndVacationWordsTakeTheirOwnOperands) {
  // Distinct values so that an operand taken from the wrong word shows.
  put_f32(0x82E537C0, 3.0f), put_f32(0x82E537C4, 5.0f);   // a, b
  put_f32(0x82E537C8, 7.0f), put_f32(0x82E537CC, 11.0f);  // p, q
  put_f32(0x821CE4A4, 0.5f), put_f32(0x821CE354, 2.0f), put_f32(0x821CE5A0, 1.0f);
  put_f32(0x823F209C, 0.25f), put_f32(0x823F2098, 4.0f);
  put_f32(0x83986CC8, 6.0f), put_f32(0x8228AD70, 1.5f);
  put_f32(0x82E53FA0, 9.0f), put_f32(0x821947F0, 2.0f), put_f32(0x823EC8AC, 0.5f);
  struct Case {
    uint32_t routine, target;
    float expected;
  };
  const Case cases[] = {
      {0x82A5F410, 0x83C9B818, 5.0f * -(3.0f * 2.0f - 1.0f)},
      {0x82A5F448, 0x83C9B81C, 4.0f * 5.0f},
      {0x82A5F468, 0x83C9B824, 0.5f * (3.0f * 5.0f)},
      {0x82A5F498, 0x83C9B820, 11.0f * -(7.0f * 2.0f - 1.0f)},
      {0x82A5F4D0, 0x83C9B814, 0.25f * 11.0f},
      {0x82A5F4F0, 0x83C9B810, 0.5f * (7.0f * 11.0f)},
      {0x82A6F798, 0x83DA3510, -(6.0f * 0.5f - 1.5f)},
      {0x82A6F910, 0x83DA3B64, -(9.0f - 2.0f) - 0.5f},
  };
  for (const Case& c : cases) {
    put_u32(c.target, 0xEEEEEEEE);
    run(c.routine);
    EXPECT_EQ(f32(c.target), c.expected) << std::hex << c.routine;
  }
}

TEST_F(FloatExpressionsTest, CopiesMoveBitsIncludingSignallingNaN) {
  for (uint32_t pattern : {0x7F800001u, 0xFFBFFFFFu, 0x00000001u, 0x80000000u}) {
    put_u32(0x839848B4, pattern);
    run(0x82A0E460);
    EXPECT_EQ(u32(0x83C0EED0), pattern);
  }
}

TEST_F(FloatExpressionsTest, LobbyValuesFollowTheirWritersInAddressOrder) {
  // 0x83C4356C = 2 x 3 + 1 (fused), 0x83C43584 = 0.5 + 7, 0x83C435F0 =
  // 7.5 x 0.5 + 0.25 (fused).
  put_f32(0x82E2AD40, 2.0f), put_f32(0x821CE35C, 3.0f), put_f32(0x821CE4C8, 1.0f);
  put_f32(0x822A77C4, 0.5f), put_f32(0x820BD90C, 0.5f), put_f32(0x8228B9CC, 0.25f);
  // Same inputs, two forms: 4 x 0.5 = 2 against 0.5.
  put_f32(0x82E2ADC8, 4.0f), put_f32(0x8219441C, 0.5f);
  // Two sums in a row, each rounded on its own: (1 + 2^-23) + 2^-24 ties to
  // 1 + 2^-22, and adding 1 + 2^-23 again ties to 2 + 2^-21.
  put_f32(0x821E2F70, 1 + pow2(-23)), put_f32(0x83C43550, pow2(-24));
  for (uint32_t routine : {0x82A10C90u, 0x82A10CB8u, 0x82A10CE0u, 0x82A10F78u, 0x82A10F98u,
                           0x82A11158u, 0x82A11180u}) {
    run(routine);
  }
  EXPECT_EQ(f32(0x83C4356C), 7.0f);
  EXPECT_EQ(f32(0x83C43584), 7.5f);
  EXPECT_EQ(f32(0x83C435F0), 4.0f);
  EXPECT_EQ(f32(0x83C43530), 1 + pow2(-22));
  EXPECT_EQ(f32(0x83C4354C), 2 + pow2(-21));
  EXPECT_EQ(f32(0x83C43528), -1.5f);
  EXPECT_EQ(f32(0x83C435B0), 2.5f);
}

}  // namespace
}  // namespace velra::test
