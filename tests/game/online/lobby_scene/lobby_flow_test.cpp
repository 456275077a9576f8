// The lobby flow's base routines and shared step operations: the reset, the
// base destructor, the common Enter and the timed wait.
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"
#include "online/lobby_scene/lobby_flow.h"

namespace velra::test {
namespace {

namespace on = game::online;

// Checks the operations that the lobby flow's states share, on one state record with one linked
// child. The record holds its class table word at +0, its state at +8, its request at +12 and its
// child at +16. The child's Destroy entry is a fake that logs the object it receives, so the tests
// can tell whether the child was destroyed apart from whether its link was cleared.
class LobbyFlowBaseTest : public GameTest {
 protected:
  static constexpr uint32_t kState = 0x83E08000, kChild = 0x83E08100;
  static constexpr uint32_t kChildTable = 0x83E08200, kChildDestroy = 0x82A72010;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kChildTable + on::kFlowDestroy, kChildDestroy);
    put_u32(kChild, kChildTable);
    fake(kChildDestroy, [this](PPCContext& c, uint8_t*) { destroyed.push_back(guest::r32(c.r3)); });
    put_u32(kState, 0x823BEE98);
    // State and request get different values, neither of them -1, so a write to either one shows.
    put_u32(kState + 8, 3);
    put_u32(kState + 12, 2);
    put_u32(kState + 16, kChild);
  }
  std::vector<uint32_t> destroyed;
};

TEST_F(LobbyFlowBaseTest, ResetDestroysAndUnlinksTheChildButTheBaseDestructorKeepsIt) {
  ctx.r3 = kState;
  sub_825855A0(ctx, base);
  EXPECT_EQ(destroyed, std::vector<uint32_t>{kChild});
  EXPECT_EQ(u32(kState + 8), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kState + 12), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kState + 16), 0u);
  EXPECT_EQ(u32(kState), 0x823BEE98u) << "the reset keeps the class";
  // Without a child nothing is called.
  sub_825855A0(ctx, base);
  EXPECT_EQ(destroyed.size(), 1u);

  destroyed.clear();
  // The fake Destroy only logs and leaves the child's memory as it was, so the same child can be
  // linked again.
  put_u32(kState + 16, kChild);
  put_u32(kState + 8, 3);
  put_u32(kState + 12, 2);
  ctx.r3 = kState;
  sub_82587CD8(ctx, base);
  EXPECT_EQ(destroyed, std::vector<uint32_t>{kChild});
  EXPECT_EQ(u32(kState), on::kBaseFlowTable);
  EXPECT_EQ(u32(kState + 16), kChild) << "the destructor leaves the link";
  EXPECT_EQ(u32(kState + 8), 3u);
  EXPECT_EQ(ctx.r3, kState);

  ctx.r3 = kState;
  // The high word is filled to show that only the low word of r4 is stored, as 7.
  ctx.r4 = 0xFFFFFFFF00000007ull;
  sub_82585598(ctx, base);
  EXPECT_EQ(u32(kState + 8), 7u);
  EXPECT_EQ(u32(kState + 12), 2u);
}

TEST_F(LobbyFlowBaseTest, CommonEnterSetsTheTimerAndTheChoiceAndOpenedBytes) {
  put_f32(on::kFlowRest, 0.125f);  // not 0: the timer takes the image's rest value
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    put_u32(kState + 16, kChild);
    put_f32(kState + on::kStepTimer, 9.0f);
    put_u8(on::kLobbyFlowFlags + 0, 1);
    put_u8(on::kLobbyFlowFlags + 5, 1);
    put_u8(on::kLobbyFlowFlags + 6, 1);
    on::enter_flow_step(ctx, base, kState, 0, keep);
    EXPECT_EQ(u32(kState + 16), 0u);
    EXPECT_EQ(f32(kState + on::kStepTimer), 0.125f);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + 0), 0);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + 5), keep ? 1 : 0);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + 6), 1) << "the closed signal is not an Enter's";
  }
  on::enter_flow_step(ctx, base, kState, 1);
  EXPECT_EQ(u8(on::kLobbyFlowFlags + 0), 1);
}

TEST_F(LobbyFlowBaseTest, TimedWaitFinishesAtItsLimitAndSignals) {
  constexpr uint32_t kLimit = 0x83E08300;
  put_f32(kLimit, 1.5f);
  // A lambda without captures is needed to convert to a plain function pointer, so the counter is
  // static, and it is zeroed by hand because it outlives a single run of the test.
  static int before_runs;
  before_runs = 0;
  const on::TimedWait wait{kLimit, 6, +[](PPCContext&, uint8_t*) { ++before_runs; }};
  struct Case {
    float timer;
    double step;
    uint32_t result;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {1.0f, 0.25, 0},   // 1.25: below
      {1.25f, 0.25, 2},  // exactly the limit finishes
      {1.5f, 0.25, 2},   // past it, again and again
      {nan, 0.25, 2},    // unordered finishes too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    // Cleared for each case, or the signal of an earlier finish would pass for this one's.
    put_u8(on::kLobbyFlowFlags + 6, 0);
    put_f32(kState + on::kStepTimer, c.timer);
    EXPECT_EQ(on::run_timed_wait(ctx, base, kState, c.step, wait), c.result);
    EXPECT_EQ(u8(on::kLobbyFlowFlags + 6), c.result == 2 ? 1 : 0);
    // NaN never compares equal, not even to itself, so its timer is left out of this check.
    if (!std::isnan(c.timer)) {
      EXPECT_EQ(f32(kState + on::kStepTimer), c.timer + 0.25f);
    }
  }
  // The callback ran once in each of the four calls, the one that did not finish included.
  EXPECT_EQ(before_runs, 4);
  // Without a signal only the result tells.
  put_f32(kState + on::kStepTimer, 2.0f);
  put_u8(on::kLobbyFlowFlags + 5, 0);
  EXPECT_EQ(on::run_timed_wait(ctx, base, kState, 0.0, {kLimit, on::kNoSignal, nullptr}), 2u);
  EXPECT_EQ(u8(on::kLobbyFlowFlags + 5), 0);
  // Still set by the last case of the loop: a wait without a signal does not clear it either.
  EXPECT_EQ(u8(on::kLobbyFlowFlags + 6), 1);
}

}  // namespace
}  // namespace velra::test
