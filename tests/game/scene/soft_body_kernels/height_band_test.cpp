// Height band: a group taller than h is squeezed to h about its mean, a group
// over the upper edge is lowered and one under the lower edge raised by the
// overshoot (the upper edge first), a group inside stays, locked lanes keep
// their bits, and an empty group reads nothing.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using Vec3 = std::array<float, 3>;

class HeightBandTest : public GameTest {
 protected:
  static constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
  static constexpr uint32_t kUpper = 0x820BD90C, kLower = 0x821CE398;
  static constexpr uint32_t kJob = 0x83E10000, kGroup = 0x83E10200, kFrame = 0x83E10400;
  static constexpr uint32_t kNodes = 0x83E11000, kPoints = 0x83E12000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_f32(kUpper, 0.5f);
    put_f32(kLower, -0.5f);
    put_u32(kJob, 5);
    put_u32(kJob + 96, kGroup);
    put_u32(kJob + 140, kFrame);
    // Local z is world x, local x is world y, local y is world z; the plane
    // sits at world x = 10.
    const float to_world[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 10, 0, 0, 1};
    const float to_local[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -10, 1};
    for (int i = 0; i < 16; ++i) {
      put_f32(kFrame + 4 * i, to_world[i]);
      put_f32(kFrame + 64 + 4 * i, to_local[i]);
    }
  }
  static uint32_t point(int i) { return kPoints + 128 * i; }

  // A group of points given in local (x, y, z); the group lists them in order.
  void group(const std::vector<Vec3>& local, float h) {
    put_u32(kJob + 100, static_cast<uint32_t>(local.size()));
    put_f32(kJob + 104, h);
    for (size_t i = 0; i < local.size(); ++i) {
      const uint32_t node = kNodes + 48 * static_cast<uint32_t>(i);
      put_u32(kGroup + 4 * static_cast<uint32_t>(i), node);
      put_u32(node + 44, point(int(i)));
      put_f32(point(int(i)), local[i][2] + 10.0f);
      put_f32(point(int(i)) + 4, local[i][0]);
      put_f32(point(int(i)) + 8, local[i][1]);
      put_f32(point(int(i)) + 12, 1.0f);
      for (int l = 0; l < 4; ++l) put_u32(point(int(i)) + 64 + 4 * l, 0);
    }
  }
  Vec3 local(int i) const { return {f32(point(i) + 4), f32(point(i) + 8), f32(point(i)) - 10.0f}; }
  void run() {
    ctx.r3 = kJob;
    sub_824A97A0(ctx, base);
  }
};

// z' = (z - mean.z) * h / extent for a group of height 2h; a shift by the
// overshoot for one over an edge; nothing for one inside. The edges are
// 0.5 h and -0.5 h; x and y keep their values (unit factor).
TEST_F(HeightBandTest, SqueezesOrShiftsAlongLocalZ) {
  struct Case {
    const char* name;
    float h;
    std::vector<float> z;
    std::vector<float> want;
  };
  const float mean = (0.0f + 1.0f + 4.0f) * (1.0f / 3.0f);
  const Case cases[] = {
      {"height 2h squeezed to h about the mean",
       2.0f,
       {0, 1, 4},
       {(0 - mean) / 2, (1 - mean) / 2, (4 - mean) / 2}},
      {"top above the upper edge lowered", 4.0f, {1, 2.5f, 3}, {0, 1.5f, 2}},
      {"bottom below the lower edge raised", 4.0f, {-3, -2, 0}, {-2, -1, 1}},
      {"inside the band left", 4.0f, {-2, 0, 2}, {-2, 0, 2}},
      {"one point above the edge", 1.0f, {3}, {0.5f}},
      {"one point inside", 1.0f, {0.25f}, {0.25f}},
  };
  for (const Case& c : cases) {
    std::vector<Vec3> points;
    for (size_t i = 0; i < c.z.size(); ++i) points.push_back({float(i) + 1, -float(i), c.z[i]});
    group(points, c.h);
    run();
    for (size_t i = 0; i < c.z.size(); ++i) {
      const Vec3 got = local(int(i));
      EXPECT_NEAR(got[2], c.want[i], 1e-5f) << c.name << " point " << i;
      EXPECT_FLOAT_EQ(got[0], float(i) + 1) << c.name << " point " << i;
      EXPECT_FLOAT_EQ(got[1], -float(i)) << c.name << " point " << i;
    }
  }
}

// With edges 1.5 h and -1.5 h a group of height h can be over both: it is
// lowered, not raised.
TEST_F(HeightBandTest, UpperEdgeIsTestedFirst) {
  put_f32(kUpper, 0.25f);
  put_f32(kLower, 0.75f);  // the lower edge above the upper one
  group({{0, 0, 1}, {0, 0, 2}}, 2.0f);
  run();
  EXPECT_FLOAT_EQ(local(0)[2], -0.5f);
  EXPECT_FLOAT_EQ(local(1)[2], 0.5f);
}

// A locked point keeps its locked lanes but still counts for the extent and
// the mean; a point listed twice is moved twice; an empty group is not read.
TEST_F(HeightBandTest, LockMaskListedTwiceAndEmptyGroup) {
  group({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}}, 4.0f);
  for (int l = 0; l < 4; ++l) put_u32(point(2) + 64 + 4 * l, l == 0 ? ~0u : 0u);
  run();
  EXPECT_FLOAT_EQ(local(0)[2], -2.0f);  // (0 - 4) / 2
  EXPECT_FLOAT_EQ(local(1)[2], 0.0f);
  EXPECT_FLOAT_EQ(local(2)[2], 8.0f);  // world x locked
  EXPECT_FLOAT_EQ(f32(point(2) + 12), 1.0f);

  group({{0, 0, 3}}, 4.0f);
  put_u32(kJob + 100, 2);
  put_u32(kGroup + 4, kNodes);  // the same point again
  run();
  EXPECT_FLOAT_EQ(local(0)[2], 1.0f);  // lowered by 1 per run: 3 -> 2 -> 1

  put_u32(kJob + 100, 0);
  put_u32(kJob + 140, 0);
  run();
  EXPECT_FLOAT_EQ(local(0)[2], 1.0f);
}

}  // namespace
}  // namespace velra::test
