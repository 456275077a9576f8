// The stance and facing steps: the stance follow-up by stance level, phase
// and team, the ball-approach turn's tests and turn pick, the face-direction
// and idle-turn choices and the girl variant action.
#include "volleyball_decision_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kP = 1;
constexpr uint32_t kApproachDistance = 0x83953DE0;
constexpr uint32_t kApproachTurns = 0x82AE2F88;
constexpr uint32_t kLevelStances = 0x82AE3028;

class VolleyballStanceTest : public VolleyballDecisionFixture {
 protected:
  void SetUp() override {
    VolleyballDecisionFixture::SetUp();
    // Classes by id ranges come from the id classifier, not the table.
    for (uint16_t i = 0; i < 8; ++i) put_u16(kApproachTurns + 2 * i, 700 + i);
  }
  // Makes player kP's desired facing come out as `angle` on either side of
  // the ball in the rally phase: its planned contact point and the ball both
  // lie straight ahead of it (the ball half a unit away), the point faced by
  // the ball's side, the ball watched by the other side.
  void face_at(int32_t angle, bool place_ball = true) {
    kMatchPhase(base) = 3;
    kServingTeam(base) = (kP & 1) ^ 1;
    kSideWord(base) = kP & 1;
    ball(base).commit_target.z = -100.0f;
    put_f32(0x821CE554, -1.0f);  // any gauge watches the ball
    const VolleyVec3 at = cs(kP).position;
    if (place_ball) ball(base).pos = {at.x, at.y, at.z - 0.5f};
    rec(kP).target = {at.x, at.y, at.z - 1.0f};
    aim_angle(kP, kBallState, angle);
  }
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t r3) {
    calls.clear();
    ctx.r3 = r3;
    routine(ctx, base);
  }
};

TEST_F(VolleyballStanceTest, StanceFollowUpByLevelPhaseAndTeam) {
  for (uint16_t i = 0; i < 24; ++i) put_u16(kLevelStances + 2 * i, 800 + i);
  struct Case {
    uint16_t action;  // current
    uint8_t phase, team, level;
    uint16_t queued;  // before the step
    uint16_t result;
    bool copied;  // the second movement vector became the movement vector
  };
  const Case cases[] = {
      {13, 3, 0, 2, kNoAction, 37, false},          // class 1, direction 3
      {13, 3, 0, 3, kNoAction, 45, false},          //
      {13, 3, 0, 4, kNoAction, 53, false},          //
      {13, 3, 0, 0, kNoAction, 29, false},          // any other level: group 26
      {13, 3, 0, 7, kNoAction, 29, false},          //
      {20, 4, 1, 3, kNoAction, 44, false},          // class 2, phase 4, the named team
      {20, 4, 0, 2, kNoAction, 810, false},         // the other team: level table
      {17, 4, 0, 3, kNoAction, 823, false},         // entry 8·2 + 7
      {20, 4, 0, 0, kNoAction, kNoAction, true},    // level 0: nothing queued
      {20, 4, 0, 0, 40, 40, false},                 // something already queued
      {30, 3, 0, 2, kNoAction, kNoAction, false},   // class 3: nothing
      {590, 3, 0, 2, kNoAction, kNoAction, false},  // class 4: nothing
  };
  for (const Case& c : cases) {
    cs(kP).action = c.action;
    cs(kP).queued = c.queued;
    cs(kP).stance = c.level;
    kMatchPhase(base) = c.phase;
    kPhaseFourTeam(base) = c.team;
    target(kP).move = {9.0f, 9.0f, 9.0f};
    target(kP).second = {1.0f, 2.0f, 3.0f};
    call(sub_826792A0, kP);
    EXPECT_EQ(cs(kP).queued.get(), c.result) << c.action << " level " << int(c.level);
    EXPECT_EQ(target(kP).move.x.get(), c.copied ? 1.0f : 9.0f) << c.action;
    EXPECT_EQ(target(kP).move.z.get(), c.copied ? 3.0f : 9.0f) << c.action;
    EXPECT_TRUE(calls.empty()) << c.action;
  }
}

TEST_F(VolleyballStanceTest, UnclassedActionTurnsTowardTheBallOrQueuesActionZero) {
  put_f32(kApproachDistance, 1.0f);
  face_at(0x9000);
  // A busy player gets action 0.
  cs(kP).action = 500;
  cs(kP).action_state = 2;
  call(sub_826792A0, kP);
  EXPECT_EQ(cs(kP).queued.get(), 0);
  EXPECT_TRUE(calls.empty());
  // A free player near the ball that plays an approach turn keeps it.
  cs(kP).action = 703;
  cs(kP).action_state = 0;
  cs(kP).queued = kNoAction;
  cs(kP).facing = 0x1000;
  call(sub_826792A0, kP);
  EXPECT_EQ(cs(kP).queued.get(), kNoAction);
  // It still steps its facing toward the ball, by at most 1820.
  EXPECT_EQ(cs(kP).facing.get(), 0x1000u + 1820);
  EXPECT_TRUE(calls.empty());
}

TEST_F(VolleyballStanceTest, ApproachTurnOnlyForAFreePlayerNearTheBall) {
  put_f32(kApproachDistance, 5.0f);
  ball(base).pos = {3.0f, 7.0f, 4.0f};  // 5 from the player at the origin
  face_at(0x9000, false);               // the ball's side is the other team's: it watches the ball
  struct Case {
    uint8_t state, blocked;
    float distance;
    bool proceeds;
  };
  for (const Case& c : {Case{0, 0, 5.0f, false}, Case{0, 0, 5.0001f, true}, Case{1, 0, 9.0f, false},
                        Case{0, 1, 9.0f, false}}) {
    cs(kP).action_state = c.state;
    cs(kP).approach_block = c.blocked;
    cs(kP).action = 702;  // an approach turn: result 1 once near
    cs(kP).facing = 0x1000;
    put_f32(kApproachDistance, c.distance);
    call(sub_82679128, kP);
    EXPECT_EQ(ctx.r3, c.proceeds ? 1u : 0u) << c.distance;
    // Only a proceeding player steps its facing toward the ball.
    EXPECT_EQ(cs(kP).facing.get(), c.proceeds ? 0x1000u + 1820 : 0x1000u) << c.distance;
  }
}

TEST_F(VolleyballStanceTest, ApproachTurnPicksTheSectorActionUnlessThePartnerTakesTheBall) {
  put_f32(kApproachDistance, 1.0f);
  face_at(0x00019000);
  // From facing 0x1000 the ball at 0x9000 lies 0x8000 away: past the dead
  // zone of 14563 that is sector 6, whose list action turns by 6 eighths
  // back (0x4000).
  struct Case {
    uint8_t ball_side, contact, partner_plays;
    uint16_t sector_action;
    uint16_t queued;
    uint32_t facing, result;
  };
  const Case cases[] = {
      {0, 0, 0, 706, 706, 0x5000, 1},              // ball on the other side
      {1, 0, 0, 706, 706, 0x5000, 1},              // own side, the other team's contact
      {1, 1, 0, 706, kNoAction, 0x1000, 0},        // own side and own contact
      {1, 0, 1, 706, kNoAction, 0x1000, 0},        // the partner may play
      {0, 0, 0, kNoAction, kNoAction, 0x5000, 0},  // the sector has no action
  };
  for (const Case& c : cases) {
    put_u16(kApproachTurns + 2 * 6, c.sector_action);
    put_u16(kApproachTurns + 2 * 3, kNoAction);
    cs(kP).action = kNoAction;  // not a turn, though the list holds 0xFFFF
    cs(kP).queued = kNoAction;
    cs(kP).facing = 0x1000;
    kBallSide(base) = c.ball_side;
    ball(base).contact_player = c.contact;
    rec(kP ^ 2).may_play = c.partner_plays;
    call(sub_82679128, kP);
    EXPECT_EQ(ctx.r3, c.result) << int(c.ball_side) << int(c.contact) << int(c.partner_plays);
    EXPECT_EQ(cs(kP).queued.get(), c.queued);
    // Then the facing steps by at most 1820 toward 0x9000: from 0x5000 the
    // 0x4000 left are past the dead zone by 1821.
    EXPECT_EQ(cs(kP).facing.get(), c.facing + 1820);
  }
}

TEST_F(VolleyballStanceTest, FaceDirectionByTheNearestOfEightDirections) {
  struct Case {
    uint32_t angle;
    uint16_t action;  // current
    uint32_t last_dir;
    uint16_t queued;
    uint32_t dir;
  };
  const Case cases[] = {
      {0x1234, 12, 0, 11, 1},             // class 1, a new direction
      {0x0FFF, 12, 5, 10, 0},             // just below half a sector
      {0x1000, 12, 1, kNoAction, 1},      // class 1, the same direction
      {0xFFFFE000, 20, 0, 25, 7},         // class 2
      {0xFFFFE000, 20, 7, kNoAction, 7},  //
      {0xF000, 590, 3, kNoAction, 0},     // class 4: the direction only
      {0x6000, 30, 3, 13, 3},             // class 3: always queued
      {0x6000, 500, 3, 13, 3},            // class 0: always queued
  };
  for (const Case& c : cases) {
    s(kP).angle = c.angle;
    cs(kP).action = c.action;
    cs(kP).queued = kNoAction;
    target(kP).facing = c.last_dir;
    call(sub_82679438, kP);
    EXPECT_EQ(cs(kP).queued.get(), c.queued) << std::hex << c.angle << " " << std::dec << c.action;
    EXPECT_EQ(target(kP).facing.get(), c.dir) << std::hex << c.angle;
  }
  // A player in an action state is left alone.
  cs(kP).action_state = 1;
  cs(kP).queued = kNoAction;
  target(kP).facing = 5;
  call(sub_82679438, kP);
  EXPECT_EQ(cs(kP).queued.get(), kNoAction);
  EXPECT_EQ(target(kP).facing.get(), 5u);
}

TEST_F(VolleyballStanceTest, IdleTurnFromThreeIdlePositions) {
  struct Case {
    uint32_t position, angle;
    int entry;
  };
  const Case cases[] = {
      {0, 0x4000, 1},  {0, 0xC000, 4},  {0, 0, -1},     {2, 0xC000, 4},
      {2, 0, 3},       {2, 0x4000, -1}, {5, 0x4000, 1}, {5, 0, 6},
      {5, 0xC000, -1}, {1, 0x4000, -1}, {11, 0, -1},
  };
  for (const Case& c : cases) {
    cs(kP).action = c.position < 11 ? 100 + c.position : 999;
    cs(kP).queued = kNoAction;
    s(kP).angle = c.angle;
    call(sub_82679518, kP);
    EXPECT_EQ(cs(kP).queued.get(), c.entry >= 0 ? 100 + c.entry : kNoAction)
        << c.position << " " << std::hex << c.angle;
  }
}

TEST_F(VolleyballStanceTest, GirlVariantActionAndTheServeBytes) {
  constexpr uint32_t kVariant = 0x8394E7FA, kVariantQueued = 0x8394E7F8;
  const std::pair<uint32_t, uint16_t> cases[] = {
      {1, 109}, {2, 110}, {0, 108}, {7, 108}, {0x101, 109}};
  for (const auto& [v, a] : cases) {
    cs(kP).queued = kNoAction;
    put_u8(kVariant, 0xEE);
    put_u8(kVariantQueued, 0);
    ctx.r3 = character_address(kP);
    ctx.r4 = v;
    sub_826796F8(ctx, base);
    EXPECT_EQ(cs(kP).queued.get(), a) << v;
    EXPECT_EQ(u8(kVariant), v & 0xFF) << v;
    EXPECT_EQ(u8(kVariantQueued), 1) << v;
  }
  // Already playing the variant: nothing changes.
  cs(kP).action = 110;
  cs(kP).queued = kNoAction;
  put_u8(kVariant, 0xEE);
  put_u8(kVariantQueued, 0);
  ctx.r3 = character_address(kP);
  ctx.r4 = 2;
  sub_826796F8(ctx, base);
  EXPECT_EQ(cs(kP).queued.get(), kNoAction);
  EXPECT_EQ(u8(kVariant), 0xEE);
  EXPECT_EQ(u8(kVariantQueued), 0);
  // A record that is not one of the four players' is left alone, and so are
  // the records behind the fourth.
  const auto fifth = bytes(character_address(4), 152);
  for (const uint32_t r3 : {character_address(4), character_address(kP) + 4}) {
    ctx.r3 = r3;
    ctx.r4 = 1;
    sub_826796F8(ctx, base);
    EXPECT_EQ(u8(kVariantQueued), 0) << std::hex << r3;
  }
  EXPECT_EQ(bytes(character_address(4), 152), fifth);
  EXPECT_EQ(cs(kP).queued.get(), kNoAction);
}

}  // namespace
}  // namespace velra::test
