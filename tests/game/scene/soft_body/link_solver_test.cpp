// The chain solvers: the shares of the relaxation pass, its phase order, the
// kind's second stage, the two-anchor solve over spans of 1, 2, 3 and the
// whole loop, calls whose anchors lie outside the chain, and the clamp walk.
#include <cmath>
#include <vector>

#include "scene/soft_body/link_fixture.h"

namespace velra::test {
namespace {

class SoftBodyLinkSolverTest : public SoftBodyLinkTest {
 protected:
  void relax(bool reversed, double scale = 1.0) {
    ctx.r3 = kLink;
    ctx.r5 = reversed ? 1 : 0;
    ctx.f1 = scale;
    sub_824988D0(ctx, base);
  }
  void solve(double scale = 1.0) {
    ctx.r3 = kLink;
    ctx.f1 = scale;
    sub_82499900(ctx, base);
  }
  void two_anchor(int32_t first, int32_t last, double scale = 1.0) {
    ctx.r3 = kLink;
    ctx.r4 = guest::sign_extend(first);
    ctx.r5 = guest::sign_extend(last);
    ctx.f1 = scale;
    sub_82498EE0(ctx, base);
  }
  void walk(int32_t start, int32_t direction, double scale = 1.0) {
    ctx.r3 = kLink;
    ctx.r4 = guest::sign_extend(start);
    ctx.r5 = guest::sign_extend(direction);
    ctx.f1 = scale;
    sub_82498C88(ctx, base);
  }
  void expect_xs(const std::vector<float>& want) {
    const std::vector<float> got = xs(static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "entry " << i;
  }
  void expect_position(int i, const Vec3& want) {
    const Vec3 got = position(i);
    for (int l = 0; l < 3; ++l)
      EXPECT_NEAR(got[l], want[l], 1e-6f) << "entry " << i << " lane " << l;
  }
};

// Kind 1, two entries 4 apart, constraint 2 x scale 0.5 = 1: the fixed entry 0
// takes the share K0 of the excess 3, entry 1 the share K1 - K0.
TEST_F(SoftBodyLinkSolverTest, FixedFirstEntryTakesShareK0AndTheOtherTheRest) {
  for (float k0 : {0.0f, 0.25f}) {
    chain(1, {{0, 0, 0}, {4, 0, 0}}, 2.0f);
    put_f32(kK0, k0);
    relax(false, 0.5);
    EXPECT_FLOAT_EQ(position(0)[0], k0 * 3) << k0;
    EXPECT_FLOAT_EQ(position(1)[0], 4 - (1 - k0) * 3) << k0;
  }
}

// With entry 0's x lane locked the relaxation leaves entry 1 at 4 - 0.75 x 3
// = 1.75; the forward clamp then pulls it to exactly L = 1 from entry 0. The
// other lanes of entry 0 and entry 0's x stay.
TEST_F(SoftBodyLinkSolverTest, KindOneClampsTheSecondEntryToTheConstraintLength) {
  chain(1, {{0, 0, 0}, {4, 0, 0}}, 2.0f);
  put_f32(kK0, 0.25f);
  lock(0, 0x1);
  solve(0.5);
  EXPECT_FLOAT_EQ(position(0)[0], 0.0f);
  EXPECT_FLOAT_EQ(position(1)[0], 1.0f);
}

// Five entries of a free chain, one pair stretched: each solved pair can
// stretch its neighbours, which are solved only when their phase comes
// later. Reversed order (3,4), (1,2), (2,3), (0,1); forward (0,1), (2,3),
// (1,2), (3,4).
TEST_F(SoftBodyLinkSolverTest, PhaseOrderDecidesWhichStretchedNeighboursAreSolved) {
  struct Case {
    std::vector<float> start;
    bool reversed;
    std::vector<float> want;
  };
  const Case cases[] = {
      // (3,4) 5 apart: halves of 4; (2,3) is stretched and solved after it.
      {{0, 1, 2, 3, 8}, true, {0, 1, 3, 4, 6}},
      {{0, 1, 2, 3, 8}, false, {0, 1, 2, 5, 6}},
      // (1,2) 5 apart: then (2,3) halves, and (0,1) gives all to entry 0 (its
      // far neighbour (1,2) is stretched, it has no near one).
      {{0, 1, 6, 7, 8}, true, {2, 3, 5, 6, 8}},
      {{0, 1, 6, 7, 8}, false, {0, 3, 4, 7, 8}},
  };
  for (const Case& c : cases) {
    std::vector<Vec3> start;
    for (float x : c.start) start.push_back({x, 0, 0});
    chain(4, start);
    SCOPED_TRACE(testing::Message() << "reversed " << c.reversed << " from " << c.start[2]);
    relax(c.reversed);
    expect_xs(c.want);
  }
}

// Kind 3 and 4 links run the relaxation twice: forward, then reversed. For the
// chain above the forward pass solves (3,4), the reversed one (2,3).
TEST_F(SoftBodyLinkSolverTest, FreeKindsRelaxAgainInReversedOrder) {
  chain(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {8, 0, 0}});
  solve();
  expect_xs({0, 1, 3, 4, 6});
}

TEST_F(SoftBodyLinkSolverTest, FullyLockedPointNeverMoves) {
  chain(3, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  lock(1, 0xF);
  solve();
  expect_position(1, {5, 0, 0});
}

// Anchors 0 and 1 (span 1): nothing moves. Span 3 with an over-long middle
// link: the sweep pulls entries 1 and 2 to length 1 from the anchors, and the
// middle link stays 5 long.
TEST_F(SoftBodyLinkSolverTest, TwoAnchorSpansOneAndThree) {
  chain(2, {{0, 0, 0}, {0, 3, 0}, {5, 3, 0}, {5, 0, 0}});
  two_anchor(0, 1);
  expect_position(0, {0, 0, 0});
  expect_position(1, {0, 3, 0});
  expect_position(2, {5, 3, 0});
  two_anchor(0, 3);
  expect_position(0, {0, 0, 0});
  expect_position(1, {0, 1, 0});
  expect_position(2, {5, 1, 0});
  expect_position(3, {5, 0, 0});
}

// Span 2: only the middle entry moves. Anchors within the two lengths: it is
// clamped from both anchors (2 from entry 0, and already within 3 of entry
// 2). Anchors farther apart: it goes to K2 (M + R), R its projection on the
// axis (here M itself, the axis being zero).
TEST_F(SoftBodyLinkSolverTest, TwoAnchorSpanTwoClampsOrCentresTheMiddle) {
  chain(2, {{0, 0, 0}, {0, 4, 0}, {2, 0, 0}});
  put_f32(constraint(0, 0) + 4, 2.0f);
  put_f32(constraint(2, 1) + 4, 3.0f);
  two_anchor(0, 2);
  expect_position(0, {0, 0, 0});
  expect_position(1, {0, 2, 0});
  expect_position(2, {2, 0, 0});

  chain(2, {{0, 0, 0}, {3, 2, 0}, {6, 0, 0}});
  two_anchor(0, 2);
  expect_position(1, {3, 0, 0});
  expect_position(2, {6, 0, 0});
}

// first = last spans the whole loop: the sweep clamps entries 1 and 3 from
// entry 0 (next and previous), then the remaining point 2 is clamped from
// entry 1 and is within reach of entry 3: a unit square.
TEST_F(SoftBodyLinkSolverTest, TwoAnchorWithEqualAnchorsSpansTheLoop) {
  chain(2, {{0, 0, 0}, {3, 0, 0}, {1, 4, 0}, {0, 3, 0}});
  two_anchor(0, 0);
  expect_position(0, {0, 0, 0});
  expect_position(1, {1, 0, 0});
  expect_position(2, {1, 1, 0});
  expect_position(3, {0, 1, 0});
}

// Span 4 straightens: the middle point goes to K2 (M + R), and the pair
// around it steps towards the axis by h = (D - total) K2 unless the step
// turns it away from its inner neighbour.
TEST_F(SoftBodyLinkSolverTest, TwoAnchorStraightensThePairAroundTheMiddle) {
  // Anchors at x = 0 and 8; entries 1 and 3 lie at length 1 from them (x = 1
  // and 7), the middle point is 4 above x = 4. D = 6 > total 2: h = 2; the axis is zero
  // (M = Ma), so the middle point comes down to (4, 0) and the pair steps
  // 2 towards Ma = (4, 0): entries 1 and 3 end at x = 3 and 5.
  chain(2, {{0, 0, 0}, {1, 0, 0}, {4, 4, 0}, {7, 0, 0}, {8, 0, 0}});
  two_anchor(0, 4);
  expect_position(1, {3, 0, 0});
  expect_position(2, {4, 0, 0});
  expect_position(3, {5, 0, 0});
}

// An empty kind 2 link hands last = -1 to the two-anchor solve, and anchors
// outside the chain would make its span count run for ever: such calls do
// nothing.
TEST_F(SoftBodyLinkSolverTest, TwoAnchorCallsOutsideTheChainDoNothing) {
  chain(5, {});
  solve();
  chain(2, {{0, 0, 0}, {0, 3, 0}, {5, 3, 0}});
  for (auto [first, last] : {std::pair{0, 3}, {-1, 2}, {0, -1}, {3, 3}}) {
    two_anchor(first, last);
    expect_position(1, {0, 3, 0});
    expect_position(2, {5, 3, 0});
  }
  put_u32(kLink + 12, 0);
  two_anchor(0, 0);
  expect_position(1, {0, 3, 0});
}

// The clamp walk: forward from a start (direction 0 counts as forward) or
// backward; the start point never moves; an entry locked in every lane stays
// but the walk goes on from its position.
TEST_F(SoftBodyLinkSolverTest, ClampWalkFollowsTheLeaderInItsDirection) {
  struct Case {
    int32_t start, direction;
    int locked;
    std::vector<float> want;
  };
  const Case cases[] = {
      {0, 0, -1, {0, 1, 2, 3}},  {1, 1, -1, {0, 3, 4, 5}},  {3, 1, -1, {0, 3, 6, 9}},
      {3, -1, -1, {6, 7, 8, 9}}, {0, -1, -1, {0, 3, 6, 9}}, {0, 1, 2, {0, 1, 6, 7}},
      {-1, 1, -1, {0, 3, 6, 9}}, {4, 1, -1, {0, 3, 6, 9}},
  };
  for (const Case& c : cases) {
    chain(4, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}});
    if (c.locked >= 0) lock(c.locked, 0xF);
    SCOPED_TRACE(testing::Message() << "start " << c.start << " direction " << c.direction);
    walk(c.start, c.direction);
    expect_xs(c.want);
  }
}

// A point already within reach is not written at all: its lanes keep their
// bits (here a w lane the arithmetic would have changed).
TEST_F(SoftBodyLinkSolverTest, PointWithinReachIsLeftUntouched) {
  chain(4, {{0, 0, 0}, {0.5f, 0, 0}});
  put_f32(point(1) + 12, 7.0f);
  walk(0, 1);
  EXPECT_EQ(f32(point(1)), 0.5f);
  EXPECT_EQ(f32(point(1) + 12), 7.0f);
}

}  // namespace
}  // namespace velra::test
