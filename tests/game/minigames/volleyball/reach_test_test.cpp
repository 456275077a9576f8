// The receive decision: the point and time the reach test takes (a given
// point, else the flight's crossings of the crossing height on the player's
// side), the depth limit, the approach against the time available, the
// result record, and whose the next touch is.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "ball_flight_fixture.h"
#include "net_crossing_state.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kAxisEpsilon = 0x822414CC;  // of the ground measure
constexpr uint32_t kWalkTime = 0x826790C0;
constexpr uint32_t kNetCrossing = 0x82685990;
constexpr uint32_t kRunLimit = 0x821CD7A8;
constexpr uint32_t kRunRate = 0x823EC0EC;
constexpr uint32_t kWalkScale = 0x823EBD8C;
constexpr uint32_t kParamsFirst = 0x82ADE03C;
constexpr uint32_t kParamsSecond = 0x82ADE1AC;
constexpr uint32_t kDirectionActions = 0x82AE2F98;
constexpr uint32_t kRecord = 0x40002000;
constexpr uint32_t kGiven = 0x40002100;

// The flight y = 4τ − τ² (KG·g = 1) crosses the crossing height KH = 3 at
// τ = 1 and τ = 3; x stays 1, z = z0 + τ.
class ReachTestTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kWalkTime) {
        // The walk time of the same measure less the rate f1, not below the
        // neutral float, times the walk scale.
        float e = ground_measure - static_cast<float>(c.f1);
        if (e < f32(kNeutralFloat)) e = f32(kNeutralFloat);
        c.f1 = e * f32(kWalkScale);
      } else if (address == kNetCrossing) {
        c.r3 = crossing;
      }
      calls.push_back(address);
    });
    put_f32(kRunLimit, 4.0f);
    put_f32(kRunRate, 0.25f);
    put_f32(kWalkScale, 1.0f);
    flight_from(-6.0f);
    b().ball_t = 1.0f;
    character(base, 0).position = {1.0f, 0.0f, -3.0f};
    for (uint32_t s = 0; s < 8; ++s) put_u16(kDirectionActions + 2 * s, 500 + s);
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    BallFlightFixture::TearDown();
  }
  void flight_from(float z0) { flight(1.0f, 0.0f, z0, 0.0f, 4.0f, 1.0f, 2.0f, 0.0f); }
  VolleyReachResult& result() { return guest::at<VolleyReachResult>(base, kRecord); }
  uint32_t reach(uint32_t p, uint32_t record, uint32_t point, float t) {
    calls.clear();
    ctx.r3 = p;
    ctx.r4 = record;
    ctx.r5 = point;
    ctx.f1 = t;
    sub_8267B0F0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The approach's time: the first phase of the action and the allowance of
  // the record in use.
  void approach(uint16_t walk_phase, uint16_t run_phase, float allowance) {
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 540).contact_frames = walk_phase;
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 541).contact_frames = run_phase;
    put_u16(kParamsFirst, 542);
    put_f32(kParamsFirst + 8, allowance);
    put_f32(kParamsSecond + 8, 1000.0f);
  }
  // Puts the given point m along x from player 0, so that the ground measure
  // from her to it is m (its z offset lies within the axis epsilon), and
  // answers the walk time with the same measure.
  void measure_to(float m) {
    put_f32(kAxisEpsilon, 1.5f);
    guest::at<VolleyVec3>(base, kGiven).x = character(base, 0).position.x.get() + m;
    ground_measure = m;
  }
  float ground_measure = 0.0f;
  uint32_t crossing = 0;
  std::vector<uint32_t> calls;
};

TEST_F(ReachTestTest, WithoutAPointTheLaterCrossingOnThePlayersSideElseTheEarlier) {
  struct Case {
    float z0, ball_t;
    uint32_t given;  // 0 or kGiven (with t = 0, ignored)
    uint32_t answer;
    float available, z;
  };
  const Case cases[] = {
      {-6.0f, 1.0f, 0, 1, 3.0f, -3.0f},       // the later crossing, τ = 3
      {-6.0f, 1.0f, kGiven, 1, 3.0f, -3.0f},  // t = 0: the point is not used
      {-2.0f, 1.0f, 0, 1, 1.0f, -1.0f},       // later across, the earlier τ = 1
      {2.0f, 1.0f, 0, 0, 0, 0},               // both across
      {-6.0f, 3.5f, 0, 1, 0.5f, -3.0f},       //
      {-6.0f, 4.5f, 0, 0, 0, 0},              // the later crossing has passed
      {-2.0f, 2.5f, 0, 0, 0, 0},              // later across, the earlier passed
  };
  guest::at<VolleyVec3>(base, kGiven) = {9.0f, 9.0f, -3.5f};
  for (const Case& c : cases) {
    flight_from(c.z0);
    b().ball_t = c.ball_t;
    EXPECT_EQ(reach(0, kRecord, c.given, 0.0f), c.answer) << c.z0 << " " << c.ball_t;
    if (c.answer == 0) {
      EXPECT_EQ(result().kind.get(), 3u);
      EXPECT_EQ(result().available.get(), 0.0f);
      continue;
    }
    EXPECT_EQ(result().available.get(), c.available) << c.z0 << " " << c.ball_t;
    EXPECT_EQ(result().point.x.get(), 1.0f);
    EXPECT_EQ(result().point.y.get(), 3.0f);
    EXPECT_EQ(result().point.z.get(), c.z) << c.z0 << " " << c.ball_t;
  }
}

TEST_F(ReachTestTest, AGivenPointAndTimeAreFilledIntoTheRecord) {
  approach(8, 10, 1.5f);
  // The measure from player 0's position is 5, beyond W: the run-up, walk
  // time 5 − 0.25.
  // In the serve phase player 0 faces the net at 0x4000 (side word 1): 0x2000
  // from its facing.
  kMatchPhase(base) = 2;
  kSideWord(base) = 1;
  character(base, 0).facing = 0x2000;
  guest::at<VolleyVec3>(base, kGiven) = {2.0f, 2.0f, -2.5f};
  measure_to(5.0f);
  EXPECT_EQ(reach(0, kRecord, kGiven, 20.0f), 1u);
  const VolleyReachResult& o = result();
  EXPECT_EQ(o.available.get(), 20.0f);
  EXPECT_EQ(o.spare.get(), 3.75f);  // 20 − (10 + 1.5 + 4.75)
  EXPECT_EQ(o.walk.get(), 4.75f);
  EXPECT_EQ(o.fixed.get(), 11.5f);
  EXPECT_EQ(o.action.get(), 532);
  EXPECT_EQ(o.direction_action.get(), 507);  // sector 7 for 0x2000 beyond the dead zone
  EXPECT_EQ(o.approach.get(), 541);
  EXPECT_EQ(o.kind.get(), 1u);  // |z| is the unit or more
  EXPECT_EQ(o.point.z.get(), -2.5f);

  // The allowance is the second record's unless the first is marked 542.
  put_u16(kParamsFirst, 541);
  put_f32(kParamsSecond + 8, 0.5f);
  EXPECT_EQ(reach(0, kRecord, kGiven, 20.0f), 1u);
  EXPECT_EQ(o.fixed.get(), 10.5f);
}

TEST_F(ReachTestTest, DepthRunUpAndTimeLimits) {
  // Walking up needs 8 + 1 frames and the walk, running up 10 + 1 and the
  // walk; the walk time is the measure less the rate (1 walking, 0.25
  // running).
  approach(8, 10, 1.0f);
  struct Case {
    float z;        // of the given point; the player stands at z = −3
    float measure;  // ground measure
    float t;        // time available
    uint32_t answer;
    uint16_t approach;
    float walk;
  };
  const Case cases[] = {
      {-4.0f, 1.0f, 20.0f, 0, 0, 0},        // deeper by exactly the unit
      {-3.75f, 1.0f, 20.0f, 1, 540, 0},     // deeper by less
      {-2.0f, 4.0f, 20.0f, 1, 540, 3.0f},   // the measure exactly W: walk up
      {-2.0f, 4.5f, 20.0f, 1, 541, 4.25f},  //
      {-2.0f, kNaN, 20.0f, 1, 540, kNaN},   // a NaN need does not fail
      {-2.0f, 4.0f, 12.0f, 1, 540, 3.0f},   // needed exactly the time: spare 0
      {-2.0f, 4.0f, 11.75f, 0, 0, 0},       //
  };
  for (const Case& c : cases) {
    guest::at<VolleyVec3>(base, kGiven) = {1.0f, 2.0f, c.z};
    measure_to(c.measure);
    EXPECT_EQ(reach(0, kRecord, kGiven, c.t), c.answer) << c.z << " " << c.measure << " " << c.t;
    if (c.answer == 0) {
      EXPECT_EQ(result().approach.get(), 0xFFFF);
      EXPECT_EQ(result().spare.get(), 0.0f);
      continue;
    }
    EXPECT_EQ(result().approach.get(), c.approach) << c.measure;
    if (std::isnan(c.walk)) {
      EXPECT_TRUE(std::isnan(result().spare.get()));
      continue;
    }
    EXPECT_EQ(result().walk.get(), c.walk) << c.measure;
    const float fixed = c.approach == 541 ? 11.0f : 9.0f;
    EXPECT_EQ(result().spare.get(), c.t - (fixed + c.walk)) << c.t;
  }
  // Without a record the answer alone.
  guest::at<VolleyVec3>(base, kGiven) = {1.0f, 2.0f, -2.0f};
  ground_measure = 1.0f;
  EXPECT_EQ(reach(0, 0, kGiven, 20.0f), 1u);
  EXPECT_EQ(reach(0, 0, kGiven, 8.5f), 0u);
}

TEST_F(ReachTestTest, TheKindOfTheReach) {
  struct Case {
    uint8_t request;
    uint32_t tactic;
    float z;
    uint32_t kind;
  };
  const Case cases[] = {
      {2, 1, -0.5f, 2}, {2, 0, -0.5f, 0}, {1, 1, -0.5f, 0}, {0, 0, -1.0f, 1}, {2, 0, -2.0f, 1},
  };
  for (const Case& c : cases) {
    guest::at<VolleyTeamRecord>(base, kTeamRecords).request = c.request;
    guest::at<VolleyTeamTactic>(base, kTeamTactic).active = c.tactic;
    guest::at<VolleyVec3>(base, kGiven) = {1.0f, 2.0f, c.z};
    ASSERT_EQ(reach(0, kRecord, kGiven, 20.0f), 1u);
    EXPECT_EQ(result().kind.get(), c.kind) << int(c.request) << c.tactic << c.z;
  }
}

// Player 0 (team 0, partner 2) unless the case says otherwise.
TEST_F(ReachTestTest, WhoseTheNextTouchIs) {
  struct Case {
    uint32_t p;
    uint8_t contact_state, touches, k, action;
    bool partner_busy;
    uint8_t tape_receiver, ball_side, request;
    uint32_t crossing;
    uint32_t answer;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 9, false, 0, 0, 0, 0, 1},   // an opponent's net touch, for p
      {0, 1, 0, 1, 9, false, 0, 0, 0, 0, 0},   // the contact's player in state 1
      {0, 0, 2, 1, 9, false, 0, 0, 0, 0, 1},   //
      {0, 0, 3, 1, 9, false, 0, 0, 0, 0, 0},   // three touches
      {0, 0, 0, 0, 9, false, 0, 0, 0, 0, 0},   // p's own contact
      {0, 0, 0, 1, 9, true, 0, 0, 0, 0, 0},    // the partner is in class 4
      {0, 0, 0, 1, 9, false, 2, 0, 0, 0, 0},   // the net touch is another's
      {0, 0, 0, 2, 9, false, 2, 0, 0, 0, 0},   // partner's contact, one touch
      {0, 0, 0, 2, 9, false, 2, 0, 1, 0, 1},   // ... with the tactic request 1
      {0, 0, 2, 2, 9, false, 2, 0, 0, 0, 1},   // partner's contact, second touch
      {0, 0, 2, 2, 9, false, 2, 1, 0, 0, 0},   // the ball on the other side
      {0, 0, 0, 3, 10, false, 0, 0, 0, 0, 1},  // a tape touch that does not cross
      {0, 0, 0, 3, 10, false, 0, 0, 0, 1, 0},  //
      {0, 0, 0, 3, 5, false, 0, 0, 0, 0, 0},   // any other action
      {1, 0, 0, 0, 9, false, 1, 1, 0, 0, 1},   // team 1
      {1, 0, 2, 3, 4, false, 1, 1, 0, 0, 1},   // team 1, the partner's second touch
      {1, 0, 2, 3, 4, false, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const uint32_t t = c.p & 1;
    b().contact_state = c.contact_state;
    b().contact_player = c.k;
    b().contact_code = c.action;
    b().tape_receiver = c.tape_receiver;
    guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t).touches = c.touches;
    guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t).request = c.request;
    kBallSide(base) = c.ball_side;
    character(base, c.p ^ 2).action_state = c.partner_busy ? 4 : 0;
    guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * (c.p ^ 2)).may_play = 1;
    b().pos.z = 1.0f;
    crossing = c.crossing;
    place_net_crossing(base, c.crossing != 0);
    ctx.r3 = c.p;
    sub_8267B520(ctx, base);
    EXPECT_EQ(ctx.r3, c.answer) << c.p << " " << int(c.k) << " " << int(c.action) << " "
                                << int(c.touches) << " " << int(c.ball_side);
  }
}

TEST_F(ReachTestTest, TheReceiveDecisionAsksTheReachOnlyForThePlayersTouch) {
  b().contact_player = 0;  // p's own contact: not p's touch
  calls.clear();
  ctx.r3 = 0;
  sub_8267B090(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(calls.empty());

  b().contact_player = 1;
  b().contact_code = 9;
  ctx.r3 = 0;
  sub_8267B090(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);  // the later crossing at (1, 3, −3), no time needed
  b().ball_t = 4.5f;      // ... has passed
  ctx.r3 = 0;
  sub_8267B090(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
}  // namespace velra::test
