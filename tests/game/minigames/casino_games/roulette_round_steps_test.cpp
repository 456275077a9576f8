// The roulette round's step callbacks: the step each sets and whether the
// round goes on, the layout wait through the settlement and the payout.
#include "game_test.h"
#include "minigames/casino_games/roulette_settlement.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

class RoundStepsTest : public GameTest {
 protected:
  uint32_t call(PPCFunc* step) {
    ctx.r3 = 0xABCD0000;
    step(ctx, base);
    return guest::r32(ctx.r3);
  }
  cg::RouletteRound& round() { return cg::roulette_round(base); }
};

// While the chips fly (1) or the stacks are shown (2) the round is held at
// step 4 and waits; at rest it goes to step 6. Step 1 always goes on.
TEST_F(RoundStepsTest, TheLayoutWaitHoldsTheRoundUntilTheLayoutRests) {
  struct Case {
    uint8_t pile_state, step;
    uint32_t goes_on;
  } cases[] = {{1, 4, 0}, {2, 4, 0}, {0, 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.pile_state});
    round().step = 9;
    put_u8(cg::kPileState, c.pile_state);
    EXPECT_EQ(call(sub_82452860), c.goes_on);
    EXPECT_EQ(round().step, c.step);
  }
  round().step = 9;
  EXPECT_EQ(call(sub_82452848), 1u);
  EXPECT_EQ(round().step, 1);
}

// The flag wait goes on only while the flag is 0 and writes nothing.
TEST_F(RoundStepsTest, TheFlagWaitGoesOnWhileTheFlagIsClear) {
  for (uint8_t flag : {0, 1, 2}) {
    round().flag28 = flag;
    round().step = 3;
    EXPECT_EQ(call(sub_824528A8), flag == 0 ? 1u : 0u) << int{flag};
    EXPECT_EQ(round().flag28, flag);
    EXPECT_EQ(round().step, 3);
  }
}

}  // namespace
}  // namespace velra::test
