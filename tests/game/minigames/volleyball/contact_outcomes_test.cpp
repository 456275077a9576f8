// Contact outcomes: the deflection choice by the attacker's girl group, the
// pass to a free or to the quicker player of the other team, the receiver aim
// of contact action 10 and the speed table and net response of action 5.
#include <vector>

#include "action_time_state.h"
#include "ball_flight_fixture.h"
#include "ppc/unbuilt_routine.h"
#include "random_draws.h"

namespace velra::test {
namespace {

constexpr uint32_t kKB = 0x821CB62C, kKT = 0x8228B9CC, kKE = 0x823EC294, kKF = 0x823EC43C;
constexpr uint32_t kD1 = 0x823EC440, kD2 = 0x823EC2A0, kKN4 = 0x823EBEA0;
constexpr uint32_t kDeflectionLists = 0x82AE3CA0, kResponseLists = 0x82B11C40;
constexpr uint32_t kGirlRecords = 0x82AE3238, kGirls = 0x82BE4B58;
constexpr uint32_t kTarget = kBallState + 0x18;

constexpr uint32_t kLiftBelow = 0x823EBEA4, kLiftTo = 0x82C09C4C;  // the net re-check
// Player 0's strength of contact kind 5 (girl row 0, column 0): word 5 * 2.
constexpr uint32_t kSpikeStrength = 0x82AE3598 + 2 * 10;
constexpr uint32_t kWalkScale = 0x823EBD8C;

struct Call {
  uint32_t address, r3, r4;
  double f1;
};

class ContactOutcomesTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kKB, 1.0f);
    put_f32(kKT, 4.0f);
    put_f32(kKE, 1.0f);
    put_f32(kKF, 6.0f);
    put_f64(kD1, 7.0);
    put_f64(kD2, 1.5);
    put_f32(kKN4, 2.75f);
    // A receiver's approach starts at her position and walks the ground
    // measure to her receiving point: a receiver standing at her receiving
    // depth adds nothing, one measured from anywhere else adds the measure.
    lead_points_at_positions(base);
    put_f32(kWalkScale, 1.0f);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), c.f1});
    });
    // The attacker is player 1, a girl of group 2; the contact player 0 is
    // a girl of group 0, whose list would answer 0.
    attack().attacker = 1;
    character(base, 1).code = 7;
    put_u8(kGirls + 7, 3);
    put_u16(kGirlRecords + 16 * 3, 2);
    weights(kDeflectionLists, {5});
    b().contact_player = 0;
    character(base, 0).action = 430;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    BallFlightFixture::TearDown();
  }
  VolleyAttackRecord& attack() { return guest::at<VolleyAttackRecord>(base, kAttackRecord); }
  VolleyPlayerRecord& record(uint32_t p) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  // A weight list ended by -1.
  void weights(uint32_t at, const std::vector<uint32_t>& w) {
    for (uint32_t i = 0; i < w.size(); ++i) put_u32(at + 4 * i, w[i]);
    put_u32(at + 4 * static_cast<uint32_t>(w.size()), 0xFFFFFFFFu);
  }
  // Puts player p where her ground spot toward a ball at the origin, one
  // unit from her, is (x, K0, z).
  void spot_at(uint32_t p, float x, float z) {
    const float l = 1.0f + std::sqrt(x * x + z * z), f = l / (l - 1.0f);
    character(base, p).position = {x * f, 0.0f, z * f};
  }
  // The deflection list of group 2 answers `outcome` after one draw.
  void outcome(uint32_t e) {
    std::vector<uint32_t> w(e + 1, 0);
    w[e] = 1;
    weights(kDeflectionLists + 32, w);
  }
  // Player p's current action ends in t frames: an action id that is no
  // action has length 0, so the time left is 1 − played.
  void busy_for(uint32_t p, float t) {
    CharacterState& cs = character(base, p);
    cs.action = 0xFFFF;
    cs.action_state = 1;
    cs.played = t == 0.0f ? 1.0f : 1.0f - t;
  }
  // Receiving points are (x of the player, KH = 3, 8 for a player at z not
  // below K0, else −10); with the ball at height 3 the flight is level.
  void receiving_depths() {
    put_f32(kKG, 8.0f);
    put_f32(kKA, -10.0f);
  }
  uint64_t choose() {
    sub_82682B00(ctx, base);
    return ctx.r3;
  }
  std::vector<uint32_t> called() const {
    std::vector<uint32_t> out;
    for (const Call& c : calls) out.push_back(c.address);
    return out;
  }
  const Call* find(uint32_t address) const {
    for (const Call& c : calls) {
      if (c.address == address) return &c;
    }
    return nullptr;
  }
  RandomDraws draws{base};
  // The contact player's strength for her contact is v.
  void character_value_is(int16_t v) {
    b().contact_code = 5;
    put_u16(kSpikeStrength, static_cast<uint16_t>(v));
  }
  std::vector<Call> calls;
};

TEST_F(ContactOutcomesTest, OnlyTheDeflectingActionsDrawAnOutcome) {
  outcome(3);  // swallowed
  struct Case {
    uint16_t action;
    uint64_t handled;
    uint32_t draws;
  };
  for (const Case& c : {Case{417, 0, 0}, Case{418, 1, 1}, Case{459, 1, 1}, Case{460, 0, 0}}) {
    draws.integers({0});
    character(base, 0).action = c.action;
    b().flight_velocity = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(choose(), c.handled) << c.action;
    EXPECT_EQ(draws.taken(), c.draws) << c.action;
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b().flight_velocity.y.get(), 2.0f);  // the current flight goes on
  }
  character(base, 0).action = 430;
  outcome(0);
  draws.integers({0});
  EXPECT_EQ(choose(), 0u);
  EXPECT_EQ(draws.taken(), 1u);
  // The group is signed.
  put_u16(kGirlRecords + 16 * 3, 0xFFFF);
  weights(kDeflectionLists - 16, {0, 0, 0, 1});
  draws.integers({0});
  EXPECT_EQ(choose(), 1u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ContactOutcomesTest, APassGoesToTheFreePlayerOfTheOtherTeam) {
  outcome(1);
  b().contact_player = 2;  // the other team is players 1 and 3
  character(base, 2).action = 430;
  struct Case {
    float a, b;
    uint32_t draw;
    uint32_t receiver, draws;
  };
  const Case cases[] = {
      {2.0f, 1.0f, 0, 3, 1},  // player 1 busy, 3 free (at KB is free)
      {1.0f, 2.0f, 0, 1, 1},  //
      {2.0f, 2.0f, 2, 3, 2},  // both busy: bit 1 of a draw
      {0.0f, 0.0f, 1, 1, 2},  // both free: bit 0 does not count
      {0.0f, 0.0f, 3, 3, 2},  //
      {kNaN, 2.0f, 2, 1, 1},  // a NaN time is not busy
  };
  for (const Case& c : cases) {
    calls.clear();
    busy_for(1, c.a);
    busy_for(3, c.b);
    draws.integers({0, c.draw});
    // The receiver shows in the target, her ground spot toward the ball.
    b().pos = {0.0f, 0.0f, 0.0f};
    character(base, 1).position = {10.0f, 0.0f, 0.0f};
    character(base, 3).position = {-10.0f, 0.0f, 0.0f};
    EXPECT_EQ(choose(), 1u);
    EXPECT_EQ(draws.taken(), c.draws) << c.a << " " << c.b;
    EXPECT_EQ(b().target.x.get(), c.receiver == 1 ? 9.0f : -9.0f)
        << c.a << " " << c.b << " " << c.draw;
  }
}

TEST_F(ContactOutcomesTest, APassIsKeptOnTheReceiversSideAndFliesInTheFixedTime) {
  outcome(1);
  busy_for(1, 0.0f);  // receiver 1
  busy_for(3, 2.0f);
  // KG is 0.5 and KA -0.5 in the flight fixture.
  struct Case {
    uint32_t side;
    float z, limited;
  };
  const Case cases[] = {
      {0, 0.25f, 0.5f}, {0, 3.0f, 3.0f},   {0, -3.0f, 0.5f}, {1, 0.25f, -0.5f},
      {1, 3.0f, -0.5f}, {1, -3.0f, -3.0f}, {2, 3.0f, -0.5f},  // the whole side word counts
  };
  for (const Case& c : cases) {
    calls.clear();
    kSideWord(base) = c.side;
    b().pos = {0.0f, 0.0f, 0.0f};
    spot_at(1, 6.0f, c.z);
    draws.integers({0});
    EXPECT_EQ(choose(), 1u);
    EXPECT_FLOAT_EQ(b().target.z.get(), c.limited) << c.side << " " << c.z;
    EXPECT_FLOAT_EQ(record(0).target.x.get(), 6.0f);
    EXPECT_FLOAT_EQ(record(0).target.z.get(), c.limited);
    // Six units across, then the z limit, in the time KT = 4.
    EXPECT_FLOAT_EQ(b().speed.get(), std::sqrt(36.0f + c.limited * c.limited) / 4.0f);
    EXPECT_TRUE(called().empty());
  }
}

TEST_F(ContactOutcomesTest, AnInterceptionGoesToTheQuickerPlayerWithinTheTimeLimits) {
  receiving_depths();
  outcome(2);
  // Each stands at her receiving depth: her approach adds nothing, while
  // an approach from another player's position would add 10 or more.
  character(base, 1).position = {6.0f, 0.0f, 8.0f};    // receives at (6, 3, 8)
  character(base, 3).position = {0.0f, 0.0f, -10.0f};  // receives at (0, 3, −10)
  const VolleyVec3 receiving[4] = {{}, {6.0f, 3.0f, 8.0f}, {}, {0.0f, 3.0f, -10.0f}};
  struct Case {
    float a, b;
    uint32_t receiver;
    float time;
  };
  const Case cases[] = {
      {3.0f, 2.0f, 3, 2.0f}, {2.0f, 2.0f, 1, 2.0f},  // equal: the first stays
      {0.5f, kNaN, 1, 1.5f},                         // below KE: D2
      {kNaN, 3.0f, 1, 1.5f}, {6.0f, 9.0f, 1, 7.0f},  // KF reached: D1
      {5.5f, 9.0f, 1, 5.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    calls.clear();
    busy_for(1, c.a);
    busy_for(3, c.b);
    b().pos = {0.0f, 3.0f, 0.0f};
    b().target = {};
    b().contact_code = 3;
    draws.integers({0});
    EXPECT_EQ(choose(), 1u);
    const VolleyVec3& point = receiving[c.receiver];
    EXPECT_EQ(b().target.x.get(), point.x.get());
    EXPECT_EQ(b().target.z.get(), point.z.get());
    EXPECT_EQ(record(0).target.z.get(), point.z.get());
    EXPECT_FLOAT_EQ(b().speed.get(), 10.0f / c.time);
    EXPECT_EQ(b().contact_code, 10);
  }
}

TEST_F(ContactOutcomesTest, ReceiverAimTakesTheNearerPlayerOfTheOtherTeam) {
  receiving_depths();
  outcome(3);
  b().commit_target = {1.0f, 2.0f, 3.0f};
  struct Case {
    VolleyVec3 first, second;  // players 1 and 3
    uint16_t action;           // 430 is swallowed by the choice, 400 is left
    float time, flown;
    uint32_t receiver;
    VolleyVec3 point;
  };
  // The receiver stands at her receiving depth: only an approach from her
  // own position adds nothing to her time.
  const Case cases[] = {
      // √34 against 6
      {{4.0f, 2.0f, 8.0f}, {1.0f, 2.0f, 9.0f}, 430, 2.0f, 2.0f, 1, {4.0f, 3.0f, 8.0f}},
      // 14 against 13
      {{1.0f, 2.0f, 17.0f}, {1.0f, 2.0f, -10.0f}, 430, 2.0f, 2.0f, 3, {1.0f, 3.0f, -10.0f}},
      // equal (√34): player 1, at least KE
      {{4.0f, 2.0f, 8.0f}, {1.0f, 5.0f, 8.0f}, 400, 0.5f, 1.0f, 1, {4.0f, 3.0f, 8.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receiver);
    calls.clear();
    // Action 400 has a contact point at player 0's snapshot (0, 3, 0): the
    // flight starts there only when the hit point placed the ball.
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 400).contact_mark = 1;
    put_f32(kPositionSnapshots + 4, 3.0f);
    b().pos = c.action == 400 ? VolleyVec3{5.0f, 5.0f, 5.0f} : VolleyVec3{0.0f, 3.0f, 0.0f};
    character(base, 1).position = c.first;
    character(base, 3).position = c.second;
    character(base, 0).action = c.action;
    busy_for(1, c.time);
    busy_for(3, c.time);
    draws.integers({0});
    sub_82682948(ctx, base);
    EXPECT_EQ(b().target.x.get(), c.point.x.get());
    EXPECT_EQ(b().target.z.get(), c.point.z.get());
    EXPECT_EQ(record(0).target.z.get(), c.point.z.get());
    EXPECT_FLOAT_EQ(
        b().speed.get(),
        std::sqrt(c.point.x.get() * c.point.x.get() + c.point.z.get() * c.point.z.get()) / c.flown);
  }
}

TEST_F(ContactOutcomesTest, ReceiverAimOnTheFarSideIsLeftToTheTactic) {
  // The tactic's correction relaunches a ball moving away from the net with
  // its own velocity, toward its landing point at height K0; the receiver aim
  // flies to a receiving point at height KH = 3.
  character(base, 0).action = 400;
  auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords);
  struct Case {
    float z;
    uint32_t side;
    uint8_t request, touches;
    uint32_t tactic;
    bool relaunch;
  };
  const Case cases[] = {
      {1.0f, 0, 2, 1, 1, true},   {-1.0f, 1, 2, 1, 1, true},  // far side, hand-over
      {-1.0f, 0, 2, 1, 1, false},                             // own side
      {0.0f, 1, 2, 1, 1, true},                               // z equal to K0 counts as 0
      {1.0f, 0, 1, 1, 1, false},  {1.0f, 0, 2, 2, 1, false}, {1.0f, 0, 2, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z << " " << c.side);
    calls.clear();
    b().pos = {0.0f, 1.0f, 1.0f};
    b().velocity = {0.0f, 0.5f, 1.0f};
    b().gravity = 1.0f;
    b().target = {};
    record(0).target = {};
    b().commit_target = {1.0f, 0.0f, c.z};
    kSideWord(base) = c.side;
    team.request = c.request;
    team.touches = c.touches;
    guest::at<VolleyTeamTactic>(base, kTeamTactic).active = c.tactic;
    sub_82682948(ctx, base);
    EXPECT_EQ(b().target.y.get(), c.relaunch ? 0.0f : 3.0f);
    // Only the receiver aim copies its receiving point into the player's
    // target.
    EXPECT_EQ(record(0).target.y.get(), c.relaunch ? 0.0f : 3.0f);
    if (c.relaunch) {
      EXPECT_EQ(b().flight_velocity.y.get(), 0.5f);
    }
  }
}

TEST_F(ContactOutcomesTest, Action5FliesAtTheSpeedOfTheGirlsTable) {
  // Player 0 is a girl of group 1; entries are 5·1 + 10 + k.
  character(base, 0).code = 4;
  put_u8(kGirls + 4, 6);
  put_u16(kGirlRecords + 16 * 6, 1);
  const uint32_t tables[3] = {0x82AE3DE0, 0x82AE3F20, 0x82AE4060};
  struct Case {
    int32_t selector;
    int8_t kind;
    uint32_t table;
  };
  const Case cases[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {7, 2, 0}, {1, -1, 1}};
  for (const Case& c : cases) {
    for (uint32_t t = 0; t < 3; ++t) {
      for (uint32_t e = 12; e < 19; ++e) put_f32(tables[t] + 8 * e + 4, 4.0f + t + 0.125f * e);
      put_f32(tables[t] + 8 * (15 + c.kind), 0.5f);  // the first word is not the speed
    }
    const float speed = 3.0f;
    put_f32(tables[c.table] + 8 * (15 + c.kind) + 4, speed);
    attack().list_selector = c.selector;
    attack().jump_kind = c.kind;
    b().pos = {9.0f, 9.0f, 9.0f};
    b().commit_target = {6.0f, 0.0f, 8.0f};
    // Action 430 of player 0 has its hitting point at her reference point,
    // the origin.
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 430).contact_mark = 1;
    sub_82682F60(ctx, base);
    EXPECT_EQ(b().target.x.get(), 6.0f);
    EXPECT_EQ(b().origin.x.get(), 0.0f);  // from the action's hitting point
    EXPECT_FLOAT_EQ(b().speed.get(), speed) << c.selector << " " << int{c.kind};
  }
}

TEST_F(ContactOutcomesTest, Action5WithoutATableSpeedKeepsTheFlight) {
  b().flight_velocity = {1.0f, 2.0f, 3.0f};
  b().commit_target = {6.0f, 0.0f, 8.0f};
  // The ball goes to the hitting point of action 430 at player 0's
  // reference point.
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 430).contact_mark = 1;
  put_f32(0x833B53C0 + 4, 2.5f);
  sub_82682F60(ctx, base);  // every table entry is K0
  EXPECT_EQ(b().pos.y.get(), 2.5f);
  EXPECT_EQ(b().flight_velocity.y.get(), 2.0f);
  EXPECT_EQ(kLaunchFlag(base).get(), 0u);
  EXPECT_EQ(b().target.z.get(), 8.0f);
  EXPECT_TRUE(called().empty());
}

TEST_F(ContactOutcomesTest, Action5PicksItsNetResponse) {
  // The attacker's girl (group 2) has the distance limit 3. The ball at
  // height 1 reaches the net plane after 1 at height 3; each response passes
  // it at its own height: the tactic's correction at KC = 2 (vertical speed
  // 1), the low pass at KN4 = 2.75 (1.75), the net re-check lifts a ball
  // below 4 to 3.5 (2.5).
  put_f32(kGirlRecords + 16 * 3 + 4, 3.0f);
  put_f32(kLiftBelow, 4.0f);
  put_f32(kLiftTo, 3.5f);
  auto list = [&](int8_t kind, bool far, uint32_t e) {
    std::vector<uint32_t> w(e + 1, 0);
    w[e] = 1;
    weights(kResponseLists + 16 * kind + (far ? 80 : 0), w);
  };
  struct Case {
    const char* name;
    int16_t value;
    int8_t kind;
    float z;
    uint32_t near_e, far_e;
    float response;  // the vertical speed it flies off with
    uint32_t draws;
  };
  constexpr float kTacticRelaunch = 1.0f, kLowPass = 1.75f, kNetRecheck = 2.5f;
  const Case cases[] = {
      {"top value", 0x0000007F, 2, 2.0f, 1, 1, kTacticRelaunch, 0},
      {"a 16-bit value", 0x017F, 2, 2.0f, 1, 2, kLowPass, 1},
      {"kind 5", 3, 5, 2.0f, 1, 1, kTacticRelaunch, 0},
      {"near list 1", 3, 2, 2.0f, 1, 2, kLowPass, 1},
      {"near list 2", 3, 2, -2.0f, 2, 1, kTacticRelaunch, 1},
      {"near list 0", 3, 2, 2.0f, 0, 1, kNetRecheck, 1},
      {"near list 3", 3, 2, 2.0f, 3, 1, kNetRecheck, 1},
      {"far list", 3, 2, -3.5f, 1, 2, kTacticRelaunch, 1},
      {"at the limit", 3, 2, 3.0f, 2, 1, kTacticRelaunch, 1},
      {"negative kind", 3, -1, 2.0f, 1, 2, kLowPass, 1},
      {"close, kind 4", 3, 4, 1.0f, 2, 2, kLowPass, 0},
      {"close, kind 2", 3, 2, -1.0f, 1, 1, kNetRecheck, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    for (uint32_t i = 0; i < 40; ++i) put_u32(kResponseLists - 32 + 4 * i, 0);
    list(c.kind, false, c.near_e);
    list(c.kind, true, c.far_e);
    character_value_is(c.value);
    attack().jump_kind = c.kind;
    b().pos = {0.0f, 1.0f, c.z};
    b().velocity = {1.0f, 2.0f, -c.z};  // toward the net
    flight(0.0f, 1.0f, c.z, 1.0f, 2.0f, -c.z, 0.0f, 0.0f);
    b().ball_t = 1.0f;
    draws.integers({0});
    sub_82682F60(ctx, base);
    EXPECT_EQ(draws.taken(), c.draws);
    EXPECT_EQ(b().flight_velocity.y.get(), c.response);
    EXPECT_EQ(b().flight_velocity.z.get(), -c.z);
  }
}

TEST_F(ContactOutcomesTest, TheLowPassClearsTheNetOnlyWhenTheBallMovesTowardIt) {
  // Toward the net it reaches the plane after 0.25 and passes it at KN4 =
  // 2.75 with the vertical speed (2.75 − 1) / 0.25; away it keeps its own.
  character_value_is(3);
  attack().jump_kind = 4;
  for (const float vz : {-2.0f, 2.0f}) {
    calls.clear();
    b().pos = {0.0f, 1.0f, 0.5f};
    b().velocity = {1.0f, 2.0f, vz};
    sub_82682F60(ctx, base);
    EXPECT_EQ(b().flight_velocity.x.get(), 1.0f);
    EXPECT_EQ(b().flight_velocity.y.get(), vz < 0 ? 7.0f : 2.0f);
    EXPECT_EQ(b().flight_velocity.z.get(), vz);
  }
}

}  // namespace
}  // namespace velra::test
