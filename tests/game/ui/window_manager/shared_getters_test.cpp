// The shared word getters, the empty callback and the cast flag test.
#include "game_test.h"

namespace velra::test {
namespace {

// Each test lays out a small record in guest memory, passes an address in r3, calls the routine
// and checks what it leaves in r3.
class SharedGettersTest : public GameTest {};

TEST_F(SharedGettersTest, EachGetterReturnsItsWordUnchanged) {
  constexpr uint32_t kRecord = 0x83E00000;
  // The set top bit exposes a sign-extending load, since r3 is wider than 32 bits and would then
  // differ from the expected word. Word 3 is filled, but no getter listed here reads it.
  for (uint32_t k = 0; k < 6; ++k) put_u32(kRecord + 4 * k, 0xF0000000u | k);
  const std::pair<PPCFunc*, uint32_t> getters[] = {{sub_824C75D0, 0},
                                                   {sub_824C75D8, 1},
                                                   {sub_824C75E0, 2},
                                                   {sub_824C75E8, 4},
                                                   {sub_824C75F0, 5}};
  for (const auto& [getter, word] : getters) {
    ctx.r3 = kRecord;
    getter(ctx, base);
    EXPECT_EQ(ctx.r3, 0xF0000000u | word) << word;
  }
  ctx.r3 = 0x1234;
  sub_824C7950(ctx, base);
  EXPECT_EQ(ctx.r3, 0x1234u);
}

TEST_F(SharedGettersTest, CastFlagTestReadsBitsOfWordEight) {
  constexpr uint32_t kSlotByte = 0x83E00100;
  constexpr uint32_t kFixedRecord = 0x8342050C;  // the cast record of slot 4
  put_u8(kSlotByte, 4);
  // Either bit of 0x110 alone gives 1; 0xFFFFFEEF sets every bit except those two and must give 0.
  const std::pair<uint32_t, uint64_t> cases[] = {
      {0x100, 1}, {0x10, 1}, {0x10000, 0}, {0x1, 0}, {0xFFFFFEEF, 0}};
  for (const auto& [flags, expected] : cases) {
    put_u32(kFixedRecord + 8, flags);
    ctx.r3 = kSlotByte;
    sub_824C75F8(ctx, base);
    EXPECT_EQ(ctx.r3, expected) << flags;
  }
}

}  // namespace
}  // namespace velra::test
