// Path and jump-flight steps of a volleyball player over small point lists
// and a fake scene ground.
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kEndMark = 0x823EB900;
constexpr uint32_t kPoints = 0x40003000;
constexpr uint32_t kSceneTable = 0x82E30000, kGroundQuery = 0x82500000;
constexpr uint32_t kClearance = 0x82064494;
constexpr float kEnd = -512.0f;

struct Query {
  uint32_t r3;
  double x, z, clearance;
};

class PathStepsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kEndMark, kEnd);
    put_f32(kClearance, 0.375f);
    put_u32(kSceneObject, kSceneTable);
    put_u32(kSceneTable + 44, kGroundQuery);
    // The ground rises with x: height x / 4 at (x, z).
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) {
      queries.push_back({guest::r32(c.r3), c.f1, c.f2, c.f3});
      c.f1 = c.f1 / 4.0;
    });
  }
  PathRecord& path(uint32_t p) { return guest::at<PathRecord>(base, kPathRecords + 12 * p); }
  JumpFlightRecord& flight(uint32_t p) {
    return guest::at<JumpFlightRecord>(base, kJumpFlights + 24 * p);
  }
  void points(const std::vector<VolleyVec3>& list) {
    for (uint32_t i = 0; i < list.size(); ++i)
      guest::at<VolleyVec3>(base, kPoints + 12 * i) = list[i];
  }
  uint32_t path_step(uint32_t p) {
    ctx.r3 = p;
    sub_82691088(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t flight_step(uint32_t p) {
    ctx.r3 = p;
    sub_826911A0(ctx, base);
    return guest::r32(ctx.r3);
  }
  VolleyVec3& position(uint32_t p) { return character(base, p).position; }
  std::vector<Query> queries;
};

TEST_F(PathStepsTest, PathAppliesTheFirstPointThenTheDifferences) {
  // Only a point with all three floats at the mark ends the path.
  points({{1.0f, 2.0f, 3.0f}, {4.0f, 2.0f, kEnd}, {4.0f, kEnd, kEnd}, {kEnd, kEnd, kEnd}});
  position(2) = {10.0f, 0.0f, 20.0f};
  path(2).active = 7;
  path(2).steps = 0;
  path(2).next = kPoints;
  const float after[3][3] = {{11.0f, 2.0f, 23.0f},
                             {14.0f, 2.0f, 23.0f + (kEnd - 3.0f)},
                             {14.0f, 2.0f + (kEnd - 2.0f), 23.0f + (kEnd - 3.0f)}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(path_step(2), 7u) << i;
    EXPECT_EQ(position(2).x.get(), after[i][0]) << i;
    EXPECT_EQ(position(2).y.get(), after[i][1]) << i;
    EXPECT_EQ(position(2).z.get(), after[i][2]) << i;
    EXPECT_EQ(path(2).steps.get(), i + 1);
  }
  // The end frame still answers the active byte, moves nothing and leaves
  // the record at the end point; then the path is over.
  EXPECT_EQ(path_step(2), 7u);
  EXPECT_EQ(path(2).active, 0);
  EXPECT_EQ(path(2).next.get(), kPoints + 36);
  EXPECT_EQ(position(2).x.get(), 14.0f);
  EXPECT_EQ(path_step(2), 0u);
  EXPECT_EQ(path(2).steps.get(), 3u);
}

TEST_F(PathStepsTest, PathThatStartsAtItsEndAndTheStepCountLimit) {
  points({{kEnd, kEnd, kEnd}});
  position(0) = {1.0f, 1.0f, 1.0f};
  path(0).active = 1;
  path(0).next = kPoints;
  EXPECT_EQ(path_step(0), 1u);
  EXPECT_EQ(path(0).active, 0);
  EXPECT_EQ(position(0).x.get(), 1.0f);
  EXPECT_EQ(path(0).steps.get(), 0u);

  // A long path: the count stops at 100000, the points still advance.
  points({{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}});
  path(0).active = 1;
  path(0).steps = 99999;
  path(0).next = kPoints + 12;
  EXPECT_EQ(path_step(0), 1u);
  EXPECT_EQ(path(0).steps.get(), 100000u);
  EXPECT_EQ(path_step(0), 1u);
  EXPECT_EQ(path(0).steps.get(), 100000u);
  EXPECT_EQ(path(0).next.get(), kPoints + 36);
  EXPECT_EQ(position(0).x.get(), 2.5f);  // 1 + 0.5 + 1
}

TEST_F(PathStepsTest, FlightRisesByTheVelocityBeforeGravityAndLandsOnTheGround) {
  put_f32(kNeutralFloat, 0.0f);
  kFrameStep(base) = 0.5f;
  position(1) = {8.0f, 2.0f, -4.0f};  // ground 2: at ground level
  JumpFlightRecord& f = flight(1);
  f.active = 3;
  f.phase = 1;
  f.frames = 0;
  f.gravity = 4.0f;
  f.velocity = {2.0f, 3.0f, -2.0f};
  EXPECT_EQ(flight_step(1), 3u);
  EXPECT_EQ(position(1).x.get(), 9.0f);
  EXPECT_EQ(position(1).y.get(), 3.5f);  // 2 + 3 * 0.5 with the old vy
  EXPECT_EQ(position(1).z.get(), -5.0f);
  EXPECT_EQ(f.velocity.y.get(), 1.0f);  // 3 - 4 * 0.5
  EXPECT_EQ(f.phase, 2);
  EXPECT_EQ(f.frames.get(), 1u);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].r3, kSceneObject);
  EXPECT_EQ(queries[0].x, 9.0);  // asked at the new x and z
  EXPECT_EQ(queries[0].z, -5.0);
  EXPECT_EQ(queries[0].clearance, 0.375);

  // vy 1 > 0 still rises (y 4); then vy -1 falls: y 3.5 at x 11 is above
  // the ground 2.75; vy -3 takes y to 2 at x 12, below the ground 3: she
  // lands exactly on it.
  EXPECT_EQ(flight_step(1), 3u);
  EXPECT_EQ(f.phase, 2);
  EXPECT_EQ(flight_step(1), 3u);
  EXPECT_EQ(f.phase, 1);
  EXPECT_EQ(position(1).y.get(), 3.5f);
  EXPECT_EQ(flight_step(1), 3u);
  EXPECT_EQ(position(1).x.get(), 12.0f);
  EXPECT_EQ(position(1).y.get(), 3.0f);
  EXPECT_EQ(f.phase, 0);
  EXPECT_EQ(f.active, 0);
  EXPECT_EQ(f.frames.get(), 4u);
  EXPECT_EQ(flight_step(1), 0u);
  EXPECT_EQ(f.frames.get(), 4u);
  EXPECT_EQ(queries.size(), 4u);
}

TEST_F(PathStepsTest, FlightStartedWithoutRiseFallsAtOnce) {
  put_f32(kNeutralFloat, 0.25f);
  kFrameStep(base) = 1.0f;
  position(3) = {0.0f, 10.0f, 0.0f};
  JumpFlightRecord& f = flight(3);
  f.active = 1;
  f.phase = 2;
  f.gravity = 0.0f;
  f.velocity = {0.0f, 0.25f, 0.0f};  // vy at the neutral value is no rise
  EXPECT_EQ(flight_step(3), 1u);
  EXPECT_EQ(f.phase, 1);
  EXPECT_EQ(position(3).y.get(), 10.25f);
}

TEST_F(PathStepsTest, FlightReachingExactlyTheGroundLands) {
  put_f32(kNeutralFloat, 0.0f);
  kFrameStep(base) = 1.0f;
  position(0) = {0.0f, 1.25f, 0.0f};
  JumpFlightRecord& f = flight(0);
  f.active = 1;
  f.velocity = {4.0f, -0.25f, 0.0f};  // to y 1 at x 4, where the ground is 1
  EXPECT_EQ(flight_step(0), 1u);
  EXPECT_EQ(position(0).y.get(), 1.0f);
  EXPECT_EQ(f.phase, 0);
  EXPECT_EQ(f.active, 0);
}

}  // namespace
}  // namespace velra::test
