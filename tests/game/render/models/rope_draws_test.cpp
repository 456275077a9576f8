// Rope chain draws: the patched mesh (0xFFFE from the first end's point,
// skipped entries consuming one patch word, the end entries none, offsets
// through the joint frames; a pass word of 0 or the direct road patches
// nothing; 0xFFFE never draws, 0xFFFF draws its mesh at the first end on the
// direct road only) and the rigid parts (groups of part words per point, the
// point's frame from its link, a zero link giving zero rows, the rigid-draw
// flag).
#include "rope_chain_test.h"

namespace {

using velra::test::RopeChainTest;
using velra::test::V4;
namespace work_records = velra::test::work_records;

class RopeDrawTest : public RopeChainTest {
 protected:
  void SetUp() override {
    RopeChainTest::SetUp();
    put_u8(kRope, 2);
    // Two links straight up the (identity) first end's matrix, and the
    // second end one step above the last point.
    put_v4(point(0), {0, 1, 0, 0});
    put_v4(point(0) + 16, {0, 1, 0, 0});
    put_v4(point(1), {0, 2, 0, 0});
    put_v4(point(1) + 16, {0, 1, 0, 0});
    put_v4(kRope + 96, {0, 3, 0, 0});
    end(0, 0, {10, 0, 0, 0});
    put_u32(kSlot + 0xD800, kParity);
    put_u32(kParity, 0);  // the first set of the double-buffered meshes
    // Offsets of joints 0, 1, 2 (1000 ends a group) and their patch words.
    const V4 offsets[] = {{0, 0, 0, 0},    {5, 5, 5, 0}, {1000, 0, 0, 0}, {1, 0, 0, 0},
                          {1000, 0, 0, 0}, {0, 0, 0, 0}, {1000, 0, 0, 0}};
    for (uint32_t i = 0; i < 7; ++i) put_v4(kOffsets + 16 * i, offsets[i]);
    const uint32_t patches[] = {0x00000011, 0x00000020, 0xFFFFFFFF, 0x00000030, 0x01000008};
    for (uint32_t i = 0; i < 5; ++i) put_u32(kPatches + 4 * i, patches[i]);
    put_u32(kRope + 148, kOffsets);
    put_u32(kRope + 152, kPatches);
    for (uint32_t i = 0; i < kMeshCount; ++i) put_records(i, 2);
    guest::fill_guest(base, kBuffer, 0x7F, 0x800);
  }
  void patched(uint32_t pass_word, uint32_t w) {
    ctx.r3 = kRope;
    ctx.r4 = pass_word;
    ctx.r5 = w;
    sub_82484D20(ctx, base);
  }
  V4 xyz(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), 0}; }
  static constexpr uint32_t kParity = 0x83E16000;
};

TEST_F(RopeDrawTest, AModelMeshIsPatchedThroughTheJointFramesAndNeverDrawn) {
  // The bindings name a decoy buffer: the build takes the set the slot's
  // parity word selects and writes it back into the bindings.
  constexpr uint32_t kDecoy = 0x83E17000;
  put_u32(kDecoy + 0x18, kBuffer + 0x800);
  put_u32(kDecoy + 0x1C, 0x400);
  const uint32_t bindings = u32(group(3));
  for (uint32_t j = 0; j < 2; ++j) put_u32(bindings + 16 * j + 8, kDecoy);
  parts({0xFFFE, 0x1803});
  patched(1, 1);
  EXPECT_EQ(builds(), 1);
  EXPECT_EQ(builds(3), 1);
  for (uint32_t j = 0; j < 2; ++j)
    EXPECT_EQ(u32(bindings + 16 * j + 8), work_records::group_buffer(group(3), j)) << j;
  // Joint 0 at the first end's point plus link 0; its first offset goes to
  // both words of its group (bit 0 chains them, masked off the offset).
  EXPECT_EQ(xyz(kBuffer + 0x10), (V4{10, 1, 0, 0}));
  EXPECT_EQ(xyz(kBuffer + 0x20), (V4{10, 1, 0, 0}));
  // The skipped entry took one word; joint 1's offset along x stays on x.
  EXPECT_EQ(xyz(kBuffer + 0x30), (V4{11, 2, 0, 0}));
  // Joint 2 follows the link to the second end, into record 1.
  EXPECT_EQ(xyz(kBuffer + 0x400 + 8), (V4{10, 3, 0, 0}));
  EXPECT_EQ(u32(kBuffer + 0x10 + 12), 0x7F7F7F7Fu);
  EXPECT_EQ(released(), 2);
  EXPECT_EQ(released(3), 2);
  EXPECT_TRUE(draws_.empty());

  // No pass word, or the direct road: nothing built, patched, drawn.
  for (auto [pass_word, w] : {std::pair{0u, 1u}, std::pair{1u, 0u}}) {
    SetUp();
    parts({0xFFFE, 3});
    patched(pass_word, w);
    EXPECT_EQ(builds(), 0);
    EXPECT_EQ(released(), 0);
    EXPECT_EQ(u32(kBuffer + 0x10), 0x7F7F7F7Fu);
    EXPECT_TRUE(draws_.empty());
  }
}

// Mesh 3 has two work records in the local array of 32: record 2 holds an
// old stack word and record 127 lies past the array. Joint 0's group names
// both before a built record: they write nothing (the words their addresses
// name stay as they are) and are consumed, and every built place is written
// as before.
TEST_F(RopeDrawTest, PlacesInRecordsNotBuiltAreConsumedAndNotWritten) {
  constexpr uint32_t kStale = 0x83E18000, kPast = 0x83E19000;
  const uint32_t records = static_cast<uint32_t>(ctx.r1) - 0x700 + 0x80;
  put_u32(records + 40 * 2 + 4, kStale);
  put_u32(records + 40 * 127 + 4, kPast);
  guest::fill_guest(base, kStale, 0x7F, 0x40);
  guest::fill_guest(base, kPast, 0x7F, 0x40);
  const uint32_t patches[] = {0x02000011, 0x7F000011, 0x00000020,
                              0xFFFFFFFF, 0x00000030, 0x01000008};
  for (uint32_t i = 0; i < 6; ++i) put_u32(kPatches + 4 * i, patches[i]);
  parts({0xFFFE, 0x1803});
  patched(1, 1);
  EXPECT_EQ(xyz(kBuffer + 0x20), (V4{10, 1, 0, 0}));
  EXPECT_EQ(u32(kBuffer + 0x10), 0x7F7F7F7Fu);
  EXPECT_EQ(xyz(kBuffer + 0x30), (V4{11, 2, 0, 0}));
  EXPECT_EQ(xyz(kBuffer + 0x400 + 8), (V4{10, 3, 0, 0}));
  for (uint32_t w = 0; w < 16; ++w) {
    EXPECT_EQ(u32(kStale + 4 * w), 0x7F7F7F7Fu) << w;
    EXPECT_EQ(u32(kPast + 4 * w), 0x7F7F7F7Fu) << w;
  }
  EXPECT_EQ(released(3), 2);
}

TEST_F(RopeDrawTest, AnOwnMeshIsPatchedFromTheOriginAndDrawnOnTheDirectRoad) {
  parts({0xFFFF, 0x0803 | 0x0004});
  patched(1, 2);
  EXPECT_EQ(builds(), 1);
  EXPECT_EQ(builds(7), 1);
  EXPECT_EQ(released(7), 2);
  EXPECT_EQ(xyz(kBuffer + 0x10), (V4{0, 1, 0, 0}));
  EXPECT_TRUE(draws_.empty());
  // Mesh word bits 0-12 on the direct road: class 1 queues nothing, so the
  // draw is seen with a class-0 mesh word.
  SetUp();
  parts({0xFFFF, 6});
  put_v4(kBones + 48, {0, 4, 0, 1});
  patched(1, 0);
  EXPECT_EQ(builds(), 0);
  ASSERT_EQ(draws_.size(), 1u);
  EXPECT_EQ(draws_[0].mesh, 6u);
  EXPECT_EQ(draws_[0].matrix,
            (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 4, 0, 1}));
}

TEST_F(RopeDrawTest, ARopeOverSixtyFourPointsOrAMeshOverTheRecordBudgetIsNotPatched) {
  put_records(1, 32);
  parts({0xFFFE, 1});
  patched(1, 1);
  EXPECT_EQ(builds(), 1);
  EXPECT_EQ(released(1), 32);
  SetUp();
  put_records(1, 33);
  parts({0xFFFE, 1});
  patched(1, 1);
  EXPECT_EQ(builds(), 0);
  EXPECT_EQ(u32(kBuffer + 0x10), 0x7F7F7F7Fu);
  SetUp();
  parts({0xFFFE, 3});
  put_u8(kRope, 65);
  patched(1, 1);
  EXPECT_EQ(builds(), 0);
}

TEST_F(RopeDrawTest, RigidPartsDrawEachPointsGroupWithThePointsFrame) {
  put_u8(kRope + 4, 1);
  put_v4(point(0), {1, 2, 3, 0});
  put_v4(point(0) + 16, {0, 2, 0, 0});
  put_v4(point(1), {4, 5, 6, 0});
  put_v4(point(1) + 16, {0, 0, 0, 0});
  parts({0x8001, 0x8002, 0x0003, 0x0004});
  ctx.r3 = kRope;
  sub_82485350(ctx, base);
  ASSERT_EQ(draws_.size(), 4u);
  const std::vector<float> first{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(draws_[k].mesh, k + 1);
    EXPECT_EQ(draws_[k].matrix, first);
  }
  EXPECT_EQ(draws_[3].mesh, 4u);
  EXPECT_EQ(draws_[3].matrix, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 1}));

  // Another rigid-draw byte draws nothing.
  draws_.clear();
  put_u8(kRope + 4, 2);
  ctx.r3 = kRope;
  sub_82485350(ctx, base);
  EXPECT_TRUE(draws_.empty());
  // The step draws a live rope on the direct road even when frozen.
  put_u8(kRope + 4, 1);
  step(0, 0, 1);
  EXPECT_EQ(draws_.size(), 4u);
}

}  // namespace
