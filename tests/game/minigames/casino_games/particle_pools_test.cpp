// The casino effects' node pools (emptied, allocated from and stepped) and
// the table game's pick record.
#include <algorithm>
#include <tuple>
#include <vector>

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

// The sparkle pool: 1,024 nodes of 96 bytes, list words at +0x18000.
constexpr uint32_t kSparklePool = 0x83E40000;
constexpr uint32_t kUsedHead = 0x18000, kFreeHead = 0x18004, kFreeTail = 0x18008,
                   kUsedCount = 0x1800C;

class NodePoolTest : public GameTest {
 protected:
  void initialise() {
    ctx.r3 = kSparklePool;
    sub_82446D60(ctx, base);
  }
  uint32_t allocate() {
    ctx.r3 = kSparklePool;
    sub_82446FB8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t word(uint32_t offset) const { return u32(kSparklePool + offset); }
  uint32_t node(uint32_t i) const { return kSparklePool + 96 * i; }
  // The used list from its head, checking each back link on the way.
  std::vector<uint32_t> used_list() const {
    std::vector<uint32_t> out;
    uint32_t prev = 0;
    for (uint32_t n = word(kUsedHead); n != 0 && out.size() <= 1024; n = u32(n + 4)) {
      EXPECT_EQ(u32(n), prev) << "back link of " << n - kSparklePool;
      out.push_back(n);
      prev = n;
    }
    return out;
  }
};

TEST_F(NodePoolTest, FreshPoolHandsOutEveryPayloadInAddressOrderThenZero) {
  put_u32(kSparklePool + 96 * 7 + 16, 0xABCD);  // payloads keep what the storage held
  put_u32(kSparklePool + kUsedHead, 0x1234);
  put_u32(kSparklePool + kUsedCount, 77);
  initialise();
  EXPECT_EQ(word(kUsedHead), 0u);
  EXPECT_EQ(word(kUsedCount), 0u);
  EXPECT_EQ(word(kFreeHead), node(0));
  EXPECT_EQ(word(kFreeTail), node(1023));
  EXPECT_EQ(u32(kSparklePool + 96 * 7 + 16), 0xABCDu);
  for (uint32_t i = 0; i < 1024; ++i) {
    ASSERT_EQ(allocate(), node(i) + 16) << "request " << i;
    if (i == 1022) {
      EXPECT_EQ(word(kFreeTail), node(1023));
    }
  }
  // The last free node took both ends of the free list with it.
  EXPECT_EQ(word(kFreeHead), 0u);
  EXPECT_EQ(word(kFreeTail), 0u);
  EXPECT_EQ(word(kUsedCount), 1024u);
  EXPECT_EQ(word(kUsedHead), node(1023));
  EXPECT_EQ(u32(node(1023) + 4), node(1022));

  const std::vector<uint8_t> before(base + kSparklePool, base + kSparklePool + 0x18010);
  EXPECT_EQ(allocate(), 0u);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), base + kSparklePool));
}

// Sparkles released by the frame step go to the tail of the free list: they
// come back only after every node that was free before them.
TEST_F(NodePoolTest, ReleasedNodeComesBackAfterTheOlderFreeOnes) {
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x8228A570, 1.0f);
  initialise();
  const uint32_t a = allocate(), b = allocate(), c = allocate();
  EXPECT_EQ(used_list(), (std::vector<uint32_t>{c - 16, b - 16, a - 16}));
  put_u32(a + 0x44, 100);  // lifetimes: only B is past its own in the step
  put_u32(b + 0x44, 0);
  put_u32(c + 0x44, 100);
  ctx.r3 = kSparklePool;
  sub_82446DE0(ctx, base);
  EXPECT_EQ(used_list(), (std::vector<uint32_t>{c - 16, a - 16}));
  EXPECT_EQ(word(kUsedCount), 2u);
  EXPECT_EQ(word(kFreeTail), b - 16);
  EXPECT_EQ(u32(b - 16), node(1023));
  EXPECT_EQ(u32(b - 16 + 4), 0u);
  EXPECT_EQ(u32(node(1023) + 4), b - 16);
  for (uint32_t i = 3; i < 1024; ++i) ASSERT_EQ(allocate(), node(i) + 16) << "request " << i;
  EXPECT_EQ(allocate(), b);
  EXPECT_EQ(allocate(), 0u);
}

// With the free list empty the released node is its head and tail and is
// handed out next; releasing the last used node empties the used list.
TEST_F(NodePoolTest, ReleaseIntoAnEmptyFreeListAndOfTheLastUsedNode) {
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x8228A570, 1.0f);
  initialise();
  for (uint32_t i = 0; i < 1024; ++i) put_u32(allocate() + 0x44, 100);
  const uint32_t b = node(500) + 16;
  put_u32(b + 0x44, 0);
  ctx.r3 = kSparklePool;
  sub_82446DE0(ctx, base);
  EXPECT_EQ(word(kFreeHead), node(500));
  EXPECT_EQ(word(kFreeTail), node(500));
  EXPECT_EQ(u32(node(500)), 0u);
  // The used list (newest first) closed over the gap.
  EXPECT_EQ(u32(node(501) + 4), node(499));
  EXPECT_EQ(u32(node(499)), node(501));
  EXPECT_EQ(word(kUsedCount), 1023u);
  EXPECT_EQ(allocate(), b);

  initialise();
  const uint32_t only = allocate();
  put_u32(only + 0x44, 0);
  ctx.r3 = kSparklePool;
  sub_82446DE0(ctx, base);
  EXPECT_EQ(word(kUsedHead), 0u);
  EXPECT_EQ(word(kUsedCount), 0u);
  EXPECT_EQ(word(kFreeTail), node(0));
  EXPECT_EQ(word(kFreeHead), node(1));
}

}  // namespace
}  // namespace velra::test
