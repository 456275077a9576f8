// The open-lock count that a resource lock raises and its unlock lowers.
#include "game_test.h"

namespace velra::test {
namespace {

class ResourceLockTest : public GameTest {
 protected:
  static constexpr uint32_t kHeader = 0x83E10100;
  void lock() {
    ctx.r3 = kHeader, ctx.r10 = 0x1000;
    sub_826F4998(ctx, base);
  }
  void unlock() {
    ctx.r3 = kHeader, ctx.r4 = 0, ctx.r5 = 0;
    sub_826F4C28(ctx, base);
  }
};

TEST_F(ResourceLockTest, CountsOpenLocksInBitsEightToEleven) {
  put_u32(kHeader, 0xFFFFF0FFu);  // the other bits stay as they are
  put_u32(kHeader + 24, 0xA0012003u);
  lock();
  EXPECT_EQ(ctx.r3, 0xA0012000u);
  lock();
  EXPECT_EQ(u32(kHeader), 0xFFFFF2FFu);
  unlock();
  EXPECT_EQ(u32(kHeader), 0xFFFFF1FFu);
  unlock();
  unlock();  // an unlock without an open lock keeps 0
  EXPECT_EQ(u32(kHeader), 0xFFFFF0FFu);
  for (int i = 0; i < 20; ++i) lock();  // 15 at the most: bit 12 is not touched
  EXPECT_EQ(u32(kHeader), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
