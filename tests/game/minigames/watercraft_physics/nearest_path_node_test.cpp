// The node a racer joins its route at: the nearest node, one back when the
// position lies toward the segment into it, -1 when the route holds no
// window there.
#include "route_fixture.h"

namespace velra::test {
namespace {

class NearestPathNodeTest : public RouteFixture {
 protected:
  int32_t nearest(uint32_t c, const Vec4& p) {
    ctx.r3 = c;
    ctx.r4 = ctx.r5 = 0;
    velra::game::engine::set_vreg(ctx, 1, p);
    sub_8262FCC0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(NearestPathNodeTest, PicksTheNodeThatStartsAWindow) {
  // Racer 1: an open route of eight nodes at z = 0, 10, .., 70; racer 2: one
  // of four nodes, the fewest a window at the start node takes.
  lay_straight_route(1, 8, 10.0f);
  lay_straight_route(2, 4, 10.0f);
  struct Case {
    uint32_t c;
    Vec4 p;
    int32_t expected;
  } cases[] = {
      {1, {0.5f, 0.0f, 1.0f, 0.0f}, 0},    // the start node: no node before it
      {1, {0.0f, 0.0f, 31.0f, 0.0f}, 3},   // just past node 3 toward node 4
      {1, {3.0f, 0.0f, 29.0f, 0.0f}, 2},   // beside node 3, nearer the way into it
      {1, {0.0f, 0.0f, 41.0f, 0.0f}, 4},   // 3 before, 5, 6, 7 after: a window
      {1, {0.0f, 0.0f, 51.0f, 0.0f}, -1},  // node 5 has two nodes after it
      {1, {0.0f, 0.0f, 99.0f, 0.0f}, -1},  // the last node
      {2, {0.0f, 2.0f, 0.0f, 0.0f}, 0},    // start node and the three after it
      {2, {0.0f, 0.0f, 11.0f, 0.0f}, -1},  // node 1 lacks a fourth node after it
  };
  for (const Case& c : cases) EXPECT_EQ(nearest(c.c, c.p), c.expected) << c.c << " " << c.p[2];
}

TEST_F(NearestPathNodeTest, AClosedRouteAlwaysHoldsAWindow) {
  // Six nodes round a loop; the position is nearest the last one.
  lay_route(0,
            {{0.0f, 0.0f, 0.0f, 0.0f},
             {10.0f, 0.0f, 5.0f, 0.0f},
             {10.0f, 0.0f, 15.0f, 0.0f},
             {0.0f, 0.0f, 20.0f, 0.0f},
             {-10.0f, 0.0f, 15.0f, 0.0f},
             {-10.0f, 0.0f, 5.0f, 0.0f}},
            true);
  EXPECT_EQ(nearest(0, {-11.0f, 0.0f, 4.0f, 0.0f}), 5);
  // Nearest node 3, but nearer in direction to the way in from node 2.
  EXPECT_EQ(nearest(0, {1.0f, 0.0f, 21.0f, 0.0f}), 2);
}

TEST_F(NearestPathNodeTest, OnEqualDistancesTheEarlierNodeWins) {
  // A U-turn: up x = 0, back down x = 20. The position is 10 from node 1 and
  // from node 6; node 6 would step back to node 5, which holds no window.
  lay_route(0, {{0.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 10.0f, 0.0f},
                {0.0f, 0.0f, 20.0f, 0.0f},
                {0.0f, 0.0f, 30.0f, 0.0f},
                {20.0f, 0.0f, 30.0f, 0.0f},
                {20.0f, 0.0f, 20.0f, 0.0f},
                {20.0f, 0.0f, 10.0f, 0.0f},
                {20.0f, 0.0f, 0.0f, 0.0f}});
  EXPECT_EQ(nearest(0, {10.0f, 0.0f, 10.0f, 0.0f}), 1);
}

TEST_F(NearestPathNodeTest, ARouteThatWasNeverLoadedGivesNoNode) {
  lay_straight_route(3, 8, 10.0f);
  route(base, 3).start_node = -1;
  EXPECT_EQ(nearest(3, {0.0f, 0.0f, 30.0f, 0.0f}), -1);
}

}  // namespace
}  // namespace velra::test
