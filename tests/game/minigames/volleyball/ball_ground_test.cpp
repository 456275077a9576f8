// Ground contact: the ground test against the scene's ground height plus
// the clearance, and the bounce that relaunches or stops the ball.
#include <vector>

#include "ball_event_marks.h"
#include "ball_flight_fixture.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

// Addresses of the floats that the ground code reads. SetUp gives them simple values: the
// clearance, the factors for horizontal and vertical speed, and the smallest rebound that still
// relaunches the ball.
constexpr uint32_t kGC = 0x82064494;
constexpr uint32_t kBH = 0x82200B40;
constexpr uint32_t kBV = 0x823EC314;
constexpr uint32_t kBS = 0x823EC724;
constexpr uint32_t kSceneTable = 0x82E30000;
constexpr uint32_t kGroundQuery = 0x82500000;
constexpr float kGround = 1.5f;
constexpr float kClearance = 0.25f;

struct Query {
  uint32_t r3, r6;
  double f1, f2, f3;
};

class BallGroundTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kGC, kClearance);
    put_f32(kBH, 0.5f);
    // Negative, so a fall turns into a rise: a vertical speed of -4 rebounds at 3.
    put_f32(kBV, -0.75f);
    put_f32(kBS, 3.0f);
    put_u32(kSceneObject, kSceneTable);
    // The ground height is asked through the word at offset 44 of the scene object's table. The
    // fake put there logs the arguments and answers kGround in f1.
    put_u32(kSceneTable + 44, kGroundQuery);
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) {
      queries.push_back({guest::r32(c.r3), guest::r32(c.r6), c.f1, c.f2, c.f3});
      c.f1 = kGround;
    });
    mark_ball_events(base);
    // A nonzero start value, so the first query can only show r6 as 0 if the routine cleared it.
    ctx.r6 = 77;
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    BallFlightFixture::TearDown();
  }
  void expect_query_at(float x, float z) {
    // Exactly one query is expected, so callers clear the list before each run. A failed assertion
    // leaves only this helper, before it can index an empty list.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].r3, kSceneObject);
    EXPECT_EQ(queries[0].r6, 0u);
    EXPECT_EQ(queries[0].f1, x);
    EXPECT_EQ(queries[0].f2, z);
    EXPECT_EQ(queries[0].f3, kClearance);
  }
  std::vector<Query> queries;
  std::vector<uint32_t> events;
};

TEST_F(BallGroundTest, TheBallIsDownAtOrBelowGroundPlusClearanceWhileMovingDown) {
  put_f32(kK0, 0.125f);  // the sign test is against K0, not zero
  struct Case {
    float y, vy;
    uint64_t down;
  };
  // The limit is 1.5 + 0.25 = 1.75, exact in binary, so the row on the limit tests equality. A NaN
  // speed fails the comparison and counts as not down. The ground is queried in every row,
  // whatever the sign of the speed.
  const Case cases[] = {
      {1.875f, -1.0f, 0},  // just above ground + GC
      {1.75f, -1.0f, 1},   // exactly at ground + GC
      {0.0f, 0.0625f, 1},  // below K0 though above zero
      {0.0f, 0.125f, 0},   // v.y equal to K0 is not moving down
      {0.0f, 2.0f, 0},     // moving up
      {0.0f, kNaN, 0},     //
  };
  for (const Case& c : cases) {
    queries.clear();
    b().pos = {3.0f, c.y, -4.0f};
    b().velocity = {9.0f, c.vy, 9.0f};
    // Neither 0 nor 1, so the answer must come from the routine.
    ctx.r3 = 55;
    sub_82683A90(ctx, base);
    EXPECT_EQ(ctx.r3, c.down) << c.y << " " << c.vy;
    expect_query_at(3.0f, -4.0f);
  }
}

TEST_F(BallGroundTest, ABounceOfAtLeastTheSmallestReboundRelaunchesFromTheGround) {
  b().gravity = 2.0f;
  // The rebound of -3 relaunches too: its size is compared with the smallest rebound, not its
  // signed value.
  for (const float vy : {-4.0f, 4.0f}) {  // rebound ny = BV·v.y = ±3 = BS
    queries.clear();
    events.clear();
    b().pos = {3.0f, 0.5f, -4.0f};
    // Far from the ball, so a stop, which goes back to this point, could not pass for a relaunch.
    b().previous = {8.0f, 8.0f, 8.0f};
    b().velocity = {2.0f, vy, 6.0f};
    b().ball_state = 2;
    sub_82683B20(ctx, base);
    for (const PlayingChannel& p : playing_channels(base)) events.push_back(p.id);
    expect_query_at(3.0f, -4.0f);
    const float ny = -0.75f * vy;
    EXPECT_EQ(b().pos.x.get(), 3.0f);
    EXPECT_EQ(b().pos.y.get(), kGround + kClearance);
    EXPECT_EQ(b().pos.z.get(), -4.0f);
    EXPECT_EQ(b().origin.y.get(), kGround + kClearance);
    EXPECT_EQ(b().velocity.x.get(), 1.0f);  // BH·v.x
    EXPECT_EQ(b().velocity.y.get(), ny);
    EXPECT_EQ(b().velocity.z.get(), 3.0f);  // v.z·BH
    EXPECT_EQ(b().ball_t.get(), 0.0f);      // K0, not the set-up's K1
    EXPECT_EQ(b().whole_frames.get(), 0);
    EXPECT_EQ(b().ball_state, 5);
    EXPECT_EQ(events, std::vector<uint32_t>{11}) << vy;
  }
}

TEST_F(BallGroundTest, ASmallerReboundStopsTheBallAtItsPreviousPositionSilently) {
  b().gravity = 2.0f;
  for (const float vy : {-3.5f, 3.5f}) {  // rebound ny = ±2.625, below BS
    queries.clear();
    events.clear();
    b().pos = {3.0f, 0.5f, -4.0f};
    b().previous = {5.0f, 2.5f, 6.0f};  // its height is not the ground height
    b().velocity = {2.0f, vy, 6.0f};
    sub_82683B20(ctx, base);
    for (const PlayingChannel& p : playing_channels(base)) events.push_back(p.id);
    // The query uses the position before the ball is put back.
    expect_query_at(3.0f, -4.0f);
    EXPECT_EQ(b().pos.x.get(), 5.0f);
    EXPECT_EQ(b().pos.y.get(), 2.5f);
    EXPECT_EQ(b().pos.z.get(), 6.0f);
    EXPECT_EQ(b().origin.y.get(), 2.5f);
    EXPECT_EQ(b().velocity.x.get(), 0.0f);
    EXPECT_EQ(b().velocity.y.get(), 0.0f);
    EXPECT_EQ(b().velocity.z.get(), 0.0f);
    EXPECT_EQ(b().speed.get(), 0.0f);
    EXPECT_EQ(b().ball_t.get(), 0.0f);
    EXPECT_EQ(b().whole_frames.get(), 0);
    // Both outcomes end in state 5; the zero velocity and the missing event tell a stop from a
    // relaunch.
    EXPECT_EQ(b().ball_state, 5);
    EXPECT_TRUE(events.empty()) << vy;
  }
}

}  // namespace
}  // namespace velra::test
