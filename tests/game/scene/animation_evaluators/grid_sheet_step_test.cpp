// The grid sheet's simulation step: the interior nodes, the two bottom
// corners with their height limit, the bar between them, the counter, the
// accumulators, the strict rest test and the tilt of a moved node.
#include <gtest/gtest.h>

#include <cmath>

#include "grid_sheet_test.h"

namespace velra::test {
namespace {

class GridSheetStepTest : public GridSheetTest {
 protected:
  static constexpr float kYStiffness = 0.25f;

  // A W x H sheet at rest in the work area, no model needed.
  void make_resting_sheet(uint32_t w, uint32_t h, uint32_t sub_steps, float threshold) {
    make_sheet(w, h);
    put_u32(kSheet + 56, kArea);
    put_u32(kSheet + 68, 5);
    put_u32(kParams + 44, sub_steps);
    put_f32(kParams + 48, threshold);
    put_f32(kParams + 24, kYStiffness);
    put_f32(0x823EBB18, 1.0f);
    for (uint32_t j = 0; j < h; ++j) {
      for (uint32_t i = 0; i < w; ++i) {
        guest::fill_guest(base, node(j, i), 0, 96);
        set_vec(node(j, i), {kS1 * j, -(kS0 * i), 0.0f, 0.0f});
        set_vec(node(j, i) + 64, {7.0f, 7.0f, 7.0f, 3.0f});
      }
    }
  }
  void step() { call(sub_825B6750); }
  float y(uint32_t j, uint32_t i) const { return f32(node(j, i) + 4); }
};

TEST_F(GridSheetStepTest, CornersOfATwoByTwoSheetAndTheStrictRestTest) {
  // Corner (0, 1) hangs 0.5 too low: it is pulled up towards its rest height
  // and its partner (1, 1) down towards it. Its height limit is -L = -1, so it
  // is lifted to -1 before its velocity 0.25 is added; the partner at -1 is
  // not below the limit. The motion sum is 0.25^2 + 0.125^2 = 0.078125.
  struct Case {
    uint32_t sub_steps;
    float threshold;
    bool rests;
  };
  for (const Case& c : {Case{1, 0.1f, true}, Case{2, 0.1f, true}, Case{1, 0.078125f, false}}) {
    SCOPED_TRACE(testing::Message() << c.sub_steps << " " << c.threshold);
    make_resting_sheet(2, 2, c.sub_steps, c.threshold);
    put_f32(node(0, 1) + 4, -1.5f);
    step();
    EXPECT_EQ(y(0, 1), -0.75f);
    EXPECT_EQ(f32(node(0, 1) + 20), 0.25f);
    EXPECT_EQ(y(1, 1), -1.125f);
    EXPECT_EQ(f32(node(1, 1) + 20), -0.125f);
    EXPECT_EQ(vec(node(0, 1) + 64), (std::array<float, 4>{0.0f, 0.75f, 0.0f, 3.0f}));
    EXPECT_EQ(vec(node(1, 1) + 64), (std::array<float, 4>{0.0f, -0.125f, 0.0f, 3.0f}));
    EXPECT_EQ(vec(node(0, 1) + 32), (std::array<float, 4>{0.0f, -1.5f, 0.0f, 0.0f}));
    EXPECT_NEAR(f32(node(0, 1) + 84), 0.0f, 1e-3f);
    for (uint32_t j = 0; j < 2; ++j)
      EXPECT_EQ(vec(node(j, 0)), (std::array<float, 4>{kS1 * j, 0, 0, 0}));
    EXPECT_EQ(u32(kSheet + 40), c.rests ? 0u : 1u);
    EXPECT_EQ(u32(kSheet + 68), c.rests ? 0u : 6u);
  }
}

TEST_F(GridSheetStepTest, InteriorNodesFollowTheirNeighboursAndTheBarLiesBetweenTheCorners) {
  make_resting_sheet(3, 3, 1, 0.0f);
  put_f32(node(0, 1) + 4, -1.5f);  // hangs 0.5 low
  put_f32(node(1, 2), 0.7f);       // the bar node off its line
  step();
  // (0, 1): the deviations from A, B, D and the virtual strand C sum to
  // 3 * 0.5; (1, 1) feels (0, 1) as its C neighbour; (2, 1) feels nothing.
  EXPECT_EQ(f32(node(0, 1) + 20), 0.375f);
  EXPECT_EQ(y(0, 1), -1.125f);
  EXPECT_EQ(f32(node(1, 1) + 20), -0.125f);
  EXPECT_EQ(y(1, 1), -1.125f);
  EXPECT_EQ(y(2, 1), -1.0f);
  EXPECT_EQ(vec(node(1, 2)), (std::array<float, 4>{0.5f, -2.0f, 0.0f, 0.0f}));
  EXPECT_EQ(vec(node(1, 2) + 64), (std::array<float, 4>{0.5f - 0.7f, 0.0f, 0.0f, 3.0f}));
  EXPECT_EQ(vec(node(0, 2)), (std::array<float, 4>{0.0f, -2.0f, 0.0f, 0.0f}));
  EXPECT_EQ(u32(kSheet + 40), 1u);
}

TEST_F(GridSheetStepTest, WithoutSubStepsOrAtRestOnlyTheCounterAndTheAccumulatorsChange) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active);
    make_resting_sheet(2, 2, active ? 0 : 3, 0.0f);
    put_u32(kSheet + 40, active ? 1 : 0);
    put_f32(node(0, 1) + 4, -1.5f);
    const auto before = bytes(kArea, 4 * 96);
    step();
    EXPECT_EQ(u32(kSheet + 68), active ? 6u : 5u);
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(vec(kArea + 96 * k + 64), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 3.0f}));
      put_bytes(kArea + 96 * k + 64, before.data() + 96 * k + 64, 12);
    }
    EXPECT_EQ(bytes(kArea, 4 * 96), before);
  }
}

TEST_F(GridSheetStepTest, ASheetOfOneNodePerStrandIsLeftAlone) {
  make_resting_sheet(1, 2, 1, 0.0f);
  const auto before = bytes(kArea, 2 * 96);
  step();
  EXPECT_EQ(bytes(kArea, 2 * 96), before);
  EXPECT_EQ(u32(kSheet + 68), 5u);
}

TEST_F(GridSheetStepTest, TiltIsTheAngleFromTheNodeAboveNegatedTowardsPlusZ) {
  constexpr uint32_t kNode = kArea + 0x200, kAbove = kArea + 0x100;
  for (const float dz : {1.0f, -1.0f, 0.0f, 0.5f}) {
    SCOPED_TRACE(dz);
    set_vec(kAbove, {3.0f, 1.0f, 2.0f, 0.0f});
    set_vec(kNode, {9.0f, 0.0f, 2.0f + dz, 0.0f});
    ctx.r3 = kNode;
    ctx.r4 = kAbove;
    sub_825B5A10(ctx, base);
    // The fixture's arc cosine is the line pi/2 (1 - x).
    const double angle = kPi / 2 * (1 - 1 / std::sqrt(1.0 + dz * dz));
    EXPECT_NEAR(f32(kNode + 84), dz > 0 ? -angle : angle, 1e-5);
  }
}

}  // namespace
}  // namespace velra::test
