// Chain-driven vertex write on a two-record mesh: a two-node chain hanging
// straight down places each node's vertices in its frame and writes them to
// every place of their patch runs; a skipped vertex, the anchor start, the
// normal rebuild hand-off and the parts that are left alone.
#include "render/model_slots/cpu_mesh_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kPart = 0x83500000, kSelector = 0x83500400, kNodes = 0x83540000;
constexpr uint32_t kOffsets = 0x83560000, kPatches = 0x83561000, kBones = 0x83580000;
constexpr uint32_t kRebuild = 0x83562000;
constexpr float kEnd = 1e30f;

class ChainVertexWriteTest : public velra::test::CpuMeshTest {
 protected:
  void SetUp() override {
    CpuMeshTest::SetUp();
    put_f32(0x823EBBBC, kEnd);
    put_u8(kPart, 2);      // nodes
    put_u8(kPart + 1, 3);  // bone
    put_f32(kPart + 20, 1);
    put_f32(kPart + 24, 2);
    put_f32(kPart + 28, 3);
    put_u32(kPart + 72, kNodes);
    put_u32(kPart + 80, kSelector);
    put_u16(kSelector, 0xFFFF);
    put_u16(kSelector + 2, 0xF800 | kMesh);
    put_u32(kPart + 84, kOffsets);
    put_u32(kPart + 88, kPatches);
    put_u32(kPart + 104, kSlot);
    put_u32(kPart + 108, 1);
    put_u32(kSlot + 55284, kBones);  // bone 3's inverse is the identity
    for (uint32_t i = 0; i < 4; ++i) put_f32(kBones + 64 * 3 + 20 * i, 1.0f);
    put_v4(kNodes + 16, {0, -1, 0, 0});
    put_v4(kNodes + 64 + 16, {0, -1, 0, 0});
    // Node 0: a vertex with no place, one with two; node 1: one vertex.
    const V4 offsets[] = {
        {0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {kEnd, 0, 0, 0}, {0, 0, 0.25f, 0}, {kEnd, 0, 0, 0}};
    for (uint32_t i = 0; i < 5; ++i) put_v4(kOffsets + 16 * i, offsets[i]);
    for (uint32_t w : {0xFFFFFFFFu, 0x00000011u, 0x01000020u, 0x00000030u})
      put_u32(kPatches + 4 * patch_words_++, w);
  }
  void write(uint32_t run = 1) {
    ctx.r3 = kPart;
    ctx.r4 = run;
    ctx.r5 = 2;
    sub_8247AFC0(ctx, base);
  }
  uint32_t patch_words_ = 0;
};

TEST_F(ChainVertexWriteTest, VerticesArePlacedInTheirNodesFramesAndWrittenToEveryPlace) {
  write();
  EXPECT_EQ(xyz(kRecord0 + 16), (V4{0, -0.5f, 0, 0}));  // node 0 at (0, -1, 0)
  EXPECT_EQ(xyz(kRecord1 + 32), (V4{0, -0.5f, 0, 0}));
  EXPECT_EQ(xyz(kRecord0 + 48), (V4{0, -2, 0.25f, 0}));  // node 1 at (0, -2, 0)
  EXPECT_EQ(xyz(kRecord0), (V4{0, 0, 0, 0}));            // the skipped vertex
  EXPECT_EQ(builds(), 1);
  EXPECT_EQ(released(), 2);
}

// The builder writes two records into the local array of 32; record 2 still
// holds an old stack word, and record 127 lies past the array. A place naming
// either writes nothing (the words those addresses name stay as they are),
// yet is consumed, and the places in the built records are written as before.
TEST_F(ChainVertexWriteTest, PlacesInRecordsNotBuiltAreConsumedAndNotWritten) {
  constexpr uint32_t kStale = 0x83570000, kPast = 0x83571000;
  const uint32_t records = static_cast<uint32_t>(ctx.r1) - 0x5A0 + 0x80;
  put_u32(records + 40 * 2 + 4, kStale);
  put_u32(records + 40 * 127 + 4, kPast);
  guest::fill_guest(base, kStale, 0x7F, 0x40);
  guest::fill_guest(base, kPast, 0x7F, 0x40);
  patch_words_ = 0;
  for (uint32_t w : {0xFFFFFFFFu, 0x02000011u, 0x7F000011u, 0x01000020u, 0x00000030u})
    put_u32(kPatches + 4 * patch_words_++, w);
  write();
  EXPECT_EQ(xyz(kRecord1 + 32), (V4{0, -0.5f, 0, 0}));
  EXPECT_EQ(xyz(kRecord0 + 48), (V4{0, -2, 0.25f, 0}));  // node 1 reads the word after
  EXPECT_EQ(xyz(kRecord0 + 16), (V4{0, 0, 0, 0}));
  for (uint32_t w = 0; w < 16; ++w) {
    EXPECT_EQ(u32(kStale + 4 * w), 0x7F7F7F7Fu) << w;
    EXPECT_EQ(u32(kPast + 4 * w), 0x7F7F7F7Fu) << w;
  }
  EXPECT_EQ(released(), 2);
}

TEST_F(ChainVertexWriteTest, SelectorFFFEStartsTheChainAtTheAnchor) {
  put_u16(kSelector, 0xFFFE);
  write();
  EXPECT_EQ(xyz(kRecord0 + 16), (V4{1, 1.5f, 3, 0}));
  EXPECT_EQ(xyz(kRecord0 + 48), (V4{1, 0, 3.25f, 0}));
}

TEST_F(ChainVertexWriteTest, TheNormalRebuildRunsInTheGivenScratchArea) {
  put_u32(kPart + 96, kRebuild);
  put_u16(kRebuild, 1);
  put_u32(kRebuild + 4, kRebuild + 0x40);
  put_u32(kRebuild + 12, kRebuild + 0x80);
  put_u32(kRebuild + 16, kRebuild + 0xC0);
  write();
  EXPECT_EQ(u32(0x833A0C68), 0x83358C60u + 3 * 0x18000);
  EXPECT_EQ(builds(), 2);
}

TEST_F(ChainVertexWriteTest, NothingIsWrittenWithoutRunFlagOverTheRecordsOrOverTheNodes) {
  write(0);
  EXPECT_EQ(builds(), 0);
  set_record_count(33);
  write();
  EXPECT_EQ(builds(), 0);
  set_record_count(2);
  put_u8(kPart, 49);
  write();
  EXPECT_EQ(builds(), 0);
  EXPECT_EQ(xyz(kRecord0 + 16), (V4{0, 0, 0, 0}));
  put_u8(kPart, 48);  // a full segment array is written; the nodes past 2 hold no vertex
  for (uint32_t i = 5; i < 51; ++i) put_f32(kOffsets + 16 * i, kEnd);
  write();
  EXPECT_EQ(builds(), 1);
}

}  // namespace
