// Outline parts: the closed-outline resampler (midpoints, exact copies, the
// z cleared behind a short fill, nothing for q = 0 or n <= 0, the trap for
// n = 0), the set-up (mean height, run list, point counts with resampling
// from the previous ring's count, the reservations) and the per-frame
// refresh of the second points and angle words.
#include "outline_part_test.h"

namespace {

using velra::test::OutlinePartTest;
using velra::test::V4;

constexpr uint32_t kMarker = 0x7F7F7F7F;  // fill of untouched words

class OutlineResamplerTest : public OutlinePartTest {};

TEST_F(OutlineResamplerTest, EdgesGetEvenlySpacedPointsByRepeatedAddition) {
  outline({{0, 0, 0, 9}, {2, 0, 4, 9}, {2, 2, 0, 9}, {0, 2, 0, 9}});
  for (uint32_t i = 0; i < 10; ++i)
    for (uint32_t l = 0; l < 4; ++l) put_u32(kDest + 16 * i + 4 * l, kMarker);
  resample(kOutline, 4, 8);
  const V4 want[] = {{0, 0, 0}, {1, 0, 2}, {2, 0, 4}, {2, 1, 2},
                     {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(f32(kDest + 16 * i), want[i][0]) << i;
    EXPECT_EQ(f32(kDest + 16 * i + 4), want[i][1]) << i;
    EXPECT_EQ(f32(kDest + 16 * i + 8), want[i][2]) << i;
    EXPECT_EQ(u32(kDest + 16 * i + 12), kMarker) << i;  // the fourth word is never written
  }
  EXPECT_EQ(u32(kDest + 16 * 8 + 8), kMarker);  // t a multiple of n: nothing behind

  // A step that does not divide evenly: points come by repeated addition.
  outline({{0, 0, 0, 0}, {1, 0, 0, 0}});
  resample(kOutline, 2, 6);
  const float d = 1.0f * (1.0f / 3.0f);
  EXPECT_EQ(f32(kDest + 16 * 2), d + d);
  EXPECT_EQ(f32(kDest + 16 * 5), (1.0f - d) - d);
}

TEST_F(OutlineResamplerTest, CountsThatDoNotDivideAndDegenerateCounts) {
  outline({{0, 0, 1, 0}, {4, 0, 1, 0}, {4, 4, 1, 0}, {0, 4, 1, 0}});
  struct Case {
    int32_t n, t;
    uint32_t written;  // points produced
    bool cleared;      // z of the element behind them set to K0
    bool trap;
  } cases[] = {
      {4, 4, 4, false, false},  {4, 10, 8, true, false},  {4, 3, 0, false, false},
      {0, 4, 0, false, true},   {-2, 4, 0, false, false}, {1, 3, 3, false, false},
      {4, -4, 0, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    outline({{0, 0, 1, 0}, {4, 0, 1, 0}, {4, 4, 1, 0}, {0, 4, 1, 0}});
    for (uint32_t i = 0; i < 12; ++i)
      for (uint32_t l = 0; l < 4; ++l) put_u32(kDest + 16 * i + 4 * l, kMarker);
    resample(kOutline, c.n, c.t);
    for (uint32_t i = 0; i < c.written; ++i) {
      EXPECT_EQ(f32(kDest + 16 * i + 8), 1.0f) << c.n << "/" << c.t << " point " << i;
    }
    if (c.n == 4 && c.t == 4) {
      for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f32(kDest + 16 * i), f32(kOutline + 16 * i)) << i;
        EXPECT_EQ(f32(kDest + 16 * i + 4), f32(kOutline + 16 * i + 4)) << i;
      }
    }
    if (c.n == 1) {
      for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(f32(kDest + 16 * i), 0.0f);
    }
    const uint32_t behind = kDest + 16 * c.written;
    if (c.cleared) {
      EXPECT_EQ(f32(behind + 8), 0.0f) << c.n << "/" << c.t;
      EXPECT_EQ(u32(behind), kMarker);  // x and y left as they were
      EXPECT_EQ(u32(behind + 16 + 8), kMarker);
    } else {
      EXPECT_EQ(u32(behind + 8), kMarker) << c.n << "/" << c.t;
    }
    EXPECT_EQ(logged("cpu", "trap"), c.trap) << c.n << "/" << c.t;
  }
}

class OutlineSetUpTest : public OutlinePartTest {
 protected:
  // A description of m rings over an outline of n points.
  void describe(uint8_t m, uint8_t n) {
    put_u8(kDesc + 0, 0x11);
    put_u8(kDesc + 1, 0x22);
    put_u8(kDesc + 2, m);
    put_u8(kDesc + 3, n);
    put_u16(kDesc + 4, 0x0404);
    put_u16(kDesc + 6, 0x0606);
    put_f32(kDesc + 8, 8.0f);
    put_f32(kDesc + 12, 12.0f);
    for (uint32_t i = 0; i < 8; ++i) put_f32(kDesc + 16 + 4 * i, 16.0f + i);
    put_f32(kDesc + 48, 48.0f);
    for (uint32_t i = 0; i < 7; ++i) put_u32(kDesc + 56 + 4 * i, 0x5600 + i);
    put_u32(kDesc + 64, kSource);
    put_u32(kDesc + 68, kOutline);
    put_f32(kSource + 12, 3.5f);
  }
  void set_up(uint32_t cursor_word) {
    ctx.r3 = kPart;
    ctx.r4 = kDesc;
    ctx.r5 = cursor_word;
    sub_82483300(ctx, base);
  }
};

TEST_F(OutlineSetUpTest, CopiesTheHeaderAndTakesTheMeanHeight) {
  describe(1, 3);
  outline({{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 6, 0}});
  set_up(kCursorWord);
  EXPECT_EQ(u8(kPart + 0), 0x11);
  EXPECT_EQ(u8(kPart + 1), 0x22);
  EXPECT_EQ(u16(kPart + 4), 0x0606);
  EXPECT_EQ(u16(kPart + 6), 0x0404);
  EXPECT_EQ(f32(kPart + 44), 23.0f);
  EXPECT_EQ(f32(kPart + 48), 3.0f);  // (1 + 2 + 6) / 3
  EXPECT_EQ(u32(kPart + 60), 0x5600u);
  EXPECT_EQ(u32(kPart + 64), 0x5601u);
  EXPECT_EQ(u32(kPart + 68), kSource);
  EXPECT_EQ(u32(kPart + 72), kOutline);
  EXPECT_EQ(u32(kPart + 84), 0x5606u);
  // No lists: the ring takes the defaults, run value 1 and n points copied
  // with z = K0; the ring's third value comes from the source record.
  const uint32_t r = ring(0);
  EXPECT_EQ(u32(kPart + 56), kArea);
  EXPECT_EQ(u8(r), 1);
  EXPECT_EQ(u8(r + 1), 3);
  EXPECT_EQ(f32(r + 4), 8.0f);
  EXPECT_EQ(f32(r + 8), 12.0f);
  EXPECT_EQ(f32(r + 12), 3.5f);
  // Reservations in order: rings (68, rounded to 80), points 48, second
  // points 48, angle words 12 -> 16, the area 192.
  EXPECT_EQ(u32(r + 56), kArea + 80);
  EXPECT_EQ(u32(r + 60), kArea + 128);
  EXPECT_EQ(u32(r + 64), kArea + 176);
  EXPECT_EQ(u32(r + 52), kArea + 192);
  EXPECT_EQ(u32(kCursorWord), kArea + 384);
  EXPECT_EQ(v4(u32(r + 56) + 32), (V4{3, 3, 0, 0}));

  // n = 0 keeps the copied mean height.
  SetUp();
  describe(0, 0);
  set_up(0);
  EXPECT_EQ(f32(kPart + 48), 48.0f);
}

TEST_F(OutlineSetUpTest, RunListCountsAndResamplingFromThePreviousRingsCount) {
  describe(5, 4);
  outline({{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}});
  put_bytes(kLists, {3, 7, 2, 9});
  put_bytes(kLists + 0x10, {4, 4, 8, 8, 0});
  for (uint32_t j = 0; j < 5; ++j) {
    put_f32(kLists + 0x20 + 4 * j, 100.0f + j);
    put_f32(kLists + 0x40 + 4 * j, 200.0f + j);
  }
  put_u32(kDesc + 96, kLists);
  put_u32(kDesc + 88, kLists + 0x10);
  put_u32(kDesc + 84, kLists + 0x20);
  put_u32(kDesc + 92, kLists + 0x40);
  set_up(kCursorWord);
  const uint8_t runs[] = {7, 7, 7, 9, 9};
  const uint8_t counts[] = {4, 4, 8, 8, 0};
  for (uint32_t j = 0; j < 5; ++j) {
    EXPECT_EQ(u8(ring(j)), runs[j]) << j;
    EXPECT_EQ(u8(ring(j) + 1), counts[j]) << j;
    EXPECT_EQ(f32(ring(j) + 4), 100.0f + j);
    EXPECT_EQ(f32(ring(j) + 8), 200.0f + j);
  }
  // Ring 2 is resampled from 4 to 8 points: midpoints between the corners.
  EXPECT_EQ(v4(u32(ring(2) + 56) + 16), (V4{1, 0, 0, 0}));
  EXPECT_EQ(v4(u32(ring(2) + 56) + 112), (V4{0, 1, 0, 0}));
  // Ring 3 has the count of ring 2 and copies the first 8 words of the
  // outline's x and y (reading past its four points).
  EXPECT_EQ(v4(u32(ring(3) + 56) + 16), (V4{2, 0, 0, 0}));
  // Ring 4 has no points: every reservation is empty.
  EXPECT_EQ(u32(ring(4) + 56), u32(ring(4) + 52));
  EXPECT_EQ(u32(ring(4) + 52), u32(kCursorWord));
}

TEST_F(OutlineSetUpTest, RunCountBytesOfOneHundredTwentyEightAndAbove) {
  struct Case {
    uint8_t count;
    uint32_t served;
  } cases[] = {{128, 128}, {0, 1}, {129, 1}, {255, 1}, {1, 1}, {127, 127}};
  for (const Case& c : cases) {
    SetUp();
    describe(130, 0);
    put_bytes(kLists, {c.count, 5, 1, 6, 1, 7});
    put_u32(kDesc + 96, kLists);
    set_up(kCursorWord);
    for (uint32_t j = 0; j < c.served; ++j) ASSERT_EQ(u8(ring(j)), 5) << int(c.count) << " " << j;
    EXPECT_EQ(u8(ring(c.served)), 6) << int(c.count);
  }
}

TEST_F(OutlineSetUpTest, RefreshRewritesPointsSecondCopiesAndAngleWords) {
  describe(2, 4);
  outline({{1, 0, 5, 0}, {0, 1, 5, 0}, {-1, 0, 5, 0}, {1, 1, 5, 0}});
  put_bytes(kLists, {4, 8});
  put_u32(kDesc + 88, kLists);
  set_up(kCursorWord);
  // Disturb the first points: the refresh rebuilds them.
  put_v4(u32(ring(0) + 56), {9, 9, 9, 9});
  ctx.r3 = kPart;
  sub_82483748(ctx, base);
  const uint32_t r0 = ring(0);
  EXPECT_EQ(v4(u32(r0 + 56)), (V4{1, 0, 0, 9}));
  EXPECT_EQ(v4(u32(r0 + 60)), (V4{1, 0, 0, 0}));
  const float units = f32(0x823EB94C);
  const auto angle = [&](float y, float x) {
    return static_cast<uint32_t>(
               guest::to_s32(static_cast<float>(static_cast<float>(std::atan2(y, x)) * units))) &
           0xFFFF;
  };
  EXPECT_EQ(u32(u32(r0 + 64)), 0u);
  EXPECT_EQ(u32(u32(r0 + 64) + 4), angle(1, 0));
  EXPECT_EQ(u32(u32(r0 + 64) + 8), angle(0, -1));
  EXPECT_EQ(u32(u32(r0 + 64) + 12), angle(1, 1));
  // Ring 1 resampled 4 -> 8 (z interpolated): the first edge's midpoint.
  const uint32_t r1 = ring(1);
  EXPECT_EQ(v4(u32(r1 + 60) + 16), (V4{0.5f, 0.5f, 5, 0}));
  EXPECT_EQ(u32(u32(r1 + 64) + 4), angle(1, 1));
}

}  // namespace
