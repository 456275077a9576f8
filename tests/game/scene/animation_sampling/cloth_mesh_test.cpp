// The cloth grid's meshes: nearest-node binding with its ties and rounded
// result, the fill that moves vertices with their nodes (a grid without
// nodes keeps the base positions) and the rest shape in both copies.
#include <bit>

#include "cloth_grid_test.h"
#include "mesh_streams_test.h"

namespace velra::test {
namespace {

class ClothMeshTest : public MeshStreamsFixture, public ClothGridFixture {
 protected:
  static constexpr uint32_t kNearest = 0x83E50000;  // 16-byte aligned
  static constexpr uint32_t kObjects = 0x83E51000;
  static constexpr uint32_t kClass = game::animation_sampling::kClothGridTable;

  // Mesh 0: one part of three vertices (0, 0, 0), (1, 2, -1), (2, 4, -2);
  // mesh 1: one part of one vertex (100, 0, 0). Four nodes: 0 far away, 1
  // and 2 one unit either side of the first vertex, 3 on the second.
  void SetUp() override {
    MeshStreamsFixture::SetUp();
    add_mesh({3});
    add_mesh({1});
    make_grid(1, 4);
    const std::array<std::array<float, 4>, 4> nodes{
        {{9, 9, 9, 1}, {1, 0, 0, 1}, {-1, 0, 0, 1}, {1, 2, -1, 1}}};
    for (uint32_t k = 0; k < 4; ++k) {
      set_vector(node(k), nodes[k]);
      set_vector(kInitial + 16 * k, nodes[k]);
    }
    put_f32(0x821CE7D4, 50.0f);
    put_u32(kClass + 36, 0x825A8DA8);
    put_u32(kClass + 52, 0x825A9578);
    put_u32(kClass + 60, 0x825A9DE0);
  }
  uint32_t attach(uint32_t a, uint32_t b, uint32_t table) {
    ctx.r3 = kGrid, ctx.r4 = a, ctx.r5 = b, ctx.r6 = kObjects, ctx.r7 = table;
    ctx.r8 = kSlot, ctx.r9 = kDesc, ctx.r10 = kNodes;
    guest::set_stack_arg(base, guest::r32(ctx.r1), 8, uint32_t{0x1111});
    guest::set_stack_arg(base, guest::r32(ctx.r1), 9, uint32_t{0x2222});
    sub_825A8DA8(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<uint32_t> table_words(uint32_t table, uint32_t n) const {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < n; ++i) words.push_back(u32(table + 4 * i));
    return words;
  }
};

TEST_F(ClothMeshTest, AttachBindsNearestNodesLowerOnTiesAndRoundsItsLengthTo16) {
  // Vertex 0 ties nodes 1 and 2; vertex 1 lies on node 3; vertex 2 is
  // nearest node 3; the vertex of mesh 1 is no nearer than 50 to any node.
  const std::vector<uint32_t> both{1, 3, 3, 0};
  struct Case {
    uint32_t table;
    uint32_t result;
  } cases[] = {{kNearest, 16}, {kNearest + 4, 28}};
  for (const Case& c : cases) {
    EXPECT_EQ(attach(0, 1, c.table), c.result);
    EXPECT_EQ(table_words(c.table, 4), both);
  }
  EXPECT_EQ(u32(kGrid + 64), 0x1111u);
  EXPECT_EQ(u32(kGrid + 68), 0x2222u);
  EXPECT_EQ(u32(kGrid + 92), kSlot);
  EXPECT_EQ(u32(kGrid + 96), kNearest + 4);

  // The single-mesh attach passes its mesh twice and its arguments on.
  ctx.r3 = kGrid, ctx.r4 = 0, ctx.r5 = kObjects, ctx.r6 = kNearest, ctx.r7 = kSlot;
  ctx.r8 = kDesc, ctx.r9 = kNodes, ctx.r10 = 0x3333;
  guest::set_stack_arg(base, guest::r32(ctx.r1), 8, uint32_t{0x4444});
  sub_825A7D50(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 32u);
  EXPECT_EQ(table_words(kNearest, 6), (std::vector<uint32_t>{1, 3, 3, 1, 3, 3}));
  EXPECT_EQ(u32(kGrid + 84), 0u);
  EXPECT_EQ(u32(kGrid + 88), 0u);
  EXPECT_EQ(u32(kGrid + 64), 0x3333u);
  EXPECT_EQ(u32(kGrid + 68), 0x4444u);
  EXPECT_EQ(protection(data(0, -1)), 0x402u);
}

TEST_F(ClothMeshTest, TheFillMovesEachVertexByItsNodeAndAGridWithoutNodesKeepsTheBase) {
  attach(0, 1, kNearest);
  set_vector(node(3), {1.5f, 2.25f, -1, 1});  // node 3 moved by (0.5, 0.25, 0)
  struct Case {
    uint32_t nodes;
    float dx, dy;
  } cases[] = {{4, 0.5f, 0.25f}, {0, 0, 0}};
  for (const Case& c : cases) {
    put_u32(kDesc + 28, c.nodes);
    ctx.r3 = kGrid;
    sub_825A9578(ctx, base);
    EXPECT_EQ(position(data(0, 0)), (std::array<float, 3>{0, 0, 0}));  // node 1 has not moved
    EXPECT_EQ(position(data(0, 0) + 16), (std::array<float, 3>{1 + c.dx, 2 + c.dy, -1}));
    EXPECT_EQ(position(data(0, 0) + 32), (std::array<float, 3>{2 + c.dx, 4 + c.dy, -2}));
    EXPECT_EQ(position(data(1, 0)), (std::array<float, 3>{100, 0, 0}));
    EXPECT_EQ(u32(stream(1) + 8), header(1, 0));
  }
}

TEST_F(ClothMeshTest, RestPutsPinnedNodesAtTheirAnchorsIntoBothCopies) {
  attach(0, 0, kNearest);
  pin(3, {1.5f, 2, -1, 1});
  set_vector(node(1) + 32, {5, 5, 5, 5});
  set_vector(node(1), {7, 7, 7, 7});
  ctx.r3 = kGrid;
  sub_825A9CC0(ctx, base);
  EXPECT_EQ(vector(node(1)), (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(vector(node(1) + 32), (std::array<float, 4>{}));
  EXPECT_EQ(vector(node(3)), (std::array<float, 4>{1.5f, 2, -1, 1}));
  EXPECT_EQ(vector(node(3) + 16), (std::array<float, 4>{1, 2, -1, 1}));
  EXPECT_EQ(u32(kGrid + 104), 0u);  // two swaps
  for (const int copy : {0, 1}) {
    EXPECT_EQ(position(data(0, copy) + 16), (std::array<float, 3>{1.5f, 2, -1})) << copy;
    EXPECT_EQ(position(data(0, copy) + 32), (std::array<float, 3>{2.5f, 4, -2})) << copy;
  }
}

TEST_F(ClothMeshTest, TheFrameStepSimulatesOnlyWhileRunningButAlwaysFills) {
  std::vector<uint32_t> calls;
  const uint32_t slots[] = {4, 8, 12, 52};
  for (const uint32_t slot : slots) {
    const uint32_t target = 0x82500000 + slot;
    put_u32(kClass + slot, target);
    fake(target, [&calls, slot](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kGrid);
      calls.push_back(slot);
    });
  }
  struct Case {
    uint32_t paused;
    std::vector<uint32_t> calls;
  } cases[] = {{0, {8, 12, 52}}, {1, {52}}};
  for (const Case& c : cases) {
    calls.clear();
    put_u32(game::animation_sampling::kFramePaused, c.paused);
    ctx.r3 = kGrid;
    sub_825A93D8(ctx, base);
    EXPECT_EQ(calls, c.calls) << "paused " << c.paused;
  }
  // A restart is the set-up with the caller's arguments, then the rest shape.
  put_u32(kClass + 56, 0x82500038);
  fake(0x82500038, [&calls](PPCContext&, uint8_t*) { calls.push_back(56); });
  calls.clear();
  ctx.r3 = kGrid, ctx.r4 = 0x44;
  sub_825A9388(ctx, base);
  EXPECT_EQ(calls, (std::vector<uint32_t>{4, 56}));
}

TEST_F(ClothMeshTest, TheDrawGivesItsSceneObjectTheTranslationToTheGrid) {
  attach(0, 1, kNearest);
  set_vector(kGrid + 16, {3, 4, 5, 9});
  const uint32_t object = kObjects + 40 * 0, table = 0x83E52000;
  put_u32(object, table);
  put_u32(table + 32, 0x82500020);
  std::vector<float> matrix;
  fake(0x82500020, [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::r32(c.r3), object);
    for (uint64_t dw :
         {c.r4, c.r5, c.r6, c.r7, c.r8, c.r9, c.r10, guest::load_u64(b, guest::r32(c.r1) + 88)}) {
      matrix.push_back(std::bit_cast<float>(static_cast<uint32_t>(dw >> 32)));
      matrix.push_back(std::bit_cast<float>(static_cast<uint32_t>(dw)));
    }
  });
  ctx.r3 = kGrid;
  sub_825A9450(ctx, base);
  EXPECT_EQ(matrix, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1}));
}

}  // namespace
}  // namespace velra::test
