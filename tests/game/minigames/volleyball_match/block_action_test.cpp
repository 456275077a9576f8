// Block action of a volleyball player: the block start's side speed, the
// slide and step toward the net, the net facing and the block touch with its
// weighted outcomes, over small character, ball and outcome-table fixtures.
// The block window, the contest roll and the fixed bonus are the built
// routines, steered by the hands, girls and contest limits placed here.

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "player_action_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTimeMargin = 0x821CE4A4;
constexpr uint32_t kLowSpeed = 0x823EC38C, kHighSpeed = 0x821CD6D4;  // the high one is the step
constexpr uint32_t kLowValue = 0x823EC6A8, kHighValue = 0x823EC6A0;
constexpr uint32_t kDamping = 0x82200800;
constexpr uint32_t kLimitOne = 0x8228BBA8, kLimitZero = 0x820B8E8C;
constexpr uint32_t kDepthLimit = 0x821CE10C;
constexpr uint32_t kSingleWeights = 0x82AE3760, kSingleOutcomes = 0x82AE4938;
constexpr uint32_t kGroupWeights = 0x82AE3800, kDeepWeights = 0x82AE3980;
constexpr uint32_t kTeamWeights = 0x82AE3B00, kGroupOutcomes = 0x82AE41A4;
constexpr uint32_t kGirlBlockMotions = 0x82ADEC44, kPairs = 0x82ADEAAC;
constexpr uint32_t kMarkers[4] = {0x823EBA74, 0x8228B9B0, 0x821CB124, 0x82200274};
constexpr uint16_t kBlockMotion = 590;  // a block motion with a contact
constexpr uint16_t kSpikeBonus = 250;

class BlockActionTest : public PlayerActionTest {
 protected:
  void SetUp() override {
    PlayerActionTest::SetUp();
    put_f32(kTimeMargin, 2.0f);
    put_f32(kLowSpeed, 0.125f);
    put_f32(kHighSpeed, 0.5f);
    put_f64(kLowValue, 0.1);
    put_f64(kHighValue, 0.7);
    put_f32(kDamping, 0.75f);
    put_f32(kLimitOne, 1.0f);
    put_f32(kLimitZero, -1.0f);
    put_f32(kDepthLimit, 6.0f);
    timing(572).contact_frames = 10;
    timing(kBlockMotion).contact_mark = 1;
    for (uint32_t p = 0; p < kPlayerCount; ++p) intent(p) = 5;
    // Girl 4 (character code 7) has row 1 + 2 = 3, and so has the
    // attacker's girl 5 (player 1, code 8), one contest level above her: the
    // attacker's contests against the blockers draw (and win), a contest the
    // other way round would lose without a draw.
    put_u8(kGirlMap + 7, 4);
    put_u8(kGirlMap + 8, 5);
    put_u16(kGirlVolleyRecords + 16 * 4, 1);
    put_u16(kGirlVolleyRecords + 16 * 5, 1);
    contest_level(4, 1);
    contest_level(5, 2);
    contest_limit(1, 100);
    put_u16(kGirlBlockMotions + 2 * 4, 640);
    put_u16(kGirlBlockMotions + 2 * 5, 641);
    for (uint32_t p = 0; p < kPlayerCount; ++p) character(base, p).code = p == 1 ? 8 : 7;
    pay_bonuses(kSpikeBonus);
    RandomDraws::give(base, {});
    // Row 3's outcome lists are empty until a test fills one.
    for (const uint32_t list :
         {kSingleWeights + 20 * 3, kGroupWeights + 24 * 3, kGroupWeights + 24 * 11,
          kDeepWeights + 24 * 3, kTeamWeights + 24 * 3}) {
      put_u32(list, 0xFFFFFFFF);
    }
    for (uint32_t k = 0; k < 4; ++k) put_f32(kMarkers[k], 10.0f + k);
    for (uint32_t k = 0; k < 6; ++k) put_f32(kGroupOutcomes + 4 * k, 20.0f + k);
    put_pair(0, 591, 650);
    put_pair(1, 592, 651);
    put_pair(2, 593, 652);
    spike().attacker = 1;
    spike().jump_kind = 3;
  }
  uint8_t& intent(uint32_t p) {
    return guest::at<VolleyStateClock>(base, kStateClock).players[p].state;
  }
  VolleyAttackRecord& spike() { return guest::at<VolleyAttackRecord>(base, kAttackRecord); }
  be<float>& side_speed(uint32_t p) { return guest::at<be<float>>(base, kBlockSideSpeeds + 4 * p); }
  be<uint32_t>& step_in(uint32_t p) { return guest::at<be<uint32_t>>(base, kBlockStepIn + 4 * p); }
  PlayerSnapshot& snapshot(uint32_t p) {
    return guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p);
  }
  void put_pair(uint32_t n, uint16_t key, uint16_t motion) {
    put_u16(kPairs + 4 * n, key);
    put_u16(kPairs + 4 * n + 2, motion);
  }
  // A weight list at `list` that can only give index k.
  void only(uint32_t list, uint32_t k) {
    for (uint32_t n = 0; n < k; ++n) put_u32(list + 4 * n, 0);
    put_u32(list + 4 * k, 3);
    put_u32(list + 4 * k + 4, 0xFFFFFFFF);
  }
  void run(uint32_t p) {
    ctx.r3 = p;
    sub_8268D258(ctx, base);
  }
  // Player p airborne in a block motion, its jump seen last frame.
  CharacterState& airborne(uint32_t p, float x, float z) {
    CharacterState& cs = playing(p, kBlockMotion, 5);
    cs.jump_allowed = 2;
    snapshot(p).jump_step = 2;
    cs.position = {x, 0.0f, z};
    return cs;
  }
};

TEST_F(BlockActionTest, OnlyBlockRequestsStartAndOnlyTheBlockIntentKeepsTheJump) {
  put_class(595, 5);
  put_class(596, 4);
  CharacterState& cs = playing(0, 0x3C0, 5);
  cs.queued = 596;
  cs.jump_allowed = 3;
  run(0);
  EXPECT_FALSE(started(0));
  EXPECT_EQ(cs.queued.get(), 596);  // pending as long as the player blocks
  EXPECT_EQ(cs.jump_allowed, 3);
  cs.queued = 595;
  intent(0) = 4;
  run(0);
  EXPECT_EQ(cs.action.get(), 595);
  EXPECT_EQ(cs.queued.get(), kNoAction);
  EXPECT_EQ(cs.jump_allowed, 0);
}

TEST_F(BlockActionTest, BlockStartSpeedOncePerJump) {
  struct Case {
    const char* what;
    float ball_x, x, played;
    float speed;
  };
  // speed = (target x - x) / ((2 + 10) - played), held within [0.125, 0.5).
  const Case cases[] = {
      {"inside the limits", 4.0f, 1.0f, 4.0f, 0.375f},
      {"at the low limit", 2.5f, 1.0f, 0.0f, 0.125f},
      {"below it: the low double", 1.5f, 1.0f, 0.0f, static_cast<float>(0.1)},
      {"at the player's x", 1.0f, 1.0f, 0.0f, static_cast<float>(0.1)},
      {"at the high limit: the high double", 7.0f, 1.0f, 0.0f, static_cast<float>(0.7)},
      {"no frames left (0/0)", 1.0f, 1.0f, 12.0f, static_cast<float>(0.1)},
  };
  for (const Case& c : cases) {
    ball(base).pos.x = c.ball_x;
    CharacterState& cs = airborne(3, c.x, 5.0f);
    cs.action = 0x3C3;  // no contact: no slide
    cs.played = c.played;
    snapshot(3).jump_step = 1;
    step_in(3) = 0;
    run(3);
    EXPECT_EQ(side_speed(3).get(), c.speed) << c.what;
    EXPECT_EQ(step_in(3).get(), 1u) << c.what;
    // The next frame of the same jump keeps it.
    snapshot(3).jump_step = 2;
    ball(base).pos.x = 100.0f;
    run(3);
    EXPECT_EQ(side_speed(3).get(), c.speed) << c.what;
  }
}

TEST_F(BlockActionTest, BlockStartAimsAtTheAttackLine) {
  // Player 1 of team 1 attacks from (2, 3.75) toward (6, -4.25): the line
  // crosses the neutral z -0.25 halfway, at x 4.
  spike().attacker = 1;
  character(base, 1).action_state = 4;
  ball(base).contact_code = 5;
  ball(base).plan_contact = {2.0f, 0.0f, 3.75f};
  ball(base).target = {6.0f, 0.0f, -4.25f};
  ball(base).pos.x = 100.0f;
  CharacterState& cs = airborne(0, 1.0f, -5.0f);
  cs.action = 0x3C0;
  snapshot(0).jump_step = 0;
  run(0);
  EXPECT_EQ(side_speed(0).get(), 0.25f);  // (4 - 1) / 12
}

TEST_F(BlockActionTest, SlideAndStepInStopAtTheNetLimit) {
  struct Case {
    const char* what;
    uint32_t player, side_word;
    uint8_t jump;
    float z;
    uint32_t step_in;
    float x_after, speed_after, z_after;
    uint32_t step_in_after;
  };
  // Speed 0.25, step 0.5; side 1 stops at z 1, side 0 at z -1.
  const Case cases[] = {
      {"side 1 steps", 1, 0, 2, 2.0f, 1, 1.25f, 0.25f, 1.5f, 1},
      {"side 1 reaches the limit", 1, 0, 2, 1.5f, 1, 1.25f, 0.25f, 1.0f, 0},
      {"side 1 passes it", 1, 0, 2, 1.25f, 1, 1.25f, 0.25f, 1.0f, 0},
      {"side 1 already past", 1, 0, 2, 0.75f, 1, 1.25f, 0.25f, 0.75f, 1},
      {"side 1 at it", 1, 0, 2, 1.0f, 1, 1.25f, 0.25f, 1.0f, 1},
      {"landing damps", 3, 0, 3, 2.0f, 1, 1.25f, 0.1875f, 1.5f, 1},
      {"no step-in", 1, 0, 2, 2.0f, 0, 1.25f, 0.25f, 2.0f, 0},
      {"side 0 steps", 0, 0, 2, -2.0f, 1, 1.25f, 0.25f, -1.5f, 1},
      {"side 0 reaches it", 2, 0, 2, -1.5f, 1, 1.25f, 0.25f, -1.0f, 0},
      {"side 0 by the side word", 1, 1, 2, -1.25f, 1, 1.25f, 0.25f, -1.0f, 0},
      {"side 0 already past", 0, 0, 2, -0.5f, 1, 1.25f, 0.25f, -0.5f, 1},
      {"recovery does not move", 1, 0, 4, 2.0f, 1, 1.0f, 0.25f, 2.0f, 1},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    CharacterState& cs = airborne(c.player, 1.0f, c.z);
    cs.jump_allowed = c.jump;
    snapshot(c.player).jump_step = c.jump;
    side_speed(c.player) = 0.25f;
    step_in(c.player) = c.step_in;
    run(c.player);
    EXPECT_EQ(cs.position.x.get(), c.x_after) << c.what;
    EXPECT_EQ(side_speed(c.player).get(), c.speed_after) << c.what;
    EXPECT_EQ(cs.position.z.get(), c.z_after) << c.what;
    EXPECT_EQ(step_in(c.player).get(), c.step_in_after) << c.what;
  }
  // A motion without a contact does not slide.
  CharacterState& cs = airborne(1, 1.0f, 2.0f);
  cs.action = 0x3C1;
  side_speed(1) = 0.25f;
  run(1);
  EXPECT_EQ(cs.position.x.get(), 1.0f);
  EXPECT_EQ(cs.position.z.get(), 2.0f);
}

TEST_F(BlockActionTest, FacesTheNetExceptInRecovery) {
  struct Case {
    uint32_t player, side_word;
    uint8_t jump;
    uint32_t facing, after;
  };
  const Case cases[] = {
      {1, 0, 2, 0x3000, 0x371C},  // toward +0x4000, no dead zone
      {1, 0, 2, 0x3FFF, 0x4000},  //   even one unit
      {0, 0, 2, 0xD000, 0xC8E4},  // toward -0x4000
      {1, 1, 2, 0xC001, 0xC000},  // the side word turns the net around
      {1, 0, 4, 0x3000, 0x3000},  // recovery
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    CharacterState& cs = airborne(c.player, 0.0f, 0.0f);
    cs.action = 0x3C0;
    cs.jump_allowed = c.jump;
    cs.facing = c.facing;
    run(c.player);
    EXPECT_EQ(cs.facing.get(), c.after) << c.player << " " << int(c.jump);
  }
}

TEST_F(BlockActionTest, TouchOfANormalBallIsAPlainBlock) {
  ball(base).contact_code = 4;
  CharacterState& cs = airborne(2, 0.0f, -3.0f);
  cs.action = 0x3C2;
  ball_meets_block(2);
  run(2);
  EXPECT_EQ(ball(base).pending_code, 6);
  EXPECT_EQ(ball(base).pending_player, 2);
  EXPECT_EQ(ball(base).pending_argument.get(), kActionUnit);
  EXPECT_EQ(cs.action_48.get(), kActionUnit);
  EXPECT_EQ(cs.contact_made, 1);  // the window's touch marks the motion
  EXPECT_FALSE(started(2));
  // No contest (it would draw) and no outcome pick.
  EXPECT_EQ(RandomDraws::taken(base), 0u);
  // The window closed for the motion: the next frame does not touch again.
  ball(base).pending_code = 0xFF;
  run(2);
  EXPECT_EQ(ball(base).pending_code, 0xFF);
}

TEST_F(BlockActionTest, NoTouchOutsideTheBlockWindow) {
  ball(base).contact_code = 4;
  struct Case {
    const char* what;
    uint8_t window;
    float to_z;  // the end of the ball's step
  };
  // The step from z -1 ends on the blocker's side: it does not cross.
  const Case cases[] = {{"window closed", 0, 1.0f}, {"the ball stays on one side", 1, -0.5f}};
  for (const Case& c : cases) {
    CharacterState& cs = airborne(2, 0.0f, -3.0f);
    cs.action = 0x3C2;
    ball_meets_block(2);
    cs.leave_to = c.window;
    ball(base).flight_velocity.z = c.to_z - ball(base).origin.z;
    run(2);
    EXPECT_EQ(ball(base).pending_code, 0xFF) << c.what;
    EXPECT_EQ(cs.action_48.get(), 9.0f) << c.what;
  }
}

TEST_F(BlockActionTest, SingleBlockOfATopSpike) {
  ball(base).contact_code = 5;
  // Row 3 of the single lists can only give index 2.
  only(kSingleWeights + 20 * 3, 2);
  struct Case {
    const char* what;
    float outcome;
    uint16_t motion, after;
    bool bonus;
  };
  const Case cases[] = {
      {"the girl's block motion", 30.0f, 0x3C0, 640, true},
      {"the standard rate: the pairs rule", kActionUnit, 592, 651, false},
      {"the standard rate, no pair", kActionUnit, 0x3C0, 0x3C0, false},
  };
  for (const Case& c : cases) {
    put_f32(kSingleOutcomes + 8, c.outcome);
    ball(base).pending_code = 0xFF;
    clear_bonuses();
    RandomDraws::give(base, {});
    CharacterState& cs = airborne(0, 0.0f, -3.0f);
    cs.action = c.motion;
    ball_meets_block(0);
    run(0);
    EXPECT_EQ(cs.action.get(), c.after) << c.what;
    // One contest of attacker 1 against blocker 0 (the other way round it
    // is lost without a draw) and one pick from the single list.
    EXPECT_EQ(RandomDraws::taken(base), 2u) << c.what;
    // The fixed bonus goes to the attacker.
    EXPECT_EQ(bonus(1), c.bonus ? kSpikeBonus : 0) << c.what;
    EXPECT_EQ(bonus(0), 0) << c.what;
    EXPECT_EQ(bonus_shown_for(), c.bonus ? 1 : -1) << c.what;
    EXPECT_EQ(ball(base).pending_code, 6) << c.what;
    EXPECT_EQ(ball(base).pending_argument.get(), c.outcome) << c.what;
    EXPECT_EQ(cs.action_48.get(), kActionUnit) << c.what;
  }
}

TEST_F(BlockActionTest, GroupBlockListAndOutcome) {
  ball(base).contact_code = 5;
  struct Case {
    const char* what;
    int8_t grade;
    uint32_t contest;  // the contest limit: 1 the attacker wins, 0 she loses
    uint8_t partner_state;
    float launch_z;
    uint8_t team_mode;
    uint32_t gate;
    uint16_t motion;
    uint32_t list;  // the list the pick reads
    uint32_t k;     // the outcome it gives
    uint32_t side_word;
    float vx;
    uint16_t after;
  };
  const uint32_t row3 = 24 * 3, late_row3 = 24 * (8 + 3);
  const Case cases[] = {
      {"grade 2", 2, 1, 0, 0.0f, 0, 0, 0x3C0, kGroupWeights + row3, 0, 0, 0, 580},
      {"contest lost", 3, 0, 0, 0.0f, 0, 0, 0x3C0, kGroupWeights + row3, 1, 0, 0, 580},
      {"partner blocks too", 3, 1, 5, 0.0f, 0, 0, 0x3C0, kGroupWeights + row3, 2, 0, 0, 580},
      {"late motion 585", 2, 1, 0, 0.0f, 0, 0, 585, kGroupWeights + late_row3, 0, 0, 0, 580},
      {"late motion 586", 2, 1, 0, 0.0f, 0, 0, 586, kGroupWeights + late_row3, 0, 0, 0, 580},
      {"deep launch", 2, 1, 0, -6.0f, 2, 1, 0x3C0, kDeepWeights + row3, 0, 0, 0, 580},
      {"team play", 2, 1, 0, 5.5f, 2, 1, 0x3C0, kTeamWeights + row3, 0, 0, 0, 580},
      {"team play without the gate", 2, 1, 0, 0.0f, 2, 0, 0x3C0, kGroupWeights + row3, 0, 0, 0,
       580},
      {"glance, side 0", 2, 1, 0, 0.0f, 0, 0, 0x3C0, kGroupWeights + row3, 3, 0, -1.0f, 582},
      {"glance, side 1 inward", 2, 1, 0, 0.0f, 0, 0, 0x3C0, kGroupWeights + row3, 3, 1, -1.0f, 581},
      {"glance, side 1 at the neutral vx", 2, 1, 0, 0.0f, 0, 0, 0x3C0, kGroupWeights + row3, 3, 1,
       kActionZero, 582},
      {"other outcome: the pair", 2, 1, 0, 0.0f, 0, 0, 593, kGroupWeights + row3, 4, 0, 0, 652},
      {"other outcome, no pair", 2, 1, 0, 0.0f, 0, 0, 0x3C0, kGroupWeights + row3, 4, 0, 0, 0x3C0},
  };
  for (const Case& c : cases) {
    contest_limit(1, c.contest != 0 ? 100 : 0);
    spike().jump_kind = c.grade;
    // Every list gives index 4 unless it is the one the case names.
    for (const uint32_t list : {kGroupWeights + row3, kGroupWeights + late_row3,
                                kDeepWeights + row3, kTeamWeights + row3}) {
      only(list, 4);
    }
    only(c.list, c.k);
    // Outcome 4 is no marker; 0 to 2 the three rebound markers, 3 the glance.
    for (uint32_t k = 0; k < 4; ++k) put_f32(kGroupOutcomes + 4 * k, 10.0f + k);
    put_f32(kGroupOutcomes + 16, 24.0f);
    kSideWord(base) = c.side_word;
    ball(base).origin.z = c.launch_z;
    ball(base).velocity.x = c.vx;
    ball(base).pending_code = 0xFF;
    team_record(base, 0).request = c.team_mode;
    team_tactic(base).active = c.gate;
    character(base, 2).action_state = c.partner_state;
    CharacterState& cs = airborne(0, 0.0f, -3.0f);
    cs.action = c.motion;
    ball_meets_block(0);
    run(0);
    EXPECT_EQ(cs.action.get(), c.after) << c.what;
    EXPECT_EQ(ball(base).pending_argument.get(), c.k == 4 ? 24.0f : 10.0f + c.k) << c.what;
    EXPECT_EQ(bonus(0) + bonus(1), 0) << c.what;
  }
}

}  // namespace
}  // namespace velra::test
