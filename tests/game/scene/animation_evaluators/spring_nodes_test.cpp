// Spring node step, subtree walk and impulse: the spring lanes of one step,
// the composed world matrix, the depth-first order of the walk and the share
// of an impulse each level of a tree receives.
#include "spring_trees_test.h"

namespace velra::test::spring_trees {
namespace {

using Lanes = std::array<float, 4>;

class SpringNodeTest : public SpringTreeTest {};

TEST_F(SpringNodeTest, OneStepMovesTheAnglesThenDampsAndPullsTheVelocity) {
  struct Case {
    const char* name;
    float stiffness, damping;
    Lanes angles, velocity;
    Lanes angles_after, velocity_after;
  };
  const Case cases[] = {
      // Damping 0: the old velocity is gone, v = -k x the new angles.
      {"damping 0",
       2.0f,
       0.0f,
       {0.5f, -0.25f, 1.0f, 0.125f},
       {0.25f, 0.5f, -1.0f, 4.0f},
       {0.75f, 0.25f, 0.0f, 4.125f},
       {-1.5f, -0.5f, -0.0f, -8.25f}},
      // Stiffness 0, damping 1: the velocity carries on unchanged.
      {"free",
       0.0f,
       1.0f,
       {0.0f, 0.0f, 0.0f, 0.0f},
       {0.25f, -0.5f, 0.125f, 1.0f},
       {0.25f, -0.5f, 0.125f, 1.0f},
       {0.25f, -0.5f, 0.125f, 1.0f}},
      // Both: v' = v d - k (a + v), the w lane like the others.
      {"spring",
       0.5f,
       0.5f,
       {1.0f, 2.0f, -2.0f, 8.0f},
       {1.0f, -1.0f, 2.0f, 0.0f},
       {2.0f, 1.0f, 0.0f, 8.0f},
       {-0.5f, -1.0f, 1.0f, -4.0f}},
  };
  for (const Case& c : cases) {
    put_params(0, c.stiffness, 1.0f, 1.0f, c.damping);
    put_pose(pose(0), Pose{});
    put_node(node(0), params(0), pose(0));
    put_vec(node(0), c.angles);
    put_vec(node(0) + 16, c.velocity);
    put_matrix(kParent, ref_identity());
    step(node(0), kParent);
    for (uint32_t l = 0; l < 4; ++l) {
      EXPECT_EQ(f32(node(0) + 4 * l), c.angles_after[l]) << c.name << " angle " << l;
      EXPECT_EQ(f32(node(0) + 16 + 4 * l), c.velocity_after[l]) << c.name << " velocity " << l;
    }
  }
}

TEST_F(SpringNodeTest, FreeSpringAdvancesByTheSameVelocityEveryStep) {
  put_params(0, 0.0f, 1.0f, 1.0f, 1.0f);
  put_pose(pose(0), Pose{});
  put_node(node(0), params(0), pose(0));
  put_vec(node(0) + 16, {0.25f, 0.5f, -0.125f, 1.0f});
  put_matrix(kParent, ref_identity());
  for (int s = 1; s <= 4; ++s) {
    step(node(0), kParent);
    EXPECT_EQ(vec(node(0)), (Lanes{0.25f * s, 0.5f * s, -0.125f * s, 1.0f * s})) << s;
  }
}

TEST_F(SpringNodeTest, WorldIsSpringRotationThenRestPoseThenParent) {
  const Pose rest{{1.0f, -2.0f, 0.5f}, {0.3f, -0.7f, 1.1f}, {2.0f, 0.5f, 1.5f}};
  put_params(0, 0.0f, 1.0f, 1.0f, 1.0f);
  put_pose(pose(0), rest);
  put_node(node(0), params(0), pose(0));
  // The spring turns by its velocity first; the w lane never reaches the matrix.
  const Lanes velocity{0.2f, 0.4f, -0.6f, 100.0f};
  put_vec(node(0) + 16, velocity);
  const Ref parent = ref_local({{3.0f, 4.0f, -5.0f}, {0.0f, 0.9f, 0.0f}, {1.0f, 1.0f, 1.0f}});
  put_matrix(kParent, parent);
  step(node(0), kParent);
  expect_matrix(node(0) + 64,
                ref_multiply(ref_multiply(ref_spring(velocity), ref_local(rest)), parent));
}

TEST_F(SpringNodeTest, OwnWorldAsParentIsReadAfterThePartialProducts) {
  const Pose rest{{0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.4f}, {1.0f, 1.0f, 1.0f}};
  put_params(0, 0.0f, 1.0f, 1.0f, 1.0f);
  put_pose(pose(0), rest);
  put_node(node(0), params(0), pose(0));
  put_vec(node(0) + 16, {0.0f, 0.0f, 0.3f, 0.0f});
  put_matrix(node(0) + 64, ref_local({{9.0f, 9.0f, 9.0f}}));  // the old world, never read
  step(node(0), node(0) + 64);
  const Ref partial = ref_multiply(ref_spring({0.0f, 0.0f, 0.3f, 0.0f}), ref_local(rest));
  expect_matrix(node(0) + 64, ref_multiply(partial, partial));
}

TEST_F(SpringNodeTest, WalkStepsEachNodeBeforeItsChildrenAgainstTheNewParentWorld) {
  // node 0 -> children 1, 2 (at node(1)); node 1 -> child 3; nodes 2, 3 leaves.
  put_params(0, 0.0f, 1.0f, 1.0f, 1.0f);
  const Pose rests[] = {{{1.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}},
                        {{0.0f, 2.0f, 0.0f}, {0.1f, 0.0f, 0.0f}},
                        {{0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.3f}},
                        {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {2.0f, 2.0f, 2.0f}}};
  for (uint32_t i = 0; i < 4; ++i) put_pose(pose(i), rests[i]);
  put_node(node(0), params(0), pose(0), 2, node(1));
  put_node(node(1), params(0), pose(1), 1, node(3));
  put_node(node(2), params(0), pose(2));
  put_node(node(3), params(0), pose(3));
  const Lanes velocities[] = {{0.1f, 0.0f, 0.0f, 0.0f},
                              {0.0f, 0.2f, 0.0f, 0.0f},
                              {0.0f, 0.0f, 0.3f, 0.0f},
                              {0.4f, 0.0f, 0.0f, 0.0f}};
  for (uint32_t i = 0; i < 4; ++i) put_vec(node(i) + 16, velocities[i]);
  // A fifth record after the leaves: nothing names it, nothing steps it.
  put_node(node(4), params(0), pose(0));
  put_vec(node(4) + 16, {1.0f, 1.0f, 1.0f, 1.0f});
  const Ref parent = ref_local({{0.0f, 0.0f, 10.0f}});
  put_matrix(kParent, parent);

  ctx.r3 = node(0);
  ctx.r4 = kParent;
  sub_825B87B8(ctx, base);

  Ref world[4];
  const int parent_of[4] = {-1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    const Ref own = ref_multiply(ref_spring(velocities[i]), ref_local(rests[i]));
    world[i] = ref_multiply(own, parent_of[i] < 0 ? parent : world[parent_of[i]]);
    expect_matrix(node(i) + 64, world[i]);
    EXPECT_EQ(vec(node(i)), velocities[i]) << i;
  }
  EXPECT_EQ(vec(node(4)), (Lanes{0, 0, 0, 0}));
}

TEST_F(SpringNodeTest, ImpulseShareShrinksByEachAncestorsFactor) {
  // node 0 (divisor 2, factor 0.5) -> node 1 (divisor 4, factor f) -> node 2.
  struct Case {
    float factor;
    Lanes grandchild;
  };
  const Lanes impulse{8.0f, -4.0f, 2.0f, 1.0f};
  const Case cases[] = {
      {0.25f, {1.0f, -0.5f, 0.25f, 0.125f}},
      // A factor 0 stops the impulse at node 1's children: they gain zero.
      {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    put_params(0, 0.0f, 2.0f, 0.5f, 1.0f);
    put_params(1, 0.0f, 4.0f, c.factor, 1.0f);
    put_params(2, 0.0f, 1.0f, 1.0f, 1.0f);
    put_node(node(0), params(0), pose(0), 1, node(1));
    put_node(node(1), params(1), pose(0), 1, node(2));
    put_node(node(2), params(2), pose(0));
    put_vec(node(0), {5.0f, 5.0f, 5.0f, 5.0f});  // angles stay
    for (uint32_t i = 0; i < 3; ++i) put_vec(node(i) + 16, {0.0f, 0.0f, 0.0f, 0.0f});
    ctx.r3 = node(0);
    game::engine::set_vreg(ctx, 1, impulse);
    sub_825B8890(ctx, base);
    EXPECT_EQ(vec(node(0) + 16), (Lanes{4.0f, -2.0f, 1.0f, 0.5f}));
    EXPECT_EQ(vec(node(1) + 16), (Lanes{1.0f, -0.5f, 0.25f, 0.125f}));
    const Lanes g = vec(node(2) + 16);
    for (int l = 0; l < 4; ++l) EXPECT_EQ(g[l], c.grandchild[l]) << c.factor << " " << l;
    EXPECT_EQ(vec(node(0)), (Lanes{5.0f, 5.0f, 5.0f, 5.0f}));
  }
}

}  // namespace
}  // namespace velra::test::spring_trees
