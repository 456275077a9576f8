// The casino games' particle pool (emptied and stepped) and the table game's
// pick record.
#include <tuple>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPool = 0x83E00000;

class CasinoPoolTest : public GameTest {};

TEST_F(CasinoPoolTest, EmptyPoolChainsAllNodesAsTheFreeList) {
  put_u32(kPool + 0x20000, 0x1234);
  put_u32(kPool + 0x2000C, 9);
  put_u32(kPool + 64 * 5 + 8, 0xAA);  // node payload is kept
  ctx.r3 = kPool;
  sub_82447060(ctx, base);
  EXPECT_EQ(u32(kPool), 0u);
  EXPECT_EQ(u32(kPool + 4), kPool + 64);
  EXPECT_EQ(u32(kPool + 64 * 5), kPool + 64 * 4);
  EXPECT_EQ(u32(kPool + 64 * 5 + 4), kPool + 64 * 6);
  EXPECT_EQ(u32(kPool + 64 * 5 + 8), 0xAAu);
  EXPECT_EQ(u32(kPool + 64 * 2047), kPool + 64 * 2046);
  EXPECT_EQ(u32(kPool + 64 * 2047 + 4), 0u);
  EXPECT_EQ(u32(kPool + 0x20004), kPool);
  EXPECT_EQ(u32(kPool + 0x20008), kPool + 64 * 2047);
  EXPECT_EQ(u32(kPool + 0x20000), 0u);
  EXPECT_EQ(u32(kPool + 0x2000C), 0u);
}

TEST_F(CasinoPoolTest, FrameMovesLiveNodesAndFreesExpiredOnes) {
  // Active list A <-> B <-> C (3 nodes), free list: F alone.
  const uint32_t a = kPool, b = kPool + 64, c = kPool + 128, f = kPool + 192;
  const auto link = [&](uint32_t node, uint32_t prev, uint32_t next, int32_t age, int32_t life) {
    put_u32(node, prev);
    put_u32(node + 4, next);
    put_u32(node + 0x34, static_cast<uint32_t>(age));
    put_u32(node + 0x30, static_cast<uint32_t>(life));
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(node + 0x10 + 4 * i, 1.0f + i);
      put_f32(node + 0x20 + 4 * i, 2.0f);
    }
  };
  link(a, 0, b, 0, 5);
  link(b, a, c, 5, 5);   // ages to 6: expired
  link(c, b, 0, -1, 0);  // ages to 0: still alive
  link(f, 0, 0, 0, 0);
  put_u32(kPool + 0x20000, a);
  put_u32(kPool + 0x2000C, 3);
  put_u32(kPool + 0x20004, f);
  put_u32(kPool + 0x20008, f);
  put_f32(0x82200800, 0.5f);
  ctx.r3 = kPool;
  sub_824470D8(ctx, base);
  EXPECT_EQ(u32(a + 4), c);
  EXPECT_EQ(u32(c), a);
  EXPECT_EQ(u32(kPool + 0x20000), a);
  EXPECT_EQ(u32(kPool + 0x2000C), 2u);
  EXPECT_EQ(u32(f + 4), b);
  EXPECT_EQ(u32(b), f);
  EXPECT_EQ(u32(b + 4), 0u);
  EXPECT_EQ(u32(kPool + 0x20008), b);
  EXPECT_EQ(u32(kPool + 0x20004), f);
  for (const auto& [node, age, moved] :
       {std::tuple{a, 1u, true}, std::tuple{b, 6u, false}, std::tuple{c, 0u, true}}) {
    SCOPED_TRACE(node - kPool);
    EXPECT_EQ(u32(node + 0x34), age);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f32(node + 0x10 + 4 * i), 1.0f + i + (moved ? 2.0f : 0.0f));
      EXPECT_EQ(f32(node + 0x20 + 4 * i), moved ? 1.0f : 2.0f);
    }
  }
  // The head node expiring: the list head moves on; an empty free list takes
  // the node as head and tail.
  put_u32(a + 0x34, 9);
  put_u32(c + 0x30, 10);
  put_u32(kPool + 0x20004, 0);
  put_u32(kPool + 0x20008, 0);
  sub_824470D8(ctx, base);
  EXPECT_EQ(u32(kPool + 0x20000), c);
  EXPECT_EQ(u32(c), 0u);
  EXPECT_EQ(u32(kPool + 0x20004), a);
  EXPECT_EQ(u32(kPool + 0x20008), a);
  EXPECT_EQ(u32(a), 0u);
  EXPECT_EQ(u32(kPool + 0x2000C), 1u);
}

TEST_F(CasinoPoolTest, PickRecordTakesARowAndTheNextWrapping) {
  for (uint32_t row = 0; row < 5; ++row)
    for (uint32_t b = 0; b < 8; ++b) put_u8(0x82D6BB10 + 8 * row + b, 16 * row + b);
  struct Case {
    uint32_t word, row;
  };
  for (const Case& c : {Case{7, 2}, Case{0x80000004, 4}, Case{0xFFFFFFFF, 0x7FFFFFFF % 5}}) {
    SCOPED_TRACE(c.word);
    fake(0x8273FA10, [w = c.word](PPCContext& x, uint8_t*) { x.r3 = w; });
    sub_82452B18(ctx, base);
    const uint32_t next = (c.row + 1) % 5;
    EXPECT_EQ(u32(0x832D4800), 0x82D6BB10u);
    EXPECT_EQ(u8(0x832D480A), c.row);
    for (uint32_t b = 0; b < 3; ++b) {
      EXPECT_EQ(u8(0x832D4804 + b), 16 * c.row + 1 + b);
      EXPECT_EQ(u8(0x832D4807 + b), 16 * next + 1 + b);
    }
    EXPECT_EQ(u8(0x832D480B), 16 * c.row + 4);
  }
}

}  // namespace
}  // namespace velra::test
