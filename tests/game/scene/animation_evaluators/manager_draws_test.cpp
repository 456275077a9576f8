// Manager draw steps: the calls a node costs, the group phases, the attached
// object's matrix by attach mode, and every key of every part of every group
// drawn as an instance at key x (group x placement), in both variants.
#include "manager_draws_test.h"

namespace velra::test {
namespace {

namespace ae = game::animation_evaluators;

using Variant = ManagerDrawVariant;
const Variant kVariants[] = {{"direct", sub_825AE108, false}, {"chained", sub_825AE920, true}};

class ManagerDrawsTest : public ManagerDrawFixture {
 protected:
  void draw(const Variant& v) {
    ctx.r3 = kManager;
    v.fn(ctx, base);
  }
  void reset() {
    manager_calls.clear();
    transforms.clear();
    command_calls.clear();
    auto& ring = game::kScratchRing(base);
    ring.next = kRingStorage;
    ring.last = 0;
    fill(kRingStorage, 0x4000, 0);
  }
  void fill(uint32_t a, uint32_t n, uint8_t v) {
    for (uint32_t i = 0; i < n; ++i) put_u8(a + i, v);
  }
  Matrix key_matrix(uint32_t group, uint32_t part, uint32_t key) {
    ctx.r3 = kBuilt;
    ctx.r4 = group;
    ctx.r5 = part;
    ctx.r6 = key;
    sub_825AD988(ctx, base);
    return matrix_at(kBuilt);
  }
};

TEST_F(ManagerDrawsTest, NoNodesMakesNoCall) {
  for (const auto& v : kVariants) {
    reset();
    nodes(0);
    group(0, {{0}});
    draw(v);
    EXPECT_TRUE(manager_calls.empty()) << v.name;
    EXPECT_TRUE(matrix_commands().empty()) << v.name;
    EXPECT_TRUE(command_calls.empty()) << v.name;
  }
}

TEST_F(ManagerDrawsTest, ThreeNodesOneGroupTwoPartsFourKeysDrawTwentyFourInstances) {
  nodes(3);
  group(0, {{0, 0, 1, 1}, {1, 1, 0, 0}});
  group_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1};
  placement = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 5, 1};
  const Matrix cq = product(group_matrix, placement);
  for (const auto& v : kVariants) {
    reset();
    track_count = 0;
    draw(v);
    const auto drawn = matrix_commands();
    ASSERT_EQ(drawn.size(), 24u) << v.name;
    for (uint32_t n = 0; n < 24; ++n) {
      const uint32_t part = (n / 4) % 2, key = n % 4;
      EXPECT_EQ(matrix_at(drawn[n] + 32), product(key_matrix(kGroups, part, key), cq))
          << v.name << " " << n;
      // A chained instance is closed by a head-only command.
      EXPECT_EQ(u32(u32(drawn[n] + 4)) == ae::kPlainMethods, v.second_form) << v.name << " " << n;
    }
    // Unattached nodes: the node matrix is still evaluated, the rest matrix
    // goes to the placement and the start constant to every group.
    EXPECT_EQ(calls_to(28).size(), 3u);
    ASSERT_EQ(calls_to(32).size(), 3u);
    for (const auto& c : calls_to(32)) EXPECT_EQ(c.matrix, kIdentity);
    for (const auto& c : calls_to(36)) EXPECT_EQ(c.f2, 0.0);
    EXPECT_TRUE(transforms.empty());
    const uint16_t flags = v.second_form ? 2 : 1;
    EXPECT_EQ(u16(kObject + 8), flags) << v.name;
    EXPECT_EQ(u16(kObject + 40 + 8), flags) << v.name;
    EXPECT_EQ(u32(kObject + 12), 0u);
    // Instances drawn at once run their chains: the chained variant's only.
    EXPECT_EQ(runs(ae::kMatrixDrawMethods).size(), v.second_form ? 24u : 0u) << v.name;
  }
}

TEST_F(ManagerDrawsTest, GroupPhaseDependsOnNodePlusGroupAndEmptyTablesStillCallTheManager) {
  struct Case {
    uint32_t groups;
    std::vector<double> phases;
  };
  for (const Case& c : {Case{2, {1.0, 1.25, 1.25, 1.5}}, Case{0, {}}}) {
    for (const auto& v : kVariants) {
      reset();
      nodes(2);
      put_u32(kHeader + 4, c.groups);
      for (uint32_t g = 0; g < 2; ++g) put_u32(kGroups + 12 * g + 4, 0);  // no parts
      draw(v);
      EXPECT_EQ(calls_to(32).size(), 2u) << v.name;
      std::vector<double> phases;
      for (const auto& call : calls_to(36)) phases.push_back(call.f1);
      EXPECT_EQ(phases, c.phases) << v.name;
      EXPECT_TRUE(matrix_commands().empty()) << v.name;
    }
  }
}

TEST_F(ManagerDrawsTest, AttachedObjectGetsNodeMatrixOrRestTimesNodeByMode) {
  const Matrix rest{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
  node_matrix = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 100, 200, 300, 1};
  const Matrix rest_w = product(rest, node_matrix);
  ASSERT_EQ(rest_w, (Matrix{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 6, 0, 110, 240, 390, 1}));
  for (uint32_t mode : {0u, 3u}) {
    for (const auto& v : kVariants) {
      reset();
      nodes(1);
      put_matrix(kRest, rest);
      attach(0, 1, mode);
      for (uint32_t e = 0; e < 3; ++e) {
        put_f32(kRest + 64 + 4 * e, 1.0f);
        put_f32(kPose + 64 + 4 * e, 2.0f + e);  // D = (1, 2, 3)
      }
      put_u32(kHeader + 4, 1);
      put_u32(kGroups + 4, 0);
      put_u32(kObject + 40 + 12, 9);
      draw(v);
      const Matrix& want = mode == 0 ? node_matrix : rest_w;
      if (v.second_form) {
        EXPECT_TRUE(transforms.empty());
        const auto drawn = matrix_commands();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(matrix_at(drawn[0] + 32), want) << mode;
        EXPECT_EQ(u32(u32(drawn[0] + 4)), ae::kPlainMethods);
      } else {
        ASSERT_EQ(transforms.size(), 1u);
        EXPECT_EQ(transforms[0].object, kObject + 40);
        EXPECT_EQ(transforms[0].matrix, want) << mode;
        EXPECT_EQ(transforms[0].record_number, 0u);
        EXPECT_EQ(runs(ae::kPartDrawMethods).size(), 1u);  // drawn at once
      }
      EXPECT_EQ(u16(kObject + 40 + 8), 2u);
      EXPECT_EQ(u32(kObject + 40 + 12), 0u);
      // The placement gets rest x W in both modes; the group gets x of D by W.
      ASSERT_EQ(calls_to(32).size(), 1u);
      EXPECT_EQ(calls_to(32)[0].matrix, rest_w) << v.name;
      ASSERT_EQ(calls_to(36).size(), 1u);
      EXPECT_EQ(calls_to(36)[0].f2, 101.0) << v.name;
    }
  }
}

}  // namespace
}  // namespace velra::test
