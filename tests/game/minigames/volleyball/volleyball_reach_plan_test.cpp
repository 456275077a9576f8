// The reach plan: the travel variants of the reaches behind the player, the
// commit's contact point across the net, the start at once, and the wait
// for spare frames with the alternative action.
#include <cmath>
#include <numbers>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kQueue = 0x82678FF0;
constexpr uint32_t kElevationScale = 0x823EB94C;
constexpr uint32_t kApproachTable = 0x82B1D630;
constexpr uint32_t kFarthest = 0x823EBEBC;
constexpr uint32_t kFallbackFar = 0x821CE4A4;
constexpr uint32_t kGirlFallback = 0x82ADE6E4;
constexpr float kK0 = 0.75f;  // the unit float, apart from 0 and 1

// A call of the action queue, with the countdowns as the queue sees them.
struct Queued {
  uint32_t player, action;
  uint16_t delay10, delay12;
};

class VolleyballReachPlanTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address != kQueue) return;
      const uint32_t p = guest::r32(c.r3);
      queued.push_back({p, guest::r32(c.r4), rec(p).delay10, rec(p).delay12});
    });
    put_f32(kUnitFloat, kK0);
    // Action 250 meets the ball 1 along x; the stand position moves the
    // contact point back by it (the facing turns nothing: no angle scale).
    timing(250).contact = {1.0f, 0.0f, 0.0f};
    timing(250).contact_frames = 14;
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  VolleyActionTiming& timing(uint16_t a) {
    return guest::at<VolleyActionTiming>(base, kActionTiming + 24 * a);
  }
  VolleyPlayerRecord& rec(uint32_t p = 0) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  VolleyAiScript& script(uint32_t p = 0) {
    return guest::at<VolleyAiScript>(base, kAiScripts + 56 * p);
  }
  VolleyMoveTarget& target(uint32_t p = 0) {
    return guest::at<VolleyMoveTarget>(base, kMoveTargets + 72 * p);
  }
  void choose_point(uint32_t p, int32_t i, VolleyVec3 point) {
    guest::at<VolleyReachChoice>(base, kReachChoices + 16 * p).index = i;
    ball(base).trajectory[i] = point;
  }
  // Every player's queued action is none before a run.
  void clear_queues() {
    queued.clear();
    for (uint32_t p = 0; p < 4; ++p) character(base, p).queued = kNoAction;
  }
  // The action queued for p: the call seen while the queue is not built,
  // else the action the queue made p's queued action (none: 0xFFFF).
  uint32_t queued_action(uint32_t p = 0) {
    for (const Queued& q : queued) {
      if (q.player == p) return q.action;
    }
    return character(base, p).queued.get();
  }
  void commit(uint32_t p = 0) {
    clear_queues();
    ctx.r3 = p;
    sub_82678110(ctx, base);
  }
  void start_wait_mode_3(uint32_t p = 0) {
    clear_queues();
    ctx.r3 = p;
    sub_82677FE0(ctx, base);
  }
  std::vector<Queued> queued;
};

TEST_F(VolleyballReachPlanTest, TheReachBehindThePlayerTakesTheVariantOfTheBallsTravel) {
  // The search finds nothing on an empty table and its fallback answers
  // the girl's action, which the test chooses; the ball travels along +x
  // (angle 0), so d = −facing.
  ball(base).ball_state = 1;
  ball(base).whole_frames = 1;
  put_f32(kFarthest, 0.0f);
  put_f32(kFallbackFar, -1.0f);
  ball(base).velocity = {1.0f, 0.0f, 0.0f};
  struct Case {
    uint16_t searched;
    uint32_t d;
    uint16_t planned;
  };
  const Case cases[] = {
      {263, 0x6000, 337}, {263, 0x9000, 343}, {263, 0x4FFF, 263}, {263, 0xB000, 263},
      {263, 0x5000, 337}, {263, 0x7000, 343}, {297, 0xAFFF, 343}, {285, 0x6FFF, 336},
      {267, 0x9000, 347}, {267, 0x6000, 338}, {250, 0x6000, 250}, {250, 0x9000, 335},
      {284, 0x9000, 284}, {284, 0x6000, 341}, {199, 0x9000, 199},
  };
  for (const Case& c : cases) {
    put_u16(kGirlFallback, c.searched);
    character(base, 0).facing = 0xABCD0000u | ((0x10000 - c.d) & 0xFFFF);
    clear_queues();
    ctx.r3 = 0;
    sub_82678310(ctx, base);
    EXPECT_EQ(script().chosen.get(), c.planned) << c.searched << " " << c.d;
    EXPECT_EQ(queued_action(), c.planned) << c.searched << " " << c.d;
  }

  // The travel angle is the arc tangent of (z, x) of the ball's velocity:
  // along +z it is a quarter turn, d = 0x9000 here (x first would give
  // 0x5000, the oblique variant).
  put_f32(kElevationScale, static_cast<float>(32768 / std::numbers::pi));
  ball(base).velocity = {0.0f, 5.0f, 1.0f};
  character(base, 0).facing = 0xFFFFB000u;
  put_u16(kGirlFallback, 263);
  ctx.r3 = 0;
  sub_82678310(ctx, base);
  EXPECT_EQ(script().chosen.get(), 343);
}

TEST_F(VolleyballReachPlanTest, TheStepClearsTheSpareRecordsThePositionAndCommits) {
  ball(base).ball_state = 0;  // the search answers 199 at once
  character(base, 2).position = {1.5f, 2.5f, -3.5f};
  script(2).spare = 6;
  choose_point(2, 7, {4.0f, 3.0f, -2.0f});
  ctx.r3 = 2;
  sub_82678310(ctx, base);
  EXPECT_EQ(script(2).spare, 0);
  EXPECT_EQ(script(2).chosen.get(), 199);
  const auto& snapshot = guest::at<VolleyVec3>(base, kPositionSnapshots + 24);
  EXPECT_EQ(snapshot.x.get(), 1.5f);
  EXPECT_EQ(snapshot.y.get(), 2.5f);
  EXPECT_EQ(snapshot.z.get(), -3.5f);
  EXPECT_EQ(script(2).frames_left.get(), 7.0f);  // committed: point 7
  EXPECT_EQ(target(2).contact.x.get(), 4.0f);
}

TEST_F(VolleyballReachPlanTest, AContactPointAcrossTheNetWithTheFlightEndingHereClearsTheDelays) {
  struct Case {
    uint32_t player;
    float point_z, target_z;
    uint8_t rank;
    bool across;      // the countdowns are cleared, no stand position
    uint32_t queued;  // 0xFFFF: nothing queued
  };
  const Case cases[] = {
      {0, 2.0f, -1.0f, 0, true, 180},   {0, 2.0f, -1.0f, 2, true, 0xFFFF},
      {0, 2.0f, 3.0f, 0, false, 250},    // the flight ends across too
      {0, -2.0f, -1.0f, 0, false, 250},  // the point is on the player's side
      {1, -2.0f, 3.0f, 0, true, 180},    // team 1 holds z > 0
      {1, 2.0f, 3.0f, 0, false, 250},
  };
  for (const Case& c : cases) {
    script(c.player).chosen = 250;
    rec(c.player).rank = c.rank;
    rec(c.player).delay10 = 7;
    rec(c.player).delay12 = 9;
    choose_point(c.player, 3, {1.0f, 0.5f, c.point_z});
    ball(base).target.z = c.target_z;
    commit(c.player);
    const auto label = testing::Message() << c.player << " " << c.point_z << " " << c.rank;
    EXPECT_EQ(script(c.player).frames_left.get(), 3.0f) << label;
    EXPECT_EQ(target(c.player).contact.z.get(), c.point_z) << label;
    EXPECT_EQ(target(c.player).contact.x.get(), c.across ? 1.0f : 0.0f) << label;
    EXPECT_EQ(rec(c.player).delay10.get(), 0) << label;
    EXPECT_EQ(rec(c.player).delay12.get(), 0) << label;
    EXPECT_EQ(script(c.player).chosen.get(), c.queued == 180 ? 180 : 250) << label;
    EXPECT_EQ(queued_action(c.player), c.queued) << label;
  }
}

TEST_F(VolleyballReachPlanTest, WaitModeZeroStartsAtOnceOtherModesWaitUnqueued) {
  choose_point(0, 2, {1.0f, 0.5f, -2.0f});
  struct Case {
    uint16_t action;
    uint32_t wait_mode;
    bool queued;
  };
  // An id past the timing table is no action: it starts at once.
  const Case cases[] = {{250, 0, true}, {250, 1, false}, {250, 2, false}, {0xFFFF, 0, true}};
  for (const Case& c : cases) {
    timing(250).wait_mode = c.wait_mode;
    script().chosen = c.action;
    rec().delay10 = 7;
    rec().delay12 = 9;
    rec().aim_given = 1;
    rec().committed = -1.0f;
    commit();
    if (!c.queued) {
      EXPECT_EQ(queued_action(), kNoAction) << c.wait_mode;
      EXPECT_EQ(rec().delay10.get(), 7) << c.wait_mode;
      EXPECT_EQ(rec().committed.get(), -1.0f) << c.wait_mode;
      continue;
    }
    EXPECT_EQ(queued_action(), c.action);
    // delay10 is cleared before the queue, delay12 after it.
    for (const Queued& q : queued) EXPECT_TRUE(q.delay10 == 0 && q.delay12 == 9) << c.action;
    EXPECT_EQ(rec().delay10.get(), 0);
    EXPECT_EQ(rec().delay12.get(), 0);
    EXPECT_EQ(rec().aim_given, 0);
    EXPECT_EQ(rec().committed.get(), kK0);
  }
}

TEST_F(VolleyballReachPlanTest, WaitModeThreeTakesItsAlternativeFromTheApproachTable) {
  timing(250).wait_mode = 3;
  choose_point(0, 2, {1.0f, 0.5f, -2.0f});
  rec().sector = 5;
  rec().reach = 2;
  rec().band = 3;
  script().chosen = 250;
  script().reach_found = 1;
  script().spare = 4;
  struct Case {
    uint32_t entry_13, entry_17;  // 5·class + band, and 5·band + class
    uint16_t alternative;
  };
  const Case cases[] = {{0, 1, 196}, {1, 0, 173}};
  for (const Case& c : cases) {
    put_u32(kApproachTable + 4 * 13, c.entry_13);
    put_u32(kApproachTable + 4 * 17, c.entry_17);
    commit();
    EXPECT_EQ(script().alternative.get(), c.alternative);
    EXPECT_EQ(queued_action(), c.alternative);
    EXPECT_EQ(rec().delay10.get(), 4);
    EXPECT_EQ(rec().delay12.get(), 14);
  }
}

TEST_F(VolleyballReachPlanTest, TheWaitModeThreeStartUsesTheSpareFramesOrStartsAtOnce) {
  CharacterState& s = character(base, 0);
  script().chosen = 250;
  script().alternative = 173;
  script().aim_point = {2.0f, 3.0f, 4.0f};
  script().aim_frames = 21;
  struct Case {
    uint8_t found, spare;
    uint32_t action;
    uint16_t delay10, delay12;
    bool aimed;
  };
  const Case cases[] = {
      {0, 5, 250, 0, 0, false},   // nothing found: at once, no countdowns
      {1, 0, 250, 0, 14, true},   // found without spare frames: at once, aimed
      {1, 5, 173, 5, 14, false},  // the alternative waits the spare frames
  };
  for (const Case& c : cases) {
    script().reach_found = c.found;
    script().spare = c.spare;
    s.aim = 9;
    s.aim_frames = 0;
    s.aim_point = {0.0f, 0.0f, 0.0f};
    rec().aim_given = 7;
    rec().committed = -1.0f;
    start_wait_mode_3();
    EXPECT_EQ(queued_action(), c.action) << int(c.found) << int(c.spare);
    EXPECT_EQ(rec().delay10.get(), c.delay10) << int(c.found) << int(c.spare);
    EXPECT_EQ(rec().delay12.get(), c.delay12) << int(c.found) << int(c.spare);
    EXPECT_EQ(rec().committed.get(), kK0) << int(c.found) << int(c.spare);
    // Only the start without spare frames hands over the aim (the queue
    // itself may clear what the player holds).
    if (c.aimed) {
      EXPECT_EQ(rec().aim_given, 1);
      EXPECT_EQ(s.aim, 0);
      EXPECT_EQ(s.aim_frames.get(), 21);
      EXPECT_EQ(s.aim_point.z.get(), 4.0f);
    } else {
      EXPECT_NE(rec().aim_given, 1) << int(c.found) << int(c.spare);
      EXPECT_NE(s.aim_frames.get(), 21) << int(c.found) << int(c.spare);
      EXPECT_NE(s.aim_point.z.get(), 4.0f) << int(c.found) << int(c.spare);
    }
  }
}

}  // namespace
}  // namespace velra::test
