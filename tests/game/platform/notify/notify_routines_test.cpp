// Notification listeners receive exactly the areas of their mask.
#include "game_test.h"
#include "platform/kernel/kernel.h"
#include "platform/notify/notify.h"

namespace {

using velra::platform::kernel::Kernel;

class NotifyTest : public velra::test::GameTest {
 protected:
  uint32_t listen(uint64_t mask) {
    ctx.r3 = mask;
    sub_82782848(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The next notification id of a listener, or 0 when none waits.
  uint32_t next(uint32_t listener) {
    ctx.r3 = listener, ctx.r4 = 0, ctx.r5 = 0x83000000, ctx.r6 = 0x83000004;
    XNotifyGetNext(ctx, base);
    return ctx.r3 ? u32(0x83000000) : 0;
  }
};

TEST_F(NotifyTest, AreasComeFromTheTopBitsOfTheId) {
  const uint32_t system = listen(1);
  const uint32_t music = listen(0x20);
  ASSERT_NE(system, 0u);
  ASSERT_NE(music, 0u);
  velra::platform::notify::Post(velra::platform::notify::kSignInChanged, 0);
  velra::platform::notify::Post(0x0A000003, 0);
  EXPECT_EQ(next(system), velra::platform::notify::kSignInChanged);
  EXPECT_EQ(next(system), 0u);
  EXPECT_EQ(next(music), 0x0A000003u);
  EXPECT_EQ(next(music), 0u);
  ctx.r3 = system;
  sub_82781478(ctx, base);
  ctx.r3 = music;
  sub_82781478(ctx, base);
}

// The overlapped result waits on the event only while the request is pending:
// an auto-reset event that starts signalled is consumed by that wait alone.
TEST_F(NotifyTest, OverlappedResultWaitsOnlyWhilePending) {
  constexpr uint32_t kBlock = 0x83000100, kLength = 0x83000200;
  for (const bool pending : {true, false}) {
    SCOPED_TRACE(pending ? "pending" : "complete");
    const uint32_t event = Kernel().CreateEventHandle(false, true);
    put_u32(kBlock, pending ? 997u : 0u);
    put_u32(kBlock + 4, 5);
    put_u32(kBlock + 12, event);
    put_u32(kLength, 0xDEADBEEF);
    ctx.r3 = kBlock, ctx.r4 = kLength, ctx.r5 = 1;
    sub_82781998(ctx, base);
    EXPECT_EQ(ctx.r3, pending ? 996u : 0u);
    EXPECT_EQ(u32(kLength), pending ? 0xDEADBEEFu : 5u);
    const bool still_signalled = Kernel().WaitForSingleObject(event, 0) == orun::kStatusSuccess;
    EXPECT_EQ(still_signalled, !pending) << "only a pending request waits";
  }
}

}  // namespace
