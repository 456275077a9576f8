// The chain step: no substeps change nothing, integration and damping,
// relaxation towards the rest length with pinned nodes held at their
// anchors, the middle-out sweep; and the chain's small methods.
#include "chain_test.h"

namespace velra::test {
namespace {

class ChainSimStepTest : public ChainSimFixture {
 protected:
  void step() {
    ctx.r3 = kSim;
    sub_825B1348(ctx, base);
  }
};

TEST_F(ChainSimStepTest, NoSubstepsChangeNothing) {
  set_params(1, 0.25f, 0.5f, 0.5f, 0, 3);
  set_nodes({{0, 0, 0, 1}, {3, 0, 0, 1}, {4, 1, 0, 1}});
  put_vec(node(1) + 32, {1, 2, 3, 0});
  pin(0, {5, 5, 5, 1});
  const std::vector<uint8_t> before = bytes(kNodes, 3 * 112);
  step();
  EXPECT_EQ(bytes(kNodes, 3 * 112), before);
}

// Without relaxation: y drifts by drift x step, the velocity is added, the
// new velocity is the displacement times damping^(K3 / step), and the
// previous position and velocity copy follow; a pinned node is not held.
TEST_F(ChainSimStepTest, IntegrationDriftsMovesAndDampsWithoutHoldingPins) {
  set_params(1, 0.25f, 0.5f, 0.5f, 1, 0);
  set_nodes({{1, 2, 3, 1}, {10, 0, 0, 1}});
  put_vec(node(0) + 32, {0.5f, 0, 0, 0});
  pin(1, {0, 0, 0, 1});
  step();
  EXPECT_EQ(vec(node(0)), (Vec{1.5f, 2.5f, 3, 1}));
  EXPECT_EQ(vec(node(0) + 16), (Vec{1.5f, 2.5f, 3, 1}));
  EXPECT_EQ(vec(node(0) + 32), (Vec{0.25f, 0.25f, 0, 0}));
  EXPECT_EQ(vec(node(0) + 48), (Vec{0.25f, 0.25f, 0, 0}));
  EXPECT_EQ(vec(node(1)), (Vec{10, 0.5f, 0, 1}));  // drifted away from its anchor
}

// Two nodes, node 0 pinned at the origin and node 1 three units out: each
// relaxation corrects half the length error of the pair from node 1's side
// (the forward pass skips the pinned node's pair); node 0 ends every step at
// its anchor and takes the velocity (anchor - previous) x damping.
TEST_F(ChainSimStepTest, PinnedNodesStayAtTheirAnchorsWhileTheRestRelaxes) {
  struct Case {
    uint32_t relaxations;
    float node1_x;
  } cases[] = {{1, 2.0f}, {2, 1.5f}, {3, 1.25f}};
  for (const Case& c : cases) {
    set_params(1, 0, 0.5f, 0.5f, 1, c.relaxations);
    set_nodes({{1, 0, 0, 1}, {3, 0, 0, 1}});
    pin(0, {0, 0, 0, 1});
    step();
    EXPECT_EQ(vec(node(0)), (Vec{0, 0, 0, 1})) << c.relaxations;
    EXPECT_EQ(vec(node(0) + 32), (Vec{-0.5f, 0, 0, 0})) << c.relaxations;
    EXPECT_FLOAT_EQ(f32(node(1)), c.node1_x) << c.relaxations;
    EXPECT_FLOAT_EQ(f32(node(1) + 32), (c.node1_x - 3) / 2) << c.relaxations;
  }
}

// Three nodes on a line with no stiffness: the sweep around the middle node
// pushes node 0 away from node 2 to the limit rest x K5 = 1.5; the pair seen
// from node 2's side is then already that far apart and stays.
TEST_F(ChainSimStepTest, TheSweepSpreadsNextButOneNeighboursToTheLimit) {
  set_params(1, 0, 1, 0, 1, 1);
  set_nodes({{0, 0, 0, 1}, {0.5f, 0, 0, 1}, {1, 0, 0, 1}});
  step();
  EXPECT_EQ(vec(node(0)), (Vec{-0.5f, 0, 0, 1}));
  EXPECT_EQ(vec(node(1)), (Vec{0.5f, 0, 0, 1}));
  EXPECT_EQ(vec(node(2)), (Vec{1, 0, 0, 1}));
  // A single node has no pairs: only integration and damping.
  set_nodes({{2, 2, 2, 1}});
  put_vec(node(0) + 32, {1, 0, 0, 0});
  step();
  EXPECT_EQ(vec(node(0)), (Vec{3, 2, 2, 1}));
}

TEST_F(ChainSimStepTest, PinningChecksTheNodeIndexAgainstTheCount) {
  set_params(1, 0, 1, 0, 1, 1);
  set_nodes({{1, 1, 1, 1}, {2, 2, 2, 1}});
  put_vec(node(1) + 32, {9, 9, 9, 9});
  const std::vector<uint8_t> before = bytes(kNodes, 2 * 112);
  for (const uint32_t index : {2u, 0xFFFFFFFFu}) {
    ctx.r3 = kSim, ctx.r4 = index;
    sub_825B1938(ctx, base);
    EXPECT_EQ(bytes(kNodes, 2 * 112), before) << index;
  }
  guest::v128_set_element(ctx.v[1], 0, 7.0f);
  ctx.r3 = kSim, ctx.r4 = 1;
  sub_825B1938(ctx, base);
  EXPECT_EQ(u32(node(1) + 96), 1u);
  EXPECT_EQ(vec(node(1) + 80)[0], 7.0f);
  EXPECT_EQ(vec(node(1))[0], 7.0f);
  EXPECT_EQ(vec(node(1) + 32), (Vec{0, 0, 0, 0}));
}

TEST_F(ChainSimStepTest, ResetAndSetUpReturnToTheRestShape) {
  set_params(1, 0, 1, 0, 1, 1);
  set_nodes({{1, 1, 1, 1}, {2, 2, 2, 1}});
  put_vec(node(1), {5, 5, 5, 5});
  put_vec(node(1) + 32, {9, 9, 9, 9});
  pin(1, {3, 3, 3, 1});
  // Guard words: a rest entry and a node just past the two of the chain.
  put_vec(kRest + 32, {7, 7, 7, 7});
  put_vec(node(2), {8, 8, 8, 8});
  put_vec(node(2) + 16, {8, 8, 8, 8});
  const std::vector<uint8_t> past = bytes(node(2), 112);
  ctx.r3 = kSim;
  guest::v128_set_element(ctx.v[1], 0, 4.0f);
  guest::v128_set_element(ctx.v[2], 1, 6.0f);
  sub_825B12C8(ctx, base);
  EXPECT_EQ(bytes(node(2), 112), past);
  EXPECT_EQ(vec(node(1)), (Vec{2, 2, 2, 1}));
  EXPECT_EQ(vec(node(1) + 32), (Vec{9, 9, 9, 9}));  // kept by the set-up
  EXPECT_EQ(u32(node(1) + 96), 1u);
  EXPECT_EQ(f32(kSim + 16), 4.0f);
  EXPECT_EQ(f32(kSim + 36), 6.0f);

  const uint32_t table = 0x83E21000;
  put_u32(kSim, table);
  std::vector<uint32_t> calls;
  for (const uint32_t slot : {4u, 8u, 12u, 52u, 56u, 60u, 64u}) {
    put_u32(table + slot, 0x82500000 + slot);
    fake(0x82500000 + slot, [&calls, slot](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kSim);
      calls.push_back(slot);
    });
  }
  ctx.r3 = kSim;
  sub_825B2DD0(ctx, base);
  EXPECT_EQ(bytes(node(2), 112), past);
  EXPECT_EQ(vec(node(1)), (Vec{2, 2, 2, 1}));
  EXPECT_EQ(vec(node(1) + 32), (Vec{0, 0, 0, 0}));
  EXPECT_EQ(vec(node(1) + 80), (Vec{0, 0, 0, 0}));
  EXPECT_EQ(u32(node(1) + 96), 0u);
  EXPECT_EQ(calls, (std::vector<uint32_t>{64, 52, 64, 52}));

  // The frame runs the simulation methods only while the game is not paused.
  struct Case {
    uint32_t paused;
    std::vector<uint32_t> calls;
  } cases[] = {{0, {8, 12, 56, 52}}, {1, {52}}};
  for (const Case& c : cases) {
    calls.clear();
    put_u32(0x82E2DD3C, c.paused);
    ctx.r3 = kSim;
    sub_825B1E50(ctx, base);
    EXPECT_EQ(calls, c.calls) << c.paused;
  }
  calls.clear();
  ctx.r3 = kSim;
  sub_825B1E00(ctx, base);
  EXPECT_EQ(calls, (std::vector<uint32_t>{4, 60}));

  ctx.r3 = kSim, ctx.r4 = 0;
  sub_825B1040(ctx, base);
  EXPECT_EQ(u32(kSim), game::animation_evaluators::kChainSimTable);
  EXPECT_EQ(guest::r32(ctx.r3), kSim);
}

}  // namespace
}  // namespace velra::test
