// The packed model object: registering and preparing a bundle, binding the
// parts that pass their tag, constructing part instances, and releasing the
// vertex declarations that binding made.
#include "packed_bundle_test.h"

namespace velra::test {
namespace {

using namespace game::packed_models;

constexpr uint32_t kUserResource = 0x55534552;  // "USER"

class PackedModelObjectTest : public PackedBundleTest {
 protected:
  static constexpr uint32_t kHeaderSize = 0x4000;
  static constexpr uint32_t kDataSize = 0x1000;
  static constexpr uint32_t kModelBlock = kBundle + 0x1400;
  static constexpr uint32_t kExtraBlock = kBundle + 0x1800;
  static constexpr uint32_t kHierarchy = kBundle + 0x1C00;
  static constexpr uint32_t kPart0 = kModelBlock + 0x100;
  static constexpr uint32_t kPart1 = kModelBlock + 0x200;  // tag differs
  static constexpr uint32_t kMeshSet = kBundle + 0x2000;
  static constexpr uint32_t kPartSet0 = kBundle + 0x2800, kPartSet1 = kBundle + 0x2900;
  static constexpr uint32_t kObject = 0x40090000;  // a PackedModel of the test

  // A bundle of user resources: directory (types `codes`), a model block of
  // two parts of which the second carries another tag, a part-extra block of
  // two entries of which the second carries another tag, and a node
  // hierarchy as resource 3 when listed.
  void put_model(const std::vector<uint32_t>& codes) {
    put_u32(kBundle + 4, kHeaderSize);
    put_u32(kBundle + 8, kDataSize);
    put_directory(codes);
    for (uint32_t k = 0; k < codes.size(); ++k) put_u32(kBundle + 16 + 16 * k, kUserResource);
    set_resource(1, kModelBlock);
    set_resource(2, kExtraBlock);
    if (codes.size() > 3) set_resource(3, kHierarchy);
    put_block(kModelBlock, "MODLBLK", {0x100, 0x200});
    put_block(kPart0, "MODPART", {});
    put_block(kPart1, "MODPARX", {});
    // Both parts bind a mesh set of their own when they are handed to binding.
    for (const auto& [part, set] : {std::pair{kPart0, kPartSet0}, std::pair{kPart1, kPartSet1}}) {
      put_u16(part + 48, 2);
      put_u32(part + 40, set - part);
      put_block(set, "MESHSET", {});
    }
    put_block(kExtraBlock, "PARTXBK", {0x100, 0x200});
    put_block(kExtraBlock + 0x100, "PARTXTR", {});
    put_block(kExtraBlock + 0x200, "OTHERXX", {});
    put_block(kHierarchy, "NOD", {});
  }
  uint32_t load() {
    ctx.r3 = kObject;
    ctx.r4 = kBundle;
    sub_827576B0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(PackedModelObjectTest, PreparesTheListedBlocksAndThePartsThatPassTheirTag) {
  put_model({0, 2, 3, 16});
  EXPECT_EQ(load(), 1u);
  EXPECT_EQ(u32(kObject), kBundle);
  EXPECT_TRUE(prepared(kModelBlock));
  EXPECT_TRUE(prepared(kExtraBlock));
  EXPECT_TRUE(prepared(kHierarchy));
  EXPECT_TRUE(prepared(kPart0));
  EXPECT_FALSE(prepared(kPart1));  // stays unbound
  EXPECT_TRUE(prepared(kExtraBlock + 0x100));
  EXPECT_FALSE(prepared(kExtraBlock + 0x200));
  // Only the part that passed its tag is handed to binding.
  EXPECT_TRUE(prepared(kPartSet0));
  EXPECT_FALSE(prepared(kPartSet1));
}

TEST_F(PackedModelObjectTest, UnlistedBlocksLeaveTheirEntriesAbsent) {
  put_model({0, 7, 7});
  EXPECT_EQ(load(), 1u);
  EXPECT_FALSE(prepared(kModelBlock));
  EXPECT_FALSE(prepared(kExtraBlock));
  EXPECT_FALSE(prepared(kPart0));
  EXPECT_FALSE(prepared(kExtraBlock + 0x100));
  EXPECT_FALSE(prepared(kPartSet0));
}

TEST_F(PackedModelObjectTest, ARejectedBundleClearsTheBundleWord) {
  put_model({0, 2, 3});
  put_u32(kBundle + 16 + 16 * 2, 0x41424344);  // a resource kind registration does not know
  EXPECT_EQ(load(), 0u);
  EXPECT_EQ(u32(kObject), 0u);
  EXPECT_FALSE(prepared(kModelBlock));
  // Releasing such a model does nothing.
  ctx.r3 = kObject;
  sub_82757960(ctx, base);
  EXPECT_EQ(u32(kObject), 0u);
}

TEST_F(PackedModelObjectTest, APartInstanceStartsWithIdentityMatricesAndOutOfDate) {
  constexpr uint32_t kInstance = 0x400A0000;
  for (uint32_t i = 0; i < 144; ++i) put_u8(kInstance + i, 0xCD);
  EXPECT_EQ(call(sub_82757AA0, kInstance), kInstance);
  for (uint32_t matrix = 0; matrix < 128; matrix += 64) {
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(f32(kInstance + matrix + 4 * i), i % 5 == 0 ? 1.0f : 0.0f) << matrix << " " << i;
    }
  }
  EXPECT_EQ(u8(kInstance + 128), 0u);
  EXPECT_EQ(u8(kInstance + 129), 0xCDu);
}

class MeshSetReleaseTest : public PackedModelObjectTest {
 protected:
  static constexpr uint32_t kDeclarations = 0x400B0000;
  // Declaration n: a resource object with references to spare, so that a
  // release only counts down.
  static uint32_t declaration(uint32_t n) { return kDeclarations + 0x40 * n; }
  void SetUp() override {
    PackedModelObjectTest::SetUp();
    for (uint32_t n = 0; n < 8; ++n) put_u32(declaration(n) + 4, 10);
  }
  // A bound mesh at set + offset with `streams` vertex-buffer references.
  void put_bound_mesh(uint32_t mesh, uint32_t streams) {
    put_u32(mesh, mesh + 0x100);
    put_u32(mesh + 4, streams);
    put_u32(mesh + 8, 0x40C00000);  // index-buffer object
    for (uint32_t j = 0; j < streams; ++j) put_u32(mesh + 0x100 + 16 * j + 8, 0x40D00000 + j);
  }
  std::vector<uint64_t> released() {
    std::vector<uint64_t> out;
    for (const auto& r : platform::d3d::CallLog().records("Release")) out.push_back(r.args[0]);
    return out;
  }
};

TEST_F(MeshSetReleaseTest, ReleasesOnlyTheDeclarationsEachMeshOwns) {
  const uint32_t one = kMeshSet + 0x100, three = kMeshSet + 0x300, unbound = kMeshSet + 0x500;
  put_block(kMeshSet, "MESHSET", {0x100, 0x300, 0x500});
  ASSERT_EQ(call(sub_827462D8, kMeshSet, kTagMeshSet), 1u);
  put_bound_mesh(one, 1);
  put_u32(one + 44, declaration(0));
  put_u32(one + 48, 0x00000004);  // its vertex elements stay
  put_bound_mesh(three, 3);
  put_u32(three + 44, declaration(3));
  put_u32(three + 48, declaration(1));
  put_u32(three + 52, declaration(2));
  put_u32(three + 56, declaration(3));
  put_u32(three + 60, 0x00FF0000);  // beyond the declarations
  // A mesh that binding never reached: its +0 is still an offset and its
  // +48 words are vertex elements.
  put_u32(unbound, 0x100);
  put_u32(unbound + 4, 2);
  put_u32(unbound + 48, 0x00010002);

  platform::d3d::CallLog().clear();
  call(sub_82757508, kMeshSet);
  EXPECT_EQ(released(), (std::vector<uint64_t>{declaration(0), declaration(1), declaration(2),
                                               declaration(3)}));
  EXPECT_EQ(u32(one + 44), 0u);
  EXPECT_EQ(u32(one + 48), 4u);
  EXPECT_EQ(u32(one + 8), 0u);
  EXPECT_EQ(u32(one + 0x100 + 8), 0u);
  for (uint32_t word : {44u, 48u, 52u, 56u, 8u}) EXPECT_EQ(u32(three + word), 0u) << word;
  EXPECT_EQ(u32(three + 60), 0x00FF0000u);
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(u32(three + 0x100 + 16 * j + 8), 0u) << j;
  EXPECT_EQ(u32(unbound), 0x100u);
  EXPECT_EQ(u32(unbound + 48), 0x00010002u);
}

TEST_F(MeshSetReleaseTest, ReleaseSkipsUnpreparedPartsAndMakesTheBundleReadWrite) {
  // The bundle lies in committed virtual memory, whose protection reads back.
  ctx.r3 = kBundle, ctx.r4 = 12 + kHeaderSize + kDataSize, ctx.r5 = 0x3000, ctx.r6 = 4;
  sub_82782168(ctx, base);
  ASSERT_EQ(static_cast<uint32_t>(ctx.r3), kBundle);
  put_model({0, 2, 3});
  put_block(kMeshSet, "MESHSET", {0x100});
  put_u32(kPart0 + 40, kMeshSet - kPart0);
  put_u32(kPart1 + 40, 0x20);  // an offset that release must not follow
  put_u16(kPart0 + 48, 0);     // binding leaves the part alone
  ASSERT_EQ(load(), 1u);
  // The part's binding is done by hand: prepare its mesh set and bind a mesh.
  put_u32(kPart0 + 40, kMeshSet);
  ASSERT_EQ(call(sub_827462D8, kMeshSet, kTagMeshSet), 1u);
  put_bound_mesh(kMeshSet + 0x100, 1);
  put_u32(kMeshSet + 0x100 + 44, declaration(5));
  const uint32_t data = kBundle + 12 + kHeaderSize;
  EXPECT_EQ(call(sub_82782570, data), 0x402u);  // registration made the data read-only

  platform::d3d::CallLog().clear();
  ctx.r3 = kObject;
  sub_82757960(ctx, base);
  EXPECT_EQ(released(), (std::vector<uint64_t>{declaration(5)}));
  EXPECT_EQ(u32(kObject), 0u);
  EXPECT_EQ(call(sub_82782570, data), 4u);
  EXPECT_EQ(call(sub_82782570, kBundle), 4u);
}

}  // namespace
}  // namespace velra::test
