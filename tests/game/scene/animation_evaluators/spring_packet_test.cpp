// Spring hierarchy packet and impulse: the order of steps and list calls over
// the instances, the matrices the lists receive, a node whose list index
// names no list, and the random impulse turned into each root's frame.
#include <numbers>
#include <vector>

#include "spring_trees_test.h"

namespace velra::test::spring_trees {
namespace {

using Lanes = std::array<float, 4>;

struct ListCall {
  char op;  // 'p' prepare (+44), 'a' append (+52), 'f' finish (+12)
  uint32_t list;
  uint32_t matrix;
  double f1;
  bool operator==(const ListCall&) const = default;
};

class SpringPacketTest : public SpringTreeTest {
 protected:
  static constexpr uint32_t kHierarchy = 0x83E13000;
  static constexpr uint32_t kLists = 0x83E14000;  // 140 bytes apart
  static constexpr uint32_t kListTable = 0x83E15000;
  static constexpr uint32_t kFinish = 0x82500100, kPrepare = 0x82500104, kAppend = 0x82500108;
  static constexpr uint32_t kRandomObject = 0x83DC6870;  // the shared generator

  void SetUp() override {
    SpringTreeTest::SetUp();
    put_u32(kListTable + 12, kFinish);
    put_u32(kListTable + 44, kPrepare);
    put_u32(kListTable + 52, kAppend);
    for (uint32_t i = 0; i < 3; ++i) put_u32(list(i), kListTable);
    fake(kFinish, [this](PPCContext& c, uint8_t*) { calls.push_back({'f', r32(c.r3), 0, 0}); });
    fake(kPrepare, [this](PPCContext& c, uint8_t* b) {
      calls.push_back({'p', r32(c.r3), 0, 0});
      // Every instance is stepped before the first list is touched.
      prepared_after_steps = prepared_after_steps && guest::load_f32(b, node(3) + 124) == 1.0f;
    });
    fake(kAppend, [this](PPCContext& c, uint8_t*) {
      calls.push_back({'a', r32(c.r3), r32(c.r4), c.f1});
    });
    put_f32(game::engine::kK1, 1.0f);
  }
  static uint32_t r32(uint64_t v) { return static_cast<uint32_t>(v); }
  static uint32_t list(uint32_t i) { return kLists + 140 * i; }

  // Roots node(0), node(1) placed by pose(0), pose(1); each root has one child
  // (node(2), node(3)); every node rests at pose(2). Roots name list 0, the
  // children list 1.
  void put_two_instances(uint32_t child_list = 1) {
    put_params(0, 0.0f, 1.0f, 1.0f, 1.0f);
    put_pose(pose(0), {{1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}});
    put_pose(pose(1), {{0.0f, 0.0f, -4.0f}, {0.0f, -1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}});
    put_pose(pose(2), {{0.0f, 1.0f, 0.0f}, {0.2f, 0.0f, 0.1f}});
    put_node(node(0), params(0), pose(2), 1, node(2), 0);
    put_node(node(1), params(0), pose(2), 1, node(3), 0);
    put_node(node(2), params(0), pose(2), 0, 0, child_list);
    put_node(node(3), params(0), pose(2), 0, 0, child_list);
    for (uint32_t i = 0; i < 4; ++i) put_vec(node(i) + 16, {0.1f * (i + 1), 0.0f, 0.0f, 0.0f});
    put_hierarchy(node(0), 2, 2);
  }
  void put_hierarchy(uint32_t roots, uint32_t root_count, uint32_t list_count) {
    put_u32(kHierarchy + 0, roots);
    put_u32(kHierarchy + 4, pose(0));
    put_u32(kHierarchy + 8, kLists);
    put_u32(kHierarchy + 16, list_count);
    put_u32(kHierarchy + 20, root_count);
  }
  void run_packet() {
    ctx.r3 = kHierarchy;
    sub_825B8AD8(ctx, base);
  }

  std::vector<ListCall> calls;
  bool prepared_after_steps = true;
};

TEST_F(SpringPacketTest, StepsEveryInstanceThenPreparesFillsAndFinishesTheLists) {
  put_two_instances();
  run_packet();
  const std::vector<ListCall> expected = {
      {'p', list(0), 0, 0},
      {'p', list(1), 0, 0},
      {'a', list(0), node(0) + 64, 1.0},
      {'a', list(1), node(2) + 64, 1.0},
      {'a', list(0), node(1) + 64, 1.0},
      {'a', list(1), node(3) + 64, 1.0},
      {'f', list(0), 0, 0},
      {'f', list(1), 0, 0},
  };
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(prepared_after_steps);
  const Pose rest{{0.0f, 1.0f, 0.0f}, {0.2f, 0.0f, 0.1f}};
  const Pose placements[] = {{{1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}},
                             {{0.0f, 0.0f, -4.0f}, {0.0f, -1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}}};
  for (uint32_t k = 0; k < 2; ++k) {
    const Ref root =
        ref_multiply(ref_multiply(ref_spring({0.1f * (k + 1), 0, 0, 0}), ref_local(rest)),
                     ref_local(placements[k]));
    expect_matrix(node(k) + 64, root);
    const Ref child =
        ref_multiply(ref_multiply(ref_spring({0.1f * (k + 3), 0, 0, 0}), ref_local(rest)), root);
    expect_matrix(node(k + 2) + 64, child);
  }
}

TEST_F(SpringPacketTest, NoRootsStillPreparesAndFinishesEveryList) {
  put_two_instances();
  put_hierarchy(node(0), 0, 3);
  run_packet();
  const std::vector<ListCall> expected = {
      {'p', list(0), 0, 0}, {'p', list(1), 0, 0}, {'p', list(2), 0, 0},
      {'f', list(0), 0, 0}, {'f', list(1), 0, 0}, {'f', list(2), 0, 0},
  };
  EXPECT_EQ(calls, expected);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(vec(node(i)), (Lanes{0, 0, 0, 0})) << i;
}

TEST_F(SpringPacketTest, NodeWhoseListIndexIsPastTheListsIsNotSubmitted) {
  for (const uint32_t bad : {2u, 0x80000000u}) {
    calls.clear();
    put_two_instances(bad);
    // node(2) gets a child of its own that names a real list.
    put_node(node(2), params(0), pose(2), 1, node(4), bad);
    put_node(node(4), params(0), pose(2), 0, 0, 1);
    run_packet();
    const std::vector<ListCall> expected = {
        {'p', list(0), 0, 0},
        {'p', list(1), 0, 0},
        {'a', list(0), node(0) + 64, 1.0},
        {'a', list(1), node(4) + 64, 1.0},
        {'a', list(0), node(1) + 64, 1.0},
        {'f', list(0), 0, 0},
        {'f', list(1), 0, 0},
    };
    EXPECT_EQ(calls, expected) << bad;
  }
}

TEST_F(SpringPacketTest, ImpulseGivesEachRootARandomShareInItsOwnFrame) {
  ctx.r3 = kRandomObject;
  ctx.r4 = 2024;
  sub_824707C0(ctx, base);                    // seeds the shared generator
  put_f32(0x823EC090, 1.0f / 4294967296.0f);  // raw words to [0, 1)
  put_params(0, 0.0f, 1.0f, 0.0f, 1.0f);
  put_pose(pose(0), {{5.0f, 6.0f, 7.0f}, {0.4f, 0.0f, 0.9f}, {3.0f, 3.0f, 3.0f}});
  put_pose(pose(1), {{0.0f, 0.0f, 0.0f}, {0.0f, static_cast<float>(std::numbers::pi / 2), 0.0f}});
  put_node(node(0), params(0), pose(2), 1, node(2));
  put_node(node(1), params(0), pose(2));
  put_node(node(2), params(0), pose(2));
  put_hierarchy(node(0), 2, 0);
  const Lanes v{2.0f, -3.0f, 4.0f, 9.0f};
  ctx.r3 = kHierarchy;
  game::engine::set_vreg(ctx, 1, v);
  sub_825B91A0(ctx, base);

  // Y angle 0: w itself (only the Y rotation of the placement counts), lane 3 = 1.
  const Lanes u0 = vec(node(0) + 16);
  const float r0 = u0[0] / v[0];
  EXPECT_GT(r0, 0.0f);
  EXPECT_NEAR(u0[1], v[1] * r0, 1e-6);
  EXPECT_NEAR(u0[2], v[2] * r0, 1e-6);
  EXPECT_EQ(u0[3], 1.0f);
  // A quarter turn about Y: the inverse maps (x, y, z) to (-z, y, x).
  const Lanes u1 = vec(node(1) + 16);
  const float r1 = u1[1] / v[1];
  EXPECT_NE(r0, r1);  // one draw per root
  EXPECT_NEAR(u1[0], -v[2] * r1, 1e-5);
  EXPECT_NEAR(u1[2], v[0] * r1, 1e-5);
  EXPECT_NEAR(u1[3], 1.0f, 1e-6);
  EXPECT_EQ(vec(node(2) + 16), (Lanes{0, 0, 0, 0}));  // factor 0 at the root
}

TEST_F(SpringPacketTest, ImpulseWithoutRootsDrawsNoRandomNumber) {
  put_hierarchy(node(0), 0, 0);
  std::vector<uint8_t> before(0xA00), after(0xA00);
  for (uint32_t i = 0; i < before.size(); ++i) before[i] = guest::load_u8(base, kRandomObject + i);
  ctx.r3 = kHierarchy;
  game::engine::set_vreg(ctx, 1, {1.0f, 1.0f, 1.0f, 1.0f});
  sub_825B91A0(ctx, base);
  for (uint32_t i = 0; i < after.size(); ++i) after[i] = guest::load_u8(base, kRandomObject + i);
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace velra::test::spring_trees
