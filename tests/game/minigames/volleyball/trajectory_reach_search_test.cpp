// The reach search along the predicted flight: which balls states search,
// where the walk starts, the distance that picks each candidate's timing
// check, the side of the net, the rank that keeps a find, the yes/no test
// that stops at the first pass, and the fallback over the look-ahead points.
#include <cmath>
#include <numbers>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kReachLimit = 0x82C09C48;
constexpr uint32_t kHeightWeight = 0x823EBD7C;
constexpr uint32_t kDirectionScale = 0x823EBD88;
constexpr uint32_t kElevationScale = 0x823EB94C;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kReachWindows = 0x82B1D360;
constexpr uint32_t kUnitsToRadians = 0x823EB9AC;
constexpr uint32_t kSineFactor = 0x8228B9B0;
constexpr uint32_t kFarthest = 0x823EBEBC;
constexpr uint32_t kFallbackFar = 0x821CE4A4;
constexpr uint32_t kFallbackNear = 0x82064468;
constexpr uint32_t kLookAhead = 0x82B1D340;
constexpr uint32_t kGirlFallback = 0x82ADE6E4;
constexpr uint32_t kGirlIndex = 0x82BE4B58;

// Player 0 stands at (0, 0, -4), facing 0, on the side z <= 0 (side word 0).
// H = 1, D1 = 3, D2 = 5, R = 8; every arrival lies in every window and every
// contact time is 0, so a check passes exactly when its spare frames t = i −
// base are 0 to 8. A point at the player's height along +x is a band-0 point
// of sector 0: the reach action of class c is 212 + c.
class TrajectoryReachSearchTest : public GameTest {
 protected:
  const VolleyVec3 kOff{0.0f, 0.0f, 20.0f};  // on the other side
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kReachHeight, 1.0f);
    put_f32(kNearReach, 3.0f);
    put_f32(kMiddleReach, 5.0f);
    put_f32(kReachLimit, 8.0f);
    put_f32(kHeightWeight, 2.0f);
    put_f32(kDirectionScale, 4096.0f);
    put_f32(kElevationScale, 16384.0f);
    put_f32(kHalf, 0.5f);
    put_f32(kUnitsToRadians, static_cast<float>(std::numbers::pi / 32768));
    for (uint32_t c = 0; c < 4; ++c) {
      put_u32(kReachWindows + 20 * c, 100);
      for (uint32_t b = 1; b < 5; ++b) put_u32(kReachWindows + 20 * c + 4 * b, uint32_t(-100));
    }
    character(base, 0).position = {0.0f, 0.0f, -4.0f};
    character(base, 0).facing = 0;
    ball(base).ball_state = 1;
    ball(base).whole_frames = 1;
  }
  VolleyReachChoice& choice(uint32_t p = 0) {
    return guest::at<VolleyReachChoice>(base, kReachChoices + 16 * p);
  }
  VolleyPlayerRecord& rec(uint32_t p = 0) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  VolleyAiScript& script(uint32_t p = 0) {
    return guest::at<VolleyAiScript>(base, kAiScripts + 56 * p);
  }
  void trajectory(const std::vector<VolleyVec3>& points) {
    for (size_t i = 0; i < points.size(); ++i) ball(base).trajectory[i] = points[i];
    ball(base).trajectory_count = static_cast<int16_t>(points.size());
  }
  // Sentinels in every field the searches may write.
  void mark(uint32_t p = 0) {
    choice(p).base_frame = 0x5A5A;
    choice(p).index = 0x5A5A;
    rec(p).sector = rec(p).band = rec(p).reach = rec(p).rank = 0xEE;
    script(p).spare = script(p).reach_found = 0xEE;
  }
  uint32_t search(uint32_t p = 0) {
    ctx.r3 = p;
    sub_82677B38(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t reach_test(uint32_t p = 0) {
    ctx.r3 = p;
    sub_826777C0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// A band-0 point along +x at distance d from player 0.
VolleyVec3 along(float d) { return {d, 0.0f, -4.0f}; }

TEST_F(TrajectoryReachSearchTest, OnlyAFlyingBallIsSearched) {
  trajectory({along(2.0f)});
  for (uint8_t state = 0; state < 10; ++state) {
    mark();
    ball(base).ball_state = state;
    const uint32_t id = search();
    if (state == 1 || state == 2 || state == 3 || state == 5) {
      EXPECT_EQ(id, 213u) << int(state);
      EXPECT_EQ(choice().base_frame.get(), 0) << int(state);
      continue;
    }
    EXPECT_EQ(id, 199u) << int(state);
    EXPECT_EQ(choice().base_frame.get(), 0x5A5A) << int(state);
    EXPECT_EQ(choice().index.get(), 0x5A5A) << int(state);
    EXPECT_EQ(rec().rank, 0xEE) << int(state);
    EXPECT_EQ(script().reach_found, 0xEE) << int(state);
  }
}

TEST_F(TrajectoryReachSearchTest, DistanceChoosesTheCheckEachLimitBelongingToTheClassBelow) {
  struct Case {
    VolleyVec3 point;
    int reach;  // class of the check, -1: none
  };
  const Case cases[] = {
      {along(0.5f), 0},
      {along(1.0f), 0},  // exactly H
      {along(3.0f), 1},  // exactly D1
      {along(5.0f), 2},  // exactly D2
      {along(7.5f), 3},
      {along(8.0f), -1},  // exactly R
      // 2 above the reach height straight overhead: the distance is W·2 = 4
      // (measured from the player's feet it would be 6, unweighted 2).
      {{0.0f, 3.0f, -4.0f}, 2},
  };
  const int32_t ranks[4] = {1, 4, 3, 2};
  for (const Case& c : cases) {
    mark();
    trajectory({c.point});
    const uint32_t id = search();
    if (c.reach < 0) {
      EXPECT_EQ(rec().rank, 0) << c.point.x.get();
      EXPECT_EQ(script().reach_found, 0) << c.point.x.get();
      EXPECT_EQ(script().spare, 0xEE) << c.point.x.get();
      continue;
    }
    // Overhead: band 4 of class 2 (elevation a quarter turn).
    const uint32_t expected = c.point.y.get() > 0 ? 198u + 4 + 5 : 212u + c.reach;
    EXPECT_EQ(id, expected) << c.point.x.get();
    EXPECT_EQ(rec().reach, c.reach) << c.point.x.get();
    EXPECT_EQ(rec().rank, ranks[c.reach]) << c.point.x.get();
    EXPECT_EQ(script().reach_found, 1) << c.point.x.get();
    EXPECT_EQ(script().spare, 0) << c.point.x.get();
    EXPECT_EQ(choice().index.get(), 0) << c.point.x.get();
  }
}

TEST_F(TrajectoryReachSearchTest, OnlyPointsOnThePlayersSideOfTheNetAreCandidates) {
  struct Case {
    uint32_t player;
    uint32_t side_word;
    float z;
    bool found;
  };
  const Case cases[] = {
      {0, 0, 0.0f, true},  // the net plane belongs to the near side
      {0, 0, 0.5f, false}, {0, 1, 0.5f, true},   {0, 1, 0.0f, false},
      {1, 0, 0.5f, true},  {1, 0, -0.5f, false}, {2, 2, 0.0f, false},  // no side matches 2
  };
  for (const Case& c : cases) {
    mark(c.player);
    character(base, c.player).position = {0.0f, 0.0f, c.z};
    kSideWord(base) = c.side_word;
    trajectory({{2.0f, 0.0f, c.z}});
    search(c.player);
    EXPECT_EQ(script(c.player).reach_found, c.found ? 1 : 0)
        << c.player << " " << c.side_word << " " << c.z;
  }
}

TEST_F(TrajectoryReachSearchTest, ABetterClassReplacesAnEarlierFindAnEqualRankNever) {
  struct Case {
    std::vector<VolleyVec3> points;
    int32_t index;
    uint32_t id;
    uint8_t rank;
  };
  const Case cases[] = {
      // Class 3, then class 1 two points later: the class-1 reach wins.
      {{along(6.0f), kOff, along(2.0f)}, 2, 213, 4},
      // Class 1 first: the later class 3 never replaces it.
      {{along(2.0f), kOff, along(6.0f)}, 0, 213, 4},
      // Two class-1 points: the earlier one stays.
      {{along(2.0f), kOff, along(1.5f)}, 0, 213, 4},
      // Class 2 at point 0, then at i = 1 the midpoint (2, −4) in sector 0
      // and point 1 (0, −6) in sector 1, both class 1: the midpoint comes
      // first and keeps its id.
      {{{4.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -6.0f}}, 1, 213, 4},
      // Class 0 (rank 1) is replaced by anything else.
      {{along(0.5f), kOff, along(7.0f)}, 2, 215, 2},
  };
  for (const Case& c : cases) {
    mark();
    trajectory(c.points);
    EXPECT_EQ(search(), c.id) << c.index;
    EXPECT_EQ(choice().index.get(), c.index) << c.index;
    EXPECT_EQ(rec().rank, c.rank) << c.index;
    EXPECT_EQ(rec().sector, 0) << c.index;
  }
}

TEST_F(TrajectoryReachSearchTest, TheWalkStartsAtTheBallsFrameAndTestsTheMidpointBeforeIt) {
  // Point 0 is class 1; point 1 is across the net, point 2 too far: only
  // the midpoint of 1 and 2, (2, 0, −2), is a class-1 candidate (without
  // the half factor it would be (4, 0, 0), class 2).
  trajectory({along(2.0f), {2.0f, 0.0f, 20.0f}, {2.0f, 0.0f, -24.0f}});
  struct Case {
    int32_t whole_frames;
    int32_t base_frame, index;
    uint8_t reach, spare;
  };
  const Case cases[] = {
      {1, 0, 0, 1, 0},
      {3, 2, 2, 1, 0},   // midpoint of points 1 and 2
      {0, -1, 0, 1, 1},  // before the first whole frame: from point 0, t = 1
  };
  for (const Case& c : cases) {
    mark();
    ball(base).whole_frames = c.whole_frames;
    EXPECT_EQ(search(), 213u) << c.whole_frames;
    EXPECT_EQ(choice().base_frame.get(), c.base_frame) << c.whole_frames;
    EXPECT_EQ(choice().index.get(), c.index) << c.whole_frames;
    EXPECT_EQ(rec().reach, c.reach) << c.whole_frames;
    EXPECT_EQ(script().spare, c.spare) << c.whole_frames;
    EXPECT_EQ(script().reach_found, 1) << c.whole_frames;
  }
  // From the end of the table on, nothing is walked: the fallback answers.
  mark();
  ball(base).whole_frames = 4;
  search();
  EXPECT_EQ(choice().base_frame.get(), 3);
  EXPECT_EQ(rec().rank, 0);
  EXPECT_EQ(script().reach_found, 0);
}

TEST_F(TrajectoryReachSearchTest, TheSpareFramesOfTheFindAreKept) {
  // A class-1 point at i = 5 and at i = 9: t = 5 passes with 5 spare, t = 9
  // does not pass at all.
  std::vector<VolleyVec3> points(10, kOff);
  points[5] = along(2.0f);
  points[9] = along(1.5f);
  trajectory(points);
  search();
  EXPECT_EQ(script().spare, 5);
  EXPECT_EQ(choice().index.get(), 5);
}

TEST_F(TrajectoryReachSearchTest, TheReachTestStopsAtTheFirstPass) {
  ball(base).ball_state = 0;  // the test walks in any ball state
  mark();
  trajectory({kOff, along(2.0f), kOff, along(6.0f)});
  EXPECT_EQ(reach_test(), 1u);
  EXPECT_EQ(choice().base_frame.get(), 0);
  EXPECT_EQ(choice().reach, 1);  // the class-3 point after it was not classified
  EXPECT_EQ(choice().index.get(), 0x5A5A);
  EXPECT_EQ(rec().rank, 0xEE);
  EXPECT_EQ(script().reach_found, 0xEE);

  trajectory({kOff, along(9.0f), kOff});
  EXPECT_EQ(reach_test(), 0u);
  ball(base).whole_frames = 5;
  trajectory({along(2.0f)});
  EXPECT_EQ(reach_test(), 0u);
  EXPECT_EQ(choice().base_frame.get(), 4);
}

// The fallback: every reach action meets the ball 1 along x and 0.5 up
// from the player's position, turned by the facing + a quarter turn.
class ReachFallbackTest : public TrajectoryReachSearchTest {
 protected:
  void SetUp() override {
    TrajectoryReachSearchTest::SetUp();
    for (uint32_t a = 199; a <= 334; ++a) {
      guest::at<VolleyActionTiming>(base, kActionTiming + 24 * a).contact = {1.0f, 0.5f, 0.0f};
    }
    const int32_t look[4] = {0, 2, 5, 50};
    for (uint32_t k = 0; k < 4; ++k) put_u32(kLookAhead + 4 * k, uint32_t(look[k]));
    put_f32(kSineFactor, -1.0f);
    put_f32(kFarthest, 100.0f);
    character(base, 0).code = 5;
    put_u8(kGirlIndex + 5, 2);
    put_u16(kGirlFallback + 4, 0x0123);
    choice().base_frame = 1;
  }
  uint32_t fallback() {
    ctx.r3 = 0;
    sub_82677598(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Ten points away from the look-ahead indices 1, 3, 6 and 9 (50 is past
  // the end), the given points at those.
  void look_ahead_points(VolleyVec3 p1, VolleyVec3 p3, VolleyVec3 p6, VolleyVec3 p9) {
    std::vector<VolleyVec3> points(10, VolleyVec3{50.0f, 50.0f, 50.0f});
    points[1] = p1;
    points[3] = p3;
    points[6] = p6;
    points[9] = p9;
    trajectory(points);
  }
};

TEST_F(ReachFallbackTest, TheNearestLookAheadPointDecidesAndTheLimitsGiveFallbacks) {
  // Facing −0x4000: no turn, the contact point C is (1, 0.5, −4). Distances
  // from C: 3, 2, 4 and, at the last point (the end of the table for index
  // 50), 1.
  character(base, 0).facing = 0xFFFFC000u;
  look_ahead_points({4.0f, 0.5f, -4.0f}, {1.0f, 0.5f, -2.0f}, {1.0f, 4.5f, -4.0f},
                    {1.0f, 0.5f, -5.0f});
  struct Case {
    float farthest, near, far;
    uint32_t id;
  };
  // The last point (1, 0.5, −5) lies in sector 6 of the facing, class 1.
  const uint32_t nearest = 212 + 17 * 6 + 1;
  const Case cases[] = {
      {100.0f, 1.0f, 2.0f, nearest},  // exactly FN: not beyond it
      {100.0f, 0.5f, 2.0f, 180},      //
      {100.0f, 0.5f, 1.0f, 180},      // exactly FF: not beyond it
      {100.0f, 0.25f, 0.5f, 0x0123},  // the girl's fallback action
  };
  for (const Case& c : cases) {
    mark();
    put_f32(kFarthest, c.farthest);
    put_f32(kFallbackNear, c.near);
    put_f32(kFallbackFar, c.far);
    EXPECT_EQ(fallback(), c.id) << c.near << " " << c.far;
    EXPECT_EQ(choice().index.get(), 9) << c.near << " " << c.far;
    EXPECT_EQ(rec().sector, 6);
    EXPECT_EQ(rec().band, 0);
    EXPECT_EQ(rec().reach, 1);
    EXPECT_EQ(rec().rank, 0xEE);  // the fallback leaves the rank
  }
  // Nothing nearer than FB: the default action goes into the limits.
  mark();
  put_f32(kFarthest, 0.75f);
  put_f32(kFallbackNear, 1.0f);
  put_f32(kFallbackFar, 2.0f);
  EXPECT_EQ(fallback(), 199u);
  EXPECT_EQ(choice().index.get(), 0x5A5A);
  EXPECT_EQ(rec().sector, 0xEE);
}

TEST_F(ReachFallbackTest, TheContactPointTurnsWithTheFacing) {
  // Facing 0: sine 1, cosine 0 of the quarter turn, the sine times FR = −1,
  // so the contact offset (1, 0.5, 0) lands at (0, 0.5, −5); without the
  // factor it would land at (0, 0.5, −3).
  put_f32(kFallbackNear, 0.5f);
  put_f32(kFallbackFar, 2.0f);
  look_ahead_points({0.0f, 0.5f, -3.0f}, {1.0f, 0.5f, -4.0f}, {0.0f, 0.5f, -5.0f},
                    {9.0f, 9.0f, 9.0f});
  fallback();
  EXPECT_EQ(choice().index.get(), 6);
}

TEST_F(ReachFallbackTest, AnEmptyTableReadsItsFirstPoint) {
  trajectory({});
  ball(base).trajectory[0] = {1.0f, 0.5f, -4.0f};
  ball(base).whole_frames = 0;
  ball(base).trajectory_count = 0;
  character(base, 0).facing = 0xFFFFC000u;
  put_f32(kFallbackNear, 0.5f);
  put_f32(kFallbackFar, 2.0f);
  mark();
  // The search walks nothing and its fallback finds point 0 at the contact
  // point: base −1, every look-ahead index clamped to 0.
  EXPECT_EQ(search(), 212u + 17 * 6 + 1);
  EXPECT_EQ(choice().base_frame.get(), -1);
  EXPECT_EQ(choice().index.get(), 0);
  EXPECT_EQ(rec().rank, 0);
}

}  // namespace
}  // namespace velra::test
