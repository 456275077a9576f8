// The online finish: the hold rule, the choice of the close path and the
// steps of the close.
#include "online/network/session_roles.h"
#include "minigame_test.h"
#include "task_frames.h"

namespace velra::test {
namespace {

using namespace game::minigame;

class FinishSequenceTest : public MinigameTest {
 protected:
  // The session's round is closing: the phase driver reports it closed in
  // its next call.
  void round_closing() { put_u32(0x83C136C8 + 1284, 3); }
  uint32_t finish() {
    ctx.r3 = 0x5555;  // an answer equal to the argument would leave the default
    sub_824FF930(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The host test answers `host` (1 host, 0 another member, -1 not
  // listed); the message block's id list starts with the local player when
  // `first` is set.
  void roles(int32_t host, bool first) {
    put_session_role(base, host == 1 ? 0 : host == 0 ? 1 : -1);
    put_u32(0x8342D6DC, 1);
    put_u64(0x8342D6F0, first ? kRoleLocalId : kRoleOtherIds[0]);
  }
  void SetUp() override {
    MinigameTest::SetUp();
    fake(kRoleProvider, role_provider);
    roles(1, false);
  }
};

TEST_F(FinishSequenceTest, WithNoExchangeRunningTheFinishCompletesInOneStep) {
  for (int64_t first : {0, 1}) {
    SCOPED_TRACE(first);
    roles(1, first != 0);
    calls.clear();
    session().finish_state = 0;
    kOutcome(base) = 0;
    round_closing();
    EXPECT_EQ(finish(), 1u);
    EXPECT_EQ(session().finish_state.get(), 3u);
    EXPECT_EQ(kOutcome(base), 3);
    // With the input sync running only the first player stops it, and the
    // finish then holds for the stop.
    session().finish_state = 0;
    kMessageState(base) = 3;
    EXPECT_EQ(finish(), 0u);
    EXPECT_EQ(kMessageState(base).get(), first ? 2u : 3u) << "only the first player stops";
    kMessageState(base) = 0;
  }
}

TEST_F(FinishSequenceTest, ARunningExchangeHoldsUnlessTheSessionStopped) {
  kMessageActive(base) = 1;
  EXPECT_EQ(finish(), 0u);
  EXPECT_EQ(session().finish_state.get(), 0u);
  kMessageState(base) = 2;
  kSessionFlags(base) = 0x80000000;  // a stopped session holds nothing
  round_closing();
  EXPECT_EQ(finish(), 1u);

  kSessionFlags(base) = 0;
  session().finish_state = 1;
  EXPECT_EQ(finish(), 0u) << "state 1 waits for the message state word";
  EXPECT_EQ(session().finish_state.get(), 1u);
}

TEST_F(FinishSequenceTest, ThePathFollowsTheSessionModeAndTheOtherMachineWaits) {
  struct Case {
    uint32_t mode;
    int64_t host;
    uint32_t t;
  } cases[] = {{5, 1, 5}, {7, 1, 2}, {7, 0, 4}, {7, -1, 4}, {3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    roles(static_cast<int32_t>(c.host), false);
    kSessionMode(base) = c.mode;
    sub_824FF6B8(ctx, base);
    EXPECT_EQ(session().finish_sub_state.get(), c.t);
  }
  // The other machine: a mode word equal to the session mode is a no-op.
  session().finish_sub_state = 4;
  kSessionMode(base) = 7;
  kSessionSecondMode(base) = 7;
  calls.clear();
  sub_824FF740(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(session().finish_sub_state.get(), 4u);
  EXPECT_EQ(kSessionMode(base).get(), 7u);
  kSessionSecondMode(base) = 4;
  sub_824FF740(ctx, base);
  EXPECT_EQ(kSessionMode(base).get(), 4u) << "the announced mode is applied";
  kSessionMode(base) = 5;
  sub_824FF740(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(session().finish_sub_state.get(), 5u);
  // The host's wait: no event outstanding, so the close is done at once.
  session().finish_sub_state = 3;
  sub_824FF740(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(session().finish_sub_state.get(), 5u);
}

// The blocking finish returns at once while the result is shown, or when
// both sessions are in mode 4 or 7 (the other machine has closed); any other
// pair of modes runs the close to its end and sets the outcome 3.
TEST_F(FinishSequenceTest, BlockingFinishSkipsOnlyAClosedPairOfModes) {
  struct Case {
    uint32_t result_state, mode, second;
    bool runs;
  } cases[] = {{5, 0, 0, false}, {0, 4, 4, false}, {0, 4, 7, false}, {0, 7, 4, false},
               {0, 7, 7, false}, {0, 4, 2, true},  {0, 2, 4, true},  {0, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result_state << " " << c.mode << " " << c.second);
    kResultState(base) = c.result_state;
    kSessionMode(base) = c.mode;
    kSessionSecondMode(base) = c.second;
    session().finish_sub_state = 9;
    kOutcome(base) = 0;
    round_closing();
    int frames = 0;
    {
      TaskFrames task(
          ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); }, [&] { ++frames; });
      sub_824FFC80(ctx, base);
    }
    EXPECT_EQ(kOutcome(base), c.runs ? 3 : 0);
    EXPECT_EQ(frames, c.runs ? 1 : 0);
    EXPECT_EQ(session().finish_sub_state.get(), c.runs ? 5u : 9u);
  }
}

}  // namespace
}  // namespace velra::test
