// The point-to-triangle distance and the nearest-hit callback.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kOut = 0x83E00000, kPoint = 0x83E00010;
constexpr uint32_t kCorners = 0x83E00020;  // A, B, C, 16 bytes apart
constexpr uint32_t kQuery = 0x83E00100, kVertices = 0x83E00200;

class TriangleDistanceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);   // K
    put_f32(0x82063DE0, 1.0f);   // k1
    put_f32(0x823EBEBC, 1e30f);  // starting corner minimum
  }
  void put_vec(uint32_t a, float x, float y, float z) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, 0.0f);
  }
  float lane(uint32_t a, int l) { return f32(a + 4 * l); }

  // A plane projection that drops P onto the plane through the first corner
  // along the normal; it answers 1 when it was asked to project.
  void fake_projection(uint64_t result = 1) {
    fake(0x825C11F0, [this, result](PPCContext& c, uint8_t*) {
      const uint32_t out = static_cast<uint32_t>(c.r3), n = static_cast<uint32_t>(c.r4);
      const uint32_t p = static_cast<uint32_t>(c.r5), a = static_cast<uint32_t>(c.r8);
      float nn = 0, pn = 0;
      for (int l = 0; l < 3; ++l) {
        nn += lane(n, l) * lane(n, l);
        pn += (lane(p, l) - lane(a, l)) * lane(n, l);
      }
      const float k = nn == 0 ? 0 : pn / nn;
      for (int l = 0; l < 3; ++l) put_f32(out + 4 * l, lane(p, l) - k * lane(n, l));
      c.r3 = result;
    });
  }
  uint64_t distance(const float (&p)[3], const float (&corners)[3][3]) {
    put_vec(kPoint, p[0], p[1], p[2]);
    for (uint32_t i = 0; i < 3; ++i)
      put_vec(kCorners + 16 * i, corners[i][0], corners[i][1], corners[i][2]);
    ctx.r3 = kOut;
    ctx.r4 = kPoint;
    ctx.r5 = kCorners;
    ctx.r6 = kCorners + 16;
    ctx.r7 = kCorners + 32;
    sub_825C1578(ctx, base);
    return ctx.r3;
  }
};

TEST_F(TriangleDistanceTest, InsideEdgeAndCornerDistances) {
  fake_projection(7);
  const float tri[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
  const struct {
    const char* what;
    float p[3];
    float expected;
  } rows[] = {
      {"over the inside: to the projected point", {1, 3, 1}, 3.0f},
      {"over a corner of the inside", {0, -2, 0}, 2.0f},
      {"beside edge A-B: to its foot", {2, 3, -4}, 5.0f},
      {"beside edge B-C: to its foot", {3, 0, 3}, std::sqrt(2.0f)},
      {"beyond corner A", {-3, 0, -4}, 5.0f},
      {"beyond corner B", {5, 2, -2}, 3.0f},
      {"beyond corner C, with height", {-2, 1, 6}, 3.0f},
  };
  for (const auto& row : rows) {
    put_f32(kOut, -1.0f);
    EXPECT_EQ(distance(row.p, tri), 7u) << row.what << ": the projection's result";
    EXPECT_NEAR(f32(kOut), row.expected, 1e-5f) << row.what;
  }
}

TEST_F(TriangleDistanceTest, NoProjectionOrADegenerateEdgeWritesNothing) {
  const float good[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
  const float flat[3][3] = {{1, 0, 1}, {1, 0, 1}, {0, 0, 4}};
  fake_projection(0);
  put_f32(kOut, -1.0f);
  EXPECT_EQ(distance({1, 1, 1}, good), 0u);
  EXPECT_EQ(f32(kOut), -1.0f);
  fake_projection(1);
  EXPECT_EQ(distance({1, 1, 1}, flat), 0u);
  EXPECT_EQ(f32(kOut), -1.0f);
}

// The callback keeps the nearest hit and lets the walk stop once it is at or
// below the stop distance.
TEST_F(TriangleDistanceTest, TheNearestHitCallbackKeepsTheSmallestHit) {
  struct Hit {
    uint64_t hit;
    float distance;
    float nearest_after;
    uint64_t go_on;
  };
  const Hit hits[] = {
      {1, 3.0f, 3.0f, 1},   // first hit recorded
      {1, 5.0f, 3.0f, 1},   // a farther hit changes nothing
      {0, 0.1f, 3.0f, 1},   // a miss is ignored whatever it wrote
      {1, 0.5f, 0.5f, 0},   // at the stop distance: the walk stops
      {1, 0.25f, 0.25f, 0}  // below it
  };
  size_t index = 0;
  std::vector<uint32_t> seen;
  fake(0x825C1320, [&](PPCContext& c, uint8_t*) {
    seen = {static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)};
    for (uint32_t r : {c.r6, c.r7, c.r8})
      for (int l = 0; l < 4; ++l) seen.push_back(static_cast<uint32_t>(lane(r, l) * 10));
    put_f32(static_cast<uint32_t>(c.r3), hits[index].distance);
    c.r3 = hits[index].hit;
  });
  put_f32(0x823E9434, 0.5f);  // K: the w lane of the vertex vectors
  put_u32(kQuery, 0x1111), put_u32(kQuery + 4, 0x2222);
  put_f32(kQuery + 8, 100.0f), put_f32(kQuery + 12, 0.5f);
  for (uint32_t i = 0; i < 9; ++i) put_f32(kVertices + 4 * i, static_cast<float>(i + 1));
  for (index = 0; index < std::size(hits); ++index) {
    ctx.r3 = kQuery;
    ctx.r4 = kVertices;
    ctx.r5 = kVertices + 12;
    ctx.r6 = kVertices + 24;
    sub_825C0EF8(ctx, base);
    EXPECT_EQ(ctx.r3, hits[index].go_on) << index;
    EXPECT_EQ(f32(kQuery + 8), hits[index].nearest_after) << index;
  }
  const std::vector<uint32_t> expected = {0x1111, 0x2222, 10, 20, 30, 5,  40,
                                          50,     60,     5,  70, 80, 90, 5};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace velra::test
