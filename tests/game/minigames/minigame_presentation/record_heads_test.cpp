// The element constructors of the minigame records: the record head and the
// card element's start values.
#include <bit>

#include "game_test.h"

namespace velra::test {
namespace {

class MinigameElementStartTest : public GameTest {};

TEST_F(MinigameElementStartTest, RecordHeadClearsItsWordAndByteOnly) {
  constexpr uint32_t kRecord = 0x83E06000;
  for (uint32_t a = kRecord; a < kRecord + 12; a += 4) put_u32(a, 0x5A5A5A5A);
  ctx.r3 = kRecord;
  sub_82461348(ctx, base);
  EXPECT_EQ(bytes(kRecord, 12),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}));
}

TEST_F(MinigameElementStartTest, CardElementSpringTakesTheImageFloatBitForBit) {
  constexpr uint32_t kElement = 0x83E06100;
  // -0.0 and a denormal: copied as they stand, and f1 carries the value.
  for (uint32_t pattern : {0x80000000u, 0x00000005u, 0x3F800000u}) {
    put_u32(0x823E9434, pattern);
    for (uint32_t a = kElement; a < kElement + 28; a += 4) put_u32(a, 0x11111111);
    ctx.r3 = kElement;
    sub_82461358(ctx, base);
    EXPECT_EQ(u32(kElement), 0x11111111u) << "word +0 is not written";
    for (uint32_t off = 4; off <= 20; off += 4) EXPECT_EQ(u32(kElement + off), pattern) << off;
    EXPECT_EQ(u32(kElement + 24), 0x11111111u);
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1),
              std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(pattern))));
  }
}

}  // namespace
}  // namespace velra::test
