// The cloth grid's simulation: the pause and the spring hold, pins, the
// stretch limiter's passes, placement and the destructor.
#include "cloth_grid_test.h"

namespace velra::test {
namespace {

using game::animation_sampling::limit_cloth_lengths;

class ClothGridTest : public ClothGridFixture {};

TEST_F(ClothGridTest, PauseStopsTheStepAndTheButtonHoldsOnlyTheSprings) {
  struct Case {
    bool paused, held;
    float x0, x1, v0;  // positions x and velocity x of node 0 after one step
  } cases[] = {
      // Stretched by 1 at stiffness 1: the impulse T x 1 x 1 = 0.5 pulls both.
      {false, false, 0.25f, 1.75f, 0.5f},
      {false, true, 0.0f, 2.0f, 0.0f},
      {true, false, 0.0f, 2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "paused " << c.paused << " held " << c.held);
    make_grid(1, 2);
    put_f32(0x821CD6DC, 10.0f);  // no limiting here
    put_f32(kDesc + 8, -0.25f);  // gravity step
    put_f32(kDesc + 12, 7.0f);
    put_f32(kDesc + 16, 1.0f);
    set_vector(node(1), {2, 0, 0, 1});
    put_u8(0x833B74B1, c.paused ? 1 : 0);
    put_u32(0x834A3508, c.held ? 0x80 : 0);
    put_f32(0x82E71D30, 0), put_f32(0x82E71D34, 0), put_f32(0x82E71D38, 0), put_f32(0x82E71D3C, 0);
    step();
    EXPECT_EQ(f32(node(0)), c.x0);
    EXPECT_EQ(f32(node(1)), c.x1);
    EXPECT_EQ(f32(node(0) + 32), c.v0);
    EXPECT_EQ(f32(node(1) + 32), -c.v0);
    EXPECT_EQ(f32(node(0) + 36), c.paused ? 0.0f : -0.25f);
    EXPECT_EQ(f32(0x82E71D30), c.paused ? 0.0f : 1.0f);
    EXPECT_EQ(f32(0x82E71D38), c.paused ? 0.0f : 1.0f);
    EXPECT_EQ(f32(0x82E71D3C), c.paused ? 0.0f : 7.0f);
  }
}

TEST_F(ClothGridTest, APinnedNodeEndsTheStepAtItsAnchorAtRest) {
  make_grid(2, 1);
  put_f32(kDesc + 8, -0.25f);
  pin(0, {0, 0.5f, 0, 1});
  set_vector(node(0) + 32, {3, 3, 3, 3});
  set_vector(node(0) + 48, {1, 1, 1, 1});
  set_vector(node(0) + 64, {1, 1, 1, 1});
  step();
  EXPECT_EQ(vector(node(0)), (std::array<float, 4>{0, 0.5f, 0, 1}));
  EXPECT_EQ(vector(node(0) + 16), (std::array<float, 4>{0, 0.5f, 0, 1}));
  for (const uint32_t cleared : {32u, 48u, 64u}) {
    EXPECT_EQ(vector(node(0) + cleared), (std::array<float, 4>{})) << cleared;
  }
  EXPECT_EQ(f32(node(1) + 36), -0.25f);  // the free node falls
}

TEST_F(ClothGridTest, TheLimiterStopsAfterAPassWithoutCorrectionsAndRunsTenAtMost) {
  // Limit 2 (spacing 1 x L1 2). Four apart: the first pass brings the pair to
  // exactly 2 apart, the second finds nothing. Nodes far out on the axis
  // whose excess 0.5 is below half a unit of their last place never move, so
  // every pass corrects the pair again.
  struct Case {
    float x0, x1;
    bool pinned;
    int passes;
    float end_x0, end_x1;
  } cases[] = {
      {0, 4, false, 2, 1, 3},  // each free node takes half the excess
      {0, 4, true, 2, 2, 4},   // both pinned: the pair's first node, 1, moves node 0
      {16777218, 16777222, true, 10, 16777218, 16777222},
      {16777218, 16777222, false, 10, 16777218, 16777222},
  };
  for (const Case& c : cases) {
    make_grid(1, 2);
    put_f32(0x821CD6DC, c.x0 > 0 ? 3.5f : 2.0f);
    set_vector(node(0), {c.x0, 0, 0, 1});
    set_vector(node(1), {c.x1, 0, 0, 1});
    if (c.pinned) put_u32(node(0) + 96, 1), put_u32(node(1) + 96, 1);
    EXPECT_EQ(limit_cloth_lengths(base, kGrid), c.passes) << c.x0 << (c.pinned ? " pinned" : "");
    EXPECT_EQ(f32(node(0)), c.end_x0);
    EXPECT_EQ(f32(node(1)), c.end_x1);
  }
}

// A pair is over its limit when its length as the refined reciprocal square
// root gives it exceeds the limit: a hair either side of the limit decides,
// and a square sum so small that its half is a denormal (flushed, so the
// refinement scales the estimate by 1.5) makes a pair shorter than its limit
// count as over it.
TEST_F(ClothGridTest, TheLimiterJudgesEachPairByItsRefinedLength) {
  struct Case {
    float limit, x1;
    bool corrected;
  } cases[] = {
      {2.0f, 2.0f - 0x1p-20f, false},
      {2.0f, 2.0f + 0x1p-20f, true},
      {1.4e-19f, 1.2e-19f, true},  // 1.5 x 1.2e-19 is over 1.4e-19
  };
  for (const Case& c : cases) {
    make_grid(1, 2);
    put_f32(0x821CD6DC, c.limit);  // spacing 1
    set_vector(node(1), {c.x1, 0, 0, 1});
    const int passes = limit_cloth_lengths(base, kGrid);
    if (c.corrected) {
      EXPECT_GE(passes, 2) << c.x1;
      EXPECT_NE(f32(node(1)), c.x1) << c.x1;
    } else {
      EXPECT_EQ(passes, 1) << c.x1;
      EXPECT_EQ(f32(node(1)), c.x1) << c.x1;
      EXPECT_EQ(f32(node(0)), 0.0f) << c.x1;
    }
  }
}

TEST_F(ClothGridTest, SkipAndDiagonalPairsNeedTheirRowsAndColumns) {
  // One row of two: no diagonal or skip pair, so nodes 4 apart with a
  // column limit of 10 stay; three in a row: the skip pair (2, 0) at limit
  // 2 pulls the ends together.
  make_grid(1, 2);
  put_f32(0x821CD6DC, 10.0f);
  set_vector(node(1), {4, 0, 0, 1});
  EXPECT_EQ(limit_cloth_lengths(base, kGrid), 1);
  make_grid(1, 3);
  put_f32(0x821CD6DC, 10.0f);
  put_f32(0x82C09C48, 2.0f);
  set_vector(node(2), {4, 0, 0, 1});
  EXPECT_EQ(limit_cloth_lengths(base, kGrid), 2);
  EXPECT_EQ(f32(node(0)), 1.0f);
  EXPECT_EQ(f32(node(2)), 3.0f);
}

TEST_F(ClothGridTest, PlacementPutsTheNodesBackAndKeepsTheirVelocities) {
  make_grid(1, 2);
  set_vector(node(1), {9, 9, 9, 9});
  set_vector(node(1) + 16, {8, 8, 8, 8});
  set_vector(node(1) + 32, {7, 7, 7, 7});
  // Guard words: an initial entry and a node just past the grid's two.
  set_vector(kInitial + 32, {6, 6, 6, 6});
  guest::fill_guest(base, node(2), 0x5A, 112);
  const std::vector<uint8_t> past = bytes(node(2), 112);
  ctx.r3 = kGrid;
  game::engine::set_vreg(ctx, 1, {1, 2, 3, 4});
  sub_825A7DF8(ctx, base);
  EXPECT_EQ(bytes(node(2), 112), past);
  EXPECT_EQ(vector(kGrid + 16), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(vector(kGrid + 32), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(vector(node(1)), (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(vector(node(1) + 16), (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(vector(node(1) + 32), (std::array<float, 4>{7, 7, 7, 7}));

  put_u32(kGrid, 0);
  ctx.r3 = kGrid, ctx.r4 = 0;
  sub_825A7D08(ctx, base);
  EXPECT_EQ(ctx.r3, kGrid);
  EXPECT_EQ(u32(kGrid), game::animation_sampling::kClothGridTable);
}

}  // namespace
}  // namespace velra::test
