// Opening and closing draw batches, and the flushes that pad an open block
// with the filler quad.
#include <tuple>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

constexpr uint32_t kDevice = 0x40100000, kState = 0x40200000, kBlock = 0x40300000;
constexpr uint32_t kCache = 0x83DC5D40, kRenderContext = 0x83DC4EE8;
constexpr uint32_t kInlineEnd = 0x40123450;

class DrawBatchesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    velra::platform::d3d::CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    put_u32(kRenderContext + 72, kDevice);
    put_f32(0x82063DE0, 1.0f), put_f32(0x823E9434, 0.0f);
    for (uint32_t m = 0; m < 6; ++m) {
      put_u32(0x8397D1D8 + 8 * m, 0x50000100 + m);
      put_u32(0x8397D1D8 + 8 * m + 4, 0x50000200 + m);
    }
    put_u32(kState + 344, 64);
    put_u32(kState + 368, 7);
    put_u32(kDevice + 13076, kInlineEnd);
  }
  // An open batch of `mode` with a block at kBlock holding `count` vertices
  // and a filler quad of recognisable bytes.
  void open_block(uint32_t mode, uint32_t block_word, uint32_t filler, uint32_t filler_size,
                  uint32_t count) {
    put_u32(kState + 368, mode);
    put_u32(kState + 348, 1);
    put_u32(kState + 356, 0x50001000);
    put_u32(kState + 340, count);
    put_u32(kState + block_word, kBlock);
    for (uint32_t i = 0; i < filler_size; ++i) put_u8(kState + filler + i, uint8_t(0x80 + i));
  }
  void open(uint32_t mode) {
    ctx.r3 = kState;
    ctx.r4 = mode;
    sub_827476A8(ctx, base);
  }
  void close(uint32_t mode) {
    ctx.r3 = kState;
    ctx.r4 = mode;
    sub_827477E8(ctx, base);
  }
};

TEST_F(DrawBatchesTest, OpenSetsTheBatchWordsAndBindsTheModeRow) {
  put_u32(kState + 352, 1), put_u32(kState + 356, 0x1234), put_u32(kState + 360, 3);
  put_u32(0x8397D240, 0x50009999);
  open(5);
  EXPECT_EQ(u32(kState + 368), 5u);
  EXPECT_EQ(u32(kState + 348), 1u);
  EXPECT_EQ(u32(kState + 364), 0xFFFFFFFFu);
  for (uint32_t word : {352u, 356u, 360u}) EXPECT_EQ(u32(kState + word), 0u) << word;
  EXPECT_EQ(u32(kDevice + 11536), 0x50000105u);
  EXPECT_EQ(u64(kDevice + 16), 1ull << 51);
  EXPECT_EQ(u32(kCache + 2540), 0x50000205u);
  EXPECT_EQ(u32(0x8397D240), 0u);
  const float c200[4] = {1, 1, 0, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kDevice + 1792 + 16 * 200 + 4 * i), c200[i]);
  EXPECT_EQ(u64(kDevice), 1ull << 13);
}

TEST_F(DrawBatchesTest, OpenDoesNothingWhileABatchIsOpen) {
  // A second open keeps the first mode.
  open(1);
  open(2);
  EXPECT_EQ(u32(kState + 368), 1u);
  EXPECT_EQ(u32(kDevice + 11536), 0x50000101u);
  // Mode word 7 but the open flag still set: refused as well.
  put_u32(kState + 368, 7);
  put_u32(kDevice + 11536, 0);
  open(2);
  EXPECT_EQ(u32(kState + 368), 7u);
  EXPECT_EQ(u32(kDevice + 11536), 0u);
}

TEST_F(DrawBatchesTest, CloseFlushesTheOpenBlockOfItsMode) {
  // {mode, block word, filler, vertex size}
  for (auto [mode, word, filler, stride] :
       {std::tuple{1u, 8u, 12u, 24u}, {2u, 108u, 112u, 32u}, {5u, 240u, 244u, 24u}}) {
    SCOPED_TRACE(mode);
    put_bytes(kBlock, std::vector<uint8_t>(64 * 32, 0).data(), 64 * 32);
    put_u32(kDevice + 40, 0);
    open_block(mode, word, filler, 4 * stride, 8);
    close(mode);
    EXPECT_EQ(u32(kState + 348), 0u);
    EXPECT_EQ(u32(kState + 368), 7u);
    EXPECT_EQ(u32(kState + 340), 64u);
    EXPECT_EQ(u32(kDevice + 40), kInlineEnd);
    // The two quads already written stay; fourteen filler quads follow.
    EXPECT_EQ(bytes(kBlock, 8 * stride), std::vector<uint8_t>(8 * stride, 0));
    const auto quad = bytes(kState + filler, 4 * stride);
    for (uint32_t q = 2; q < 16; ++q)
      EXPECT_EQ(bytes(kBlock + q * 4 * stride, 4 * stride), quad) << q;
    EXPECT_EQ(u8(kBlock + 64 * stride), 0u);
  }
}

TEST_F(DrawBatchesTest, CloseWithoutABlockOnlyEndsTheBatch) {
  open(1);
  close(1);
  EXPECT_EQ(u32(kState + 348), 0u);
  EXPECT_EQ(u32(kState + 368), 7u);
  EXPECT_EQ(u32(kDevice + 40), 0u);
}

TEST_F(DrawBatchesTest, CloseOfAnotherModeKeepsTheOpenFlag) {
  open_block(1, 8, 12, 96, 4);
  close(3);
  EXPECT_EQ(u32(kState + 368), 7u);
  EXPECT_EQ(u32(kState + 348), 1u);
  EXPECT_EQ(u32(kState + 340), 4u);
  EXPECT_EQ(u32(kDevice + 40), 0u);
  // With the flag left set no batch can be opened again.
  open(1);
  EXPECT_EQ(u32(kState + 368), 7u);
}

TEST_F(DrawBatchesTest, FlushOfAFullBlockOnlyEndsIt) {
  open_block(1, 8, 12, 96, 64);
  ctx.r3 = kState, ctx.r4 = kRenderContext, ctx.r5 = kBlock, ctx.r6 = kState + 12;
  sub_82749778(ctx, base);
  EXPECT_EQ(u32(kState + 340), 64u);
  EXPECT_EQ(u8(kBlock + 64 * 24), 0u);
  EXPECT_EQ(u32(kDevice + 40), kInlineEnd);
  // A block that was never begun is neither written nor ended.
  put_u32(kState + 340, 0), put_u32(kDevice + 40, 0);
  ctx.r3 = kState, ctx.r4 = kRenderContext, ctx.r5 = 0, ctx.r6 = kState + 12;
  sub_82749778(ctx, base);
  EXPECT_EQ(u32(kState + 340), 0u);
  EXPECT_EQ(u32(kDevice + 40), 0u);
}

}  // namespace
}  // namespace velra::test
