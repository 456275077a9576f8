// The per-frame save service: request intake, the busy count and the text
// wrappers that build its paths.
#include "core/system_services/system_services.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::services;

constexpr uint32_t kServiceState = 0x832BD5D4, kBusyHold = 0x832BD5CC;

class SaveServiceTest : public GameTest {
 protected:
  void step() { sub_82415E88(ctx, base); }
};

TEST_F(SaveServiceTest, SaveOfAnUnloadedSlotIsDroppedAndTheBusyCountGivenBack) {
  // The request kind and the number 2 share one queue word; a zero word afterwards means the entry
  // was consumed.
  put_u32(kSaveQueue, kRequestSave | 2);
  step();
  EXPECT_EQ(u32(kSaveQueue), 0u);
  EXPECT_EQ(u32(kSaveQueueHead), 1u);
  EXPECT_EQ(u32(kServiceState), 0u);
  EXPECT_EQ(u32(kBusyHold), 0u) << "queue empty: the hold is released in the same frame";
  EXPECT_EQ(u32(kBusyCounter), 0u);
  EXPECT_EQ(u32(kBusyFlag), 0u);
}

TEST_F(SaveServiceTest, AWaitingRequestKeepsTheBusyHold) {
  // Two adjacent words are queued and one step takes only one of them, so the second still waits
  // when the hold is checked.
  put_u32(kSaveQueue, kRequestSave | 1);
  put_u32(kSaveQueue + 4, kRequestSave | 3);
  step();
  EXPECT_EQ(u32(kBusyHold), 1u);
  EXPECT_EQ(u32(kBusyCounter), 1u);
  EXPECT_EQ(u32(kBusyFlag), 1u);
  // This step drains the second request, so the hold ends and the counter falls from 1 to 0.
  step();
  EXPECT_EQ(u32(kBusyHold), 0u);
  EXPECT_EQ(u32(kBusyCounter), 0u);
}

TEST_F(SaveServiceTest, PathWrapperFormatsIntoA260ByteBuffer) {
  constexpr uint32_t kFormat = 0x83100000, kRoot = 0x83100100, kOut = 0x83100200;
  put_string(kFormat, "%s:\\file");
  put_string(kRoot, "save0");
  // No buffer size is passed: r3 is the output, r4 the format, r5 its first argument.
  ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = kRoot;
  sub_82417220(ctx, base);
  EXPECT_EQ(guest::read_cstring(base, kOut, 260), "save0:\\file");
  // r3 now holds the length without the terminator: 5 for "save0" plus 6 for ":\file".
  EXPECT_EQ(ctx.r3, 11u);
}

}  // namespace
}  // namespace velra::test
