// The EDRAM surface object's create: the default multisample word, the
// surface it keeps and the EDRAM tiles it advances the counter by.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kObject = 0x83E42000;
constexpr uint32_t kTable = 0x83E42100;
constexpr uint32_t kCounter = 0x83E42200;
constexpr uint32_t kSurface = 0x83E42300;
constexpr uint32_t kSlot2 = 0x82500420;

class EdramSurfaceCreateTest : public GameTest {};

TEST_F(EdramSurfaceCreateTest, PassesTheMultisampleWordOrTheDefaultAndAdvancesWholeTiles) {
  struct Case {
    uint32_t multisample, expected_multisample;
    uint32_t surface, size, advance, expected_counter;
  };
  const Case cases[] = {
      {0x7FFFFFFF, 0x44, kSurface, 5120, 1, 101},  // the default word; one tile
      {0, 0, kSurface, 5119, 1, 100},              // 0 passes unchanged; not a whole tile
      {3, 3, kSurface, 3 * 5120 + 7, 1, 103},
      {3, 3, kSurface, 50 * 5120, 0, 100},  // no advance flag: the counter stays
      {3, 3, 0, 0, 1, 100},                 // no surface: nothing to advance by
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multisample);
    std::vector<int> order;
    put_u32(0x83DC8690, 0x44);
    put_u32(kObject, kTable);
    put_u32(kTable + 8, kSlot2);
    put_u32(kObject + 8, 640);
    put_u32(kObject + 12, 360);
    put_u32(kObject + 16, 0x18280186);
    put_u32(kObject + 20, c.multisample);
    put_u32(kObject + 24, 0xBAD);
    put_u32(kObject + 28, c.advance);
    put_u32(kCounter, 100);
    put_u32(kSurface + 44, c.size);
    fake(kSlot2, [&](PPCContext& x, uint8_t*) {
      order.push_back(2);
      EXPECT_EQ(r32(x.r3), kObject);
      EXPECT_EQ(r32(x.r4), kCounter);
    });
    fake(0x826F6CA0, [&, c](PPCContext& x, uint8_t*) {
      order.push_back(0);
      EXPECT_EQ(r32(x.r3), 640u);
      EXPECT_EQ(r32(x.r4), 360u);
      EXPECT_EQ(r32(x.r5), 0x18280186u);
      EXPECT_EQ(r32(x.r6), c.expected_multisample);
      EXPECT_EQ(u32(r32(x.r7)), 100u);  // the EDRAM base, then two zero words
      EXPECT_EQ(u32(r32(x.r7) + 4), 0u);
      EXPECT_EQ(u32(r32(x.r7) + 8), 0u);
      x.r3 = c.surface;
    });
    ctx.r3 = kObject;
    ctx.r4 = kCounter;
    ctx.r5 = kCounter + 4;
    sub_826263B8(ctx, base);
    EXPECT_EQ(order, (std::vector<int>{2, 0}));
    EXPECT_EQ(u32(kObject + 24), c.surface);
    EXPECT_EQ(u32(kCounter), c.expected_counter);
  }
}

}  // namespace
}  // namespace velra::test
