// The four-word clears: each zeroes exactly its 16 bytes.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kArea = 0x40500000;

class BlockClearsTest : public GameTest {};

TEST_F(BlockClearsTest, EachClearsItsSixteenBytesOnly) {
  struct Case {
    PPCFunc* fn;
    uint32_t first;  // offset of the first byte cleared
  };
  for (const Case& c : {Case{sub_829EB9D0, 0}, Case{sub_829EB9B8, 52}}) {
    guest::fill_guest(base, kArea, 0xEE, 128);
    ctx.r3 = kArea + 8;
    c.fn(ctx, base);
    std::vector<uint8_t> expected(128, 0xEE);
    for (uint32_t i = 0; i < 16; ++i) expected[8 + c.first + i] = 0;
    EXPECT_EQ(bytes(kArea, 128), expected) << c.first;
  }
}

}  // namespace
}  // namespace velra::test
