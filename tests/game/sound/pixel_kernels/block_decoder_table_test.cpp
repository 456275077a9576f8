// The block-decoder table's publication at both of its addresses.
#include "game_test.h"

namespace velra::test {
namespace block_decoder_table_test {
namespace {

class BlockDecoderTableTest : public GameTest {};

TEST_F(BlockDecoderTableTest, BothAddressesPublishTheTableWhateverTheWordHeld) {
  for (PPCFunc* fn : {sub_829EB9B0, sub_829DF6C0}) {
    for (uint32_t held : {0u, 0x8204DBC4u}) {
      put_u32(0x83DEE4C4, held);
      fn(ctx, base);
      EXPECT_EQ(u32(0x83DEE4C4), 0x8204DBC0u) << held;
    }
  }
}

}  // namespace
}  // namespace block_decoder_table_test
}  // namespace velra::test
