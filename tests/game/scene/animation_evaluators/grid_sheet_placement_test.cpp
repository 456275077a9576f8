// The grid sheet's placement (the part's world matrix, the nodes at rest, the
// sheet at rest) and its push (the push carried into the sheet's frame once
// more for every strand).
#include <gtest/gtest.h>

#include <cmath>

#include "grid_sheet_test.h"

namespace velra::test {
namespace {

class GridSheetPlacementTest : public GridSheetTest {
 protected:
  static constexpr uint32_t kObjects = 0x83E30000, kTable = 0x83E31000;
  static constexpr uint32_t kSet = 0x83E32000, kOtherSet = 0x83E32100;
  static constexpr uint32_t kSetTransform = 0x82500040;

  void SetUp() override {
    GridSheetTest::SetUp();
    make_model({{{9, 9, 9}}});
    make_sheet(2, 2);
    put_u32(kSheet + 36, kSlot);
    put_u32(kSheet + 56, kArea);
    put_u32(kSheet + 60, kArea + 0x400);
    put_u32(kSheet + 64, kArea + 0x500);
    put_u32(kTable + 32, kSetTransform);
    put_u32(kObjects + 40 * kPart, kTable);
    fake(kSetTransform, [this](PPCContext& c, uint8_t* b) {
      object_ = guest::r32(c.r3);
      matrix_ = game::engine::matrix_argument(c, b, 1);
    });
  }
  // The part-object set that slot byte `group` selects for kSlot.
  void set_slot_group(uint8_t group, uint32_t set) {
    put_u8(0x833B851C + kSlot, group);
    const uint32_t entry = group < 44 ? kSlot + 2 * group : kSlot;
    put_u32(0x82B82CF8 + 4 * entry, set);
    put_u32(set + 4, kObjects);
  }
  void set_velocities(float value) {
    for (uint32_t k = 0; k < 4; ++k) set_vec(kArea + 96 * k + 16, {value, value, value, value});
  }
  void push(std::array<float, 4> v) {
    game::engine::set_vreg(ctx, 1, v);
    call(sub_825B76B8);
  }
  std::array<float, 4> velocity(uint32_t j, uint32_t i) const { return vec(node(j, i) + 16); }

  uint32_t object_ = 0;
  game::engine::Mat4 matrix_{};
};

TEST_F(GridSheetPlacementTest, PlacementHandsThePartItsMatrixAndLetsTheSheetRest) {
  place_sine_cosine_constants(base);
  struct Case {
    uint8_t group;
    uint32_t set;
  };
  for (const Case& c : {Case{3, kSet}, Case{44, kOtherSet}}) {
    SCOPED_TRACE(int{c.group});
    set_slot_group(c.group, c.set);
    set_vec(kSheet, {1.0f, 2.0f, 3.0f, 7.0f});
    set_vec(kSheet + 16, {0.0f, 0.0f, 0.0f, 0.0f});
    put_u32(kSheet + 40, 0);
    put_u32(kSheet + 68, 4);
    set_velocities(0.5f);
    for (uint32_t k = 0; k < 4; ++k) put_f32(kArea + 96 * k + 84, 1.0f);
    const auto buffers = bytes(pages_, 2 * kPage);
    object_ = 0;
    call(sub_825B6458);
    EXPECT_EQ(object_, kObjects + 40 * kPart);
    for (int r = 0; r < 4; ++r) {
      for (int col = 0; col < 4; ++col) {
        const float want = r == 3 && col < 3 ? 1.0f + col : (r == col ? 1.0f : 0.0f);
        EXPECT_NEAR(matrix_.m[r][col], want, 1e-6) << r << col;
      }
    }
    for (uint32_t j = 0; j < 2; ++j) {
      for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t n = node(j, i);
        const std::array<float, 4> rest{kS1 * j, -(kS0 * i), 0, 0};
        EXPECT_EQ(vec(n), rest);
        EXPECT_EQ(vec(n + 32), rest);
        EXPECT_EQ(vec(n + 48), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(velocity(j, i), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(f32(n + 84), 0.0f);
      }
    }
    EXPECT_EQ(bytes(pages_, 2 * kPage), buffers);  // an inactive sheet writes no vertex
    EXPECT_EQ(u32(kSheet + 40), 0u);
    EXPECT_EQ(u32(kSheet + 68), 0u);
  }
}

TEST_F(GridSheetPlacementTest, PlacementAndResetLeaveASheetWithoutItsPartAlone) {
  set_slot_group(3, kSet);
  put_u32(kData + 0x200 + 32, kPart);
  const auto before = bytes(kSheet, 80);
  const auto nodes = bytes(kArea, 4 * 96);
  call(sub_825B6458);
  call(sub_825B7330);
  EXPECT_EQ(object_, 0u);
  EXPECT_EQ(bytes(kSheet, 80), before);
  EXPECT_EQ(bytes(kArea, 4 * 96), nodes);
}

TEST_F(GridSheetPlacementTest, APushWithAYAngleTurnsStrandOneTwice) {
  constexpr float kAngle = 0.3f;
  set_vec(kSheet + 16, {0.0f, kAngle, 0.0f, 0.0f});
  put_u32(kSheet + 40, 0);
  set_velocities(0.0f);
  push({1.0f, 2.0f, 0.0f, 5.0f});
  // The inverse turns by -a about Y: (x, y, z) -> (x cos a - z sin a, y,
  // x sin a + z cos a) with row vectors; each strand's push starts from the
  // one before, and every carried push has w = 1.
  for (uint32_t j = 0; j < 2; ++j) {
    const double a = kAngle * (j + 1);
    const auto v = velocity(j, 1);
    EXPECT_NEAR(v[0], std::cos(a), 1e-5) << j;
    EXPECT_NEAR(v[1], 2.0, 1e-5) << j;
    EXPECT_NEAR(v[2], std::sin(a), 1e-5) << j;
    EXPECT_NEAR(v[3], 1.0, 1e-6) << j;
    EXPECT_EQ(velocity(j, 0), (std::array<float, 4>{0, 0, 0, 0}));
  }
  EXPECT_EQ(u32(kSheet + 40), 1u);
}

TEST_F(GridSheetPlacementTest, APushWithoutStrandsActivatesAndOneWithoutNodesIsIgnored) {
  for (const uint32_t w : {0u, 1u}) {
    for (const uint32_t h : {0u, 2u}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h);
      make_sheet(w, h);
      put_u32(kSheet + 40, 0);
      set_velocities(0.0f);
      push({1.0f, 2.0f, 3.0f, 0.0f});
      EXPECT_EQ(u32(kSheet + 40), w == 0 ? 0u : 1u);
      // With one node per strand every node is its strand's last one.
      const std::array<float, 4> pushed{1, 2, 3, 1}, still{0, 0, 0, 0};
      for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(vec(kArea + 96 * k + 16), w == 1 && h == 2 ? pushed : still) << k;
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
