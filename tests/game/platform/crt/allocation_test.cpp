// new, delete and the heap behind them; the new-handler loop and the
// allocation failure.
#include <set>

#include "crt_test.h"

namespace {

using velra::test::CrtTest;
using velra::test::TitleEnded;

class CrtAllocationTest : public CrtTest {
 protected:
  uint32_t allocate(uint32_t size, uint32_t routine = 0x829A5078) {
    ctx.r3 = size;
    guest::call_indirect(ctx, base, routine);
    return static_cast<uint32_t>(ctx.r3);
  }
  void release(uint32_t block, uint32_t routine = 0x829EE200) {
    ctx.r3 = block;
    guest::call_indirect(ctx, base, routine);
  }
};

TEST_F(CrtAllocationTest, BlocksAreAlignedDisjointAndReused) {
  std::vector<std::pair<uint32_t, uint32_t>> blocks;
  for (uint32_t size : {0u, 1u, 15u, 16u, 17u, 100u, 4096u, 3u << 20}) {
    const uint32_t block = allocate(size, size % 2 ? 0x829A5138 : 0x829A5078);
    ASSERT_NE(block, 0u) << size;
    EXPECT_EQ(block % 16, 0u);
    EXPECT_GE(block, 0x40000000u);
    EXPECT_LT(block, 0x80000000u);
    EXPECT_GE(velra::crt::heap_block_size(base, block), size);
    if (size != 0) guest::copy_to_guest(base, block, std::vector<uint8_t>(size, 0xA5).data(), size);
    blocks.push_back({block, std::max(size, 1u)});
  }
  for (const auto& [a, an] : blocks) {
    for (const auto& [b, bn] : blocks) {
      if (a != b) {
        EXPECT_TRUE(a + an <= b || b + bn <= a) << std::hex << a << " " << b;
      }
    }
  }
  // Everything given back (through each release) merges: a block as large as
  // all of them together fits where the first one was.
  const uint32_t first = blocks.front().first;
  const uint32_t releases[] = {0x829EE200, 0x829EE208, 0x829F3338};
  for (size_t i = 0; i < blocks.size(); ++i) release(blocks[i].first, releases[i % 3]);
  EXPECT_EQ(allocate(3u << 20), first);
}

TEST_F(CrtAllocationTest, BadReleasesAreRefusedAndLogged) {
  const uint32_t block = allocate(64);
  release(0);  // ignored quietly
  EXPECT_FALSE(logged("crt", "not a live block"));
  release(block + 16);
  release(0x83000000);
  EXPECT_TRUE(logged("crt", "not a live block"));
  release(block);
  release(block);  // a second release of the same block
  EXPECT_EQ(log_texts("crt").size(), 3u);
  EXPECT_EQ(allocate(64), block);

  // A block that merged into the free block before it is not live either: a
  // second release is refused and the heap keeps handing out disjoint blocks.
  const uint32_t second = allocate(64);
  const uint32_t guard = allocate(64);
  release(block);
  release(second);
  EXPECT_EQ(velra::crt::heap_block_size(base, second), 0u);
  release(second);
  EXPECT_EQ(log_texts("crt").size(), 4u);
  const uint32_t a = allocate(64), b = allocate(64);
  EXPECT_NE(a, b);
  EXPECT_NE(a, guard);
  EXPECT_NE(b, guard);
}

TEST_F(CrtAllocationTest, NewHandlerRunsUntilTheRequestFits) {
  // A request the heap cannot meet calls the handler each round; the handler
  // lowers the request by removing itself after three rounds, and the no-throw
  // form then answers 0 instead of throwing.
  int rounds = 0;
  fake(0x82500000, [&](PPCContext& c, uint8_t* b) {
    if (++rounds == 3) {
      c.r3 = 0;
      sub_829EBA18(c, b);
    }
  });
  ctx.r3 = 0x82500000;
  sub_829EBA18(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r3 = 0x82500000;
  sub_829EBA18(ctx, base);  // read back by exchanging
  EXPECT_EQ(ctx.r3, 0x82500000u);

  ctx.r3 = 0xF0000000;
  ctx.r4 = 0x82E73848;
  sub_829EEC10(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(rounds, 3);
}

TEST_F(CrtAllocationTest, FailureWithoutHandlerThrowsTheRuntimeException) {
  put_u32(0x82AA2910, 0x82001000);
  put_string(0x82001000, "bad allocation");
  int code = -1;
  try {
    allocate(0xF0000000);
  } catch (const TitleEnded& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(logged("crt", "bad allocation"));
  // The static exception object was built once and its destructor registered.
  EXPECT_EQ(u32(0x82E73834), 0x823BD3D0u);
  EXPECT_EQ(u32(0x82E73838), 0x82001000u);
  EXPECT_EQ(u32(0x82E7383C), 0u);
  const auto& page = velra::crt::data_page(base);
  ASSERT_EQ(page.exit_end - page.exit_begin, 4u);
  EXPECT_EQ(u32(page.exit_begin), 0x82A72C10u);
}

}  // namespace
