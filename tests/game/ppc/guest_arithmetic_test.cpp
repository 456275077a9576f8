// The guest's arithmetic rules as the translated code follows them: saturating
// float-to-integer conversions, division that yields 0 where the guest's
// divide gives no result, single rounding and vector denormal flushing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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

}  // namespace
