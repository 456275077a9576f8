// The grid sheet's initial values and its set-up: the work area's layout,
// the nodes at rest, the binding of every vertex to its nearest node and the
// offsets from the nodes' rest positions.
#include <gtest/gtest.h>

#include "grid_sheet_test.h"

namespace velra::test {
namespace {

class GridSheetSetupTest : public GridSheetTest {};

TEST_F(GridSheetSetupTest, InitialiserTakesItsArgumentsAndAlwaysTwoStrands) {
  put_f32(0x823EBE04, 3.5f);   // the position's y
  put_f32(0x823EB8DC, 0.25f);  // the angle's scale
  put_f32(0x823E9434, -0.0f);
  guest::fill_guest(base, kSheet, 0xEE, 80);
  const uint32_t sp = guest::r32(ctx.r1);
  guest::set_stack_arg(base, sp, 8, uint32_t{7});
  guest::set_stack_arg(base, sp, 9, uint32_t{5});  // the strand count the caller passes
  guest::set_stack_arg(base, sp, 10, kParams);
  ctx.r3 = kSheet;
  ctx.r10 = 4;
  ctx.f1 = 1.5;
  ctx.f2 = 9.0;
  ctx.f3 = -2.0;
  ctx.f4 = 9.0;
  ctx.f5 = 6.0;
  ctx.f6 = 9.0;
  sub_825B5B60(ctx, base);
  EXPECT_EQ(vec(kSheet), (std::array<float, 4>{1.5f, 3.5f, -2.0f, -0.0f}));
  EXPECT_EQ(vec(kSheet + 16), (std::array<float, 4>{-0.0f, 1.5f, -0.0f, -0.0f}));
  const std::array<uint32_t, 8> words{4, 0, 1, 0, 0, kParams, 0, 0};
  for (uint32_t k = 0; k < words.size(); ++k) EXPECT_EQ(u32(kSheet + 32 + 4 * k), words[k]) << k;
  EXPECT_EQ(u32(kSheet + 64), 0u);
  EXPECT_EQ(u32(kSheet + 68), 0xEEEEEEEEu);  // the step counter is not written
  EXPECT_EQ(u32(kSheet + 72), 7u);
  EXPECT_EQ(u32(kSheet + 76), 2u);
}

TEST_F(GridSheetSetupTest, LaysOutNodesIndicesAndOffsetsAndBindsToTheNearestNode) {
  // Strands 0.5 apart, nodes 1 apart; x, |y| and z are clamped to [0, 1.2].
  struct Case {
    Vec3 p;
    uint32_t node;  // j * W + i with W = 3
  };
  const std::vector<Case> first{
      {{0.0f, 0.0f, 1.0f}, 0},    // on node (0, 0)
      {{2.0f, -1.0f, 0.0f}, 4},   // x clamped to 1.2 still gives strand 2: the last, 1
      {{-5.0f, -1.4f, 0.0f}, 1},  // negative x binds as x = 0
  };
  const std::vector<Case> second{
      {{0.1f, -1.6f, 0.0f}, 1},  // |y| clamped to 1.2: node 1, not 2
      {{0.1f, 1.6f, 0.0f}, 1},   // a height above the top binds like the same depth
  };
  std::vector<Vec3> a, b;
  for (const auto& c : first) a.push_back(c.p);
  for (const auto& c : second) b.push_back(c.p);
  make_model({a, b});
  make_sheet(3, 2);
  put_f32(0x8228B9B0, 0.75f);
  guest::fill_guest(base, kArea, 0xCD, 0x1000);

  // Elements of 3 and 2 vertices: 5 indices padded to 32 bytes, 5 offsets.
  EXPECT_EQ(set_up(), 96u * 3 * 2 + 32 + 80);
  EXPECT_EQ(u32(kSheet + 36), kSlot);
  EXPECT_EQ(u32(kSheet + 56), kArea);
  EXPECT_EQ(u32(kSheet + 60), kArea + 576);
  EXPECT_EQ(u32(kSheet + 64), kArea + 576 + 32);
  for (uint32_t j = 0; j < 2; ++j) {
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t n = node(j, i);
      EXPECT_EQ(vec(n), (std::array<float, 4>{kS1 * j, -(kS0 * i), 0.0f, 0.0f}));
      for (uint32_t k = 16; k < 64; k += 4) EXPECT_EQ(u32(n + k), 0u);
      EXPECT_EQ(vec(n + 64), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.75f}));
      EXPECT_EQ(u32(n + 80), 0u);
      EXPECT_EQ(f32(n + 84), 0.0f);
    }
  }
  std::vector<Case> all = first;
  all.insert(all.end(), second.begin(), second.end());
  for (uint32_t v = 0; v < all.size(); ++v) {
    const auto& c = all[v];
    EXPECT_EQ(u32(kArea + 576 + 4 * v), c.node) << v;
    const uint32_t j = c.node / 3, i = c.node % 3;
    EXPECT_EQ(vec(kArea + 608 + 16 * v),
              (std::array<float, 4>{c.p[0] - kS1 * j, c.p[1] + kS0 * i, c.p[2], 0.0f}))
        << v;
  }
  // The padding after the indices is not written; the vertices are only read,
  // and every element is pointed at its buffer of the current toggle.
  EXPECT_EQ(u32(kArea + 596), 0xCDCDCDCDu);
  EXPECT_EQ(vertex(1, 0, 1), second[1].p);
  for (uint32_t e = 0; e < 2; ++e) {
    EXPECT_EQ(drawn(e), header(e, 0));
    EXPECT_EQ(u32(header(e, 0)) & 0xF00, 0u);  // every lock closed again
    EXPECT_EQ(kernel.QueryProtection(buffer(e, 0)), 0x402u);
  }
}

TEST_F(GridSheetSetupTest, WithoutTheModelOrThePartTheSheetGetsOnlyItsNodes) {
  for (const bool empty_slot : {true, false}) {
    SCOPED_TRACE(empty_slot);
    make_model({{{0.0f, 0.0f, 0.0f}}});
    if (empty_slot) {
      put_u32(0x839478A0 + 4 * kSlot, 0);
    } else {
      put_u32(kData + 0x200 + 32, kPart);  // the part index is the count
    }
    make_sheet(2, 2);
    put_u32(u32(element_record(0)) + 8, 0x12345678);
    EXPECT_EQ(set_up(), 96u * 4);
    EXPECT_EQ(u32(kSheet + 56), kArea);
    EXPECT_EQ(u32(kSheet + 60), kArea + 384);
    EXPECT_EQ(u32(kSheet + 64), kArea + 384);
    EXPECT_EQ(vec(node(1, 1)), (std::array<float, 4>{kS1, -kS0, 0.0f, 0.0f}));
    EXPECT_EQ(drawn(0), 0x12345678u);
    EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
  }
}

}  // namespace
}  // namespace velra::test
