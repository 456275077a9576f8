// The slot table: reset, slot numbers and the rebuild marks of a character.
#include "model_slots_test.h"

namespace velra::test {
namespace {

// The first 16 bytes, the area from 48480 and the tail from 49296 each get a nonzero pattern of
// their own before the reset, so a cleared field, a kept one and a rewritten one can be told apart
// afterwards.
TEST_F(ModelSlotTest, ResetClearsCountsTablesAndTailButKeepsLinkShape) {
  const uint32_t s = slot_address(3);
  for (uint32_t i = 0; i < 16; ++i) put_u8(s + i, 0x55);
  for (uint32_t i = 48480; i < 49296; i += 4) put_u32(s + i, 0x12345678);
  for (uint32_t i = 49296; i < 55392; i += 4) put_u32(s + i, 0xABCDEF01);
  put_f32(kUnit, 1.0f);
  ctx.r3 = 3;
  sub_82472138(ctx, base);
  for (uint32_t i = 3; i <= 11; ++i) EXPECT_EQ(u8(s + i), 0) << i;
  EXPECT_EQ(u8(s + 12), 0x55) << "the link count stays";
  EXPECT_EQ(u16(s), 0x5555) << "dirty bits stay";
  for (uint32_t i = 48480; i < 48640; i += 4) EXPECT_EQ(u32(s + i), 0u) << i;
  // Sixteen links of 40 bytes fill 48640 up to 49280, where the two cleared words follow. In each
  // link the first 8 bytes survive and the other eight words become all ones.
  for (uint32_t k = 0; k < 16; ++k) {
    const uint32_t link = s + 48640 + 40 * k;
    EXPECT_EQ(u32(link), 0x12345678u) << "type and index stay";
    EXPECT_EQ(u32(link + 4), 0x12345678u);
    for (uint32_t v = 0; v < 8; ++v) EXPECT_EQ(u32(link + 8 + 4 * v), 0xFFFFFFFFu);
  }
  EXPECT_EQ(u32(s + 49280), 0u);
  EXPECT_EQ(u32(s + 49284), 0u);
  // The skipped bytes are the float at 55340 (four bytes) and the slot's own number at 55352, both
  // checked below. One flag for the whole range gives a single failure instead of one per byte.
  bool tail_zero = true;
  for (uint32_t i = 49296; i < 55392; ++i)
    if (i != 55340 && i != 55341 && i != 55342 && i != 55343 && i != 55352 && u8(s + i) != 0)
      tail_zero = false;
  EXPECT_TRUE(tail_zero);
  EXPECT_EQ(u8(s + 55352), 3);
  EXPECT_EQ(f32(s + 55340), 1.0f);
}

TEST_F(ModelSlotTest, SlotNumberOfGroupAndIndex) {
  // Group 1 adds 4 to the index (3 gives 7); groups 2 and 5 both add 8 (16 gives 24, 3 gives 11).
  const uint32_t cases[][3] = {{0, 3, 3}, {1, 3, 7}, {2, 16, 24}, {5, 3, 11}};
  for (const auto& c : cases) {
    ctx.r3 = c[0];
    ctx.r4 = c[1];
    sub_82472110(ctx, base);
    EXPECT_EQ(r32(ctx.r3), c[2]);
  }
}

class SlotMarkTest : public ModelSlotTest {
 protected:
  // Character 1: code 7, item row 2, first body 1, second body 2; a worn item
  // in asset slot 5 listed twice, a held item of class 9 and a stale one.
  void SetUp() override {
    ModelSlotTest::SetUp();
    const uint32_t state = slots::kCharacterStates + 152;
    put_u8(state + 1, 7);
    put_u8(state + 3, 1);
    put_u8(state + 5, 2);
    // The item row is found through the character's code: code 7 maps to row 2. A row holds 51
    // entries of 16 bytes, hence the stride of 816.
    put_u8(slots::kCharacterCodeMap + 7, 2);
    const uint32_t row = slots::kItemLists + 816 * 2;
    for (uint32_t i = 0; i < 51; ++i) put_u16(row + 16 * i, 0xFFFF);
    auto entry = [&](uint32_t i, uint16_t id, uint8_t asset, uint8_t kind, uint32_t data) {
      put_u16(row + 16 * i, id);
      put_u8(row + 16 * i + 3, asset);
      put_u8(row + 16 * i + 4, kind);
      put_u32(row + 16 * i + 8, data);
    };
    entry(0, 40, 5, 3, 0);
    entry(4, 40, 5, 3, 0);
    entry(6, 41, 6, 3, 0);  // asset slot 6 holds another item
    entry(9, 77, 0, 1, kDescriptions);
    put_u16(kDescriptions, 9);
    // Held ids lie 20 bytes apart, one per asset slot, and asset slot n is slot n + 8: 5 is slot
    // 13, 6 is slot 14, 16 is slot 24. A list entry counts only if its id matches the one here, so
    // item 41 marks nothing.
    put_u16(slots::kHeldItemIds + 20 * 5, 40);
    put_u16(slots::kHeldItemIds + 20 * 6, 99);
    put_u16(slots::kHeldItemIds + 20 * 16, 77);
  }
};

TEST_F(SlotMarkTest, FullAndPartialMarksReachBodySlotsAndItemSlots) {
  for (uint32_t n = 0; n < 25; ++n) slot(n).dirty = 0x0004;
  // The partial mark has to run first: it leaves bit 0x80 clear (0xFF7F), and the full mark then
  // shows by setting it.
  ctx.r3 = 1;
  sub_82473718(ctx, base);
  for (uint32_t n : {1u, 6u, 13u, 24u}) EXPECT_EQ(uint16_t{slot(n).dirty}, 0xFF7F) << n;
  EXPECT_EQ(uint16_t{slot(14).dirty}, 0x0004) << "an item its slot does not hold";
  EXPECT_EQ(uint16_t{slot(0).dirty}, 0x0004);
  ctx.r3 = 1;
  sub_824735E0(ctx, base);
  for (uint32_t n : {1u, 6u, 13u, 24u}) EXPECT_EQ(uint16_t{slot(n).dirty}, 0xFFFF) << n;
}

TEST_F(SlotMarkTest, SagScaleSkipsHeldItemsOfOtherCharactersAndAssetSlotsUnderTheFlag) {
  // Second bodies start at slot 4, so body 2 is slot 6 and the alternate body 3 is slot 7.
  put_u8(slots::kAlternateSecondBody + 6 + 1, 3);
  ctx.r3 = 1;
  ctx.r4 = 0;
  ctx.f1 = 0.75;
  sub_824750E0(ctx, base);
  for (uint32_t n : {1u, 6u, 13u}) EXPECT_EQ(float{slot(n).sag_scale}, 0.75f) << n;
  EXPECT_EQ(float{slot(24).sag_scale}, 0.0f) << "held items count for character 0 only";
  EXPECT_EQ(float{slot(7).sag_scale}, 0.0f);
  ctx.r3 = 1;
  ctx.r4 = 0x100;
  // A value other than the first call's 0.75 shows which of the two calls last wrote a slot.
  ctx.f1 = 0.5;
  sub_824750E0(ctx, base);
  EXPECT_EQ(float{slot(7).sag_scale}, 0.5f) << "the alternate second body slot";
  EXPECT_EQ(float{slot(6).sag_scale}, 0.75f);
  EXPECT_EQ(float{slot(13).sag_scale}, 0.75f) << "no asset slot under the flag";
}

TEST_F(SlotMarkTest, MotionFactorIsClampedAndDisplayWordReachesWornItemsOnly) {
  const float lanes[4] = {-0.5f, 0.25f, 1.5f, 1.0f};
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, lanes[i]);
  ctx.r3 = 1;
  ctx.r4 = 0;
  sub_82475280(ctx, base);
  const float expected[4] = {0.0f, 0.25f, 1.0f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(float{slot(13).motion_factor.v[i]}, expected[i]);
  ctx.r3 = 1;
  ctx.r4 = 0xD15;
  sub_82473870(ctx, base);
  EXPECT_EQ(uint32_t{slot(13).display}, 0xD15u);
  EXPECT_EQ(uint32_t{slot(24).display}, 0u);
  EXPECT_EQ(uint32_t{slot(1).display}, 0u);
}

}  // namespace
}  // namespace velra::test
