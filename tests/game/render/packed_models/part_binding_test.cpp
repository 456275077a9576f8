// Part and mesh binding edge cases, and the hierarchy walk's child-list ends,
// over hand-made records and resolvers of the test.
#include <vector>

#include "packed_bundle_test.h"

namespace velra::test {
namespace {

using namespace game::packed_models;

constexpr uint32_t kResolver = 0x82500000, kCallback = 0x82500010;

class PartBindingTest : public PackedBundleTest {
 protected:
  static constexpr uint32_t kMesh = kBundle + 0x4000;
  static constexpr uint32_t kPart = kBundle + 0x5000;
  static constexpr uint32_t kSet = kBundle + 0x5400;

  void SetUp() override {
    PackedBundleTest::SetUp();
    // Buffer k resolves to 0x40000000 + k; index 7 resolves to nothing.
    fake(
        kResolver, +[](PPCContext& c, uint8_t*) {
          const uint32_t index = guest::r32(c.r4);
          c.r3 = index == 7 ? 0 : 0x40000000 + index;
        });
  }
  uint64_t resolver() const { return uint64_t{kResolver} << 32 | 0x1234; }
  // A mesh of two streams: stream 0 {position, blend weight}, stream 1
  // {normal}, buffers `b0` and `b1`.
  void put_two_stream_mesh(uint32_t mesh, uint32_t b0, uint32_t b1, uint32_t blend_type) {
    put_u32(mesh, 0x100);
    put_u32(mesh + 4, 2);
    put_u32(mesh + 16, 3);
    put_u32(mesh + 0x100, b0);
    put_u32(mesh + 0x110, b1);
    const uint32_t e = mesh + 48;
    put_u16(e, 0), put_u32(e + 4, 0x2A23B9), put_u8(e + 9, 0);
    put_u16(e + 12, 0), put_u32(e + 16, blend_type), put_u8(e + 21, 1);
    put_u16(e + 24, 1), put_u32(e + 28, 0x2A2190), put_u8(e + 33, 3);
    put_u16(e + 36, 0xFF), put_u32(e + 40, 0xFFFFFFFF);
  }
  uint32_t bind_mesh(uint32_t mesh) {
    ctx.r3 = mesh;
    ctx.r5 = resolver();
    ctx.r6 = resolver();
    sub_8275A410(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t bind_part() {
    ctx.r3 = kPart;
    ctx.r4 = 0x83DC4EE8;
    ctx.r5 = ctx.r6 = ctx.r7 = resolver();
    sub_82759DA0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void put_part(uint16_t keep_level, uint32_t level) {
    put_block(kPart, "MODPART", {});
    put_u32(kPart + 40, kSet);
    put_u16(kPart + 48, 2);
    put_u16(kPart + 50, keep_level);
    put_u32(kPart + 56, level);
    put_block(kSet, "MESHSET", {kMesh - kSet});
  }
};

TEST_F(PartBindingTest, ATwoStreamMeshGetsTheStreamZeroAndAllStreamDeclarations) {
  put_two_stream_mesh(kMesh, 3, 0xFFFFFFFF, 0x2C23A5);
  EXPECT_EQ(bind_mesh(kMesh), 1u);
  EXPECT_EQ(u32(kMesh + 0x108), 0x40000003u);
  EXPECT_EQ(u32(kMesh + 0x118), 0u);  // index -1 binds as none
  EXPECT_EQ(u32(kMesh + 36), 1u);     // the first normal is packed
  const auto made = platform::d3d::CallLog().records("CreateVertexDeclaration");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].args[1], 3u);  // all three elements
  EXPECT_EQ(made[1].args[1], 2u);  // stream 0 only
  EXPECT_EQ(u32(kMesh + 52), u32(kMesh + 44));
  EXPECT_NE(u32(kMesh + 48), u32(kMesh + 44));
  EXPECT_EQ(u16(kMesh + 48 + 24), 0xFFu);  // the list was cut before stream 1
}

TEST_F(PartBindingTest, AVertexBufferThatResolvesToNothingStopsTheMeshAndThePart) {
  put_two_stream_mesh(kMesh, 2, 7, 0x2C23A5);
  EXPECT_EQ(bind_mesh(kMesh), 0u);
  EXPECT_EQ(u32(kMesh + 0x108), 0x40000002u);
  EXPECT_EQ(u32(kMesh + 8), 0u);  // the index buffer is left unresolved
  EXPECT_EQ(u32(kMesh + 44), 0u);
  EXPECT_TRUE(platform::d3d::CallLog().records("CreateVertexDeclaration").empty());
  put_two_stream_mesh(kMesh, 2, 7, 0x2C23A5);
  put_part(0, 0);
  EXPECT_EQ(bind_part(), 0u);
  EXPECT_EQ(u32(kPart + 56), 0u);
}

TEST_F(PartBindingTest, TheBlendLevelIsRaisedOnlyWhenThePartDerivesIt) {
  struct Case {
    uint16_t keep;
    uint32_t before, blend_type, after;
  };
  const Case cases[] = {{0, 0, 0x1A2360, 3},
                        {0, 2, 0x2C235F, 2},
                        {0, 0, 0x12345, 0},
                        {1, 0, 0x1A23A6, 0},
                        {0, 9, 0x1A23A6, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend_type);
    put_two_stream_mesh(kMesh, 1, 2, c.blend_type);
    put_part(c.keep, c.before);
    EXPECT_EQ(bind_part(), 1u);
    EXPECT_EQ(u32(kPart + 56), c.after);
  }
  put_u16(kPart + 48, 3);  // another format is not bound
  EXPECT_EQ(bind_part(), 0u);
}

class HierarchyWalkTest : public PackedBundleTest {
 protected:
  static constexpr uint32_t kHierarchy = kBundle + 0x6000;
  static constexpr uint32_t kNodes = 0x40100000;  // storage of the node matrices
  static constexpr uint32_t kArray = 0x40100400;
  static constexpr uint32_t kParent = 0x40100500;

  void SetUp() override {
    PackedBundleTest::SetUp();
    fake(kCallback, [this](PPCContext& c, uint8_t*) { visited.push_back(guest::r32(c.r4)); });
    put_array(kArray, kNodes, 4, 64);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    put_matrix(kParent, identity);
  }
  // Nodes i = 0..3 with slot 3 - i and the given child lists.
  void put_nodes(const std::vector<std::vector<int16_t>>& children) {
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < children.size(); ++i) entries.push_back(0x100 + 0x80 * i);
    put_block(kHierarchy, "NOD", entries);
    ASSERT_EQ(call(sub_827462D8, kHierarchy, kTagNodeHierarchy), 1u);
    for (uint32_t i = 0; i < children.size(); ++i) {
      const uint32_t node = kHierarchy + 0x100 + 0x80 * i;
      const float local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(i + 1), 0, 0, 1};
      put_matrix(node, local);
      put_u16(node + 64, static_cast<uint16_t>(3 - i));
      put_u16(node + 68, static_cast<uint16_t>(children[i].size()));
      for (size_t k = 0; k < children[i].size(); ++k) {
        put_u16(node + 70 + 2 * static_cast<uint32_t>(k), static_cast<uint16_t>(children[i][k]));
      }
    }
  }
  void walk(int32_t index) {
    ctx.r3 = kHierarchy;
    ctx.r4 = kArray;
    ctx.r5 = guest::sign_extend(index);
    ctx.r6 = kParent;
    ctx.r7 = kCallback;
    sub_8275A188(ctx, base);
  }
  std::vector<uint32_t> visited;
};

TEST_F(HierarchyWalkTest, ChildListsEndAtMinusOneOrAnIndexBeyondTheNodes) {
  // Node 0: children 1, then 4 (the count) ends the list before 3.
  // Node 1: -1 first, so no children although it counts two.
  put_nodes({{1, 4, 3}, {-1, 2}, {}, {}});
  walk(0);
  EXPECT_EQ(visited, (std::vector<uint32_t>{3, 2}));
  // Slot 3 = node 0: translation 1; slot 2 = node 1 under it: 2 + 1.
  EXPECT_EQ(f32(kNodes + 64 * 3 + 48), 1.0f);
  EXPECT_EQ(f32(kNodes + 64 * 2 + 48), 3.0f);
  EXPECT_EQ(f32(kNodes + 64 * 1 + 48), 0.0f);  // node 2 was not walked
  visited.clear();
  walk(-1);
  walk(4);
  EXPECT_TRUE(visited.empty());
}

TEST_F(HierarchyWalkTest, ASlotBeyondTheArrayIsTrappedAndAChildCycleEnds) {
  put_array(kArray, kNodes, 2, 64);  // slots 2 and 3 are beyond it
  put_nodes({{1}, {0}});             // node 1 lists its own parent
  walk(0);
  EXPECT_EQ(visited, (std::vector<uint32_t>{3, 2}));
  EXPECT_TRUE(logged("cpu", "trap hit (type 22)"));
  EXPECT_EQ(f32(kNodes + 64 * 2 + 48), 0.0f);
}

}  // namespace
}  // namespace velra::test
