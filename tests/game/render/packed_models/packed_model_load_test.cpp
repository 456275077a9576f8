// A packed model over a whole bundle: creation in a holder cell, binding of
// the parts that pass their tag, one instance per part, node matrices from
// the hierarchy, placement and instance refresh, and the release of exactly
// the vertex declarations that binding made.
#include <bit>
#include <vector>

#include "packed_bundle_test.h"

namespace velra::test {
namespace {

using namespace game::packed_models;

constexpr uint32_t kUserResource = 0x55534552;  // "USER"
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kTranslate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
constexpr float kScale[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};

class PackedModelLoadTest : public PackedBundleTest {
 protected:
  static constexpr uint32_t kModelBlock = kBundle + 0x1400;
  static constexpr uint32_t kPart0 = kBundle + 0x1500;
  static constexpr uint32_t kPart1 = kBundle + 0x1700;  // its tag differs
  static constexpr uint32_t kExtraBlock = kBundle + 0x1800;
  static constexpr uint32_t kHierarchy = kBundle + 0x1C00;
  static constexpr uint32_t kMeshSet = kBundle + 0x2000;
  static constexpr uint32_t kMeshA = kMeshSet + 0x100;  // one stream
  static constexpr uint32_t kMeshB = kMeshSet + 0x300;  // three streams
  static constexpr uint32_t kOtherSet = kBundle + 0x2800;
  static constexpr uint32_t kVertexBuffer = kBundle + 0x3000;
  static constexpr uint32_t kIndexBuffer = kBundle + 0x3100;
  static constexpr uint32_t kTexture = kBundle + 0x3200;
  static constexpr uint32_t kBatch0 = kPart0 + 0x80, kBatch1 = kPart0 + 0xC0;

  struct Element {
    uint16_t stream;
    uint32_t type;
    uint8_t usage;
  };
  void put_elements(uint32_t mesh, const std::vector<Element>& elements) {
    uint32_t at = mesh + 48;
    for (const Element& e : elements) {
      put_u16(at, e.stream);
      put_u16(at + 2, 0);
      put_u32(at + 4, e.type);
      put_u8(at + 9, e.usage);
      at += 12;
    }
    put_u16(at, 0xFF);
    put_u32(at + 4, 0xFFFFFFFF);
  }
  void put_mesh(uint32_t mesh, const std::vector<int32_t>& buffers, uint32_t scanned,
                const std::vector<Element>& elements) {
    put_u32(mesh, 0x100);
    put_u32(mesh + 4, static_cast<uint32_t>(buffers.size()));
    put_u32(mesh + 8, 0);
    put_u32(mesh + 16, scanned);
    for (size_t k = 0; k < buffers.size(); ++k) {
      put_u32(mesh + 0x100 + 16 * static_cast<uint32_t>(k), static_cast<uint32_t>(buffers[k]));
    }
    put_elements(mesh, elements);
  }
  // Resources: 0 directory, 1 model block, 2 part-extra block, 3 node
  // hierarchy (type 16 when `hierarchy`), 4 vertex buffer, 5 index buffer,
  // 6 texture.
  void put_bundle(bool hierarchy) {
    put_u32(kBundle + 4, 0x4000);
    put_u32(kBundle + 8, 0x1000);
    put_directory({0, 2, 3, hierarchy ? 16u : 7u, 1, 1, 1}, 6, 4, 5);
    for (uint32_t k = 0; k < 7; ++k) put_u32(kBundle + 16 + 16 * k, kUserResource);
    set_resource(1, kModelBlock);
    set_resource(2, kExtraBlock);
    set_resource(3, kHierarchy);
    set_resource(4, kVertexBuffer);
    set_resource(5, kIndexBuffer);
    set_resource(6, kTexture);
    put_block(kModelBlock, "MODLBLK", {kPart0 - kModelBlock, kPart1 - kModelBlock});
    put_block(kExtraBlock, "PARTXBK", {});

    put_block(kPart0, "MODPART", {0x80, 0xC0});
    put_u32(kPart0 + 40, kMeshSet - kPart0);
    put_u16(kPart0 + 48, 2);
    put_block(kPart1, "MODPARX", {});
    put_u32(kPart1 + 40, kOtherSet - kPart1);
    put_u16(kPart1 + 48, 2);
    put_block(kOtherSet, "MESHSET", {});

    // Batch 0: mesh 0 with one texture stage; batch 1: the mesh index equal
    // to the count, a stage without texture and one with.
    put_u32(kBatch0 + 8, 0);
    put_u32(kBatch0 + 24, 1);
    put_u32(kBatch0 + 28, 0x100);
    put_u32(kBatch0 + 0x100 + 8, 0);
    put_u32(kBatch1 + 8, 2);
    put_u32(kBatch1 + 24, 2);
    put_u32(kBatch1 + 28, 0x100);
    put_u32(kBatch1 + 0x100 + 8, 0xFFFFFFFF);
    put_u32(kBatch1 + 0x100 + 12, 0xABCD);
    put_u32(kBatch1 + 0x140 + 8, 0);

    put_block(kMeshSet, "MESHSET", {0x100, 0x300});
    put_mesh(kMeshA, {0}, 2, {{0, 0x2A23B9, 1}, {0, 0x2C235F, 5}});
    put_mesh(kMeshB, {0, -1, 0}, 4,
             {{0, 0x2A23B9, 0}, {0, 0x2C23A5, 1}, {1, 0x2A23B9, 3}, {2, 0x2C235F, 5}});

    // Two nodes: node 0 (slot 1) is the root of node 1 (slot 0).
    put_block(kHierarchy, "NOD", {0x100, 0x200});
    put_matrix(kHierarchy + 0x100, kTranslate);
    put_u16(kHierarchy + 0x100 + 64, 1);
    put_u16(kHierarchy + 0x100 + 66, 0xFFFF);
    put_u16(kHierarchy + 0x100 + 68, 1);
    put_u16(kHierarchy + 0x100 + 70, 1);
    put_matrix(kHierarchy + 0x200, kScale);
    put_u16(kHierarchy + 0x200 + 64, 0);
    put_u16(kHierarchy + 0x200 + 66, 0);
    put_u16(kHierarchy + 0x200 + 68, 0);
  }
  // Creates the model in a fresh holder cell; r3 of the creation.
  uint32_t create() {
    holder = crt_cell();
    return call(sub_82758548, holder, kBundle);
  }
  uint32_t crt_cell() {
    ctx.r3 = 4;
    sub_829A5078(ctx, base);
    const uint32_t cell = static_cast<uint32_t>(ctx.r3);
    put_u32(cell, 0);
    return cell;
  }
  uint32_t model() const { return u32(holder); }
  uint32_t list(uint32_t part) const { return u32(model() + 84) + 16 * part; }
  uint32_t instance(uint32_t part) const { return u32(list(part) + 4); }
  uint32_t node_matrix(uint32_t slot) const { return u32(model() + 100) + 64 * slot; }

  static std::vector<float> of(const float (&m)[16]) { return {std::begin(m), std::end(m)}; }
  void place(const float (&m)[16]) {
    ctx.r3 = model();
    for (uint32_t k = 0; k < 7; ++k) {
      (&ctx.r4)[k] = (static_cast<uint64_t>(std::bit_cast<uint32_t>(m[2 * k])) << 32) |
                     std::bit_cast<uint32_t>(m[2 * k + 1]);
    }
    put_u32(static_cast<uint32_t>(ctx.r1) + 88, std::bit_cast<uint32_t>(m[14]));
    put_u32(static_cast<uint32_t>(ctx.r1) + 92, std::bit_cast<uint32_t>(m[15]));
    sub_827580E0(ctx, base);
  }
  void refresh() { call(sub_82758218, model()); }

  uint32_t holder = 0;
};

TEST_F(PackedModelLoadTest, BindsThePartsThatPassTheirTagAndGivesEveryPartOneInstance) {
  put_bundle(true);
  EXPECT_EQ(create(), 1u);
  ASSERT_NE(model(), 0u);
  EXPECT_EQ(u32(model()), kBundle);
  EXPECT_EQ(matrix(model() + 16), of(kIdentity));

  // The mismatched part stays unbound: neither it nor its mesh set is prepared.
  EXPECT_FALSE(prepared(kPart1));
  EXPECT_FALSE(prepared(kOtherSet));
  EXPECT_EQ(u32(kPart1 + 40), kOtherSet - kPart1);

  // Meshes: references, buffers, packed flag, declarations.
  EXPECT_EQ(u32(kMeshA), kMeshA + 0x100);
  EXPECT_EQ(u32(kMeshA + 0x100 + 8), kVertexBuffer);
  EXPECT_EQ(u32(kMeshA + 8), kIndexBuffer);
  EXPECT_EQ(u32(kMeshA + 36), 1u);  // its first texture coordinate is packed
  EXPECT_NE(u32(kMeshA + 44), 0u);
  EXPECT_EQ(u32(kMeshA + 48), 0u);  // a one-stream mesh keeps its elements
  EXPECT_EQ(u32(kMeshB + 0x100 + 8), kVertexBuffer);
  EXPECT_EQ(u32(kMeshB + 0x110 + 8), 0u);  // index -1
  EXPECT_EQ(u32(kMeshB + 36), 0u);         // the first normal is full float
  const uint32_t all = u32(kMeshB + 44);
  EXPECT_NE(all, 0u);
  EXPECT_NE(u32(kMeshB + 48), 0u);
  EXPECT_NE(u32(kMeshB + 52), 0u);
  EXPECT_NE(u32(kMeshB + 48), u32(kMeshB + 52));
  EXPECT_EQ(u32(kMeshB + 56), all);
  // The blend level is the highest of both meshes: three floats give 2.
  EXPECT_EQ(u32(kPart0 + 56), 2u);
  // Batches: mesh addresses and textures.
  EXPECT_EQ(u32(kBatch0 + 12), kMeshA);
  EXPECT_EQ(u32(kBatch0 + 0x100 + 12), kTexture);
  EXPECT_EQ(u32(kBatch1 + 12), 0u);
  EXPECT_EQ(u32(kBatch1 + 0x100 + 12), 0xABCDu);
  EXPECT_EQ(u32(kBatch1 + 0x140 + 12), kTexture);

  // One instance per part, identity and out of date.
  EXPECT_EQ(u32(model() + 88) - u32(model() + 84), 2 * 16u);
  for (uint32_t part = 0; part < 2; ++part) {
    SCOPED_TRACE(part);
    EXPECT_EQ(u32(list(part) + 8) - instance(part), 144u);
    EXPECT_EQ(matrix(instance(part)), of(kIdentity));
    EXPECT_EQ(matrix(instance(part) + 64), of(kIdentity));
    EXPECT_EQ(u8(instance(part) + 128), 0u);
  }
  // Node matrices: node 0 (slot 1) = translate, node 1 (slot 0) = scale x translate.
  EXPECT_EQ(u32(model() + 104) - u32(model() + 100), 2 * 64u);
  EXPECT_EQ(matrix(node_matrix(1)), of(kTranslate));
  const float scaled[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
  EXPECT_EQ(matrix(node_matrix(0)), of(scaled));
}

TEST_F(PackedModelLoadTest, RefreshGivesLocalTimesPlacementOnlyForOutOfDateInstances) {
  put_bundle(false);
  // A hierarchy code in the word past the directory's codes lists nothing.
  put_u32(kDirectory + 32 + 4 * 7, 16);
  set_resource(7, kHierarchy);
  ASSERT_EQ(create(), 1u);
  EXPECT_FALSE(prepared(kHierarchy));
  // Without a hierarchy every node matrix is identity.
  for (uint32_t slot = 0; slot < 2; ++slot) EXPECT_EQ(matrix(node_matrix(slot)), of(kIdentity));

  put_matrix(instance(1), kScale);
  place(kTranslate);
  EXPECT_EQ(matrix(model() + 16), of(kTranslate));
  refresh();
  const float scaled[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
  EXPECT_EQ(matrix(instance(0) + 64), of(kTranslate));
  EXPECT_EQ(matrix(instance(1) + 64), of(scaled));
  for (uint32_t part = 0; part < 2; ++part) EXPECT_EQ(u8(instance(part) + 128), 1u);

  // A second refresh changes nothing, even where the local matrix changed
  // behind the flag's back.
  put_matrix(instance(0), kScale);
  refresh();
  EXPECT_EQ(matrix(instance(0) + 64), of(kTranslate));

  // A placement change marks every instance out of date again.
  place(kIdentity);
  for (uint32_t part = 0; part < 2; ++part) EXPECT_EQ(u8(instance(part) + 128), 0u);
  refresh();
  EXPECT_EQ(matrix(instance(0) + 64), of(kScale));
}

TEST_F(PackedModelLoadTest, ReleaseFreesExactlyTheDeclarationsBindingMade) {
  put_bundle(true);
  ASSERT_EQ(create(), 1u);
  const std::vector<uint64_t> made = {u32(kMeshA + 44), u32(kMeshB + 48), u32(kMeshB + 52),
                                      u32(kMeshB + 56)};
  platform::d3d::CallLog().clear();
  call(sub_82757960, model());
  std::vector<uint64_t> released;
  for (const auto& r : platform::d3d::CallLog().records("Release")) released.push_back(r.args[0]);
  EXPECT_EQ(released, made);
  EXPECT_EQ(u32(model()), 0u);
  for (uint32_t word : {44u, 48u, 52u, 56u}) EXPECT_EQ(u32(kMeshB + word), 0u) << word;
  EXPECT_EQ(u32(kMeshA + 44), 0u);
}

TEST_F(PackedModelLoadTest, AHolderThatHoldsAModelIsLeftAlone) {
  put_bundle(false);
  holder = crt_cell();
  put_u32(holder, 0x40123450);
  EXPECT_EQ(call(sub_82758548, holder, kBundle), 0u);
  EXPECT_EQ(u32(holder), 0x40123450u);
  EXPECT_FALSE(prepared(kModelBlock));
}

TEST_F(PackedModelLoadTest, ABundleWithoutPartsLoadsWithEmptyArrays) {
  put_bundle(false);
  put_block(kModelBlock, "MODLBLK", {});
  // The empty node array has no storage: setting its matrices to identity
  // writes nothing, not even at address 0.
  for (uint32_t at = 0; at < 64; at += 4) put_u32(at, 0xA5A5A5A5);
  EXPECT_EQ(create(), 1u);
  EXPECT_EQ(u32(model() + 84), u32(model() + 88));
  EXPECT_EQ(u32(model() + 100), u32(model() + 104));
  for (uint32_t at = 0; at < 64; at += 4) EXPECT_EQ(u32(at), 0xA5A5A5A5u) << at;
}

}  // namespace
}  // namespace velra::test
