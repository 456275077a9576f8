/*
 * Tests two guest routines that work in the x/z plane: one clips a segment to a rectangle, the
 * other measures how far a point lies from a polygon's outline. The fixture puts constants and
 * bounds into guest memory, and its helpers load the registers, make the call and read the answer.
 * Clipping answers 1 or 0 and leaves the new ends in two output points.
 */
#include <bit>

#include "game_test.h"

namespace velra::test {
namespace {

class WaterPlaneTest : public GameTest {
 protected:
  static constexpr uint32_t kStart = 0x40010000, kEnd = 0x40010010, kLo = 0x40010020,
                            kHi = 0x40010030, kOutStart = 0x40010040, kOutEnd = 0x40010050,
                            kVertices = 0x40011000;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    // Rectangle x in [0, 10], z in [0, 10].
    put_f32(kLo, 0.0f);
    put_f32(kLo + 8, 0.0f);
    put_f32(kHi, 10.0f);
    put_f32(kHi + 8, 10.0f);
  }
  void point(uint32_t at, float x, float y, float z, float w) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
    put_f32(at + 12, w);
  }
  uint32_t clip() {
    ctx.r3 = kOutStart;
    ctx.r4 = kOutEnd;
    ctx.r5 = kLo;
    ctx.r6 = kHi;
    ctx.r7 = kStart;
    ctx.r8 = kEnd;
    sub_8265DC80(ctx, base);
    return guest::r32(ctx.r3);
  }
  float distance(float x, float z, int32_t n) {
    // One 64-bit register carries the point, x's bits in the upper half and z's in the lower.
    ctx.r3 = (uint64_t{std::bit_cast<uint32_t>(x)} << 32) | std::bit_cast<uint32_t>(z);
    ctx.r4 = kVertices;
    ctx.r5 = guest::sign_extend(n);
    sub_8265DE20(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(WaterPlaneTest, ClipMissesCrossesAndKeepsInsideSegments) {
  point(kStart, -5, 1, 2, 7);
  point(kEnd, -1, 3, 8, 9);
  EXPECT_EQ(clip(), 0u);

  // From x = -10 to 30 at z = 5: clipped to x 0 and 10, every lane moved.
  point(kStart, -10, 0, 5, 0);
  point(kEnd, 30, 40, 5, 4);
  // The cuts fall at 10/40 = 0.25 and 20/40 = 0.5 of the way, so y becomes 10 and 20, and w 1 and
  // 2.
  EXPECT_EQ(clip(), 1u);
  EXPECT_EQ(f32(kOutStart), 0.0f);
  EXPECT_EQ(f32(kOutStart + 4), 10.0f);
  EXPECT_EQ(f32(kOutStart + 8), 5.0f);
  EXPECT_EQ(f32(kOutStart + 12), 1.0f);
  EXPECT_EQ(f32(kOutEnd), 10.0f);
  EXPECT_EQ(f32(kOutEnd + 4), 20.0f);
  EXPECT_EQ(f32(kOutEnd + 12), 2.0f);

  // Reversed direction in z, from 15 down to -5 at x = 2.
  point(kStart, 2, 0, 15, 0);
  point(kEnd, 2, 0, -5, 0);
  // The cuts lie at 0.25 and 0.75, and the output keeps the input's direction.
  EXPECT_EQ(clip(), 1u);
  EXPECT_EQ(f32(kOutStart + 8), 10.0f);
  EXPECT_EQ(f32(kOutEnd + 8), 0.0f);

  point(kStart, 1, 2, 3, 4);
  point(kEnd, 5, 6, 7, 8);
  EXPECT_EQ(clip(), 1u);
  EXPECT_EQ(bytes(kOutStart, 16), bytes(kStart, 16));
  EXPECT_EQ(bytes(kOutEnd, 16), bytes(kEnd, 16));
}

// Answers are squared distances: 3 x 3 + 1 x 1 = 10 from (7, -1) to (4, 0). A vertex count of zero
// or below answers 0.
TEST_F(WaterPlaneTest, DistanceToPolygonOutline) {
  // Square (0,0) (4,0) (4,4) (0,4), counter-clockwise in x/z.
  const float square[] = {0, 0, 4, 0, 4, 4, 0, 4};
  for (uint32_t i = 0; i < 8; ++i) put_f32(kVertices + 4 * i, square[i]);
  EXPECT_EQ(distance(1, 1, 0), 0.0f);
  EXPECT_EQ(distance(1, 1, -3), 0.0f);
  // Vertex 0 qualifies; (7, -1) projects beyond its edge's end (4, 0).
  EXPECT_EQ(distance(7, -1, 4), 10.0f);
  // (2, -3) lies 3 from the edge's line.
  EXPECT_EQ(distance(2, -3, 4), 9.0f);
}

}  // namespace
}  // namespace velra::test
