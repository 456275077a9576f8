// The ball against a volleyball player's body: the capsule test and its
// push-out, which players and which capsule set the contact test takes, and
// the hit reaction motion picked by body part, height and direction.
#include <cmath>
#include <numbers>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kStandardCapsules = 0x82AE31D0, kContactCapsules = 0x82AE3200;
constexpr uint32_t kDefaultCapsules = 0x82AE3180, kOwnCapsules = 0x40004000;
constexpr uint32_t kBallCopy = 0x40005000;
constexpr uint32_t kHitMotions = 0x82AE2F58, kHitHeights = 0x82AE3220;
constexpr uint16_t kFirstHitMotion = 0x300;  // inside the 978-entry action table
constexpr float kUntouched = 9.0f;

struct Capsule {
  uint8_t a, b;
  float radius;
};

class BodyContactTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kNeutralFloat, 0.0f);
    put_f32(kUnitFloat, 1.0f);
    put_f32(0x821CE4A4, 20.0f);  // half size of the box around the root
    put_f32(0x82064494, 0.25f);  // added to every radius
    // Segment ends other than 0 and 1, so that only the clamp rule gives
    // the closest points below.
    put_f64(0x823EB800, 0.25);
    put_f64(0x823EB870, 0.75);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EB94C, static_cast<float>(32768.0 / std::numbers::pi));
    for (uint32_t w = 0; w < 4; ++w) put_f32(kLaunchVector + 4 * w, kUntouched);
  }
  void joint(uint32_t p, uint32_t j, VolleyVec3 at) {
    guest::at<VolleyVec3>(base, kJointMatrices + 2048 * p + 64 * j + 48) = at;
  }
  void capsules(uint32_t table, const std::vector<Capsule>& list) {
    for (uint32_t k = 0; k < list.size(); ++k) {
      put_u8(table + 8 * k, list[k].a);
      put_u8(table + 8 * k + 1, list[k].b);
      put_f32(table + 8 * k + 4, list[k].radius);
    }
    put_f32(table + 8 * list.size() + 4, 0.0f);
  }
  uint32_t capsule_test(uint32_t p, VolleyVec3 at, uint32_t table) {
    guest::at<VolleyVec3>(base, kBallCopy) = at;
    ctx.r3 = p;
    ctx.r4 = kBallCopy;
    ctx.r7 = table;
    sub_82690438(ctx, base);
    return guest::r32(ctx.r3);
  }
  float push(uint32_t w) { return guest::load_f32(base, kLaunchVector + 4 * w); }
  void expect_push(float x, float y, float z, const char* what) {
    EXPECT_NEAR(push(0), x, 1e-5f) << what;
    EXPECT_NEAR(push(1), y, 1e-5f) << what;
    EXPECT_NEAR(push(2), z, 1e-5f) << what;
  }
  // Player 2: root at (0, 4, 0), a segment from joint 1 at the origin to
  // joint 2 at (0, 8, 0).
  void upright_player() {
    character(base, 2).position = {0.0f, 4.0f, 0.0f};
    joint(2, 1, {0.0f, 0.0f, 0.0f});
    joint(2, 2, {0.0f, 8.0f, 0.0f});
  }
};

TEST_F(BodyContactTest, CapsulePushesTheBallClearOfTheClampedClosestPoint) {
  upright_player();
  capsules(kOwnCapsules, {{1, 2, 10.75f}});  // reach 11
  const float k40 = (11.0f - std::sqrt(40.0f)) / std::sqrt(40.0f);
  struct Case {
    const char* what;
    VolleyVec3 ball;
    uint32_t hit;
    float x, y;
  } cases[] = {
      // Closest point (0, 4, 0): 6 away, pushed 5 further.
      {"inside the segment", {6.0f, 4.0f, 0.0f}, 1, 5.0f, 0.0f},
      // Before the start the closest point is the start constant's, (0, 2, 0).
      {"before the start", {6.0f, -6.0f, 0.0f}, 1, 0.6f, -0.8f},
      // Exactly at the start t is -q = 0: the origin.
      {"level with joint a", {6.0f, 0.0f, 0.0f}, 1, 5.0f, 0.0f},
      // Past the end the end constant's point, (0, 6, 0).
      {"past the end", {6.0f, 14.0f, 0.0f}, 1, 0.6f, 0.8f},
      // t exactly 1 is already clamped to (0, 6, 0).
      {"level with joint b", {6.0f, 8.0f, 0.0f}, 1, 6.0f * k40, 2.0f * k40},
      {"at the reach", {11.0f, 4.0f, 0.0f}, 0, 0.0f, 0.0f},
      // A ball on the axis is hit but has no direction to move in.
      {"on the axis", {0.0f, 4.0f, 0.0f}, 1, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    put_f32(kLaunchVector + 12, kUntouched);
    EXPECT_EQ(capsule_test(2, c.ball, kOwnCapsules), c.hit) << c.what;
    expect_push(c.x, c.y, 0.0f, c.what);
    EXPECT_EQ(push(3), kUntouched) << c.what;
  }
}

TEST_F(BodyContactTest, OnlyABallInsideTheRootBoxIsTested) {
  upright_player();
  capsules(kOwnCapsules, {{1, 2, 10.75f}});
  struct Case {
    VolleyVec3 root;
    bool tested;
  } cases[] = {
      {{-14.5f, 4.0f, 0.0f}, false},  // x 20.5 away
      {{26.0f, 4.0f, 0.0f}, false},   // x exactly the half size
      {{6.0f, 24.0f, 0.0f}, false},   // y exactly the half size
      {{6.0f, 4.0f, -20.0f}, false},  // z exactly the half size
      {{6.0f, 4.0f, 19.5f}, true},
  };
  put_f32(kLaunchVector + 16, kUntouched);  // the word after the push-out vector
  for (const Case& c : cases) {
    for (uint32_t w = 0; w < 4; ++w) put_f32(kLaunchVector + 4 * w, kUntouched);
    character(base, 2).position = c.root;
    // The capsules reach the ball wherever the root is.
    EXPECT_EQ(capsule_test(2, {6.0f, 4.0f, 0.0f}, kOwnCapsules), c.tested ? 1u : 0u) << c.root.z;
    if (c.tested) {
      expect_push(5.0f, 0.0f, 0.0f, "inside");
    } else {
      for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(push(w), 0.0f) << w;
    }
    EXPECT_EQ(push(4), kUntouched);
  }
}

TEST_F(BodyContactTest, TableWalkSkipsEmptyCapsulesAndStopsAtARadiusOfZero) {
  upright_player();
  // Joints 3 and 3 span no segment: skipped, and the walk goes on.
  joint(2, 3, {3.0f, 4.0f, 0.0f});
  capsules(kOwnCapsules, {{3, 3, 10.0f}, {1, 2, 10.75f}});
  EXPECT_EQ(capsule_test(2, {6.0f, 4.0f, 0.0f}, kOwnCapsules), 1u);
  expect_push(5.0f, 0.0f, 0.0f, "empty capsule");

  capsules(kOwnCapsules, {{1, 2, 0.0f}, {1, 2, 10.75f}});
  EXPECT_EQ(capsule_test(2, {6.0f, 4.0f, 0.0f}, kOwnCapsules), 0u);
  expect_push(0.0f, 0.0f, 0.0f, "ended table");

  // Joint 32 of player 2 would be joint 0 of player 3: placed where joint
  // 1 or joint 2 lies, either end past the 32 joints tests nothing.
  joint(3, 0, {0.0f, 0.0f, 0.0f});
  capsules(kOwnCapsules, {{32, 2, 10.75f}});
  EXPECT_EQ(capsule_test(2, {6.0f, 4.0f, 0.0f}, kOwnCapsules), 0u);
  expect_push(0.0f, 0.0f, 0.0f, "first joint past the player's");
  joint(3, 0, {0.0f, 8.0f, 0.0f});
  capsules(kOwnCapsules, {{1, 32, 10.75f}});
  EXPECT_EQ(capsule_test(2, {6.0f, 4.0f, 0.0f}, kOwnCapsules), 0u);
  expect_push(0.0f, 0.0f, 0.0f, "second joint past the player's");
  capsules(kOwnCapsules, {{1, 31, 10.75f}});  // the last joint of her own
  joint(2, 31, {0.0f, 8.0f, 0.0f});
  EXPECT_EQ(capsule_test(2, {6.0f, 4.0f, 0.0f}, kOwnCapsules), 1u);

  capsules(kDefaultCapsules, {{1, 2, 10.75f}});
  EXPECT_EQ(capsule_test(2, {6.0f, 4.0f, 0.0f}, 0), 1u);
  expect_push(5.0f, 0.0f, 0.0f, "default table");
}

TEST_F(BodyContactTest, SecondCapsuleTestsTheAlreadyPushedBall) {
  upright_player();
  joint(2, 3, {1.5f, 0.0f, 0.0f});
  joint(2, 4, {1.5f, 8.0f, 0.0f});
  // Reach 1 each: the ball at x 0.5 is pushed to x 1, inside the second
  // capsule, which pushes it back to 0.5. The first position alone lies
  // exactly at the second capsule's reach.
  capsules(kOwnCapsules, {{1, 2, 0.75f}, {3, 4, 0.75f}});
  EXPECT_EQ(capsule_test(2, {0.5f, 4.0f, 0.0f}, kOwnCapsules), 1u);
  expect_push(0.0f, 0.0f, 0.0f, "pushed back");
}

// Which players the contact test takes and with which capsules: player 1
// with the ball 1 from her segment, the standard capsules reaching 0.5 and
// the contact capsules 3.
TEST_F(BodyContactTest, ContactTestPicksThePlayersAndTheirCapsules) {
  enum Outcome { kRefused, kStandard, kContact };
  struct Case {
    const char* what;
    float player_z, ball_z;
    uint16_t action;
    uint8_t state, window, gate, rally_mode;
    uint16_t contact_mark;
    Outcome outcome;
  } cases[] = {
      {"running", 3, 3, 100, 1, 2, 0, 0, 0, kStandard},
      {"other side of the net", 3, -1, 100, 1, 2, 0, 0, 0, kRefused},
      {"on the net line", 0, 3, 100, 1, 2, 0, 0, 0, kStandard},
      {"motion 578", 3, 3, 578, 1, 2, 0, 0, 0, kRefused},
      {"motion 582", 3, 3, 582, 1, 2, 0, 0, 0, kRefused},
      {"motion 577", 3, 3, 577, 1, 2, 0, 0, 0, kStandard},
      {"motion 583", 3, 3, 583, 1, 2, 0, 0, 0, kStandard},
      {"state 2 early with the gate", 3, 3, 100, 2, 1, 1, 0, 0, kRefused},
      {"state 2 early without the gate", 3, 3, 100, 2, 1, 0, 0, 0, kContact},
      {"state 2 late with the gate", 3, 3, 100, 2, 2, 1, 0, 0, kContact},
      {"state 3 early", 3, 3, 100, 3, 0, 0, 0, 0, kRefused},
      {"state 3 late", 3, 3, 100, 3, 2, 0, 0, 0, kContact},
      {"state 0", 3, 3, 100, 0, 2, 0, 0, 0, kContact},
      {"state 5", 3, 3, 100, 5, 2, 0, 0, 0, kContact},
      {"state 4", 3, 3, 100, 4, 0, 0, 0, 0, kStandard},
      {"motion 546", 3, 3, 546, 1, 2, 0, 0, 0, kContact},
      {"motion 548", 3, 3, 548, 1, 2, 0, 0, 0, kContact},
      {"motion 558", 3, 3, 558, 1, 2, 0, 0, 0, kContact},
      {"motion 560", 3, 3, 560, 1, 2, 0, 0, 0, kContact},
      {"motion 547", 3, 3, 547, 1, 2, 0, 0, 0, kStandard},
      {"contact motion, window 0", 3, 3, 100, 1, 0, 0, 0, 1, kContact},
      {"contact motion, window 1", 3, 3, 100, 1, 1, 0, 0, 1, kContact},
      {"contact motion, window 2", 3, 3, 100, 1, 2, 0, 0, 1, kStandard},
      {"no motion, marked entry", 3, 3, kNoAction, 1, 0, 0, 0, 1, kStandard},
      {"rally mode 2", 3, 3, 100, 0, 2, 0, 2, 0, kStandard},
      {"rally mode 3", 3, 3, 546, 1, 2, 0, 3, 0, kStandard},
      {"rally mode 1", 3, 3, 100, 0, 2, 0, 1, 0, kContact},
  };
  capsules(kStandardCapsules, {{1, 2, 0.25f}});
  capsules(kContactCapsules, {{1, 2, 2.75f}});
  capsules(kDefaultCapsules, {{1, 2, 10.75f}});
  for (const Case& c : cases) {
    for (uint32_t w = 0; w < 4; ++w) put_f32(kLaunchVector + 4 * w, kUntouched);
    CharacterState& cs = character(base, 1);
    cs.position = {0.0f, 0.0f, c.player_z};
    joint(1, 1, {0.0f, 0.0f, c.ball_z});
    joint(1, 2, {0.0f, 8.0f, c.ball_z});
    cs.action = c.action;
    cs.action_state = c.state;
    cs.leave_to = c.window;
    player_record(base, 1).rank = c.gate;
    put_u16(kActionTiming + 24u * c.action + 2, c.contact_mark);
    ball(base).pos = {1.0f, 4.0f, c.ball_z};
    ball(base).rally_mode = c.rally_mode;
    ctx.r3 = 1;
    sub_826902C0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.outcome == kContact ? 1u : 0u) << c.what;
    EXPECT_EQ(push(0), c.outcome == kRefused   ? kUntouched
                       : c.outcome == kContact ? 2.0f
                                               : 0.0f)
        << c.what;
    put_u16(kActionTiming + 24u * c.action + 2, 0);
  }
}

class HitReactionTest : public BodyContactTest {
 protected:
  void SetUp() override {
    BodyContactTest::SetUp();
    // Player 3: joint 1 at the origin, joint 2 at (0, 10, 0), the point
    // between joints 3 and 9 at (5, 0, 5).
    joint(3, 1, {0.0f, 0.0f, 0.0f});
    joint(3, 2, {0.0f, 10.0f, 0.0f});
    joint(3, 3, {10.0f, 0.0f, 0.0f});
    joint(3, 9, {0.0f, 0.0f, 10.0f});
    for (uint32_t part = 0; part < 3; ++part) {
      put_f32(kHitHeights + 8 * part, 1.0f + 2.0f * part);
      put_f32(kHitHeights + 8 * part + 4, 2.0f + 2.0f * part);
    }
    for (uint16_t k = 0; k < 24; ++k) {
      put_u16(kHitMotions + 2 * k, kFirstHitMotion + k);
      // The reaction motions report no ball action.
      guest::at<VolleyActionTable>(base, kActionTable + 32u * (kFirstHitMotion + k)).ball_action =
          255;
    }
  }
  // The motion player 3 is in after the reaction (7: none started).
  uint16_t react(VolleyVec3 at, float height, float vx, float vz, uint32_t facing) {
    CharacterState& cs = character(base, 3);
    cs.action = 7;
    cs.second_facing = facing;
    ball(base).pos = at;
    ball(base).speed = height;
    ball(base).velocity = {vx, 123.0f, vz};
    ctx.r3 = 3;
    sub_826906B0(ctx, base);
    return cs.action;
  }
};

TEST_F(HitReactionTest, NearestPartAndHeightPickTheRow) {
  struct Case {
    const char* what;
    VolleyVec3 ball;
    float height;
    int row;  // 2 * part + height, -1 none
  } cases[] = {
      {"joint 1, low", {0, 1, 0}, 1.5f, 1},
      {"joint 1, at the upper bound", {0, 1, 0}, 2.0f, 0},
      {"joint 1, at the lower bound", {0, 1, 0}, 1.0f, -1},
      {"joint 1, below", {0, 1, 0}, 0.5f, -1},
      {"joint 2, low", {0, 9, 0}, 3.5f, 3},
      {"joint 2, high", {0, 9, 0}, 4.0f, 2},
      {"joint 2, at its lower bound", {0, 9, 0}, 3.0f, -1},
      {"joints 3 and 9, low", {5, 1, 5}, 5.5f, 5},
      {"joints 3 and 9, at the lower bound", {5, 1, 5}, 5.0f, -1},
      {"joints 1 and 2 equally near", {0, 5, 0}, 1.5f, 1},
      {"joint 1 and the middle point equally near", {2.5f, 0, 2.5f}, 1.5f, 1},
      // The point between joints 3 and 9 is nearer than joint 1, not than joint 2.
      {"joint 2 before the middle point", {4, 8, 4}, 3.5f, 3},
  };
  for (const Case& c : cases) {
    const uint16_t motion = react(c.ball, c.height, 0.0f, 1.0f, 0x2000);
    EXPECT_EQ(motion, c.row < 0 ? 7 : kFirstHitMotion + 4 * c.row) << c.what;
  }
  EXPECT_EQ(character(base, 3).action_48.get(), 1.0f);
}

TEST_F(HitReactionTest, FlightDirectionAgainstTheFacingPicksTheQuarter) {
  struct Case {
    float vx, vz;
    uint32_t facing;
    int quarter;
  } cases[] = {
      {0, 1, 0x2000, 0},
      {0, 1, 0x6000, 1},
      {0, 1, 0xA000, 2},
      {0, 1, 0xE000, 3},
      {0, 1, 0x0000, 3},
      {0, 1, 0x1FFF, 3},
      {0, 1, 0xABCD2000, 0},  // only the low 16 bits are an
                              // angle
      {1, 0, 0x7000, 0},      // atan2(x, z): a quarter turn
      {-1, 0, 0x3000, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(react({0, 1, 0}, 2.0f, c.vx, c.vz, c.facing), kFirstHitMotion + c.quarter)
        << c.vx << " " << c.vz << " " << c.facing;
  }
}

TEST_F(HitReactionTest, BusyMotionReactsOnlyWithItsFlag) {
  struct Case {
    uint8_t state, flag;
    bool reacts;
  } cases[] = {{0, 0, true}, {4, 0, false}, {4, 1, true}};
  for (const Case& c : cases) {
    character(base, 3).action_state = c.state;
    character(base, 3).motion_71 = c.flag;
    EXPECT_EQ(react({0, 1, 0}, 1.5f, 0.0f, 1.0f, 0x2000), c.reacts ? kFirstHitMotion + 4 : 7)
        << int(c.state) << " " << int(c.flag);
  }
}

}  // namespace
}  // namespace velra::test
