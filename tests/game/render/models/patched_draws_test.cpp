/*
 * Runs the patched draws on guest memory and checks where the resulting points land in the mesh
 * buffers. A test lays out a matrix, a grid or anchored record, and the patch and offset lists,
 * then calls the routine, which transforms the points into a scratch area, builds the mesh's
 * records, writes the points at the listed places and releases the records. Buffers and build
 * counts outlast a draw, so tests that loop over several draws reset both before checking them
 * again. The last test looks at the table of draws alone.
 */
#include "patched_draws_test.h"

#include "render/models/patched_draws.h"

namespace velra::test {
namespace {

constexpr std::array<float, 4> kShift{10, 20, 30, 0};

TEST_F(PatchedDrawTest, TheSimpleGridDrawWritesEveryMappedPointWithItsGroup) {
  // Matrix 3 is the one grid() picks by default. With scale 2 and this shift, point (1, 2, 3)
  // becomes (12, 24, 36).
  put_matrix(kSecondSet + 64 * 3, 2.0f, kShift);
  const std::vector<V4> p{{1, 2, 3, 1}, {-1, 0, 0.5f, 1}, {4, 4, 4, 1}, {0, -2, 8, 1}};
  const uint32_t g = grid(0, 2, 2, p);
  // One group per point, in point order. The first group has two places, so point 0 is written
  // twice; the low bit of a patch word says that another place follows in the same group.
  patches({{{0, 0x00}, {1, 0x20}}, {{0, 0x10}}, {{1, 0x00}}, {{0, 0x40}}});
  // A build with the parity word takes each buffer from the header's table
  // and writes it back into the binding; a single-set build would keep these.
  for (uint32_t i = 0; i < 2; ++i) put_u32(group(1, i) + 0x80 + 8, 0);
  draw(sub_82488948, g);

  EXPECT_EQ(u32(kCursor0), kScratchAfterPoints);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(v4(kPointScratch + 16 * k), mapped(2, kShift, p[k]));
  }
  // The grid's matrix, 64 * 3 = 192 bytes into the second set, must end up in the current matrix
  // bit for bit.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kCurrent + 4 * i), u32(kSecondSet + 192 + 4 * i));
  EXPECT_EQ(builds(0), 0);
  EXPECT_EQ(builds(1), 1) << "bits 0-10 of the mesh word";
  EXPECT_EQ(released(), 2) << "both records given back";
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(u32(group(1, i) + 0x80 + 8), work_records::group_buffer(group(1, i)))
        << "built with the parity word at slot +0xD800";
  }
  expect_written({0, 0x00}, mapped(2, kShift, p[0]));
  expect_written({1, 0x20}, mapped(2, kShift, p[0]));
  expect_written({0, 0x10}, mapped(2, kShift, p[1]));
  expect_written({1, 0x00}, mapped(2, kShift, p[2]));
  expect_written({0, 0x40}, mapped(2, kShift, p[3]));
}

TEST_F(PatchedDrawTest, BothOffsetDrawsAddEachOffsetOfThePointsGroup) {
  const std::vector<V4> p{{1, 2, 3, 1}, {5, 5, 5, 1}, {0, 0, 1, 1}};
  for (const bool anchored : {false, true}) {
    SCOPED_TRACE(anchored ? "anchored points" : "grid");
    // Both passes expect the same places and values, so leftovers of the grid pass would hide a
    // failure of the anchored one.
    reset_counts();
    clear_buffers();
    put_matrix(kSecondSet + 64 * 3, 2.0f, kShift);
    uint32_t record = 0;
    if (anchored) {
      // The last argument selects matrix 3 in place of the default 128, so both kinds of draw
      // share the matrix set above.
      record = anchored_set(3, p, kOffsets, 3);
    } else {
      record = grid(0, 1, 3, p);
      // grid() does not set the offset list, so it is added to the record afterwards.
      slot(0).point_grids[0].offset_list = kOffsets;
    }
    // Point 1's group is only its end entry: it writes nothing, and point 2
    // still finds its own group behind it.
    offsets({{{1, 0, 0, 9}, {0, 1, 0, 9}}, {}, {{0, 0, 5, 9}}});
    // Patch groups pair with the offset points produced, not with the source points: point 0 uses
    // two, point 1 none and point 2 the third. The fourth group is left over and must stay
    // unwritten.
    patches({{{0, 0x00}}, {{0, 0x10}}, {{1, 0x00}}, {{1, 0x10}}});
    draw(anchored ? sub_82483088 : sub_82488B30, record);

    expect_built_and_released(true);
    expect_written({0, 0x00}, plus(mapped(2, kShift, p[0]), {1, 0, 0, 0}));
    expect_written({0, 0x10}, plus(mapped(2, kShift, p[0]), {0, 1, 0, 0}));
    expect_written({1, 0x00}, plus(mapped(2, kShift, p[2]), {0, 0, 5, 0}));
    expect_unwritten({1, 0x10});
  }
}

TEST_F(PatchedDrawTest, AGridIsDrawnOnlyWhenItsRecordsFitAndItHasAPatchList) {
  struct Case {
    const char* what;
    std::initializer_list<uint32_t> parts;
    uint16_t mesh_word;
    uint8_t rows, cols;
    uint32_t patch_list;
    bool built;
  };
  // The low 11 bits of 0x0801 give mesh 1, and those of 0x0802 give 2, one past the last of two
  // meshes. The scratch spans 0x2D00 bytes, or 720 points of 16 bytes, so 30 x 25 = 750 points do
  // not fit.
  const Case cases[] = {
      {"parts needing exactly 32 records", {16, 16}, 0x0801, 1, 1, kPatches, true},
      {"no rows: built and released, nothing patched", {1}, 0x0801, 0, 5, kPatches, true},
      {"parts needing 33 records", {16, 17}, 0x0801, 1, 1, kPatches, false},
      {"a mesh index past the mesh count", {1}, 0x0802, 1, 1, kPatches, false},
      {"more points than the scratch holds", {1}, 0x0801, 30, 25, kPatches, false},
      {"no patch list", {1}, 0x0801, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_counts();
    clear_buffers();
    put_matrix(kSecondSet + 64 * 3, 1.0f, {});
    // A marker in the cursor shows that the reset happens even for a grid that is then refused.
    put_u32(kCursor0, kUntouched);
    mesh_parts(1, c.parts);
    const uint32_t g = grid(0, c.rows, c.cols, {{1, 1, 1, 1}});
    // These two come after grid(), which fills in its own mesh word and patch list.
    slot(0).point_grids[0].mesh_word = c.mesh_word;
    slot(0).point_grids[0].patch_list = c.patch_list;
    patches({{{0, 0x00}}});
    draw(sub_82488948, g);
    EXPECT_EQ(u32(kCursor0), kScratchAfterPoints) << "the scratch is reset first";
    expect_built_and_released(c.built);
    // The grid with no rows is built too, but has no point to write, so it belongs with the
    // unwritten cases.
    if (c.rows == 1 && c.built) {
      expect_written({0, 0x00}, mapped(1, {}, {1, 1, 1, 1}));
    } else {
      expect_unwritten({0, 0x00});
    }
  }
}

TEST_F(PatchedDrawTest, AnEndWordAtTheStartOfThePatchListWritesNothingButTheTransformsRun) {
  put_matrix(kSecondSet + 64 * 3, 1.0f, kShift);
  const uint32_t g = grid(0, 1, 2, {{1, 0, 0, 1}, {0, 1, 0, 1}});
  put_u32(kPatches, 0xFFFFFFFF);
  // Read as a patch, this word would name record 0 at offset 0, the place checked at the end.
  put_u32(kPatches + 4, 0x00000000);  // a group behind it is never reached
  draw(sub_82488948, g);
  // The second point, (0, 1, 0) moved to (10, 21, 30), shows that the transforms went through the
  // whole grid.
  EXPECT_EQ(v4(kPointScratch + 16), mapped(1, kShift, {0, 1, 0, 1}));
  EXPECT_EQ(builds(1), 1);
  EXPECT_EQ(released(), 2);
  expect_unwritten({0, 0x00});
}

TEST_F(PatchedDrawTest, TheGridsMatrixComesFromTheSecondSetByTheIndexRule) {
  // Indices up to 127 count 64-byte matrices in the second set; from 128 on they count matrices
  // inside the slot itself, starting at + 0xD310. The cases sit on both sides of that border.
  const std::pair<uint8_t, uint32_t> cases[] = {
      {0, kSecondSet},
      {127, kSecondSet + 64 * 127},
      {128, slot_address(0) + 0xD310},
      {129, slot_address(0) + 0xD350},
  };
  for (const auto& [bone, matrix] : cases) {
    SCOPED_TRACE(bone);
    // Scale and shift both depend on the index, so a matrix taken from a neighbouring index cannot
    // match.
    put_matrix(matrix, 1.0f + bone, {float(bone), 0, 0, 0});
    draw(sub_82488948, grid(0, 1, 1, {{0, 0, 0, 1}}, bone));
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kCurrent + 4 * i), u32(matrix + 4 * i));
  }
}

TEST(PatchedDrawFamily, EveryDrawOfTheFamilyIsOneRowOfTheTable) {
  using namespace game::model_slots;
  EXPECT_EQ(std::size(kPatchedDraws), 5u);
  for (const PatchedDraw& d : kPatchedDraws) {
    uint32_t same = 0;
    // Each row also meets itself here, so a count of 1 means that its address is unique.
    for (const PatchedDraw& e : kPatchedDraws) same += e.address == d.address;
    EXPECT_EQ(same, 1u) << std::hex << d.address;
  }
  EXPECT_EQ(patched_draw(0x82488D88).write, PatchedWrite::oriented_offsets);
  EXPECT_EQ(patched_draw(0x82483088).points, PatchedPoints::anchored);
}

}  // namespace
}  // namespace velra::test
