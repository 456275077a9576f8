// The grid sheet's vertex write and buffer flip: what is written where, how
// the toggle and the flip mark move, and the sheets that leave everything as
// it is.
#include <gtest/gtest.h>

#include <cmath>

#include "grid_sheet_test.h"

namespace velra::test {
namespace {

class GridSheetVerticesTest : public GridSheetTest {
 protected:
  static constexpr uint32_t kIndices = kArea + 0x400, kOffsets = kArea + 0x500;

  // Two elements of 2 and 1 vertices bound to a 2 x 2 sheet: vertex n to node
  // 3 - n with offset (n + 0.5, 0.25, -n, 0); node k at (k, 10 k, -k, 0).
  void SetUp() override {
    GridSheetTest::SetUp();
    make_model({{{9, 9, 9}, {9, 9, 9}}, {{9, 9, 9}}});
    make_sheet(2, 2);
    put_u32(kSheet + 36, kSlot);
    put_u32(kSheet + 56, kArea);
    put_u32(kSheet + 60, kIndices);
    put_u32(kSheet + 64, kOffsets);
    for (uint32_t k = 0; k < 4; ++k) {
      const float f = static_cast<float>(k);
      set_vec(kArea + 96 * k, {f, 10 * f, -f, 0});
    }
    for (uint32_t n = 0; n < 3; ++n) {
      const float f = static_cast<float>(n);
      put_u32(kIndices + 4 * n, 3 - n);
      set_vec(kOffsets + 16 * n, {f + 0.5f, 0.25f, -f, 0});
    }
  }
  // (element, vertex) of sheet vertex n.
  static std::pair<uint32_t, uint32_t> place(uint32_t n) { return {n / 2, n % 2}; }
  Vec3 expected(uint32_t n) const {
    const float f = static_cast<float>(n), k = static_cast<float>(3 - n);
    return {(f + 0.5f) + k, 0.25f + 10 * k, -f + -k};
  }
  std::vector<uint8_t> buffers() const { return bytes(pages_, 4 * kPage); }
};

TEST_F(GridSheetVerticesTest, WithoutTiltEveryVertexIsItsNodePlusItsOffset) {
  call(sub_825B6FD8);
  for (uint32_t n = 0; n < 3; ++n) {
    const auto [e, v] = place(n);
    EXPECT_EQ(vertex(e, 0, v), expected(n)) << n;
    EXPECT_EQ(u32(buffer(e, 0) + kStride * v + 12), 0xABABABABu);  // the rest of the vertex
    EXPECT_EQ(vertex(e, 1, v), (Vec3{9, 9, 9}));
  }
  for (uint32_t e = 0; e < 2; ++e) {
    EXPECT_EQ(drawn(e), header(e, 0));
    EXPECT_EQ(u32(header(e, 0)) & 0xF00, 0u);
    EXPECT_EQ(kernel.QueryProtection(buffer(e, 0)), 0x402u);
  }
  EXPECT_EQ(u32(kSheet + 48), 1u);  // the next write goes to the other buffer
  EXPECT_EQ(u32(kSheet + 44), 0u);
}

TEST_F(GridSheetVerticesTest, TheOffsetTurnsWithTheNodesTiltAboutX) {
  constexpr float kTilt = 0.5f;
  put_f32(kArea + 96 * 3 + 84, kTilt);
  set_vec(kOffsets, {2.0f, 1.0f, 0.0f, 0.0f});
  call(sub_825B6FD8);
  const Vec3 p = vertex(0, 0, 0);
  EXPECT_FLOAT_EQ(p[0], 3.0f + 2.0f);
  EXPECT_NEAR(p[1], 30.0f + std::cos(kTilt), 1e-5);
  EXPECT_NEAR(p[2], -3.0f + std::sin(kTilt), 1e-5);
  EXPECT_EQ(vertex(0, 0, 1), expected(1));
}

TEST_F(GridSheetVerticesTest, AFlipChoosesTheBufferTheNextWriteFillsWithoutTogglingAgain) {
  const auto before = buffers();
  call(sub_825B74B0);
  EXPECT_EQ(u32(kSheet + 48), 1u);
  EXPECT_EQ(u32(kSheet + 44), 1u);
  for (uint32_t e = 0; e < 2; ++e) EXPECT_EQ(drawn(e), header(e, 1));
  EXPECT_EQ(buffers(), before);
  call(sub_825B6FD8);
  EXPECT_EQ(u32(kSheet + 48), 1u);
  EXPECT_EQ(u32(kSheet + 44), 0u);
  for (uint32_t n = 0; n < 3; ++n) {
    const auto [e, v] = place(n);
    EXPECT_EQ(vertex(e, 1, v), expected(n)) << n;
    EXPECT_EQ(vertex(e, 0, v), (Vec3{9, 9, 9}));
  }
}

TEST_F(GridSheetVerticesTest, AResetLeavesBothBuffersEqualAndTheToggleAsItWas) {
  call(sub_825B7330);
  EXPECT_EQ(u32(kSheet + 40), 1u);
  EXPECT_EQ(u32(kSheet + 48), 0u);
  EXPECT_EQ(u32(kSheet + 44), 0u);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t j = k / 2, i = k % 2;
    EXPECT_EQ(vec(kArea + 96 * k), (std::array<float, 4>{kS1 * j, -(kS0 * i), 0, 0}));
  }
  for (uint32_t n = 0; n < 3; ++n) {
    const auto [e, v] = place(n);
    const uint32_t k = 3 - n;
    const float f = static_cast<float>(n);
    const Vec3 rest{(f + 0.5f) + kS1 * (k / 2), 0.25f - kS0 * (k % 2), -f};
    EXPECT_EQ(vertex(e, 0, v), rest) << n;
    EXPECT_EQ(vertex(e, 1, v), rest) << n;
  }
  for (uint32_t e = 0; e < 2; ++e) EXPECT_EQ(drawn(e), header(e, 0));
}

TEST_F(GridSheetVerticesTest, SheetsWithoutTheirModelOrPartAreLeftAsTheyAre) {
  // The flip turns the toggle and sets its mark whatever it finds (the one
  // flip code of the mesh drivers), but follows the part only when it is there.
  struct Case {
    const char* name;
    uint32_t active, slot_word, part_count;
    bool write;     // the routine run: the vertex write or the flip
    bool toggles;   // the toggle and the flip mark change
    bool repoints;  // the part's elements are pointed at the other buffer
  };
  const uint32_t holder = u32(0x839478A0 + 4 * kSlot);
  for (const Case& c : {Case{"inactive write", 0, holder, kPart + 1, true, false, false},
                        Case{"empty slot write", 1, 0, kPart + 1, true, false, false},
                        Case{"part beyond write", 1, holder, kPart, true, false, false},
                        Case{"empty slot flip", 1, 0, kPart + 1, false, true, false},
                        Case{"part beyond flip", 1, holder, kPart, false, true, false},
                        Case{"inactive flip", 0, holder, kPart + 1, false, true, true}}) {
    SCOPED_TRACE(c.name);
    put_u32(kSheet + 40, c.active);
    put_u32(kSheet + 44, 0);
    put_u32(kSheet + 48, 0);
    put_u32(0x839478A0 + 4 * kSlot, c.slot_word);
    put_u32(kData + 0x200 + 32, c.part_count);
    for (uint32_t e = 0; e < 2; ++e) put_u32(u32(element_record(e)) + 8, 0);
    const auto before = buffers();
    call(c.write ? sub_825B6FD8 : sub_825B74B0);
    EXPECT_EQ(buffers(), before);
    EXPECT_EQ(u32(kSheet + 48), c.toggles ? 1u : 0u);
    EXPECT_EQ(u32(kSheet + 44), c.toggles ? 1u : 0u);
    EXPECT_EQ(drawn(0), c.repoints ? header(0, 1) : 0u);
  }
}

}  // namespace
}  // namespace velra::test
