// Binding a character to an asset slot: the slot number and the slot's asset
// id land in the character's state record, its neighbours stay as they were.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kStates = 0x833B8520, kSlots = 0x839473E4;

class CharacterSlotBindingTest : public GameTest {};

TEST_F(CharacterSlotBindingTest, StoresTheSlotAndItsAssetIdInTheRecord) {
  for (uint32_t k = 0; k < 4; ++k) put_u32(kStates + 152 * k + 4, 0xAABBCCDD);
  put_u16(kSlots + 20 * 7, 0x1234);
  put_u16(kSlots + 20 * 7 + 2, 0x9999);
  ctx.r3 = 0x102, ctx.r4 = 7;  // only the low byte of the index counts
  sub_824BBA30(ctx, base);
  const uint32_t record = kStates + 152 * 2;
  EXPECT_EQ(u8(record + 4), 0xAAu);
  EXPECT_EQ(u8(record + 5), 7u);
  EXPECT_EQ(u16(record + 6), 0x1234u);
  for (const uint32_t k : {0u, 1u, 3u}) EXPECT_EQ(u32(kStates + 152 * k + 4), 0xAABBCCDDu);
}

TEST_F(CharacterSlotBindingTest, IndexPastTheFourRecordsIsRefused) {
  put_u16(kSlots + 20 * 1, 0x1234);
  for (uint32_t k : {4u, 0xFFu}) {
    SCOPED_TRACE(k);
    put_u32(kStates + 152 * k + 4, 0xAABBCCDD);
    ctx.r3 = k, ctx.r4 = 1;
    sub_824BBA30(ctx, base);
    EXPECT_EQ(u32(kStates + 152 * k + 4), 0xAABBCCDDu);
  }
  ctx.r3 = 3, ctx.r4 = 1;
  sub_824BBA30(ctx, base);
  EXPECT_EQ(u32(kStates + 152 * 3 + 4), 0x00011234u);
}

}  // namespace
}  // namespace velra::test
