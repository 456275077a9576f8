// Per-character texture remapping of a loaded model's texture slots.
#include <gtest/gtest.h>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kHolder = 0x83E10000;
constexpr uint32_t kModel = 0x83E20000;
constexpr uint32_t kList = 0x83E30000;
constexpr uint32_t kSlots = kModel + 0x540;

// A model of one group with one material of three slots holding texture
// ids 0x11, 0xFFFFFFFF and 0x11; texture records from index 2 on (record i
// at model + 16 i + 20 names its data at 0x1000 i).
class CharacterTextureRemapTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kHolder, kModel);
    put_u32(kModel + 20, 0x100);
    put_u32(kModel + 0x100 + 24, 2);
    for (uint32_t i = 2; i < 12; ++i) put_u32(kModel + 16 * i + 20, 0x1000 * i);
    put_u32(kModel + 36, 0x200);
    put_u32(kModel + 0x200 + 32, 1);
    put_u32(kModel + 0x200 + 44, kModel + 0x300);
    put_u32(kModel + 0x300, kModel + 0x340);
    put_u32(kModel + 0x340 + 20, 1);
    put_u32(kModel + 0x340 + 32, kModel + 0x380);
    put_u32(kModel + 0x380, kModel + 0x500);
    put_u32(kModel + 0x500 + 24, 3);
    put_u32(kModel + 0x500 + 28, 0x40);
    const uint32_t ids[3] = {0x11, 0xFFFFFFFF, 0x11};
    for (uint32_t k = 0; k < 3; ++k) {
      put_u32(kSlots + 64 * k + 8, ids[k]);
      put_u32(kSlots + 64 * k + 12, 0xEEEE);
    }
    put_u8(0x82BE4B58 + 9, 4);  // code 9: profile 4
  }
  // List entry n: key and the replacement index for profile 4.
  void put_entry(uint32_t n, uint32_t key, uint32_t index) {
    put_u32(kList + 40 * n, key);
    put_u32(kList + 40 * n + 4 + 4 * 4, index);
  }
  void remap(uint32_t code) {
    ctx.r3 = kHolder, ctx.r4 = code, ctx.r5 = kList;
    sub_824B87E8(ctx, base);
  }
  uint32_t slot_texture(uint32_t k) const { return u32(kSlots + 64 * k + 12); }
};

TEST_F(CharacterTextureRemapTest, MatchingSlotsTakeTheLastEntrysReplacement) {
  put_entry(0, 0x11, 1);
  put_entry(1, 0x11, 3);  // the later entry with the same key wins
  put_entry(2, 0xFFFFFFFF, 0);
  remap(9);
  EXPECT_EQ(slot_texture(0), kModel + 0x1000 * (2 + 3) + 12);
  EXPECT_EQ(slot_texture(2), kModel + 0x1000 * (2 + 3) + 12);
  EXPECT_EQ(slot_texture(1), 0xEEEEu);  // an empty slot is never rewritten
}

TEST_F(CharacterTextureRemapTest, CodesOutsideOneTo24AndAnEmptyListLeaveTheModel) {
  put_entry(0, 0x11, 1);
  put_entry(1, 0xFFFFFFFF, 0);
  for (const uint32_t code : {0u, 25u, 40u}) {
    remap(code);
    EXPECT_EQ(slot_texture(0), 0xEEEEu) << code;
  }
  put_entry(0, 0xFFFFFFFF, 0);
  remap(9);
  EXPECT_EQ(slot_texture(0), 0xEEEEu);
}

}  // namespace
}  // namespace velra::test
