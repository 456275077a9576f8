// The guest's arithmetic rules as the translated code follows them: saturating
// float-to-integer conversions, division that yields 0 where the guest's
// divide gives no result, single rounding and vector denormal flushing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "guest.h"

namespace {

TEST(GuestArithmetic, ConversionsSaturateLikeTheGuest) {
  struct Case {
    double in;
    int32_t s32;
    uint32_t u32;
  } cases[] = {
      {1.9, 1, 1},
      {-1.9, -1, 0},
      {3e9, INT32_MAX, 3000000000u},
      {-3e9, INT32_MIN, 0},
      {5e9, INT32_MAX, 0xFFFFFFFFu},
      {NAN, INT32_MIN, 0},
      {INFINITY, INT32_MAX, 0xFFFFFFFFu},
      {-INFINITY, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guest::to_s32(c.in), c.s32) << c.in;
    EXPECT_EQ(guest::to_u32(c.in), c.u32) << c.in;
  }
}

TEST(GuestArithmetic, DivisionByZeroAndOverflowGiveZero) {
  EXPECT_EQ(guest::divw(7, 0), 0);
  EXPECT_EQ(guest::divw(INT32_MIN, -1), 0);
  EXPECT_EQ(guest::divw(-7, 2), -3);
  EXPECT_EQ(guest::divwu(7, 0), 0u);
  EXPECT_EQ(guest::divd(INT64_MIN, -1), 0);
}

TEST(GuestArithmetic, SingleRoundingAndDenormalFlush) {
  EXPECT_EQ(guest::round_single(0.1), static_cast<double>(0.1f));
  EXPECT_NE(guest::round_single(0.1), 0.1);
  guest::v128 v{};
  guest::v128_set_element(v, 0, 1e-40f);  // denormal single
  EXPECT_EQ(guest::v128_element(v, 0), 0.0f);
  guest::v128_set_element(v, 1, -1e-40f);
  EXPECT_TRUE(std::signbit(guest::v128_element(v, 1)));
  guest::v128_set_element(v, 3, 2.0f);
  EXPECT_EQ(v.f32[0], 2.0f);  // guest element 3 is the lowest host lane
}

// Operands where a multiply-add rounded twice differs from one rounded once:
// products near a result's rounding boundary, exact and near cancellation,
// and results in the subnormal range. Fixed seed, splitmix64.
struct FmaCases {
  uint64_t state = 0x5EED0F3A;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A value in [1, 2) with random bits, a random sign and the given exponent.
  double unit(int exponent, int mantissa_bits) {
    const uint64_t bits = next();
    const double m =
        1.0 + std::ldexp(static_cast<double>(bits >> (64 - mantissa_bits)), -mantissa_bits);
    return std::ldexp((bits & 1) != 0 ? -m : m, exponent);
  }
  template <typename T>
  void make(T& a, T& b, T& c, int bits, int tiny) {
    const uint64_t kind = next() % 4;
    const int scale = kind == 3 ? tiny : 0;
    a = static_cast<T>(unit(scale / 2 + static_cast<int>(next() % 5) - 2, bits));
    b = static_cast<T>(unit(scale - scale / 2 + static_cast<int>(next() % 5) - 2, bits));
    const T product = a * b;
    if (kind == 0) {
      c = -product;  // exact cancellation of the rounded product: the error remains
    } else if (kind == 1) {
      c = static_cast<T>(unit(static_cast<int>(next() % 60) - 30, bits));
    } else {
      // Close to the product, often of the other sign.
      c = static_cast<T>(-product * (1 + std::ldexp(static_cast<double>(next() % 64) - 32, -bits)));
    }
  }
};

template <typename T>
uint64_t fma_table_hash(int bits, int tiny, int count, bool compare_with_library) {
  FmaCases cases;
  uint64_t hash = 0xCBF29CE484222325ull;
  int mismatches = 0;
  for (int i = 0; i < count; ++i) {
    T a, b, c;
    cases.make(a, b, c, bits, tiny);
    const T ours = guest::fma(a, b, c);
    if (compare_with_library) {
      const T soft = guest::detail::soft_fma(a, b, c);
      const T library = std::fma(a, b, c);
      if (std::memcmp(&soft, &library, sizeof(T)) != 0 && mismatches++ < 5) {
        ADD_FAILURE() << std::hexfloat << a << " * " << b << " + " << c << ": " << soft
                      << " instead of " << library;
      }
    }
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &ours, sizeof(T));
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
  }
  return hash;
}

TEST(GuestArithmetic, FusedMultiplyAddRoundsOnce) {
  // The host library's fma is correctly rounded natively; the Windows build
  // uses the integer form, and the hash shows both builds give the same bits.
#ifdef _WIN32
  constexpr bool kCompare = false;
#else
  constexpr bool kCompare = true;
#endif
  EXPECT_EQ(fma_table_hash<float>(24, -140, 200000, kCompare), 18066771680221263839ull);
  EXPECT_EQ(fma_table_hash<double>(53, -1060, 200000, kCompare), 5867622102772757768ull);
}

TEST(GuestArithmetic, FusedMultiplyAddSpecialOperands) {
  const double inf = INFINITY;
  EXPECT_TRUE(std::isnan(guest::detail::soft_fma(0.0, inf, 1.0)));
  EXPECT_TRUE(std::isnan(guest::detail::soft_fma(inf, 1.0, -inf)));
  EXPECT_EQ(guest::detail::soft_fma(1e308, 10.0, -1e308), inf);
  EXPECT_EQ(guest::detail::soft_fma(1e308, 10.0, -inf), -inf);
  // Exact cancellation is +0; a negative zero product plus -0 stays -0.
  EXPECT_FALSE(std::signbit(guest::detail::soft_fma(2.0, 3.0, -6.0)));
  EXPECT_TRUE(std::signbit(guest::detail::soft_fma(-0.0, 3.0, -0.0)));
  // The smallest subnormal times a half: a tie that rounds to even (zero).
  EXPECT_EQ(guest::detail::soft_fma(std::ldexp(1.0, -1074), 0.5, 0.0), 0.0);
  EXPECT_EQ(guest::detail::soft_fma(std::ldexp(1.0, -1074), 0.75, 0.0), std::ldexp(1.0, -1074));
  // 1 + 2^-24 squared minus 1: a single rounding keeps the 2^-48 term.
  const float e = 1.0f + std::ldexp(1.0f, -23);
  EXPECT_EQ(guest::detail::soft_fma(e, e, -1.0f), std::ldexp(1.0f, -22) + std::ldexp(1.0f, -46));
}

// a * b + c and its once-rounded value; a NaN expected means any NaN, except
// that a lone NaN operand must come through with its payload (quieted).
template <typename T>
struct FmaCase {
  const char* what;
  T a, b, c, want;
};

template <typename T>
bool same_fma(T got, T want, T a, T b, T c) {
  if (!std::isnan(want)) return std::memcmp(&got, &want, sizeof(T)) == 0;
  if (!std::isnan(got)) return false;
  const int nans = std::isnan(a) + std::isnan(b) + std::isnan(c);
  if (nans != 1) return true;
  const T lone = std::isnan(a) ? a : std::isnan(b) ? b : c;
  return std::memcmp(&got, &lone, sizeof(T)) == 0;
}

template <typename T>
void expect_fma_table(const std::vector<FmaCase<T>>& cases) {
  for (const FmaCase<T>& k : cases) {
    const T soft = guest::detail::soft_fma(k.a, k.b, k.c);
    EXPECT_TRUE(same_fma(soft, k.want, k.a, k.b, k.c))
        << k.what << ": integer form gives " << std::hexfloat << soft;
    EXPECT_TRUE(same_fma(guest::fma(k.a, k.b, k.c), k.want, k.a, k.b, k.c)) << k.what;
    if (guest::detail::processor_has_fma) {
      const T fused = guest::detail::fma_by_processor(k.a, k.b, k.c);
      EXPECT_TRUE(same_fma(fused, k.want, k.a, k.b, k.c))
          << k.what << ": the instruction gives " << std::hexfloat << fused;
    }
  }
}

TEST(GuestArithmetic, ProcessorAndIntegerFusedMultiplyAddAgree) {
  // guest::fma takes the processor's instruction where it has one; the cases
  // where a plain multiply and add, or a rounding through double, would differ.
  const double dinf = INFINITY, dnan = std::nan("0x5a5");
  const double dmax = std::numeric_limits<double>::max();
  const double dtiny = std::numeric_limits<double>::denorm_min();
  const double a26 = 1 + std::ldexp(1.0, -26), a27 = 1 + std::ldexp(1.0, -27);
  const double tie = 1 + std::ldexp(1.0, -26) + std::ldexp(1.0, -27);  // + 2^-53 in the product
  expect_fma_table<double>({
      {"exact cancellation is +0", 2.0, 3.0, -6.0, 0.0},
      {"exact cancellation of a negative product", -2.0, 3.0, 6.0, 0.0},
      {"-0 product plus -0", -0.0, 3.0, -0.0, -0.0},
      {"-0 product plus +0", -0.0, 3.0, 0.0, 0.0},
      {"product below the subnormals keeps its sign", 1e-200, -1e-200, -0.0, -0.0},
      {"the rounding error of the product survives", 1 + std::ldexp(1.0, -52),
       1 - std::ldexp(1.0, -52), -1.0, -std::ldexp(1.0, -104)},
      {"subnormal tie rounds to even zero", dtiny, 0.5, 0.0, 0.0},
      {"subnormal above the tie", dtiny, 0.75, 0.0, dtiny},
      {"subnormal result of a cancellation", std::ldexp(1.5, -1021), 0.5, -std::ldexp(1.0, -1022),
       std::ldexp(1.0, -1023)},
      {"twice the largest minus the largest", dmax, 2.0, -dmax, dmax},
      {"overflow", 1e308, 10.0, -1e308, dinf},
      {"finite product plus -inf", 1e308, 10.0, -dinf, -dinf},
      {"inf minus inf", dinf, 1.0, -dinf, dnan},
      {"zero times inf", 0.0, dinf, 1.0, dnan},
      {"NaN factor", dnan, 2.0, 1.0, dnan},
      {"NaN addend", 2.0, 3.0, -dnan, dnan},
      {"halfway, even below", a26, a27, 0.0, tie},
      {"halfway, odd rounds up", a26, a27, std::ldexp(1.0, -52), tie + std::ldexp(1.0, -51)},
      {"just above halfway", a26, a27, std::ldexp(1.0, -200), tie + std::ldexp(1.0, -52)},
  });
  const float finf = INFINITY, fnan = std::nanf("0x5a5");
  const float fmax = std::numeric_limits<float>::max();
  const float ftiny = std::numeric_limits<float>::denorm_min();
  const float a12 = 1 + std::ldexp(1.0f, -12), low = 1 + std::ldexp(1.0f, -11);
  expect_fma_table<float>({
      {"exact cancellation is +0", 2.0f, 3.0f, -6.0f, 0.0f},
      {"-0 product plus -0", -0.0f, 3.0f, -0.0f, -0.0f},
      {"product below the subnormals keeps its sign", 1e-30f, -1e-30f, -0.0f, -0.0f},
      {"the rounding error of the product survives", 1 + std::ldexp(1.0f, -23),
       1 - std::ldexp(1.0f, -23), -1.0f, -std::ldexp(1.0f, -46)},
      {"subnormal tie rounds to even zero", ftiny, 0.5f, 0.0f, 0.0f},
      {"subnormal above the tie", ftiny, 0.75f, 0.0f, ftiny},
      {"subnormal result of a cancellation", std::ldexp(1.5f, -125), 0.5f, -std::ldexp(1.0f, -126),
       std::ldexp(1.0f, -127)},
      {"twice the largest minus the largest", fmax, 2.0f, -fmax, fmax},
      {"overflow", 1e38f, 10.0f, -1e38f, finf},
      {"inf minus inf", finf, 1.0f, -finf, fnan},
      {"zero times inf", 0.0f, finf, 1.0f, fnan},
      {"NaN factor", 2.0f, fnan, 1.0f, fnan},
      {"NaN addend", 2.0f, 3.0f, fnan, fnan},
      // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: half a unit above 1 + 2^-11.
      {"halfway, even below", a12, a12, 0.0f, low},
      {"halfway, odd rounds up", a12, a12, std::ldexp(1.0f, -23), low + std::ldexp(1.0f, -22)},
      // Rounded to double first, the 2^-70 would vanish and leave a tie.
      {"just above halfway", a12, a12, std::ldexp(1.0f, -70), low + std::ldexp(1.0f, -23)},
  });
}

}  // namespace
