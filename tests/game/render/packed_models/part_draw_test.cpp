// Model part draw: the published world transform, the shader mode of the
// part's blend level and the fixed per-batch sequence.
#include <gtest/gtest.h>

#include <vector>

#include "core/engine/shader_state.h"
#include "packed_model_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCell = 0x40000F00;
constexpr uint32_t kModel = 0x40001000;
constexpr uint32_t kLists = 0x40002000;
constexpr uint32_t kRecords = 0x40003000;
constexpr uint32_t kBundle = 0x40010000;
constexpr uint32_t kBlock = kBundle + 12 + 0x100;  // record of resource 1
constexpr uint32_t kPartTable = 0x40011000;
constexpr uint32_t kPart = 0x40012000;
constexpr uint32_t kBatchTable = 0x40012100;
constexpr uint32_t kBatches = 0x40013000;  // batch i at + 0x100 i
constexpr uint32_t kMesh = 0x40014000;
constexpr uint32_t kDevice = 0x40020000;
constexpr uint32_t kCache = 0x83DC5D40;
constexpr uint32_t kWorldSlot = 0x83DC7260 + 128;
constexpr uint32_t kOpacityScale = 0x82003290;

constexpr uint32_t kRefSetter = 0x82410400;           // device setter of render state 100
constexpr uint32_t kRefEntry = 0x82E54B28 + 12 * 15;  // its entry of the render-state table
constexpr uint32_t kRefDefault = 0x77;

class PartDrawTest : public PackedModelTest {
 protected:
  void SetUp() override {
    PackedModelTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_f32(kOpacityScale, 0.25f);
    put_u32(kCell, kModel);
    put_u32(kModel, kBundle);
    put_u32(kBundle + 36, 0x100);
    put_u32(kBlock + 20, 1);
    put_u32(kBlock + 32, kPartTable);
    put_u32(kPartTable, kPart);
    put_u32(kPart + 32, kBatchTable);
    put_array(kModel + 80, kLists, 1, 16);
    put_array(kLists, kRecords, 1, 144);
    put_u32(kMesh, kMesh + 0x40);  // vertex-buffer references
    // The alpha reference (state 100) is tracked, so each batch sets it and
    // the restore puts its default back.
    put_u32(kRefEntry, 100);
    put_u32(kRefEntry + 4, kRefDefault);
    put_u32(kRefEntry + 8, 1);
    put_u32(kDevice + 56 + 100, kRefSetter);
    fake(kRefSetter, [this](PPCContext& c, uint8_t*) { references.push_back(guest::r32(c.r4)); });
  }
  // Batches with the given vertex boolean 1 values, all on kMesh; batch i
  // starts at index 10 i, has alpha reference 200 and a ShadingBlock.
  void put_batches(std::initializer_list<uint32_t> bool1_values) {
    uint32_t i = 0;
    for (uint32_t value : bool1_values) {
      const uint32_t batch = kBatches + 0x100 * i;
      put_u32(kBatchTable + 4 * i, batch);
      put_u32(batch + 12, kMesh);
      put_u32(batch + 16, 10 * i);
      put_u32(batch + 32, 0x80);
      put_u32(batch + 52, value);
      put_u32(batch + 100, 200);
      ++i;
    }
    put_u32(kPart + 20, i);
  }
  // Start index of every draw issued, in order.
  std::vector<uint64_t> draws() const {
    std::vector<uint64_t> out;
    for (const auto& r : platform::d3d::CallLog().records("DrawIndexedPrimitive")) {
      out.push_back(r.args[3]);
    }
    return out;
  }
  void draw(uint32_t part, uint32_t opacity) {
    ctx.r3 = kCell;
    ctx.r4 = part;
    ctx.r5 = 0;
    ctx.r6 = opacity;
    sub_82758628(ctx, base);
  }
  std::vector<platform::d3d::CallRecord> vertex_bool1_writes() const {
    std::vector<platform::d3d::CallRecord> out;
    for (const auto& r : platform::d3d::CallLog().records("SetVertexShaderConstantB")) {
      if (r.args.size() >= 2 && r.args[1] == 1) out.push_back(r);
    }
    return out;
  }

  std::vector<uint32_t> references;  // values given to render state 100
};

TEST_F(PartDrawTest, PublishesLocalTimesPlacementAndLeavesTheInstanceAlone) {
  const float local[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
  const float placement[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  const float stale[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  put_matrix(kModel + 16, placement);
  put_matrix(kRecords, local);
  put_matrix(kRecords + 64, stale);
  put_batches({});
  const uint64_t sp = ctx.r1;
  draw(0, 255);
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(matrix(kWorldSlot),
            (std::vector<float>{0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 8, 21, 33, 1}));
  EXPECT_EQ(matrix(kRecords + 64), std::vector<float>(std::begin(stale), std::end(stale)));
  EXPECT_EQ(u8(kRecords + 128), 0);
  EXPECT_TRUE(draws().empty());
}

TEST_F(PartDrawTest, BlendLevelSelectsTheShaderModeBeforeTheBatches) {
  put_u32(kPart + 56, 2);
  put_batches({});
  draw(0, 255);
  EXPECT_EQ(u32(kCache + 2536), 2u);
}

TEST_F(PartDrawTest, EveryBatchIsDrawnAndRestoredInTableOrder) {
  put_batches({0, 0, 0});
  put_u32(kPart + 20, 2);  // the third table entry, a drawable batch, lies past the count
  draw(0, 255);
  EXPECT_EQ(draws(), (std::vector<uint64_t>{0, 10}));
  // 200 x 255 >> 8, then the restore of the tracked state, batch by batch.
  EXPECT_EQ(references, (std::vector<uint32_t>{199, kRefDefault, 199, kRefDefault}));
  EXPECT_EQ(u8(0x83DC4EE8 + 76), 0);  // tracking ended
}

TEST_F(PartDrawTest, OpacityScalesIntoTheShadingAndPassesAsGivenToTheRenderStates) {
  put_batches({0});
  draw(0, 128);
  const auto& lights = guest::at<game::engine::LightSet>(base, game::engine::kLightSet);
  EXPECT_EQ(lights.last_ambient_tint[3], 32.0f);  // 128 x 0.25
  ASSERT_FALSE(references.empty());
  EXPECT_EQ(references.front(), 100u);  // 128 x 200 >> 8
}

TEST_F(PartDrawTest, SharedVertexBooleanIsWrittenOnce) {
  put_batches({5, 7, 0});
  draw(0, 255);
  const auto writes = vertex_bool1_writes();
  // 5 differs from the cached 0: written (as 1); 7 differs from 5: written
  // again; 0 differs: written as 0.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].args[0], kDevice);
  EXPECT_EQ(writes[0].args.back(), 1u);
  EXPECT_EQ(writes[2].args.back(), 0u);
  EXPECT_EQ(u32(kCache + 2528), 0u);

  platform::d3d::CallLog().clear();
  put_batches({3, 3});
  draw(0, 255);
  EXPECT_EQ(vertex_bool1_writes().size(), 1u);
  EXPECT_EQ(u32(kCache + 2528), 3u);
}

TEST_F(PartDrawTest, ShaderPairResultChoosesHowTheVerticesAreFetched) {
  put_batches({0});
  put_u32(kMesh + 28, 7);
  draw(0, 255);
  // The pair was bound: the vertices come through stream 0.
  EXPECT_EQ(platform::d3d::CallLog().records("SetStreamSource").size(), 1u);
  put_u32(kCache + 2592, 1);  // pair lock on: the pair call answers 0
  platform::d3d::CallLog().clear();
  draw(0, 255);
  // The variant shader fetches them itself from fetch slot 31; the flag is consumed.
  EXPECT_TRUE(platform::d3d::CallLog().records("SetStreamSource").empty());
  EXPECT_EQ(u32(kDevice + 1024 + 24 * 31) & 3, 1u);
  EXPECT_EQ(u32(kMesh + 28), 0u);
  EXPECT_EQ(draws().size(), 1u);
}

TEST_F(PartDrawTest, AnUnboundBatchLeavesAddressZeroAloneAndTheNextBatchDraws) {
  put_batches({0, 0});
  put_u32(kBatches + 12, 0);  // batch 0 never bound
  put_u32(kCache + 2592, 1);  // the pair call answers 0: a mesh would get the flag
  put_u32(28, 0xABCD1234);    // word +28 of a mesh at 0
  draw(0, 255);
  EXPECT_EQ(u32(28), 0xABCD1234u);
  EXPECT_EQ(draws(), (std::vector<uint64_t>{10}));
  EXPECT_EQ(u32(kDevice + 1024 + 24 * 31) & 3, 1u) << "the bound batch fetches its vertices";
}

TEST_F(PartDrawTest, PartBeyondThePartTableDrawsNothingAfterTheTransform) {
  put_batches({0});
  put_u32(kPart + 56, 3);
  put_array(kModel + 80, kLists, 2, 16);
  put_array(kLists + 16, kRecords, 1, 144);
  draw(1, 255);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(u32(kCache + 2536), 0u);
}

}  // namespace
}  // namespace velra::test
