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
constexpr uint32_t kTimingEntry = 0x82A00000;

constexpr uint32_t kServeTiming = 0x8268EB28, kCharacterValue = 0x8268E6F8;
constexpr uint32_t kNetHit = 0x82685990, kHeightSpeed = 0x82685910;
constexpr uint32_t kHitPoint = 0x82686780, kTacticRelaunch = 0x82685BE0;
constexpr uint32_t kTacticQuery = 0x8267D2A8, kDeflection = 0x826838B8;

struct Call {
  uint32_t address, r3, r4, r5;
  double f1;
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
    put_f32(kNH, 2.25f);
    b().gravity = 0.25f;
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), c.f1});
      if (address == kServeTiming) c.r3 = kTimingEntry;
      if (address == kCharacterValue) c.r3 = character_value;
      if (address == kNetHit) c.r3 = hits_net;
      if (address == kHeightSpeed) c.f1 = clear;
      if (address == kTacticQuery) c.r3 = tactic_allows;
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
  // the velocity (0, 2, 2).
  void aim_from(float y, float z) {
    b().pos = {0.0f, y, z};
    b().commit_target = {0.0f, y + 2.0f, z + 4.0f};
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
  uint64_t character_value = 0, hits_net = 0, tactic_allows = 0;
  double clear = 0.0;
};

TEST_F(ContactResponsesTest, TheServeFliesInItsTimingEntrysTimeAndClearsTheNet) {
  b().contact_player = 3;
  b().contact_code = 2;
  guest::at<VolleyServeBlock>(base, kServeBlock).variant = 2;
  kServeChoice(base) = 4;
  struct Case {
    const char* name;
    uint64_t value, hits;
    float z;  // -1 toward the net, 1 away
    double clear;
    bool relaunch;
    float vy;
    uint32_t limit;  // the height asked of the net queries
  };
  const Case cases[] = {
      {"top, into the net", 127, 1, -1.0f, 3.0, false, 2.0f, kKC},
      {"top, clear, toward", 127, 0, -1.0f, 3.0, true, 3.0f, kKC},
      {"top, clear, away", 127, 0, 1.0f, 3.0, true, 2.0f, 0},
      {"top in the low 16 bits", 0xFFFF007F, 0, -1.0f, 3.0, true, 3.0f, kKC},
      {"higher clearance", 5, 1, -1.0f, 3.0, true, 3.0f, kKN3},
      {"lower clearance", 5, 1, -1.0f, 1.5, false, 2.0f, kKN3},
      {"equal clearance", 5, 1, -1.0f, 2.0, false, 2.0f, kKN3},
      {"away", 5, 1, 1.0f, 3.0, false, 2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    character_value = c.value;
    hits_net = c.hits;
    clear = c.clear;
    aim_from(0.5f, c.z);
    sub_82682610(ctx, base);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, kServeTiming);
    EXPECT_EQ(calls[0].r3, 2u);
    EXPECT_EQ(calls[0].r4, 4u);
    EXPECT_EQ(calls[0].r5, 3u);
    EXPECT_EQ(calls[1].address, kCharacterValue);
    EXPECT_EQ(calls[1].r3, 2u);
    EXPECT_EQ(calls[1].r4, 3u);
    EXPECT_EQ(relaunched(), c.relaunch);
    EXPECT_EQ(b().flight_velocity.y.get(), c.vy);
    EXPECT_EQ(std::abs(b().flight_velocity.z.get()), 2.0f);  // 4 units in 2 frames
    const Call* hit = find(kNetHit);
    EXPECT_EQ(hit != nullptr, c.value != 5);
    if (hit != nullptr) {
      EXPECT_EQ(hit->f1, 2.0);  // KC
    }
    const Call* height = find(kHeightSpeed);
    EXPECT_EQ(height != nullptr, c.limit != 0 && !(c.value == 127 && c.hits));
    if (height != nullptr) {
      EXPECT_EQ(height->f1, guest::load_f32(base, c.limit));
    }
  }
}

TEST_F(ContactResponsesTest, TheFarSideStepRelaunchesAFlightIntoTheNet) {
  // Player 0, side word 0: a target z above K0 is the far side.
  struct Case {
    const char* name;
    float y, z;
    uint64_t hits;
    bool relaunch;
    VolleyVec3 action3, action4;  // the flight after each action
  };
  const float s = 2.5f / std::sqrt(20.0f);  // (0, 2, 4) bounded by KV
  const Case cases[] = {
      {"clear of the net", 0.25f, -1.0f, 0, false, {0, 2, 2}, {0, 2, 2}},
      {"in the band", 0.25f, -1.0f, 1, true, {0, 1, 2}, {0, 2, 2}},
      // (0, NH speed 3, 2·2) has length 5: halved.
      {"above the band", 0.5f, -1.0f, 1, true, {0, 1, 2}, {0, 1.5f, 2}},
      {"low beyond the band", -1.0f, -3.0f, 1, true, {0, 1, 2}, {0, 1.5f, 2}},
      {"away from the net", 0.25f, 3.0f, 1, true, {0, 1, 4 * s}, {0, 2 * s, 4 * s}},
  };
  for (const bool action3 : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (action3 ? " (3)" : " (4)"));
      calls.clear();
      hits_net = c.hits;
      clear = 3.0;
      aim_from(c.y, c.z);
      action3 ? sub_82682750(ctx, base) : sub_82682D78(ctx, base);
      const VolleyVec3& v = action3 ? c.action3 : c.action4;
      EXPECT_EQ(relaunched(), c.relaunch);
      EXPECT_EQ(b().flight_velocity.x.get(), 0.0f);
      EXPECT_FLOAT_EQ(b().flight_velocity.y.get(), v.y.get());
      EXPECT_FLOAT_EQ(b().flight_velocity.z.get(), v.z.get());
      const Call* hit = find(kNetHit);
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->f1, 1.75);
      EXPECT_NE(find(kHitPoint), nullptr);
      EXPECT_EQ(find(kTacticRelaunch), nullptr);
      const Call* height = find(kHeightSpeed);
      EXPECT_EQ(height != nullptr, c.hits && c.y != 0.25f) << "NH only for a clamped relaunch";
      if (height != nullptr) {
        EXPECT_EQ(height->f1, 2.25);
      }
    }
  }
}

TEST_F(ContactResponsesTest, OnTheOwnSideOrUnderTheTacticNoNetCheckIsMade) {
  auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords);
  guest::at<VolleyTeamTactic>(base, kTeamTactic).active = 1;
  struct Case {
    uint32_t side;
    uint8_t request;
    bool tactic;
  };
  for (const bool action3 : {true, false}) {
    for (const Case& c : {Case{1, 2, false}, Case{0, 2, true}, Case{0, 1, false}}) {
      calls.clear();
      hits_net = 1;
      kSideWord(base) = c.side;
      team.request = c.request;
      aim_from(0.25f, -1.0f);
      action3 ? sub_82682750(ctx, base) : sub_82682D78(ctx, base);
      EXPECT_EQ(find(kTacticRelaunch) != nullptr, c.tactic) << c.side << action3;
      EXPECT_EQ(find(kNetHit) != nullptr, c.side == 0 && !c.tactic) << c.side << action3;
      if (c.side == 1) {
        EXPECT_FALSE(relaunched());
      }
    }
  }
}

TEST_F(ContactResponsesTest, TheDeflectionEndsAction3AlwaysAndAction4UnderTheTactic) {
  struct Case {
    bool action3;
    uint64_t allows;
    bool deflects;
    float argument, stored;
  };
  const Case cases[] = {
      {true, 0, true, 0.75f, 0.75f},
      {true, 1, true, 0.0f, 0.0f},
      {false, 0, false, 0.0f, 0.75f},
      {false, 1, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    calls.clear();
    tactic_allows = c.allows;
    kSideWord(base) = 1;  // own side
    aim_from(0.25f, -1.0f);
    b().contact_player = 2;
    b().contact_argument = 0.75f;
    c.action3 ? sub_82682750(ctx, base) : sub_82682D78(ctx, base);
    const Call* query = find(kTacticQuery);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->r3, 2u);
    const Call* deflection = find(kDeflection);
    ASSERT_EQ(deflection != nullptr, c.deflects) << c.action3 << c.allows;
    if (deflection != nullptr) {
      EXPECT_EQ(deflection->r3, kBallState);
      EXPECT_EQ(deflection->r4, kBallSnapshot);
      EXPECT_EQ(deflection->f1, c.argument);
      EXPECT_EQ(&calls.back(), deflection);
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
  RandomDraws(base).integers({0});
  hits_net = 1;
  b().pos = {0.0f, 0.25f, -1.0f};
  b().commit_target = {0.0f, 0.0f, 3.0f};  // far side
  b().velocity = {0.0f, 2.0f, 2.0f};
  sub_82682750(ctx, base);
  EXPECT_EQ(find(kHitPoint), nullptr);
  ASSERT_NE(find(kNetHit), nullptr);
  // The net check relaunched the velocity it found, in the band, capped.
  expect_flight(0.0f, 1.0f, 2.0f);
  EXPECT_TRUE(relaunched());
}

}  // namespace
}  // namespace velra::test
