// Slot points of a character: each table point goes through its matrix of
// the slot's matrix block into the character's direction entries 32..35,
// and the current matrix is left at the last entry's matrix.
#include "chain_records_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kTable = 0x82D64F30;
constexpr uint32_t kBlock = 0x83E20000, kBones = 0x83E30000;
constexpr uint32_t kCurrent = 0x834C1230;

class SlotPointsTest : public velra::test::ChainRecordsTest {
 protected:
  void put_entry(uint32_t k, uint8_t index, V4 point) {
    put_u8(kTable + 32 * k, index);
    put_v4(kTable + 32 * k + 16, point);
  }
};

TEST_F(SlotPointsTest, PointsFollowTheirMatrices) {
  put_u32(kBlock + 5984, kBones);
  put_translation(kBones + 64 * 127, {10, 0, 0, 1});
  put_translation(kBlock + 4096, {0, 20, 0, 1});  // index 128
  put_translation(kBlock + 4672, {0, 0, 30, 1});  // index 137
  put_matrix(kBones + 64 * 5, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {5, 6, 7, 1});
  put_entry(0, 127, {1, 2, 3, 99});
  put_entry(1, 128, {1, 2, 3, NAN});
  put_entry(2, 137, {1, 2, 3, 0});
  put_entry(3, 5, {1, 2, 3, -4});
  ctx.r3 = 0x703;  // character 3
  ctx.r4 = kBlock;
  sub_82483C38(ctx, base);
  const V4 expected[] = {{11, 2, 3, 1}, {1, 22, 3, 1}, {1, 2, 33, 1}, {3, 7, 13, 1}};
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t at = 0x833A0CF0 + 64 * 3 + 16 * k;
    EXPECT_EQ(direction_entry(3, 32 + k), at);
    expect_near(v4(at), expected[k], 0);
  }
  EXPECT_EQ(bytes(kCurrent, 64), bytes(kBones + 64 * 5, 64));
  EXPECT_EQ(f32(0x833A0CF0 + 64 * 4), 0.0f);  // the next character's entries untouched
}

}  // namespace
