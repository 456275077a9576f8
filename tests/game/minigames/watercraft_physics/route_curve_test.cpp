// The route curve: eight samples of a Catmull-Rom segment, the parameter of
// the nearest sample pair, and the course progress along a racer's route.
#include "route_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 2;

class RouteCurveTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x820021F0, 0.125f);  // parameter step
  }
  uint32_t curve() const { return route_curve_address(kRacer); }
  float nearest(const Vec4& p) {
    ctx.r3 = curve();
    velra::game::engine::set_vreg(ctx, 1, p);
    sub_8262D320(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // Samples 0..15 at x = 0..15 (z = 0, y = 0).
  void samples_along_x() {
    for (int s = 0; s < 16; ++s) {
      vec(curve() + 80 + 16 * s, {static_cast<float>(s), 0.0f, 0.0f, 0.0f});
    }
  }
};

TEST_F(RouteCurveTest, SamplesTheSegmentFromP1TowardP2) {
  const Vec4 p[4] = {{0, 1, -2, 5}, {1, 3, 0, 6}, {4, 2, 1, 8}, {5, -1, 7, 1}};
  for (int j = 0; j < 4; ++j) vec(0x834C0000 + 16 * j, p[j]);
  const uint32_t out = 0x834C0100;
  vec(out + 128, {9, 9, 9, 9});
  ctx.r3 = 0x834C0010;
  ctx.r4 = out;
  sub_8262D230(ctx, base);
  for (int i = 0; i < 8; ++i) {
    const double t = 0.125 * i;
    for (int c = 0; c < 4; ++c) {
      const double p0 = p[0][c], p1 = p[1][c], p2 = p[2][c], p3 = p[3][c];
      const double want = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                                 (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
      EXPECT_NEAR(vec(out + 16 * i)[c], want, 1e-5) << i << " " << c;
    }
  }
  EXPECT_EQ(vec(out + 128), (Vec4{9, 9, 9, 9}));  // eight samples only
}

TEST_F(RouteCurveTest, NearestParameterOfAPosition) {
  samples_along_x();
  struct Case {
    const char* name;
    Vec4 p;
    float u;  // in samples
  } cases[] = {
      {"on a sample", {5, 0, 0, 0}, 5.0f},
      {"on the first sample of the second segment", {8, 0, 0, 0}, 8.0f},
      {"halfway between two samples", {5.5f, 0, 0, 0}, 5.5f},
      {"a quarter on", {5.25f, 0, 0, 0}, 5.25f},
      {"the position's height is ignored", {6, 40, 0, 0}, 6.0f},
      {"before the first sample", {-1, 0, 0, 0}, 1.0f / 3.0f},
      {"beyond the last sample", {16, 0, 0, 0}, 14.0f + 2.0f / 3.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(nearest(c.p), 0.125f * c.u) << c.name;
  }
}

TEST_F(RouteCurveTest, NearestParameterTakesAnAdjacentSampleAsTheSecond) {
  samples_along_x();
  // The curve folds back: sample 12 lies just beside sample 3, nearer to the
  // position than samples 2 and 4; the pair is still 3 with its neighbour.
  vec(curve() + 80 + 16 * 12, {3.25f, 0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(nearest({3.0f, 0, 0, 0}), 0.125f * 3.0f);
  EXPECT_FLOAT_EQ(nearest({2.875f, 0, 0, 0}), 0.125f * 2.875f);
  // A sample's own height counts.
  vec(curve() + 80 + 16 * 12, {30.0f, 0.0f, 0.0f, 0.0f});
  vec(curve() + 80 + 16 * 6, {6.0f, 1.5f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(nearest({6.0f, 1.5f, 0, 0}), 0.125f * (5.0f + 1.0f / 2.5f));
  // Two samples on one point under the position: the lower one, not 0 / 0.
  vec(curve() + 80 + 16 * 10, {9.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(nearest({9.0f, 0, 0, 0}), 0.125f * 9.0f);
}

class CourseProgressTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    // Six nodes of lengths 1, 2, 4, ..., 32 in a closed chain: each sum of
    // lengths names the nodes it took.
    lay_route(
        kRacer,
        {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 0, 2, 4}, {0, 0, 3, 8}, {0, 0, 4, 16}, {0, 0, 5, 32}},
        true);
    route(base, kRacer).last_index = 6;
    route_control(base).course_length = 1000.0f;
  }
  float progress(int16_t start, int16_t current, int16_t passed, float f) {
    route(base, kRacer).start_node = start;
    route(base, kRacer).current_node = current;
    route(base, kRacer).passed_nodes = passed;
    ctx.r3 = kRacer;
    ctx.f1 = f;
    sub_8262F1A8(ctx, base);
    return route_control(base).progress[kRacer];
  }
};

TEST_F(CourseProgressTest, LapsNodeLengthsAndTheFraction) {
  struct Case {
    const char* name;
    int16_t start, current, passed;
    float f, want;
  } cases[] = {
      {"on the start node", 0, 0, 0, 0.5f, 0.5f},
      {"three nodes on, two laps", 0, 3, 17, 0.25f, 2000.0f + 7.0f + 2.0f},
      {"laps truncate toward zero", 0, 3, -7, 0.0f, -1000.0f + 7.0f},
      {"around the closing link", 2, 1, 0, 0.5f, 4 + 8 + 16 + 32 + 1 + 1.0f},
      {"a current node off the chain stops at the start", 0, 9, 0, 0.5f, 63.0f},
      {"no route", -1, 3, 13, 0.5f, 2000.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress(c.start, c.current, c.passed, c.f), c.want) << c.name;
  }
  // No nodes per lap: no laps, no divide.
  route(base, kRacer).last_index = 0;
  EXPECT_EQ(progress(0, 2, 40, 0.0f), 3.0f);
  // An open end before the current node.
  route(base, kRacer).last_index = 6;
  route_nodes(base, kRacer).next[5] = -1;
  EXPECT_EQ(progress(2, 1, 0, 0.5f), 60.0f);
}

TEST_F(CourseProgressTest, BrokenLinksEndTheWalk) {
  // A link outside the node table ends the walk before reading there.
  route_nodes(base, kRacer).next[1] = 600;
  EXPECT_EQ(progress(0, 4, 0, 0.5f), 3.0f);
  // A chain circling through 1 and 2 without the start or the current node
  // ends after one step per node: 1 + 256 * 2 + 255 * 4.
  route_nodes(base, kRacer).next[1] = 2;
  route_nodes(base, kRacer).next[2] = 1;
  EXPECT_EQ(progress(0, 4, 0, 0.5f), 1533.0f);
}

class LocalCurveTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x820021F0, 0.125f);
    // Six nodes on a bent closed chain, each with its own length.
    lay_route(kRacer,
              {{0, 0, 0, 1},
               {0, 0, 10, 2},
               {10, 0, 20, 3},
               {20, 0, 20, 4},
               {30, 0, 10, 5},
               {20, 0, 0, 6}},
              true);
    for (int s = 0; s < 21; ++s) vec(curve() + 16 * s, {-7, -7, -7, -7});
  }
  uint32_t curve() const { return route_curve_address(kRacer); }
  void rebuild(int16_t current) {
    route(base, kRacer).current_node = current;
    ctx.r3 = kRouteControl;
    ctx.r4 = kRacer;
    sub_8262F030(ctx, base);
  }
  void follow(uint32_t v) {
    ctx.r3 = v;
    ctx.r4 = kRacer;
    sub_82630168(ctx, base);
  }
  Vec4 node(int n) { return vec(route_address(kRacer) + 2064 + 16 * n); }
};

TEST_F(LocalCurveTest, RebuildsAroundTheCurrentNode) {
  rebuild(0);
  const int chain[5] = {5, 0, 1, 2, 3};
  for (int s = 0; s < 5; ++s) EXPECT_EQ(vec(curve() + 16 * s), node(chain[s])) << s;
  EXPECT_EQ(vec(curve() + 80), node(0));
  EXPECT_EQ(vec(curve() + 208), node(1));
  EXPECT_NE(vec(curve() + 80 + 16 * 15), (Vec4{-7, -7, -7, -7}));
}

TEST_F(LocalCurveTest, NoNodeBeforeOrTooFewAfterLeavesTheCurve) {
  route_nodes(base, kRacer).prev[0] = -1;
  rebuild(0);
  EXPECT_EQ(vec(curve()), (Vec4{-7, -7, -7, -7}));
  // An open end two nodes on: the curve would need nodes past it.
  route_nodes(base, kRacer).next[4] = -1;
  rebuild(3);
  EXPECT_EQ(vec(curve()), (Vec4{-7, -7, -7, -7}));
  EXPECT_EQ(vec(curve() + 80 + 16 * 15), (Vec4{-7, -7, -7, -7}));
  rebuild(-1);
  EXPECT_EQ(vec(curve()), (Vec4{-7, -7, -7, -7}));
}

TEST_F(LocalCurveTest, FollowingJoinsTheRouteAtTheCraft) {
  route_control(base).follow_flag[kRacer] = 0;
  vec(rig_address(kRacer) + 208, {21, 0, 19, 0});  // just past node 3
  follow(7);
  EXPECT_EQ(u32(0x834CD934 + 4 * kRacer), 7u);
  EXPECT_EQ(route(base, kRacer).current_node, 3);
  EXPECT_EQ(vec(curve() + 16), node(3));
  EXPECT_EQ(vec(curve() + 80), node(3));
  EXPECT_EQ(route_control(base).follow_flag[kRacer], 1);

  // Zero only clears the flag: the node and the curve stay.
  vec(rig_address(kRacer) + 208, {0, 0, 0, 0});
  follow(0);
  EXPECT_EQ(u32(0x834CD934 + 4 * kRacer), 0u);
  EXPECT_EQ(route_control(base).follow_flag[kRacer], 0);
  EXPECT_EQ(route(base, kRacer).current_node, 3);
  EXPECT_EQ(vec(curve() + 16), node(3));
}

TEST_F(LocalCurveTest, RouteStartPlacesTheRacerOnTheStartNode) {
  put_f32(0x8228B9A4, kPiF / 2);
  route_control(base).target_offset[kRacer] = 2.0f;
  route(base, kRacer).current_node = 3;
  route(base, kRacer).passed_nodes = 5;
  const uint32_t j = 3;  // the racer placed need not be the route's
  ctx.r3 = j;
  ctx.r4 = kRacer;
  sub_8262D8A0(ctx, base);
  EXPECT_EQ(route(base, kRacer).passed_nodes, 0);
  EXPECT_EQ(route(base, kRacer).current_node, 0);
  EXPECT_EQ(vec(curve()), node(5));
  EXPECT_EQ(vec(curve() + 16), node(0));
  // Into node 0 from node 5 the heading is -pi/2; a quarter turn on, the
  // offset of 2 lies along +x.
  EXPECT_EQ(vec(route_state_address(kRacer)), (Vec4{2, 0, 0, 1}));
  EXPECT_EQ(route_control(base).lateral_offset[kRacer], 2.0f);
  const Vec4 s0 = vec(curve() + 80), s1 = vec(curve() + 96);
  const float h2 = std::atan2(s1[0] - s0[0], s1[2] - s0[2]);
  EXPECT_FLOAT_EQ(route_state(base, kRacer).heading, h2);
  EXPECT_EQ(vec(kCraftCommands + 96 * j + 16), node(0));
  EXPECT_EQ(vec(kCraftCommands + 96 * j + 32)[0], 0.0f);
  EXPECT_FLOAT_EQ(vec(kCraftCommands + 96 * j + 32)[1], h2);
  EXPECT_EQ(vec(kCraftCommands + 96 * j + 32)[2], 0.0f);
  EXPECT_EQ(u32(kCraftCommands + 96 * j), 1u);
  EXPECT_EQ(u32(kCraftCommands + 96 * kRacer), 0u);

  // No route: it starts over, but nothing is placed.
  put_u32(kCraftCommands + 96 * j, 0);
  route(base, kRacer).start_node = -1;
  route(base, kRacer).passed_nodes = 5;
  ctx.r3 = j;
  ctx.r4 = kRacer;
  sub_8262D8A0(ctx, base);
  EXPECT_EQ(route(base, kRacer).passed_nodes, 0);
  EXPECT_EQ(route(base, kRacer).current_node, -1);
  EXPECT_EQ(u32(kCraftCommands + 96 * j), 0u);
}

}  // namespace
}  // namespace velra::test
