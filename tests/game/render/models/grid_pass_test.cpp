/*
 * Runs the grid pass, sub_82488788, over slot 0's grid array and works out from its traces which
 * draws each record got. A test fills a record with grid(), changes its flags, lists or mesh word,
 * lays out the patch destinations and then calls pass(). The build and release counts, the scratch
 * cursor, the current matrix and the patched vertices then tell the draws apart. Words preset to
 * kUntouched show that a step never ran, so they have to be set before the pass.
 */
#include "patched_draws_test.h"

namespace velra::test {
namespace {

// Two-point grids along +z of slot 0; the pass walks slot 0's grid array.
class GridPassTest : public PatchedDrawTest {
 protected:
  static constexpr uint32_t kGrids = 0x83AB85A0 + 0xB6E0;  // slot 0's PointGrid array
  const std::vector<V4> points_{{0, 0, 0, 1}, {0, 0, 1, 1}};

  void SetUp() override {
    PatchedDrawTest::SetUp();
    // With a scale of 1 and no translation in both matrices, a patched vertex is just the grid
    // point plus the offset its draw adds.
    put_matrix(kSecondSet + 64 * 3, 1.0f, {});
    put_matrix(kFrameBase, 1.0f, {});
  }

  // The signed count travels as its 32-bit pattern, so -1 reaches r4 as 0xFFFFFFFF.
  void pass(int32_t count) {
    ctx.r3 = kGrids;
    ctx.r4 = static_cast<uint32_t>(count);
    sub_82488788(ctx, base);
  }
};

TEST_F(GridPassTest, TheFlagWordAndTheOffsetListChooseTheDraw) {
  enum Draw { simple, offsets_draw, oriented };
  struct Case {
    uint32_t flags;
    bool offset_list;
    Draw draw;
  };
  // Without an offset list the flags do not matter. With one, 0x100 wins over 0x080, and neither
  // bit leaves the simple draw.
  const Case cases[] = {
      {0x180, true, oriented}, {0x100, true, oriented}, {0x080, true, offsets_draw},
      {0x180, false, simple},  {0x000, true, simple},
  };
  const V4 u{1, 2, 3, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    reset_counts();
    clear_buffers();
    put_u32(kCursor0, kUntouched);
    grid(0, 1, 2, points_);
    slot(0).point_grids[0].flags = c.flags;
    slot(0).point_grids[0].offset_list = c.offset_list ? kOffsets : 0;
    offsets({{u}, {u}});
    patches({{{0, 0x00}}, {{0, 0x10}}});
    pass(1);
    // Only the oriented draw moves the cursor further, by 16 * 720 = 11520 bytes.
    EXPECT_EQ(u32(kCursor0), kScratchAfterPoints + (c.draw == oriented ? 16 * 720 : 0));
    expect_built_and_released(true);
    // Along +z the oriented frame turns (1, 2, 3) into (1, 3, -2).
    const V4 added = c.draw == simple ? V4{0, 0, 0, 0} : c.draw == oriented ? V4{1, 3, -2, 0} : u;
    expect_written({0, 0x00}, plus(points_[0], added));
    expect_written({0, 0x10}, plus(points_[1], added));
  }
}

TEST_F(GridPassTest, ARecordNotInUseIsSkippedEvenWithItsMatrixDrawSet) {
  grid(0, 1, 2, points_);
  slot(0).point_grids[0].mesh_word = 0x00FF;
  slot(0).point_grids[0].matrix_draw = 1;
  put_matrix(kFirstSet + 64 * 3, 3.0f, {});
  put_u32(kCurrent, kUntouched);
  patches({{{0, 0x00}}, {{0, 0x10}}});
  pass(1);
  EXPECT_EQ(builds(), 0);
  EXPECT_EQ(u32(kCursor0), kUntouched);
  EXPECT_EQ(u32(kCurrent), kUntouched);
}

TEST_F(GridPassTest, AZeroPassWordSkipsThePatchingButNotTheMatrixDraw) {
  slot(0).buffer_words[0] = 0;
  // Bone 127 is the last one taken from the first set; 128 switches to the matrix inside the slot.
  const std::pair<uint8_t, uint32_t> cases[] = {
      {127, kFirstSet + 64 * 127},
      {128, slot_address(0) + 0xD090},
  };
  for (const auto& [bone, matrix] : cases) {
    SCOPED_TRACE(bone);
    grid(0, 1, 2, points_, bone);
    slot(0).point_grids[0].matrix_draw = 1;
    slot(0).point_grids[0].extra_list = kExtraList;
    put_matrix(matrix, 5.0f, {1, 2, 3, 0});
    pass(1);
    EXPECT_EQ(builds(), 0) << "neither the patched nor the extra-list draw";
    EXPECT_EQ(u32(kCursor0), kUntouched);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kCurrent + 4 * i), u32(matrix + 4 * i));
  }
}

TEST_F(GridPassTest, TheExtraListIsDrawnAfterThePatchedDraw) {
  // An extra list of one vertex with no strips and no destinations.
  put_u16(kExtraList, 1);
  put_u32(kExtraList + 4, kExtraList + 0x40);
  put_u32(kExtraList + 12, kExtraList + 0x40);
  put_u32(kExtraList + 16, kExtraList + 0x40);
  grid(0, 1, 2, points_);
  slot(0).point_grids[0].extra_list = kExtraList;
  patches({{{0, 0x00}}, {{0, 0x10}}});
  pass(1);
  EXPECT_EQ(builds(0), 0);
  EXPECT_EQ(builds(1), 2) << "the extra-list draw builds the grid's mesh too";
  EXPECT_EQ(released(), 4);
  // The cursor keeps the value of whichever draw ran last, which is what proves the order here.
  EXPECT_EQ(u32(kCursor0), 0x83358C60u + 0x18000) << "the extra-list draw ran last, on area 0";
}

TEST_F(GridPassTest, ACountOfZeroOrBelowDrawsNothing) {
  grid(0, 1, 2, points_);
  // The matrix draw is switched on so that even one record visited by mistake would change
  // kCurrent.
  slot(0).point_grids[0].matrix_draw = 1;
  put_u32(kCurrent, kUntouched);
  for (int32_t count : {0, -1}) {
    pass(count);
    EXPECT_EQ(builds(), 0);
    EXPECT_EQ(u32(kCursor0), kUntouched);
    EXPECT_EQ(u32(kCurrent), kUntouched);
  }
}

}  // namespace
}  // namespace velra::test
