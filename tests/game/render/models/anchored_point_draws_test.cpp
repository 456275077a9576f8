/*
 * Checks the simple draw of an anchored point set, which maps each point by a matrix of its slot
 * and stores the result at the places a patch list names in the mesh's work records. Each test
 * builds a set, lays out the patches, runs the draw and then looks at the written places and at
 * whether the records were built and released. The patch list is grouped by point, in the order of
 * the points.
 */
#include "patched_draws_test.h"

namespace velra::test {
namespace {

// A set of slot 0 with n points at kPoints, its description at kDesc and its
// matrix the second set's first local one (index 128).
class AnchoredPointDrawTest : public PatchedDrawTest {
 protected:
  static constexpr V4 kShift{-1, 2, 40, 0};
  const std::vector<V4> points_{{1, 2, 3, 1}, {-4, 0, 0.25f, 1}, {8, 8, -8, 1}};

  // The count n is separate from the three stored points, so a set can be made empty while point
  // data is still there.
  uint32_t set(uint16_t n) {
    put_matrix(slot_address(0) + 0xD310, 0.5f, kShift);
    return anchored_set(n, points_);
  }
};

TEST_F(AnchoredPointDrawTest, TheSimpleDrawMapsEveryPointByALocalCopyOfTheMatrix) {
  const uint32_t a = set(3);
  // Each inner list belongs to one point and holds pairs of record and byte offset; point 0 goes
  // to two records.
  patches({{{0, 0x00}, {1, 0x40}}, {{0, 0x10}}, {{1, 0x00}}});
  put_u32(kCurrent, kUntouched);
  draw(sub_82482E88, a);

  EXPECT_EQ(u32(kCurrent), kUntouched) << "the current matrix is not touched";
  EXPECT_EQ(u32(kCursor0), kUntouched) << "nor is the shared scratch";
  expect_built_and_released(true);
  expect_written({0, 0x00}, mapped(0.5f, kShift, points_[0]));
  expect_written({1, 0x40}, mapped(0.5f, kShift, points_[0]));
  expect_written({0, 0x10}, mapped(0.5f, kShift, points_[1]));
  expect_written({1, 0x00}, mapped(0.5f, kShift, points_[2]));
}

TEST_F(AnchoredPointDrawTest, AnEndWordStopsTheRestOfTheCall) {
  const uint32_t a = set(3);
  patches({{{0, 0x00}}});  // then the end word; the points behind write nothing
  // This word would name record 0 at offset 0x10, so a draw that read on past the end word would
  // be caught by the last check.
  put_u32(kPatches + 8, 0x00000010);
  draw(sub_82482E88, a);
  expect_built_and_released(true);
  expect_written({0, 0x00}, mapped(0.5f, kShift, points_[0]));
  expect_unwritten({0, 0x10});
}

TEST_F(AnchoredPointDrawTest, ASetIsDrawnOnlyWithAPatchListAndRecordsThatFit) {
  struct Case {
    const char* what;
    uint16_t n;
    std::initializer_list<uint32_t> parts;
    uint32_t patch_list;
    bool built;
  };
  // An empty set still builds and releases its records, while 32 + 1 = 33 records or a null patch
  // list stops the draw before the build.
  const Case cases[] = {
      {"no points: built and released", 0, {1}, kPatches, true},
      {"parts needing 33 records", 3, {32, 1}, kPatches, false},
      {"no patch list", 3, {1}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_counts();
    const uint32_t a = set(c.n);
    mesh_parts(1, c.parts);
    put_u32(kDesc + 36, c.patch_list);
    patches({{{0, 0x00}}});
    draw(sub_82482E88, a);
    expect_built_and_released(c.built);
    expect_unwritten({0, 0x00});
  }
}

}  // namespace
}  // namespace velra::test
