// The nearest point of a segment, the start of an enumeration step and the
// defaults of the constant vectors.
#include <bit>
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kA = 0x40030000, kB = 0x40030010, kP = 0x40030020;

class SegmentQueryTest : public GameTest {
 protected:
  void put_vec(uint32_t a, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec nearest(const Vec& a, const Vec& b, const Vec& p) {
    put_vec(kA, a), put_vec(kB, b), put_vec(kP, p);
    ctx.r3 = kA, ctx.r4 = kB, ctx.r5 = kP;
    sub_82749F70(ctx, base);
    Vec v;
    for (int i = 0; i < 4; ++i) v[i] = guest::v128_element(ctx.v[1], i);
    return v;
  }
};

struct SegmentCase {
  const char* name;
  Vec a, b, p, expected;
};

// The w lanes of A and B differ, so an interpolated result can be told from
// an endpoint; w never enters the dot products.
TEST_F(SegmentQueryTest, NearestPointAlongTheSegment) {
  const Vec a{1, 2, 3, 10}, b{5, 2, 3, 30};
  const SegmentCase cases[] = {
      {"behind A", a, b, {-4, 7, 0, 99}, a},
      {"beyond B", a, b, {9, -1, 8, 99}, b},
      {"middle", a, b, {3, 9, -9, 99}, {3, 2, 3, 20}},
      {"quarter", a, b, {2, 2, 3, 0}, {2, 2, 3, 15}},
      // t = 0 and t = dd interpolate (strict comparisons) and land on the ends.
      {"abreast of A", a, b, {1, 5, 3, 99}, a},
      {"abreast of B", a, b, {5, 2, 7, 99}, b},
      {"diagonal", {0, 0, 0, 0}, {2, 2, 2, 4}, {2, 0, 1, 0}, {1, 1, 1, 2}},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec got = nearest(c.a, c.b, c.p);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "lane " << i;
  }
}

// Outside the segment the endpoint comes back bit for bit, with nothing
// recomputed.
TEST_F(SegmentQueryTest, EndpointsAreReturnedExactly) {
  const Vec a{0.1f, -0.3f, 7.7f, -0.0f}, b{0.7f, 1.3f, -2.9f, 1e-30f};
  const Vec behind = nearest(a, b, {-50, -50, 500, 0});
  const Vec beyond = nearest(a, b, {50, 50, -500, 0});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(behind[i]), std::bit_cast<uint32_t>(a[i])) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(beyond[i]), std::bit_cast<uint32_t>(b[i])) << i;
  }
}

// A zero-length segment takes the interpolation with 0 times an infinite
// reciprocal: every lane is not a number.
TEST_F(SegmentQueryTest, ZeroLengthSegmentIsNotANumber) {
  const Vec got = nearest({1, 1, 1, 1}, {1, 1, 1, 1}, {4, 5, 6, 7});
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(got[i])) << "lane " << i;
}

// The vector loads ignore the low four bits of each address.
TEST_F(SegmentQueryTest, AddressesAreTakenAsAligned) {
  put_vec(kA, {0, 0, 0, 0}), put_vec(kB, {4, 0, 0, 8}), put_vec(kP, {1, 3, 0, 0});
  ctx.r3 = kA + 4, ctx.r4 = kB + 15, ctx.r5 = kP + 8;
  sub_82749F70(ctx, base);
  EXPECT_FLOAT_EQ(guest::v128_element(ctx.v[1], 0), 1.0f);
  EXPECT_FLOAT_EQ(guest::v128_element(ctx.v[1], 3), 2.0f);
}

constexpr uint32_t kRecord = 0x40040000, kBuffer = 0x40041000;

class EnumerationStartTest : public GameTest {
 protected:
  // The record with the handle, its block and the word after it patterned,
  // started with a buffer of `size` bytes.
  void start(uint32_t handle, uint32_t size) {
    put_u32(kRecord, handle);
    for (uint32_t i = 4; i < 36; i += 4) put_u32(kRecord + i, 0xA5A5A5A5);
    ctx.r3 = kRecord, ctx.r4 = kBuffer, ctx.r5 = size;
    sub_82749DF0(ctx, base);
  }
};

TEST_F(EnumerationStartTest, NoHandleFailsAndLeavesTheBlock) {
  start(0, 64);
  EXPECT_EQ(ctx.r3, 0x80004005u);
  for (uint32_t i = 4; i < 32; i += 4) EXPECT_EQ(u32(kRecord + i), 0xA5A5A5A5u) << i;
}

// With a handle the block is cleared (the word after it kept) and handed to
// the platform enumeration with the handle: a handle that is no enumerator
// completes the step at once with error 6 in the block, and the answer is
// the pending code 997.
TEST_F(EnumerationStartTest, ClearsTheBlockAndStartsThePlatformStep) {
  start(0x12345678, 96);
  EXPECT_EQ(ctx.r3, 997u);
  EXPECT_EQ(u32(kRecord), 0x12345678u);
  EXPECT_EQ(u32(kRecord + 4), 6u);            // result
  EXPECT_EQ(u32(kRecord + 28), 0x80070006u);  // extended error
  for (uint32_t i = 8; i < 28; i += 4) EXPECT_EQ(u32(kRecord + i), 0u) << i;
  EXPECT_EQ(u32(kRecord + 32), 0xA5A5A5A5u);
}

using ConstantVectorDefaultsTest = GameTest;

TEST_F(ConstantVectorDefaultsTest, ComeFromImageFloats) {
  const uint32_t first[4] = {0x823EBA04, 0x823EBA08, 0x823EBA0C, 0x820B3F24};
  const uint32_t shared[4] = {0x82200B40, 0x823EB9FC, 0x823EBA00, 0x82063DE0};
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(first[i], 0x3F800000u + i);
    put_u32(shared[i], 0x7FA00000u + i);  // signalling NaNs move bit for bit
  }
  constexpr uint32_t kDefaults = 0x83DC78C0;
  put_u32(kDefaults + 48, 0xCDCDCDCD);
  ctx.r3 = kDefaults;
  sub_82749E50(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(u32(kDefaults + 4 * i), 0x3F800000u + i);
    EXPECT_EQ(u32(kDefaults + 16 + 4 * i), 0x7FA00000u + i);
    EXPECT_EQ(u32(kDefaults + 32 + 4 * i), 0x7FA00000u + i);
  }
  EXPECT_EQ(u32(kDefaults + 48), 0xCDCDCDCDu);
}

}  // namespace
}  // namespace velra::test
