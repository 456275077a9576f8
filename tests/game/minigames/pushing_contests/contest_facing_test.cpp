// Facing: the turning step toward a target heading, the target toward the
// opponent by the move's state and motion frames, and the stagger target.
#include "contact_fixture.h"
#include "minigames/volleyball/random_draws.h"

namespace velra::test {
namespace {

constexpr uint32_t kHeadingOffset = 0x8228B9A4, kSideOne = 0x82064320;
constexpr uint32_t kToUnits = 0x823EB94C, kStaggerScale = 0x823EC23C;
constexpr int32_t kUntouched = 0x5A5A;

class PushContestFacingTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    put_f32(kHeadingOffset, 0.25f);
    put_f32(kSideOne, 2.0f);
    put_f32(kToUnits, 1000.0f);
    put_f32(kStaggerScale, 2.5f);
    // Contestant 0 one unit along x from contestant 1: the heading is a
    // quarter turn, 1570.796 units before the offsets.
    character_at(0, 1.0f, 4.0f);
    character_at(1, 0.0f, 4.0f);
    for (uint32_t i = 0; i < 2; ++i) {
      player(i).target_heading = kUntouched;
      player(i).turn_step = 77;
    }
  }
  uint32_t turn(uint32_t current, uint32_t target, int32_t& step) {
    constexpr uint32_t kStepWord = 0x83E00000;
    put_u32(kStepWord, static_cast<uint32_t>(step));
    ctx.r3 = kPushContestState;
    ctx.r4 = current;
    ctx.r5 = target;
    ctx.r6 = kStepWord;
    sub_8269E7F0(ctx, base);
    step = static_cast<int32_t>(u32(kStepWord));
    return guest::r32(ctx.r3);
  }
  void face(uint32_t i) {
    ctx.r3 = kPushContestState;
    ctx.r4 = i;
    sub_8269E560(ctx, base);
  }
  // The generator's next draw gives the tempered word y.
  void next_draw(uint32_t y) {
    put_u32(kEngineRandom, untempered_word(y));
    put_u32(kEngineRandom + game::engine::kMtRandomNext, kEngineRandom);
    put_u32(kEngineRandom + game::engine::kMtRandomLeft, 600);
  }
  void stagger(uint32_t i) {
    ctx.r3 = kPushContestState;
    ctx.r4 = i;
    sub_8269E750(ctx, base);
  }
};

TEST_F(PushContestFacingTest, TurningStep) {
  struct Case {
    uint32_t current, target;
    int32_t step;
    uint32_t result;
    int32_t step_after;
  };
  const Case cases[] = {
      {65000, 500, 1000, 464, 1000},          // the difference wraps to -1036: up through 0
      {464, 500, 1000, 500, 0},               // less than a step left: arrives
      {200, 65000, 500, 65236, 500},          // down through 0
      {5000, 1000, 1000, 4000, 1000},         //
      {1000, 1101, 100, 1100, 100},           // one unit past the step: two steps
      {1100, 1101, 100, 1101, 0},             //
      {1000, 1100, 100, 1100, 100},           // exactly a step: moves, keeps the step
      {0x8000, 0, 1000, 31768, 1000},         // half a turn keeps its sign
      {0, 0x8000, 1000, 1000, 1000},          //
      {100, 200, 0, 100, 0},                  // no step: no turning
      {300, 300, 50, 300, 50},                // on the target: nothing changes
      {0x12340064, 0xFFFF00C8, 50, 150, 50},  // only the low 16 bits count
  };
  for (const Case& c : cases) {
    int32_t step = c.step;
    EXPECT_EQ(turn(c.current, c.target, step), c.result) << c.current << " to " << c.target;
    EXPECT_EQ(step, c.step_after) << c.current << " to " << c.target;
  }
}

TEST_F(PushContestFacingTest, FacesTheOpponentByStateAndFrames) {
  move_word(9, kMoveFollowUp, 12);
  move_word(10, kMoveFollowUp, 0xFFFF);
  struct Case {
    int32_t state, move, frames;
    bool turns;
  };
  const Case cases[] = {
      {1, 9, 3, true},  {2, 9, 0, true},  {1, 9, 4, false}, {1, 10, 0, false}, {2, 10, 2, false},
      {3, 10, 3, true}, {3, 9, 4, false}, {5, 9, 14, true}, {0, 9, 0, false},  {4, 9, 0, false},
  };
  for (const Case& c : cases) {
    player(0).action_state = c.state;
    player(0).move_id = c.move;
    player(0).target_heading = kUntouched;
    player(0).turn_step = 77;
    motion_frames_of(0, c.frames);
    face(0);
    // 1570.796 - 250 truncated; the opponent's side adds 2000.
    EXPECT_EQ(player(0).target_heading.get(), c.turns ? 1320 : kUntouched) << c.state << c.frames;
    EXPECT_EQ(player(0).turn_step.get(), c.turns ? 2730 : 0) << c.state << c.frames;
  }
  player(1).action_state = 3;
  motion_frames_of(1, 0);
  face(1);
  EXPECT_EQ(player(1).target_heading.get(), 3320);
}

TEST_F(PushContestFacingTest, HeadingKeepsItsLowSixteenBits) {
  // From the other side the heading is -1570.796 - 250: -1820 in 16 bits.
  character_at(0, -1.0f, 4.0f);
  player(0).action_state = 3;
  motion_frames_of(0, 0);
  face(0);
  EXPECT_EQ(player(0).target_heading.get(), 65536 - 1820);
}

TEST_F(PushContestFacingTest, SideStepHoldsItsHeadingFromFrameFifteen) {
  facing(0, 0x00012345);
  player(0).action_state = 5;
  motion_frames_of(0, 15);
  face(0);
  EXPECT_EQ(player(0).turn_step.get(), 0);
  EXPECT_EQ(player(0).target_heading.get(), 0x00012345);
}

TEST_F(PushContestFacingTest, StaggerOffsetsTheWholeFacingWord) {
  // Draws from 0 to 30 (31 values; scale 1/32): 21 gives 20, 16 gives 15,
  // 0 gives 0.
  put_f32(kRandomScale, 1.0f / 32.0f);
  struct Case {
    uint32_t draw;
    int32_t target;
  };
  // 2.5 * 5 = 12.5 and 2.5 * -15 = -37.5 truncate toward zero.
  const Case cases[] = {{21, 0x10005 - 12}, {16, 0x10005}, {0, 0x10005 + 37}};
  for (const Case& c : cases) {
    next_draw(c.draw);
    facing(1, 0x10005);
    player(1).turn_step = 0;
    stagger(1);
    EXPECT_EQ(player(1).target_heading.get(), c.target) << c.draw;
    EXPECT_EQ(player(1).turn_step.get(), 2730);
  }
  EXPECT_EQ(player(0).target_heading.get(), kUntouched);
}

}  // namespace
}  // namespace velra::test
