// Chain vertex write-back on a two-chain, two-node fixture: the node driver
// writes each node carried into bone space, the offset driver writes each
// node's run of offsets, a part with more than 32 work records is skipped;
// and the patch scatter and node frame they use.
#include "render/model_slots/model_slot_math_test.h"
#include "render/model_slots/work_record_layout.h"

namespace {

using velra::test::V4;

constexpr uint32_t kSet = 0x83500000, kSlot = 0x83510000, kData = 0x83530000;
constexpr uint32_t kNodes = 0x83540000, kVertices = 0x83550000, kPatches = 0x83560000;
constexpr uint32_t kOffsets = 0x83570000, kBones = 0x83580000;
constexpr float kEnd = 1e30f;

class ChainWriteBackTest : public velra::test::ModelSlotMathTest {
 protected:
  void SetUp() override {
    ModelSlotMathTest::SetUp();
    put_f32(0x823EBBBC, kEnd);
    // Chain set: bone 3, part 1, two chains of two written nodes.
    put_u8(kSet + 2, 3);
    put_u16(kSet + 4, 1);
    put_u8(kSet + 6, 2);
    put_u8(kSet + 7, 2);
    put_u32(kSet + 72, kSet + 0x100);
    put_u32(kSet + 0x100 + 20, kNodes);
    put_u32(kSet + 84, kPatches);
    put_u32(kSet + 104, kOffsets);
    put_u32(kSet + 124, kSlot);
    put_u32(kSet + 128, 1);
    // Slot: model data word 1, inverse bones (bone 3 moves by +10 in x).
    put_u32(kSlot + 55288 + 4, kData);
    put_u32(kSlot + 55296, 0x8351F000);
    put_u32(kSlot + 55284, kBones);
    for (uint32_t i = 0; i < 4; ++i) put_f32(kBones + 64 * 3 + 20 * i, 1.0f);
    put_f32(kBones + 64 * 3 + 48, 10.0f);
    set_record_count(1);
    // Nodes: chain a, node j (record a * 3 + j + 1) at (a, j, 1).
    for (uint32_t a = 0; a < 2; ++a)
      for (uint32_t j = 0; j < 2; ++j)
        put_v4(kNodes + 64 * (a * 3 + j + 1), {float(a), float(j), 1, 1});
    put_u32(kPatches + 4 * 8, 0xFFFFFFFF);
    for (uint32_t i = 0; i < 8; ++i) put_u32(kPatches + 4 * i, 16 * i);
    velra::test::work_records::reset_tracker(ctx, base);
  }
  // Model data: one part (index 1) with one group of `records` work
  // records, all on the vertex buffer at kVertices.
  void set_record_count(uint32_t records) {
    put_mesh_records(kData, records);
    velra::test::work_records::put_group(base, kData + 0x100, kGroup, records, kVertices, 0, 1, 3,
                                         0);
  }
  static constexpr uint32_t kGroup = kData + 0x250;  // the part's group
  int builds() const { return velra::test::work_records::locks(base, kBuffer) - builds0_; }
  int released() const { return velra::test::work_records::unlocks(base, kBuffer) - released0_; }
  void reset_counts() {
    builds0_ = velra::test::work_records::locks(base, kBuffer);
    released0_ = velra::test::work_records::unlocks(base, kBuffer);
  }
  static constexpr uint32_t kBuffer = velra::test::work_records::group_buffer(kGroup);
  V4 vertex(uint32_t i) const {
    return {f32(kVertices + 16 * i), f32(kVertices + 16 * i + 4), f32(kVertices + 16 * i + 8), 0};
  }

  int builds0_ = 0, released0_ = 0;
};

TEST_F(ChainWriteBackTest, NodeDriverWritesEveryNodeInBoneSpace) {
  ctx.r3 = kSet;
  ctx.r4 = 1;
  sub_8247BD80(ctx, base);
  EXPECT_EQ(builds(), 1);
  EXPECT_EQ(released(), 1);
  for (uint32_t a = 0; a < 2; ++a)
    for (uint32_t j = 0; j < 2; ++j) EXPECT_EQ(vertex(2 * a + j), (V4{10.0f + a, float(j), 1, 0}));
  // Index 1 works in the second scratch area and its cursor word.
  EXPECT_EQ(u32(0x833A0C64), 0x83358C60u + 0x18000 + 0x2D00);
  EXPECT_EQ(f32(0x83358C60 + 0x18000 + 16 * 3), 11.0f);
}

TEST_F(ChainWriteBackTest, OffsetDriverWritesEachNodesRunAndSkipsEmptyRuns) {
  // Node 0: two offsets; node 1: none; node 2: one; node 3: none.
  const float runs[][3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {kEnd, 0, 0}, {kEnd, 0, 0},
                           {0, 0, 2},    {kEnd, 0, 0}, {kEnd, 0, 0}};
  for (uint32_t i = 0; i < 7; ++i)
    put_v4(kOffsets + 16 * i, {runs[i][0], runs[i][1], runs[i][2], 0});
  put_u32(kPatches + 12, 0xFFFFFFFF);
  ctx.r3 = kSet;
  ctx.r4 = 0;
  sub_8247BFB0(ctx, base);
  EXPECT_EQ(vertex(0), (V4{10.5f, 0, 1, 0}));
  EXPECT_EQ(vertex(1), (V4{10, 0.5f, 1, 0}));
  EXPECT_EQ(vertex(2), (V4{11, 0, 3, 0}));
  EXPECT_EQ(vertex(3), (V4{0, 0, 0, 0}));
  EXPECT_EQ(released(), 1);
}

TEST_F(ChainWriteBackTest, PartsBeyondTheWorkRecordArrayAreSkipped) {
  set_record_count(33);
  ctx.r3 = kSet;
  ctx.r4 = 0;
  sub_8247BD80(ctx, base);
  EXPECT_EQ(builds(), 0);
  EXPECT_EQ(vertex(0), (V4{0, 0, 0, 0}));
  set_record_count(32);
  sub_8247BD80(ctx, base);
  EXPECT_EQ(builds(), 1);
}

TEST_F(ChainWriteBackTest, ScatterCopiesOneVertexToEveryPatchOfIt) {
  const uint32_t records = 0x83590000, cursor = 0x835A0000, stream = 0x835A0100;
  for (uint32_t r = 0; r < 3; ++r) put_u32(records + 40 * r + 4, kVertices + 0x100 * r);
  put_u32(stream, 0x81000011);      // record 1 at +16, bit 31 ignored, more follow
  put_u32(stream + 4, 0x02000020);  // record 2 at +32, the last
  put_u32(stream + 8, 0x00000001);
  put_v4(0x835A0200u, {1, 2, 3, 4});
  put_u32(cursor, stream);
  ctx.r3 = cursor;
  ctx.r4 = 0x835A0200u;
  ctx.r5 = records;
  ctx.r6 = 3;
  sub_82471E48(ctx, base);
  EXPECT_EQ(u32(cursor), stream + 8);
  EXPECT_EQ(f32(kVertices + 0x100 + 16 + 8), 3.0f);
  EXPECT_EQ(f32(kVertices + 0x200 + 32), 1.0f);
  EXPECT_EQ(u32(kVertices + 0x200 + 32 + 12), 0u);  // three words only
  put_u32(cursor, stream + 12);
  put_u32(stream + 12, 0xFFFFFFFF);
  sub_82471E48(ctx, base);
  EXPECT_EQ(u32(cursor), stream + 12);
}

// Only the records the builder wrote hold a vertex data address: an entry
// naming a record at or past the count written (a stale word of the 32-record
// array, or one past the array) writes nothing, and the group still runs to
// its last entry. A count above the array's room is taken as the room.
TEST_F(ChainWriteBackTest, ScatterSkipsEntriesNamingARecordNotBuilt) {
  const uint32_t records = 0x83590000, cursor = 0x835A0000, stream = 0x835A0100;
  put_u32(records + 40 * 1 + 4, kVertices);
  put_u32(records + 40 * 2 + 4, kVertices + 0x100);  // stale: not built this time
  put_u32(records + 40 * 31 + 4, kVertices + 0x300);
  put_u32(records + 40 * 32 + 4, kVertices + 0x400);  // just past the array
  put_u32(records + 40 * 127 + 4, kVertices + 0x200);
  put_u32(stream, 0x02000011);      // record 2, more follow
  put_u32(stream + 4, 0x7F000001);  // record 127, more follow
  put_u32(stream + 8, 0x01000010);  // record 1, the last
  put_v4(0x835A0200u, {1, 2, 3, 4});
  put_u32(cursor, stream);
  ctx.r3 = cursor;
  ctx.r4 = 0x835A0200u;
  ctx.r5 = records;
  ctx.r6 = 2;
  sub_82471E48(ctx, base);
  EXPECT_EQ(u32(cursor), stream + 12);
  EXPECT_EQ(f32(kVertices + 16), 1.0f);
  EXPECT_EQ(f32(kVertices + 24), 3.0f);
  EXPECT_EQ(u32(kVertices + 28), 0u);  // three words only
  for (uint32_t w = 0; w < 8; ++w) {
    EXPECT_EQ(u32(kVertices + 0x100 + 16 + 4 * w), 0u) << w;
    EXPECT_EQ(u32(kVertices + 0x200 + 4 * w), 0u) << w;
  }

  // A count past the room: record 31 is written, record 32 is not.
  put_u32(stream + 12, 0x20000011);  // record 32, more follow
  put_u32(stream + 16, 0x1F000020);  // record 31 at +32, the last
  put_u32(cursor, stream + 12);
  ctx.r6 = 40;
  sub_82471E48(ctx, base);
  EXPECT_EQ(u32(cursor), stream + 20);
  EXPECT_EQ(f32(kVertices + 0x300 + 32), 1.0f);
  for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(u32(kVertices + 0x400 + 4 * w), 0u) << w;
}

TEST_F(ChainWriteBackTest, NodeFrameTurnsTheRotationBlock) {
  const uint32_t m = 0x835B0000;
  const float rows[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {5, 6, 7, 1}};
  for (uint32_t r = 0; r < 4; ++r)
    put_v4(m + 16 * r, {rows[r][0], rows[r][1], rows[r][2], rows[r][3]});
  for (int l = 0; l < 4; ++l) guest::v128_set_element(ctx.v[1], l, l == 2 ? -1.0f : 0.0f);
  ctx.r3 = m;
  sub_82471CD8(ctx, base);
  // Frame rows (1, 0, 0), (0, 0, 1), (0, -1, 0) in front of the matrix.
  for (int c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(f32(m + 4 * c), c == 0 ? 2.0f : 0.0f);
    EXPECT_FLOAT_EQ(f32(m + 16 + 4 * c), c == 2 ? 4.0f : 0.0f);
    EXPECT_FLOAT_EQ(f32(m + 32 + 4 * c), c == 1 ? -3.0f : 0.0f);
  }
  EXPECT_EQ(v4(m + 48), (V4{5, 6, 7, 1}));
}

}  // namespace
