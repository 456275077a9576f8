// Point-grid links: a chain is relaxed from its first fixed point on, or
// with both ends moving when it has none; rigid links also lengthen; the
// closing link of a band shares, pulls or holds by which ends are free.
#include <array>
#include <string>

#include "point_grid_test.h"

namespace velra::test {
namespace {

class GridLinksTest : public PointGridTest {
 protected:
  void chain(uint32_t first, int32_t step, int32_t links, float r) {
    ctx.r3 = first;
    ctx.r4 = static_cast<uint32_t>(step);
    ctx.r5 = static_cast<uint32_t>(links);
    ctx.f1 = r;
    sub_82486560(ctx, base);
  }
  void pair(uint32_t a, uint32_t b, float r) {
    ctx.r3 = a;
    ctx.r4 = b;
    ctx.f1 = r;
    sub_82486440(ctx, base);
  }
};

TEST_F(GridLinksTest, ChainsRelaxFromTheirFirstFixedPointOrMoveBothEnds) {
  struct Case {
    std::string name;
    std::array<float, 4> x;
    uint32_t fixed;  // bit i: point i is fixed
    uint32_t rigid;
    uint32_t first;
    int32_t step, links;
    std::array<float, 4> want;
  };
  const Case cases[] = {
      {"first point fixed: each link in turn", {0, 2, 4, 6}, 0b0001, 0, 0, 1, 3, {0, 1, 2, 3}},
      {"no fixed point: both ends by the share",
       {0, 3, 6, 9},
       0,
       0,
       0,
       1,
       3,
       {1, 3.5f, 6.25f, 7.25f}},
      {"only the last point fixed: moved too",
       {0, 3, 6, 9},
       0b1000,
       0,
       0,
       1,
       3,
       {1, 3.5f, 6.25f, 7.25f}},
      {"backward walk: ends before the fixed point stay",
       {0, 2, 4, 6},
       0b0010,
       0,
       3,
       -1,
       3,
       {1, 2, 4, 6}},
      {"short link, limit only: unchanged",
       {0, 0.5f, 1.5f, 9},
       0b0001,
       0,
       0,
       1,
       2,
       {0, 0.5f, 1.5f, 9}},
      {"short link, rigid: lengthened", {0, 0.5f, 1.5f, 9}, 0b0001, 1, 0, 1, 2, {0, 1, 2, 9}},
      {"no links", {0, 3, 6, 9}, 0b0001, 0, 0, 1, 0, {0, 3, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_grid(1, 4);
    for (uint32_t i = 0; i < 4; ++i) {
      put_v4(point(0, i, 4), {c.x[i], 0, 0, 1});
      if (c.fixed & (1u << i)) fix(point(0, i, 4));
    }
    put_u32(kRigidWord, c.rigid);
    chain(point(0, c.first, 4), c.step, c.links, 1.0f);
    for (uint32_t i = 0; i < 4; ++i) expect_near(v4(point(0, i, 4)), {c.want[i], 0, 0, 1}, 1e-5f);
  }
}

TEST_F(GridLinksTest, ChainCorrectionMovesAllFourLanesAndSkipsFixedEnds) {
  make_grid(1, 3);
  fix(point(0, 0, 3));
  put_v4(point(0, 1, 3), {0, 3, 0, 5});  // stretched along y, w carried along
  fix(point(0, 2, 3));
  put_v4(point(0, 2, 3), {0, 9, 0, 1});
  chain(point(0, 0, 3), 1, 2, 1.0f);
  // d = (0, 3, 0, 4), t = 2/3: the whole vector is shortened.
  expect_near(v4(point(0, 1, 3)), {0, 1, 0, 1 + 4.0f / 3});
  EXPECT_EQ(v4(point(0, 2, 3)), (V4{0, 9, 0, 1}));
}

TEST_F(GridLinksTest, ClosingLinkSharesPullsOrHoldsByTheFreeEnds) {
  make_grid(2, 1);
  const uint32_t a = point(0, 0, 1), b = point(1, 0, 1);
  auto run = [&](V4 pa, V4 pb, bool fixed_a, bool fixed_b) {
    put_v4(a, pa);
    put_v4(b, pb);
    put_f32(a + 32, fixed_a ? kFixedMarker : 0.0f);
    put_f32(b + 32, fixed_b ? kFixedMarker : 0.0f);
    put_u32(kRigidWord, 1);  // not consulted
    pair(a, b, 1.0f);
  };
  run({3, 0, 0, 4}, {0, 0, 0, 1}, false, false);
  expect_near(v4(a), {2, 0, 0, 3});
  expect_near(v4(b), {1, 0, 0, 2});
  run({0.5f, 0, 0, 1}, {0, 0, 0, 1}, false, false);  // short: no change
  EXPECT_EQ(v4(a), (V4{0.5f, 0, 0, 1}));
  run({3, 0, 0, 1}, {0, 0, 0, 1}, false, true);  // A drawn to the fixed B
  expect_near(v4(a), {1, 0, 0, 1});
  EXPECT_EQ(v4(b), (V4{0, 0, 0, 1}));
  run({0, 0, 0, 1}, {0, 3, 0, 1}, true, false);  // B drawn to the fixed A
  expect_near(v4(b), {0, 1, 0, 1});
  EXPECT_EQ(v4(a), (V4{0, 0, 0, 1}));
  run({0, 0, 0, 1}, {0, 3, 0, 1}, true, true);
  EXPECT_EQ(v4(b), (V4{0, 3, 0, 1}));
  put_v4(a, {3, 0, 0, 1});
  pair(a, a, 1.0f);  // the same point: nothing
  EXPECT_EQ(v4(a), (V4{3, 0, 0, 1}));
}

}  // namespace
}  // namespace velra::test
