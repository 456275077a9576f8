// The shot plan commit (the reach test's plan written into the player's
// records, the contact window, the first action or the turn) and the
// receive sequence's states, its watch tests and its three receive actions.
#include <functional>
#include <limits>
#include <optional>

#include "volleyball_decision_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlanPlayer = 0x83950593;
constexpr uint32_t kBallTurns = 0x82AE2F98;
constexpr uint32_t kNeutralBits = 0x3E000000;  // 0.125
constexpr uint32_t kPoint = 0x40001000;
constexpr uint32_t kP = 1;

// The reach test runs on placed state: player 1 walks up (action 540) to the
// point at kPoint, and the ground measure m from her to it gives the walk
// time (m - 1) * scale (never below 0.125 * scale). The approach's fixed part
// is 6 frames of action 540 plus the allowance 0.75, so the spare time is the
// time handed in less 6.75 and the walk.
class VolleyballShotPlanTest : public VolleyballDecisionFixture {
 protected:
  void SetUp() override {
    VolleyballDecisionFixture::SetUp();
    put_u32(kNeutralFloat, kNeutralBits);
    put_f32(0x821CE4A4, 2.0f);   // KP
    put_f32(0x82200B4C, 0.25f);  // KW
    put_f32(0x821CD7A8, 3.0f);   // walk up to a measure of 3
    put_f32(0x823EBD8C, 2.0f);   // walk time scale
    put_u16(0x82ADE03C, 542);    // the first approach record is in use
    put_f32(0x82ADE03C + 8, 0.75f);
    timing(540).contact_frames = 6;
    for (uint16_t i = 0; i < 8; ++i) put_u16(kBallTurns + 2 * i, 700 + i);
    // A tactic in force for player 1's team makes the plan kind 2.
    guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * (kP & 1)).request = 2;
    guest::at<VolleyTeamTactic>(base, kTeamTactic).active = 1;
    cs(kP).position = {4.0f, 5.0f, 6.0f};
    place_measure(2.75);
    // In the movement phase the player's desired facing is its own.
    kMatchPhase(base) = 4;
  }
  // 6.75 + (2.75 - 1) * 2 = 10.25: 12.5 leaves a spare time of 2.25.
  uint64_t commit(double f1 = 12.5) {
    ctx.r3 = kP;
    ctx.r4 = kPoint;
    ctx.f1 = f1;
    sub_82678990(ctx, base);
    return ctx.r3;
  }
  // Places the point so that the ground measure from player 1 to it is m:
  // at her z, m away along x.
  void place_measure(double m) {
    guest::at<VolleyVec3>(base, kPoint) = {4.0f - static_cast<float>(m), 2.5f, 6.0f};
  }
};

TEST_F(VolleyballShotPlanTest, FailedReachTestWritesNothing) {
  const auto record = bytes(kPlayerRecords + 92 * kP, 92);
  const auto script = bytes(kAiScripts + 56 * kP, 56);
  const auto target_bytes = bytes(kMoveTargets + 72 * kP, 72);
  const auto contact = bytes(kBallState + 48, 12);
  put_u8(kPlanPlayer, 9);
  const uint64_t sp = ctx.r1;
  // 7.5 is short of the 10.25 the approach takes.
  EXPECT_EQ(commit(7.5), 0u);
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(bytes(kPlayerRecords + 92 * kP, 92), record);
  EXPECT_EQ(bytes(kAiScripts + 56 * kP, 56), script);
  EXPECT_EQ(bytes(kMoveTargets + 72 * kP, 72), target_bytes);
  EXPECT_EQ(bytes(kBallState + 48, 12), contact);
  EXPECT_EQ(u8(kPlanPlayer), 9);
  EXPECT_EQ(cs(kP).queued.get(), kNoAction);
}

TEST_F(VolleyballShotPlanTest, CommitWritesThePlanAndTheContactWindow) {
  rec(kP).stage = 5;
  rec(kP).decided = 1;
  EXPECT_EQ(commit(), 1u);
  // Spare 2.25 + 0.5 and walk 3.5 + 0.5 give 2 and 4 whole frames; the
  // fixed time 6.75 gives 6 without the half.
  EXPECT_EQ(rec(kP).delay10.get(), 2);
  EXPECT_EQ(rec(kP).delay12.get(), 4);
  EXPECT_EQ(rec(kP).stage, 1);
  EXPECT_EQ(rec(kP).decided, 0);
  EXPECT_EQ(rec(kP).role.get(), 2u);
  EXPECT_EQ(u32(kPlayerRecords + 92 * kP + 36), kNeutralBits);
  EXPECT_EQ(u32(kPlayerRecords + 92 * kP + 52), kNeutralBits);
  // Window: a = 2 + 4 - 1 = 5; (5 + 6) - 2 - 1 = 8; 8 + 0.25.
  EXPECT_EQ(rec(kP).window.x.get(), 5.0f);
  EXPECT_EQ(rec(kP).window.y.get(), 8.0f);
  EXPECT_EQ(rec(kP).window.z.get(), 8.25f);
  EXPECT_EQ(s(kP).chosen.get(), 540);
  EXPECT_EQ(s(kP).alternative.get(), 532);
  EXPECT_EQ(s(kP).second_alternative.get(), 700);
  EXPECT_EQ(ball(base).plan_contact.x.get(), 1.25f);
  EXPECT_EQ(ball(base).plan_contact.y.get(), 2.5f);
  EXPECT_EQ(ball(base).plan_contact.z.get(), 6.0f);
  EXPECT_EQ(u8(kPlanPlayer), kP);
  const uint32_t t = kMoveTargets + 72 * kP;
  EXPECT_EQ(f32(t + 24), 4.0f);
  EXPECT_EQ(u32(t + 28), kNeutralBits);
  EXPECT_EQ(f32(t + 32), 6.0f);
  EXPECT_EQ(f32(t + 36), 1.25f);
  EXPECT_EQ(u32(t + 40), kNeutralBits);
  EXPECT_EQ(f32(t + 44), 6.0f);
  EXPECT_EQ(u32(t + 68), kNeutralBits);
  // `delay10` runs first: the waiting action, which keeps it.
  EXPECT_EQ(cs(kP).queued.get(), 532);
}

TEST_F(VolleyballShotPlanTest, WholeFramesAreTheLow16BitsOfA64BitConversion) {
  struct Case {
    double time;
    double measure;
    float scale;
    uint16_t d10, d12;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Spare times 65537, 2^31 + 256 and 2^32; a NaN measure makes the walk and
  // the spare NaN; a negative scale gives the walk -3.75.
  for (const Case& c : {Case{65547.25, 2.75, 2.0f, 1, 4}, Case{2147483904.0, 2.75, 2.0f, 0x0100, 4},
                        Case{4294967296.0, 2.75, 2.0f, 0, 4}, Case{12.5, nan, 2.0f, 0, 0},
                        Case{12.5, 2.875, -2.0f, 10, 0xFFFD}}) {
    place_measure(c.measure);
    put_f32(0x823EBD8C, c.scale);
    EXPECT_EQ(commit(c.time), 1u) << c.time;
    EXPECT_EQ(rec(kP).delay10.get(), c.d10) << c.time;
    EXPECT_EQ(rec(kP).delay12.get(), c.d12) << c.time;
  }
}

TEST_F(VolleyballShotPlanTest, FirstActionOrTurnByTheCountdowns) {
  for (uint16_t i = 0; i < 8; ++i) put_u16(kBallTurns + 2 * i, 710 + i);
  // The reach test and the turn both ask for the ball facing: 0x9000, from
  // the player's 0x1000 sector 4 (action 714).
  aim_facing(kP, 0x9000);
  struct Case {
    double time, measure;
    uint16_t queued, second;
    uint32_t facing;
  };
  // Spare 2 and walk 3; spare 0 and walk 0.25 (0 frames); spare 0 and walk
  // 3. With only `delay12` the player turns toward the ball: from 0x1000 to
  // 0x9000 is sector 4 (dead zone 910), whose action turns by four eighths.
  const Case cases[] = {
      {11.75, 2.5, 532, 714, 0x1000},
      {7.0, 1.0, 540, 714, 0x1000},
      {9.75, 2.5, 714, 714, 0x9000},
  };
  for (const Case& c : cases) {
    place_measure(c.measure);
    cs(kP).facing = 0x1000;
    cs(kP).queued = kNoAction;
    EXPECT_EQ(commit(c.time), 1u);
    EXPECT_EQ(cs(kP).queued.get(), c.queued) << c.time;
    EXPECT_EQ(s(kP).second_alternative.get(), c.second) << c.time;
    EXPECT_EQ(s(kP).chosen.get(), 540);
    EXPECT_EQ(cs(kP).facing.get(), c.facing);
  }
}

// The watch asks for the time left before player 1 must block: with the
// attacking team's tactic in force and no planned player that is the
// magnitude of the planned contact's z (height factor 1, no margin, no
// action lengths). The receive action takes the x where the attacker's line
// from the planned contact to the ball target crosses the net plane.
class VolleyballReceiveTest : public VolleyballDecisionFixture {
 protected:
  void SetUp() override {
    VolleyballDecisionFixture::SetUp();
    put_f32(0x820BD90C, 0.5f);   // KR
    put_f32(0x8228BBA8, 1.5f);   // KA
    put_f32(0x820B8E8C, -1.5f);  // KB
    put_f32(0x823EBD80, 1.0f);   // height factor of the block time
    guest::at<VolleyTeamRecord>(base, kTeamRecords).request = 2;
    guest::at<VolleyTeamTactic>(base, kTeamTactic).active = 1;
    guest::at<VolleyTeamTactic>(base, kTeamTactic).planned = 255;
    kSideWord(base) = 0;  // player 1's team plays where z is above 0
    cs(kP).position = {1.0f, 2.0f, 3.0f};
  }
  uint64_t step() {
    ctx.r3 = kP;
    sub_82678BF0(ctx, base);
    return ctx.r3;
  }
  // Player 0 attacks along a spike whose line crosses the net plane at x.
  void attack_line(float x) {
    cs(0).action_state = 4;
    put_u8(kPlanPlayer, 0);
    ball(base).contact_code = 5;
    ball(base).plan_contact = {x - 1.0f, 0.0f, -1.0f};
    ball(base).target = {x + 1.0f, 0.0f, 1.0f};
  }
};

TEST_F(VolleyballReceiveTest, StanceThenLevelThenWatch) {
  rec(kP).receive_state = 0;
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(cs(kP).queued.get(), 583);
  EXPECT_EQ(rec(kP).receive_state.get(), 1u);
  // No stance level yet: wait.
  rec(kP).receive_frames = 40;
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(rec(kP).receive_state.get(), 1u);
  EXPECT_EQ(rec(kP).receive_frames.get(), 40u);
  // With a level the watch starts in the same call, its counter from 0.
  cs(kP).stance = 2;
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(rec(kP).receive_state.get(), 2u);
  EXPECT_EQ(rec(kP).receive_frames.get(), 1u);
  // Finished: nothing more.
  for (const uint32_t s : {4u, 5u, 0xFFFFFFFFu}) {
    rec(kP).receive_state = s;
    cs(kP).queued = kNoAction;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(cs(kP).queued.get(), kNoAction);
    EXPECT_EQ(rec(kP).receive_state.get(), s);
  }
}

TEST_F(VolleyballReceiveTest, WatchEndsOnTheFirstReasonToMove) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  // Player 2 is an opponent of player 1; state 4 with its flag puts it in a
  // class 4 action.
  const auto opponent_acts = [&] {
    cs(2).action_state = 4;
    rec(2).may_play = 1;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"150 frames", [&] { rec(kP).receive_frames = 149; }, false},
      {"151 frames", [&] { rec(kP).receive_frames = 150; }, true},
      {"wait done", [&] { cs(kP).wait_done = 1; }, true},
      {"ball on the own side", [&] { ball(base).pos.z = 0.5f; }, true},
      {"side word 1", [&] { kSideWord(base) = 1; }, true},
      {"rally mode 2", [&] { ball(base).rally_mode = 2; }, true},
      {"rally mode 3", [&] { ball(base).rally_mode = 3; }, false},
      {"opponent acts, reach time short",
       [&] {
         opponent_acts();
         ball(base).plan_contact.z = -0.25f;
       },
       true},
      {"opponent acts, reach time equal",
       [&] {
         opponent_acts();
         ball(base).plan_contact.z = 0.5f;
       },
       false},
      {"opponent has the contact",
       [&] {
         opponent_acts();
         ball(base).contact_player = 2;
         ball(base).plan_contact.z = -0.25f;
       },
       false},
  };
  for (const Case& c : cases) {
    rec(kP).receive_state = 2;
    rec(kP).receive_frames = 0;
    cs(kP).wait_done = 0;
    cs(2).action_state = 0;
    rec(2).may_play = 0;
    ball(base).pos = {9.0f, 0.0f, 0.0f};
    ball(base).rally_mode = 0;
    ball(base).contact_player = 0;
    kSideWord(base) = 0;
    ball(base).plan_contact.z = 1.0f;
    cs(kP).queued = kNoAction;
    c.change();
    const uint32_t frames = rec(kP).receive_frames + 1;
    EXPECT_EQ(step(), c.moves ? 0u : 1u) << c.what;
    EXPECT_EQ(rec(kP).receive_state.get(), c.moves ? 4u : 2u) << c.what;
    EXPECT_EQ(rec(kP).receive_frames.get(), frames) << c.what;
    EXPECT_EQ(cs(kP).queued.get() != kNoAction, c.moves) << c.what;
  }
}

TEST_F(VolleyballReceiveTest, ReceiveActionByTheOffsetToTheSide) {
  struct Case {
    std::optional<float> point_x;
    uint32_t side;
    uint16_t action;
  };
  // Player 1 at x = 1, the ball at x = 4; with side word 0 its offsets count
  // reversed. KA = 1.5, KB = -1.5.
  const Case cases[] = {
      {std::nullopt, 0, 585},                   // ball: -3
      {std::nullopt, 1, 586},                   // ball: +3
      {2.5f, 0, 584},                           // -1.5: exactly KB
      {2.5f, 1, 584},                           // +1.5: exactly KA
      {2.5f + 1e-6f, 1, 586}, {-1.0f, 0, 586},  // +2
      {1.25f, 1, 584},
  };
  for (const Case& c : cases) {
    cs(0).action_state = 0;
    if (c.point_x) attack_line(*c.point_x);
    kSideWord(base) = c.side;
    ball(base).pos = {4.0f, 0.0f, 0.0f};
    rec(kP).receive_state = 3;
    rec(kP).receive_done = 1;
    cs(kP).queued = kNoAction;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(cs(kP).queued.get(), c.action) << c.side << " " << c.point_x.value_or(-99.0f);
    EXPECT_EQ(rec(kP).receive_state.get(), 4u);
    EXPECT_EQ(rec(kP).receive_done, 0);
  }
  EXPECT_EQ(f32(kPositionSnapshots + 12 * kP), 1.0f);
  EXPECT_EQ(f32(kPositionSnapshots + 12 * kP + 8), 3.0f);
}

}  // namespace
}  // namespace velra::test
