// Appending loose 3D objects to the ObjectItemList and submitting an object
// record with its world matrix.
#include <array>
#include <vector>

#include "core/engine/matrix_lanes.h"
#include "game_test.h"
#include "support/trig_constants.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// Checks a fixed-size list in guest memory whose 96-byte entries hold a model word at 0, a 4 x 4
// float matrix at 16 and a float at 80. Appending writes the entry at the current count, raises
// the count and answers 1, or answers 0 when there is no room. Submitting turns an object record's
// position and angles into such a matrix and adds it to the list at this address, passing on the
// same answer.
constexpr uint32_t kList = 0x83A9C130;
// The count follows the entries directly: 1,000 x 96 bytes = 96,000.
constexpr uint32_t kCount = kList + 96000;

class ObjectItemListTest : public GameTest {
 protected:
  // Appends model `model` with matrix `m` (passed by value from r5) and value f1.
  uint32_t append(uint32_t list, uint32_t model, const engine::Mat4& m, double value) {
    // The 2 is the argument's position counted from zero, after the list in r3 and the model in
    // r4.
    engine::lanes::pass_matrix(ctx, base, m, 2);
    ctx.r3 = list;
    ctx.r4 = model;
    ctx.f1 = value;
    sub_8246F770(ctx, base);
    return guest::r32(ctx.r3);
  }
  static engine::Mat4 numbered() {
    engine::Mat4 m;
    // Sixteen different values, 0.5 to 15.5, all exact as floats, so a swapped or dropped element
    // shows up.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = 0.5f + static_cast<float>(i);
    return m;
  }
  std::vector<float> matrix_at(uint32_t entry) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < 16; ++i) out.push_back(f32(entry + 16 + 4 * i));
    return out;
  }
  static std::vector<float> flat(const engine::Mat4& m) {
    std::vector<float> out;
    for (const auto& row : m.m) out.insert(out.end(), row, row + 4);
    return out;
  }
};

TEST_F(ObjectItemListTest, AppendFillsTheNextEntryAndKeepsItsOtherBytes) {
  const uint32_t list = 0x83400000;  // any list, not only the table's
  put_u32(list + 96000, 2);
  const uint32_t entry = list + 96 * 2;
  // Each word is filled with its own offset, so the gaps at 4 to 12 and 84 to 92 reveal both
  // overwritten and moved bytes.
  for (uint32_t o = 0; o < 96; o += 4) put_u32(entry + o, 0xA5A50000 + o);
  EXPECT_EQ(append(list, 0xC0FFEE01, numbered(), 1.0 / 3.0), 1u);
  EXPECT_EQ(u32(list + 96000), 3u);
  EXPECT_EQ(u32(entry), 0xC0FFEE01u);
  // All sixteen floats, the last four from the caller's stack slots.
  EXPECT_EQ(matrix_at(entry), flat(numbered()));
  // One third has no exact float, so this also checks that the double in f1 is rounded to single
  // precision.
  EXPECT_EQ(f32(entry + 80), static_cast<float>(1.0 / 3.0));
  for (uint32_t o : {4u, 8u, 12u, 84u, 88u, 92u}) EXPECT_EQ(u32(entry + o), 0xA5A50000 + o) << o;
  // The entries around it are not touched.
  EXPECT_EQ(u32(entry - 96), 0u);
  EXPECT_EQ(u32(entry + 96), 0u);
}

TEST_F(ObjectItemListTest, TheThousandAndFirstEntryIsRefused) {
  struct Case {
    int32_t count;
    uint32_t answer;
    int32_t after;
  };
  // The 1,000th entry is the last; a negative count would write before the
  // list and is refused as well.
  const Case cases[] = {
      {998, 1, 999}, {999, 1, 1000}, {1000, 0, 1000}, {50000, 0, 50000}, {-1, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    put_u32(kCount, static_cast<uint32_t>(c.count));
    // Clears the two places a wrong bound would hit. Count 999 must write the last entry, while
    // count -1 would land 96 bytes before the list.
    put_u32(kList + 96 * 999, 0);
    put_u32(kList - 96, 0);
    EXPECT_EQ(append(kList, 77, numbered(), 2.0), c.answer);
    EXPECT_EQ(static_cast<int32_t>(u32(kCount)), c.after);
    EXPECT_EQ(u32(kList + 96 * 999), c.count == 999 ? 77u : 0u);
    EXPECT_EQ(u32(kList - 96), 0u);
  }
}

class ObjectItemSubmitTest : public ObjectItemListTest {
 protected:
  void SetUp() override {
    ObjectItemListTest::SetUp();
    place_scalar_sine_cosine(base);
  }
  static constexpr uint32_t kObject = 0x83401000;
  // Record layout: four position floats at 0, three angles at 16, the model at 32. The word at 28
  // is left unset.
  void object(std::array<float, 4> position, std::array<float, 3> angles, uint32_t model) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(kObject + 4 * i, position[i]);
    for (uint32_t i = 0; i < 3; ++i) put_f32(kObject + 16 + 4 * i, angles[i]);
    put_u32(kObject + 32, model);
  }
  uint32_t submit(double value) {
    ctx.r3 = kObject;
    ctx.f1 = value;
    sub_82460F10(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(ObjectItemSubmitTest, ZeroAnglesGiveTheIdentityMovedToThePosition) {
  put_u32(kCount, 4);
  // The position's w is 9 so that copying it into the matrix could not pass for the expected 1.
  object({3, -4, 5.5f, 9}, {0, 0, 0}, 0x0BADF00D);
  EXPECT_EQ(submit(0.625), 1u);
  EXPECT_EQ(u32(kCount), 5u);
  const uint32_t entry = kList + 96 * 4;
  EXPECT_EQ(u32(entry), 0x0BADF00Du);
  // Row 3 takes w = 1, not the position's w.
  EXPECT_EQ(matrix_at(entry),
            (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, -4, 5.5f, 1}));
  EXPECT_EQ(f32(entry + 80), 0.625f);
}

TEST_F(ObjectItemSubmitTest, RotationKeepsItsRowsAndAFullListAnswersZero) {
  const std::array<float, 3> angles = {0.5f, -1.25f, 2.0f};
  const uint32_t scratch = 0x83402000;
  ctx.r3 = scratch;
  // The rotation routine takes its angles in vector register v1 and writes the matrix to the
  // address in r3. Its first twelve floats, rows 0 to 2, become the expected rotation, and row 3
  // is the position with w = 1.
  for (int i = 0; i < 3; ++i) guest::v128_set_element(ctx.v[1], i, angles[i]);
  guest::v128_set_element(ctx.v[1], 3, 0.0f);
  sub_82440050(ctx, base);
  std::vector<float> want;
  for (uint32_t i = 0; i < 12; ++i) want.push_back(f32(scratch + 4 * i));
  want.insert(want.end(), {-2, 0.25f, 8, 1});

  object({-2, 0.25f, 8, 0}, angles, 12);
  EXPECT_EQ(submit(1.5), 1u);
  // No count was set in this test, so the object lands in entry 0.
  EXPECT_EQ(matrix_at(kList), want);
  EXPECT_EQ(f32(kList + 80), 1.5f);

  // With 1,000 entries the append refuses, and submit must return that 0 and leave the count
  // alone.
  put_u32(kCount, 1000);
  EXPECT_EQ(submit(1.5), 0u);
  EXPECT_EQ(u32(kCount), 1000u);
}

}  // namespace
}  // namespace velra::test
