// Contact responses of actions 2, 3 and 4: the aimed flight, the net
// corrections of the serve, the far-side step with its band test and
// clamped relaunch, and the random deflection at the end.
#include <vector>

#include "ball_flight_fixture.h"
#include "ppc/unbuilt_routine.h"
#include "random_draws.h"

namespace velra::test {
namespace {

constexpr uint32_t kKC = 0x821CE4A4;  // 2 in the flight fixture
constexpr uint32_t kKN2 = 0x823EBEA4, kKN3 = 0x823EBEB8, kKZ = 0x821CD814, kKY = 0x821CE420;
constexpr uint32_t kKV = 0x8228BBA8, kKU = 0x821CE85C, kNH = 0x82C09C4C;
// The serve's timing entry and hit strength come from the girl tables: serve
// 2 with choice 4 by player 3, whose girl 3 has row 1, reads threshold word
// 5 * 1 + 4 of kind 2 and strength word 5 * (1 + 2 + 8 * 2) + 4.
constexpr uint32_t kTimingEntry = 0x82AE3D68 + 4 * 9;
constexpr uint32_t kServeStrength = 0x82AE34A8 + 2 * 99;
constexpr uint32_t kDeflectionRecord = 0x82AEEABC;  // speed, vertical speed, carry
constexpr uint32_t kDeflectionLimit = 0x82200B40;

struct Call {
  uint32_t address, r3, r4, r5;
};

class ContactResponsesTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kKG, 2.0f);  // heights y0 + vy·τ − 2g·τ²; also the z factor of a clamped relaunch
    put_f32(kKN2, 1.75f);
    put_f32(kKN3, 1.25f);
    put_f32(kKZ, 2.0f);
    put_f32(kKY, 0.5f);
    put_f32(kKV, 2.5f);
    put_f32(kKU, 1.0f);
    put_f32(kNH, 1.875f);
    b().gravity = 0.25f;
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
    });
    put_u16(kTimingEntry, 9);
    put_u16(kTimingEntry + 2, 2);  // two frames of flight
    b().contact_player = 0;
    b().planned_T = 2.0f;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    BallFlightFixture::TearDown();
  }
  // The aimed flight from (0, y, z) toward (0, y + 2, z + 4) in 2 frames has
  // the velocity (0, 2, 2). From z −1 it meets the net plane after 0.5 at
  // height y + 0.875, and passes there at height h with the vertical speed
  // 2h − 2y + 0.25.
  void aim_from(float y, float z) {
    b().pos = {0.0f, y, z};
    b().commit_target = {0.0f, y + 2.0f, z + 4.0f};
    b().target = {};
  }
  // A relaunch aims at the landing point, at height K0.
  bool relaunched() const { return ball(base).target.y.get() == 0.0f; }
  const Call* find(uint32_t address) const {
    for (const Call& c : calls) {
      if (c.address == address) return &c;
    }
    return nullptr;
  }
  void expect_flight(float x, float y, float z) const {
    EXPECT_EQ(ball(base).flight_velocity.x.get(), x);
    EXPECT_EQ(ball(base).flight_velocity.y.get(), y);
    EXPECT_EQ(ball(base).flight_velocity.z.get(), z);
  }
  std::vector<Call> calls;
};

TEST_F(ContactResponsesTest, TheServeFliesInItsTimingEntrysTimeAndClearsTheNet) {
  b().contact_player = 3;
  b().contact_code = 2;
  guest::at<VolleyServeBlock>(base, kServeBlock).variant = 2;
  kServeChoice(base) = 4;
  character(base, 3).code = 5;
  put_u8(kGirlMap + 5, 3);
  put_u16(kGirlVolleyRecords + 16 * 3, 1);
  struct Case {
    const char* name;
    int16_t value;
    float y, z;  // z −1 toward the net, 1 away
    bool relaunch;
    float vy;
  };
  const Case cases[] = {
      // The top value tests the net at KC = 2 and passes it at KC.
      {"top, into the net", 127, 0.5f, -1.0f, false, 2.0f},  // meets it at 1.375
      {"top, clear, toward", 127, 1.5f, -1.0f, true, 1.25f},
      {"top, clear, away", 127, 0.5f, 1.0f, true, 2.0f},
      // Other values pass the net at KN3 = 1.25 when that is faster, into
      // the net or not.
      {"higher clearance", 5, 0.25f, -1.0f, true, 2.25f},
      {"lower clearance", 5, 0.5f, -1.0f, false, 2.0f},
      {"equal clearance", 5, 0.375f, -1.0f, false, 2.0f},
      {"away", 5, 0.25f, 1.0f, false, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u16(kServeStrength, static_cast<uint16_t>(c.value));
    aim_from(c.y, c.z);
    sub_82682610(ctx, base);
    EXPECT_EQ(relaunched(), c.relaunch);
    EXPECT_EQ(b().flight_velocity.y.get(), c.vy);
    EXPECT_EQ(std::abs(b().flight_velocity.z.get()), 2.0f);  // 4 units in 2 frames
  }
}

TEST_F(ContactResponsesTest, TheFarSideStepRelaunchesAFlightIntoTheNet) {
  // Player 0, side word 0: a target z above K0 is the far side. The net
  // test is at KN2 = 1.75; the band at the net is y < (2 − |z|)·0.5.
  struct Case {
    const char* name;
    float y, z;
    bool relaunch;
    VolleyVec3 action3, action4;  // the flight after each action
  };
  const Case cases[] = {
      {"passes at KN2", 0.875f, -1.0f, false, {0, 2, 2}, {0, 2, 2}},
      // Meets the net at 1.125 inside the band: its own velocity, action 3
      // capped at KU.
      {"in the band", 0.25f, -1.0f, true, {0, 1, 2}, {0, 2, 2}},
      // (0, NH speed 3, 2·2) has length 5: halved to KV.
      {"above the band", 0.5f, -1.0f, true, {0, 1, 2}, {0, 1.5f, 2}},
      // From z −3 it meets the net after 1.5 at 0.375; NH speed 3.
      {"low beyond the band", -1.5f, -3.0f, true, {0, 1, 2}, {0, 1.5f, 2}},
      {"away from the net", 0.25f, 3.0f, false, {0, 2, 2}, {0, 2, 2}},
  };
  for (const bool action3 : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (action3 ? " (3)" : " (4)"));
      calls.clear();
      aim_from(c.y, c.z);
      // The hit point puts the ball back at the aimed-from point: the
      // contact point of player 0's action at her position snapshot.
      const uint16_t action = character(base, 0).action;
      guest::at<VolleyActionTiming>(base, kActionTiming + 24u * action).contact_mark = 1;
      guest::at<VolleyVec3>(base, kPositionSnapshots) = b().pos;
      b().pos = {7.0f, 7.0f, 7.0f};
      action3 ? sub_82682750(ctx, base) : sub_82682D78(ctx, base);
      const VolleyVec3& v = action3 ? c.action3 : c.action4;
      EXPECT_EQ(relaunched(), c.relaunch);
      EXPECT_EQ(b().flight_velocity.x.get(), 0.0f);
      EXPECT_FLOAT_EQ(b().flight_velocity.y.get(), v.y.get());
      EXPECT_FLOAT_EQ(b().flight_velocity.z.get(), v.z.get());
    }
  }
}

TEST_F(ContactResponsesTest, OnTheOwnSideOrUnderTheTacticNoNetCheckIsMade) {
  // From height 0.5 the flight meets the net at 1.375: the net check
  // relaunches it, the tactic's correction (only a ball passing above KC = 2)
  // does not. From 1.5 it passes at 2.375: the tactic brings it down to KC
  // (speed 1.25), the net check leaves it.
  auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords);
  guest::at<VolleyTeamTactic>(base, kTeamTactic).active = 1;
  struct Case {
    uint32_t side;
    uint8_t request;
    float y;
    bool relaunch;
    float vy;  // action 4's; action 3 caps it at KU
  };
  const Case cases[] = {
      {1, 2, 0.5f, false, 2.0f}, {1, 2, 1.5f, false, 2.0f},  // own side
      {0, 2, 0.5f, false, 2.0f}, {0, 2, 1.5f, true, 1.25f},  // the tactic
      {0, 1, 0.5f, true, 1.5f},  {0, 1, 1.5f, false, 2.0f},  // the net check
  };
  for (const bool action3 : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.side << " " << int(c.request) << " " << c.y << " " << action3);
      kSideWord(base) = c.side;
      team.request = c.request;
      aim_from(c.y, -1.0f);
      action3 ? sub_82682750(ctx, base) : sub_82682D78(ctx, base);
      EXPECT_EQ(relaunched(), c.relaunch);
      const bool capped = action3 && c.request == 1 && c.relaunch;
      EXPECT_EQ(b().flight_velocity.y.get(), capped ? 1.0f : c.vy);
    }
  }
}

TEST_F(ContactResponsesTest, TheDeflectionEndsAction3AlwaysAndAction4UnderTheTactic) {
  // The tactic allows the deflection for player 2 when team 0 requested it,
  // a tactic runs, the team has touched once and the player's target time is
  // below KH (K0 here). The deflection draws once (0.5): with the argument
  // 0.75 the contact holds, with K0 it sends the ball back at the record's vertical speed
  // 0.375, its reversed z held at K0 at the team's end.
  auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords);
  guest::at<VolleyTeamTactic>(base, kTeamTactic).active = 1;
  team.touches = 1;
  guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 2 * sizeof(VolleyPlayerRecord)).target_time =
      -1.0f;
  put_f32(kDeflectionRecord, 1.0f);
  put_f32(kDeflectionRecord + 4, 0.375f);
  put_f32(kDeflectionLimit, 1.0f);
  guest::at<VolleyBallState>(base, kBallSnapshot).speed = 10.0f;  // limit KV
  struct Case {
    bool action3;
    uint8_t request;
    uint32_t draws;
    bool deflected;
    float stored;
  };
  const Case cases[] = {
      {true, 0, 1, false, 0.75f},
      {true, 2, 1, true, 0.0f},
      {false, 0, 0, false, 0.75f},
      {false, 2, 1, true, 0.0f},
  };
  RandomDraws draws{base};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action3 << " " << int(c.request));
    team.request = c.request;
    kSideWord(base) = 1;  // own side
    aim_from(0.25f, -1.0f);
    b().contact_player = 2;
    b().contact_argument = 0.75f;
    draws.units({0.5f});
    c.action3 ? sub_82682750(ctx, base) : sub_82682D78(ctx, base);
    EXPECT_EQ(draws.taken(), c.draws);
    if (c.deflected) {
      expect_flight(0.0f, 0.375f, 0.0f);
    } else {
      expect_flight(0.0f, 2.0f, 2.0f);  // the aimed flight
    }
    EXPECT_EQ(b().contact_argument.get(), c.stored);
  }
}

TEST_F(ContactResponsesTest, Action3TakenByTheDeflectionChoiceKeepsItsFlight) {
  // Action 430 of player 0 with the attacker's list (girl 0, group 0) answering 3.
  character(base, 0).action = 430;
  put_u32(0x82AE3CA0, 0);
  put_u32(0x82AE3CA4, 0);
  put_u32(0x82AE3CA8, 0);
  put_u32(0x82AE3CAC, 1);
  put_u32(0x82AE3CB0, 0xFFFFFFFFu);
  RandomDraws(base).integers({0, 0});
  b().contact_argument = 1.0f;  // no deflection draw
  // The flight in place meets the net at 1.125 inside the band.
  b().pos = {0.0f, 0.25f, -1.0f};
  flight(0.0f, 0.25f, -1.0f, 0.0f, 2.0f, 2.0f, 0.25f, 0.0f);
  b().ball_t = 1.0f;
  b().commit_target = {0.0f, 0.0f, 3.0f};  // far side
  b().velocity = {0.0f, 2.0f, 2.0f};
  // A contact point away from the ball, which the hit point would take.
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 430).contact_mark = 1;
  guest::at<VolleyVec3>(base, kPositionSnapshots) = {5.0f, 5.0f, 5.0f};
  sub_82682750(ctx, base);
  EXPECT_EQ(b().pos.x.get(), 0.0f);
  // The net check relaunched the velocity it found, in the band, capped.
  expect_flight(0.0f, 1.0f, 2.0f);
  EXPECT_TRUE(relaunched());
  EXPECT_EQ(RandomDraws(base).taken(), 1u);
}

}  // namespace
}  // namespace velra::test
