// The slot-index set-up picks the first free effect slot, or 0 when none is.
#include "game_test.h"

namespace velra::test {
namespace {

using EffectSlotIndexTest = GameTest;

TEST_F(EffectSlotIndexTest, StoresTheFirstFreeSlotOrZero) {
  constexpr uint32_t kSlots = 0x83986604;
  constexpr uint32_t kObject = 0x83CA5194;
  struct Case {
    uint16_t slots[4];
    uint16_t expected;
  };
  // A zero halfword is a free slot, so the answer 0 is ambiguous: slot 0 free, or all four taken.
  // {5, 0, 3, 0} has two gaps and gives the lower, 1.
  const Case cases[] = {{{0, 0, 0, 0}, 0},
                        {{1, 1, 0, 0}, 2},
                        {{1, 1, 1, 0}, 3},
                        {{7, 7, 7, 7}, 0},
                        {{5, 0, 3, 0}, 1}};
  for (const Case& c : cases) {
    for (uint32_t k = 0; k < 4; ++k) put_u16(kSlots + 2 * k, c.slots[k]);
    // Neither filler is an expected index: a skipped store would leave 0xBEEF, and one wider than
    // 16 bits would overwrite 0xCAFE.
    put_u16(kObject, 0xBEEF);
    put_u16(kObject + 2, 0xCAFE);
    ctx.r3 = kObject;
    ctx.r4 = 0;
    sub_8264EBC8(ctx, base);
    EXPECT_EQ(u16(kObject), c.expected);
    EXPECT_EQ(u16(kObject + 2), 0xCAFEu);
  }
}

}  // namespace
}  // namespace velra::test
