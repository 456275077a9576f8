// Model part draw: the published world transform, the shader mode of the
// part's blend level and the fixed per-batch sequence.
#include <gtest/gtest.h>

#include <vector>

#include "packed_model_test.h"
#include "ppc/unbuilt_routine.h"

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

// One call of a batch routine that is not built yet.
struct BatchCall {
  uint32_t address, r3, r4;
  float f1;
  bool operator==(const BatchCall&) const = default;
};

class PartDrawTest : public PackedModelTest {
 protected:
  void SetUp() override {
    PackedModelTest::SetUp();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x8275BEC8 || address == 0x8275BFA0 || address == 0x8275C2E8 ||
          address == 0x8275C3F0) {
        calls.push_back({address, guest::r32(c.r3), address == 0x8275C2E8 ? guest::r32(c.r4) : 0,
                         address == 0x8275BEC8 ? static_cast<float>(c.f1) : 0.0f});
      }
    });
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
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    PackedModelTest::TearDown();
  }
  // Batches with the given vertex boolean 1 values, all on kMesh.
  void put_batches(std::initializer_list<uint32_t> bool1_values) {
    uint32_t i = 0;
    for (uint32_t value : bool1_values) {
      const uint32_t batch = kBatches + 0x100 * i;
      put_u32(kBatchTable + 4 * i, batch);
      put_u32(batch + 12, kMesh);
      put_u32(batch + 52, value);
      ++i;
    }
    put_u32(kPart + 20, i);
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

  std::vector<BatchCall> calls;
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
  EXPECT_TRUE(calls.empty());
}

TEST_F(PartDrawTest, BlendLevelSelectsTheShaderModeBeforeTheBatches) {
  put_u32(kPart + 56, 2);
  put_batches({});
  draw(0, 255);
  EXPECT_EQ(u32(kCache + 2536), 2u);
}

TEST_F(PartDrawTest, EveryBatchRunsTheFixedSequenceInTableOrder) {
  put_batches({0, 0});
  draw(0, 255);
  const uint32_t b0 = kBatches, b1 = kBatches + 0x100;
  const float o = 255.0f * 0.25f;
  const std::vector<BatchCall> expected = {
      {0x8275BEC8, b0, 0, o},   {0x8275BFA0, b0, 0, 0}, {0x8275C2E8, b0, 255, 0},
      {0x8275C3F0, b0, 0, 0},   {0x8275BEC8, b1, 0, o}, {0x8275BFA0, b1, 0, 0},
      {0x8275C2E8, b1, 255, 0}, {0x8275C3F0, b1, 0, 0},
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u32(0x83DC4EE8 + 76), 1u);  // tracking switched on
}

TEST_F(PartDrawTest, OpacityScalesIntoTheShadingAndPassesAsGivenToTheRenderStates) {
  put_batches({0});
  draw(0, 128);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].f1, 32.0f);
  EXPECT_EQ(calls[2].r4, 128u);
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

TEST_F(PartDrawTest, ShaderPairResultSetsTheMeshFetchFlag) {
  put_batches({0});
  put_u32(kMesh + 28, 7);
  draw(0, 255);
  EXPECT_EQ(u32(kMesh + 28), 0u);  // the pair was bound
  put_u32(kCache + 2592, 1);       // pair lock on: the pair call answers 0
  draw(0, 255);
  EXPECT_EQ(u32(kMesh + 28), 1u);
}

TEST_F(PartDrawTest, PartBeyondThePartTableDrawsNothingAfterTheTransform) {
  put_batches({0});
  put_u32(kPart + 56, 3);
  put_array(kModel + 80, kLists, 2, 16);
  put_array(kLists + 16, kRecords, 1, 144);
  draw(1, 255);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(kCache + 2536), 0u);
}

}  // namespace
}  // namespace velra::test
