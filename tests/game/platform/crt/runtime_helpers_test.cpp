// Math, sort and search, rand and time, and the array iterators.
#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>

#include "crt_test.h"

namespace {

using velra::test::CrtTest;
using velra::test::TitleEnded;

class CrtHelpersTest : public CrtTest {};

TEST_F(CrtHelpersTest, MathMatchesTheHost) {
  struct Case {
    uint32_t routine;
    double x, y, expected;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {0x829ECE48, 0.5, 0, std::sin(0.5)},
      {0x829ECF20, 2.0, 0, std::cos(2.0)},
      {0x829ECFF8, 0.7, 0, std::tan(0.7)},
      {0x829ECC30, 3.0, 0, std::atan(3.0)},
      {0x829ECD18, 1.0, -1.0, 3 * std::numbers::pi / 4},  // atan2(y = f1, x = f2)
      {0x829ED880, 2.0, 10.0, 1024.0},
      {0x829EDD80, 7.5, 2.0, 1.5},
      {0x829EE130, 0.5, 0, std::asin(0.5)},
      {0x829EE1F8, 0.5, 0, std::acos(0.5)},
      {0x829EE5B0, -2.5, 0, -3.0},
      {0x829EEC88, 1.0, 0, std::exp(1.0)},
      {0x829EF600, 10.0, 0, std::log(10.0)},
      {0x829EF780, 1000.0, 0, 3.0},
      {0x829EBBF0, 2.25, 0, 3.0},
      {0x829EBBF0, -2.25, 0, -2.0},
      {0x829EBBF0, 4503599627370497.0, 0, 4503599627370497.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.x);
    ctx.f1 = c.x, ctx.f2 = c.y;
    guest::call_indirect(ctx, base, c.routine);
    EXPECT_NEAR(ctx.f1, c.expected, std::fabs(c.expected) * 1e-15);
  }
  // ceil's own edges: -0.5 gives +0.0, -0.0 stays, NaN stays.
  for (auto [x, bits] : {std::pair<double, uint64_t>{-0.5, 0}, {-0.0, 0x8000000000000000ull}}) {
    ctx.f1 = x;
    sub_829EBBF0(ctx, base);
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), bits) << x;
  }
  ctx.f1 = nan;
  sub_829EBBF0(ctx, base);
  EXPECT_TRUE(std::isnan(ctx.f1));
  // The scalar mode: a vector mode word is cleared before the work.
  ctx.fpscr.csr = PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;
  ctx.f1 = 1e-310;  // a denormal survives floor
  sub_829EE5B0(ctx, base);
  EXPECT_EQ(ctx.fpscr.csr, 0u);
  EXPECT_EQ(ctx.f1, 0.0);
  ctx.f1 = 1e-310;
  ctx.f2 = 1.0;
  sub_829EDD80(ctx, base);
  EXPECT_EQ(ctx.f1, 1e-310);
}

// The sine and the cosine keep their last result: a run of repeats, returns
// to an earlier angle, the two zeros and a switch to the vector mode between
// two asks for one angle each give the host's bits.
TEST_F(CrtHelpersTest, SineAndCosineRepeatOnlyTheBitsOfTheSameAngle) {
  const double angles[] = {0.25, 0.25, 1.5, 0.25, 0.0, -0.0, -0.0, 0.0, 1e-310, 1e-310, 0.25};
  for (int round = 0; round < 2; ++round) {
    for (double x : angles) {
      if (round == 1) ctx.fpscr.csr = PPCFPSCRRegister::kFlushToZero;
      ctx.f1 = x;
      sub_829ECE48(ctx, base);
      EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(std::sin(x))) << x;
      EXPECT_EQ(ctx.fpscr.csr, 0u);
      ctx.f1 = x;
      sub_829ECF20(ctx, base);
      EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(std::cos(x))) << x;
    }
  }
}

TEST_F(CrtHelpersTest, SortAndSearchThroughAGuestComparison) {
  // Elements of 6 bytes: a big-endian key word and a tag halfword.
  constexpr uint32_t kArray = kScratch;
  int calls = 0;
  fake(0x82500000, [&](PPCContext& c, uint8_t* b) {
    ++calls;
    const int32_t x = static_cast<int32_t>(guest::load_u32(b, static_cast<uint32_t>(c.r3)));
    const int32_t y = static_cast<int32_t>(guest::load_u32(b, static_cast<uint32_t>(c.r4)));
    c.r3 = static_cast<uint64_t>(static_cast<int64_t>(x < y ? -1 : x > y));
  });
  std::mt19937 random(7);
  for (uint32_t count : {0u, 1u, 2u, 7u, 9u, 100u, 1000u}) {
    SCOPED_TRACE(count);
    std::vector<int32_t> keys(count);
    for (uint32_t i = 0; i < count; ++i) {
      keys[i] = static_cast<int32_t>(random() % 50) - 25;
      put_u32(kArray + 6 * i, static_cast<uint32_t>(keys[i]));
      put_u16(kArray + 6 * i + 4, static_cast<uint16_t>(keys[i] * 3));
    }
    ctx.r3 = kArray, ctx.r4 = count, ctx.r5 = 6, ctx.r6 = 0x82500000;
    const uint64_t sp = ctx.r1;
    sub_829EC180(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
    std::sort(keys.begin(), keys.end());
    for (uint32_t i = 0; i < count; ++i) {
      ASSERT_EQ(static_cast<int32_t>(u32(kArray + 6 * i)), keys[i]) << i;
      ASSERT_EQ(u16(kArray + 6 * i + 4), static_cast<uint16_t>(keys[i] * 3)) << "tag moved along";
    }
  }
  // bsearch: the key comes first; an element address or 0.
  put_u32(kScratch + 0x4000, 5);
  ctx.r3 = kScratch + 0x4000, ctx.r4 = kArray, ctx.r5 = 1000, ctx.r6 = 6, ctx.r7 = 0x82500000;
  sub_829EE698(ctx, base);
  ASSERT_NE(ctx.r3, 0u);
  EXPECT_EQ(u32(static_cast<uint32_t>(ctx.r3)), 5u);
  // A key above every element: the word just past the array holds it, and is not searched.
  put_u32(kScratch + 0x4000, 99);
  put_u32(kArray + 6 * 1000, 99);
  ctx.r3 = kScratch + 0x4000, ctx.r4 = kArray, ctx.r5 = 1000, ctx.r6 = 6, ctx.r7 = 0x82500000;
  sub_829EE698(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_GT(calls, 0);
}

TEST_F(CrtHelpersTest, RandFollowsTheSeedPerThread) {
  uint32_t seed = 1;
  std::vector<uint32_t> expected;
  for (int i = 0; i < 5; ++i) {
    seed = seed * 214013u + 2531011u;
    expected.push_back((seed >> 16) & 0x7FFF);
  }
  std::vector<uint32_t> got;
  for (int i = 0; i < 5; ++i) {
    sub_829ECBE8(ctx, base);
    got.push_back(static_cast<uint32_t>(ctx.r3));
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(expected[0], 41u);
  // Another thread starts from its own seed.
  std::vector<uint32_t> other;
  std::thread([&] {
    PPCContext c{};
    for (int i = 0; i < 5; ++i) {
      sub_829ECBE8(c, base);
      other.push_back(static_cast<uint32_t>(c.r3));
    }
  }).join();
  EXPECT_EQ(other, expected);
}

TEST_F(CrtHelpersTest, TimeAnswersSecondsSince1970) {
  const int64_t before = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  ctx.r3 = 0;
  sub_829EE950(ctx, base);
  EXPECT_GE(static_cast<int64_t>(ctx.r3), before);
  EXPECT_LE(static_cast<int64_t>(ctx.r3), before + 5);
  ctx.r3 = kScratch;
  sub_829EE950(ctx, base);
  EXPECT_EQ(u64(kScratch), ctx.r3);
}

TEST_F(CrtHelpersTest, ArrayIteratorsVisitEveryElement) {
  std::vector<uint32_t> seen;
  fake(0x82500000, [&](PPCContext& c, uint8_t*) {
    seen.push_back(static_cast<uint32_t>(c.r3));
    c.r3 = 0, c.r4 = c.r5 = c.r6 = 0xBAD;  // an element routine clobbers volatiles
  });
  ctx.r3 = kScratch, ctx.r4 = 16, ctx.r5 = 3, ctx.r6 = 0x82500000;
  sub_82410000(ctx, base);
  EXPECT_EQ(seen, (std::vector<uint32_t>{kScratch, kScratch + 16, kScratch + 32}));
  seen.clear();
  ctx.r3 = kScratch, ctx.r4 = 600, ctx.r5 = 3, ctx.r6 = 0x82500000;
  sub_82410048(ctx, base);
  EXPECT_EQ(seen, (std::vector<uint32_t>{kScratch + 1200, kScratch + 600, kScratch}));
  for (uint64_t count : {0ull, 0xFFFFFFFFFFFFFFFFull}) {
    seen.clear();
    ctx.r3 = kScratch, ctx.r4 = 16, ctx.r5 = count, ctx.r6 = 0x82500000;
    sub_82410048(ctx, base);
    sub_82410000(ctx, base);
    EXPECT_TRUE(seen.empty());
  }
}

TEST_F(CrtHelpersTest, ErrorRaiseLogsTheMessageAndEndsTheTitle) {
  // The object's class-table slot 1 answers the message.
  constexpr uint32_t kObject = kScratch, kTable = kScratch + 0x40, kText = kScratch + 0x80;
  put_u32(kObject, kTable);
  put_u32(kTable + 4, 0x82500000);
  put_string(kText, "vector too long");
  fake(
      0x82500000, +[](PPCContext& c, uint8_t*) { c.r3 = kText; });
  ctx.r3 = kObject;
  EXPECT_THROW(sub_829A51D0(ctx, base), TitleEnded);
  EXPECT_TRUE(logged("crt", "vector too long"));
}

}  // namespace
