// Planar sector and radius limit: a point outside its sector is turned back
// onto the nearer edge about the moving centre, one too far out is pulled in
// to the allowed distance, and a point inside both keeps its offset bit for
// bit.
#include <cstring>

#include "chain_records_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kLimit = 0x83E10000, kAnchor = 0x83E10100, kOffset = 0x83E10200;

class PlanarLimitTest : public velra::test::ChainRecordsTest {
 protected:
  void put_limit(uint32_t mode, int32_t half_width, float centre_radius, float outer, float cu = 0,
                 float cv = 0) {
    put_u32(kLimit, mode);
    put_f32(kLimit + 4, cu);
    put_f32(kLimit + 8, cv);
    put_u32(kLimit + 12, static_cast<uint32_t>(half_width));
    put_f32(kLimit + 16, centre_radius);
    put_f32(kLimit + 20, outer);
  }
  void limit(int32_t angle, V4 anchor, V4 offset) {
    put_v4(kAnchor, anchor);
    put_v4(kOffset, offset);
    ctx.r3 = kLimit;
    ctx.r4 = static_cast<uint32_t>(angle);
    ctx.r5 = kAnchor;
    ctx.r6 = kOffset;
    sub_82482528(ctx, base);
  }
  // The angle in turn units that the routine finds for (du, dv).
  int32_t turn_units(float du, float dv) {
    ctx.f1 = dv;
    ctx.f2 = du;
    sub_829ECD18(ctx, base);
    return guest::to_s32(static_cast<float>(static_cast<float>(ctx.f1) * f32(0x823EB94C)));
  }
};

TEST_F(PlanarLimitTest, SectorAndRadiusMoveThePointAsTheyShould) {
  const float h = static_cast<float>(std::sqrt(2.0));
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t half_width, angle;
    float centre_radius, outer;
    V4 anchor, offset, expected;
  } const cases[] = {
      // x/y plane: turned from 90 degrees back onto the 45 degree edge, then
      // pulled in from 4 to 2.
      {"turned, then pulled in", 2, 0x2000, 0, 0, 2, {0, 0, 0, 1}, {0, 4, 9, 1}, {h, h, 9, 1}},
      {"turned the other way",
       2,
       0x2000,
       0,
       0,
       10,
       {0, 0, 0, 1},
       {0, -4, 9, 1},
       {2 * h, -2 * h, 9, 1}},
      // The centre moves on its circle (radius 1 at angle 0, so to (1, 0));
      // the allowed distance is 3 - 1.
      {"pulled in toward the moving centre",
       2,
       0x4000,
       0,
       1,
       3,
       {1, 0, 0, 0},
       {4, 0, 0, 0},
       {2, 0, 0, 0}},
      // x/z plane (mode 1): y is never touched.
      {"x/z plane", 1, 0x4000, 0, 0, 1, {0, 5, 0, 0}, {3, 7, 0, 0}, {1, 7, 0, 0}},
      // z/y plane (mode 0): u = z, v = y.
      {"z/y plane", 0, 0x4000, 0, 0, 1, {0, 0, 0, 0}, {8, 0, 3, 0}, {8, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    put_limit(c.mode, c.half_width, c.centre_radius, c.outer);
    limit(c.angle, c.anchor, c.offset);
    SCOPED_TRACE(c.name);
    expect_near(v4(kOffset), c.expected, 5e-4f);
  }
}

TEST_F(PlanarLimitTest, InsideSectorEdgeOrCentreLeavesTheOffsetBitForBit) {
  // The half width equals the point's own angle: on the edge, not turned.
  const int32_t edge = turn_units(1.0f, 1.0f);
  struct Case {
    const char* name;
    int32_t half_width;
    V4 anchor, offset;
    float centre_radius;
  } const cases[] = {
      {"inside", 0x3000, {0.7f, 0.1f, 0, 0}, {0.3f, 0.9f, 0.123f, 0.5f}, 0},
      {"on the upper edge", edge, {0, 0, 0, 0}, {1, 1, 0.123f, 0.5f}, 0},
      {"on the lower edge", edge, {0, 0, 0, 0}, {1, -1, 0.123f, 0.5f}, 0},
      {"at the moving centre", 0, {1, 0, 0, 0}, {0, 0, 0.123f, 0.5f}, 1},
  };
  for (const Case& c : cases) {
    put_limit(2, c.half_width, c.centre_radius, 10);
    limit(0, c.anchor, c.offset);
    const V4 got = v4(kOffset);
    EXPECT_EQ(std::memcmp(got.data(), c.offset.data(), 16), 0) << c.name;
  }
  // One unit less and the same point is turned.
  put_limit(2, edge - 1, 0, 10);
  limit(0, {0, 0, 0, 0}, {1, 1, 0, 0});
  EXPECT_NE(f32(kOffset + 4), 1.0f);
}

TEST_F(PlanarLimitTest, HalfTurnDifferenceCountsPositive) {
  // The point lies at angle 0 and its own angle is a half turn: the
  // difference is +0x8000, beyond the half width 0x7FFF, so the point turns
  // by -1 unit (v below 0); taken as -0x8000 it would turn by +1.
  put_limit(2, 0x7FFF, 0, 10);
  limit(0x8000, {0, 0, 0, 0}, {1, 0, 0, 0});
  EXPECT_LT(f32(kOffset + 4), 0.0f);
  EXPECT_NEAR(f32(kOffset + 4), -2 * std::numbers::pi / 65536, 1e-7);
}

}  // namespace
