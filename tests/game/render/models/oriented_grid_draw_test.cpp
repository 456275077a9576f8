#include "patched_draws_test.h"

namespace velra::test {
namespace {

// Row 0 runs along +z with uneven steps, row 1 along +y. The frame of a
// tangent along +z has rows C = (1, 0, 0), A = (0, 0, -1), B = (0, 1, 0); along
// +y C = (1, 0, 0), A = (0, -1, 0), B = (0, 0, -1). With a frame base of scale
// 2, the offset (1, 2, 3) turns into 2 (1, 3, -2) on row 0 and 2 (1, -2, -3)
// on row 1; the base's translation row is never added to an offset.
class OrientedGridDrawTest : public PatchedDrawTest {
 protected:
  const std::vector<V4> points_{{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 3, 1},
                                {5, 0, 0, 1}, {5, 2, 0, 1}, {5, 3, 0, 1}};
  static constexpr V4 kShift{10, 20, 30, 0};

  uint32_t oriented_grid() {
    put_matrix(kSecondSet + 64 * 3, 1.0f, kShift);
    put_matrix(kFrameBase, 2.0f, {100, 100, 100, 0});
    const uint32_t g = grid(0, 2, 3, points_);
    slot(0).point_grids[0].offset_list = kOffsets;
    return g;
  }
};

TEST_F(OrientedGridDrawTest, EachOffsetIsTurnedByTheFrameOfItsRowTangent) {
  const uint32_t g = oriented_grid();
  const V4 u{1, 2, 3, 7};
  offsets({{u}, {u}, {u}, {u}, {u}, {}});  // the last point has no offset
  patches({{{0, 0x00}}, {{0, 0x10}}, {{0, 0x20}}, {{1, 0x00}}, {{1, 0x10}}, {{1, 0x20}}});
  draw(sub_82488D88, g);

  // Tangents: chords from the row's first point, the last point its own step.
  const uint32_t tangents = kScratchAfterPoints;
  EXPECT_EQ(u32(kCursor0), tangents + 16 * 720);
  const V4 expected_tangents[] = {{0, 0, 1}, {0, 0, 3}, {0, 0, 2}, {0, 2, 0}, {0, 3, 0}, {0, 1, 0}};
  for (uint32_t k = 0; k < 6; ++k) {
    for (uint32_t l = 0; l < 3; ++l)
      EXPECT_FLOAT_EQ(f32(tangents + 16 * k + 4 * l), expected_tangents[k][l]) << k;
  }
  // The last point's frame is still applied: it stays in the current matrix.
  const V4 rows[] = {{2, 0, 0}, {0, -2, 0}, {0, 0, -2}, {100, 100, 100}};
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t l = 0; l < 3; ++l) EXPECT_FLOAT_EQ(f32(kCurrent + 16 * i + 4 * l), rows[i][l]);
  }

  expect_built_and_released(true);
  for (uint32_t k = 0; k < 3; ++k) {
    expect_written({0, 0x10 * k}, plus(mapped(1, kShift, points_[k]), {2, 6, -4, 0}));
  }
  for (uint32_t k = 0; k < 2; ++k) {
    expect_written({1, 0x10 * k}, plus(mapped(1, kShift, points_[3 + k]), {2, -4, -6, 0}));
  }
  expect_unwritten({1, 0x20});
}

TEST_F(OrientedGridDrawTest, RowsOfOnePointAreNotDrawn) {
  put_matrix(kSecondSet + 64 * 3, 1.0f, {});
  const uint32_t g = grid(0, 2, 1, {{0, 0, 0, 1}, {0, 1, 0, 1}});
  slot(0).point_grids[0].offset_list = kOffsets;
  offsets({{{1, 0, 0, 0}}, {{1, 0, 0, 0}}});
  patches({{{0, 0x00}}, {{0, 0x10}}});
  draw(sub_82488D88, g);
  expect_built_and_released(false);
  EXPECT_EQ(u32(kCursor0), kScratchAfterPoints) << "no tangents are taken";
  expect_unwritten({0, 0x00});
  expect_unwritten({0, 0x10});
}

}  // namespace
}  // namespace velra::test
