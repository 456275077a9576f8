// The race course's trigger zones and its action step: which zone fires,
// which random class picks which action, and the paired actions that need a
// second idle actor.
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Tests the zone routines on their own first, then the whole action step with those routines, the
// actors and the random source faked. A step updates every actor, asks the armed zones in order
// until one hits, and turns a random number into a class that decides the action and whether a
// second actor joins in. The fakes write each call to a log, so the tests compare whole sequences.
// The action fixture builds on the zone fixture for its constants and zone layout.
constexpr uint32_t kRaceZoneArray = 0x83E50000;
constexpr uint32_t kRaceActorArray = 0x83E51000;
constexpr uint32_t kRaceActionTables = 0x83E58000;
constexpr uint32_t kState = 0x82E37830;
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr float kTurn = 6.28318548f;

class RaceCourseZoneTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82050334, kTurn);
    put_f32(0x8205033C, 1.0f / kTurn);
    put_f32(0x82E3782C, 0.1f);
  }
  // A zone is 32 bytes: position, radius at +16, centre angle at +20, half width at +24 and the
  // fired mark at +28, which starts cleared.
  void zone(uint32_t z, float radius, float centre, float half) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(z + 4 * i, 0.0f);
    put_f32(z + 16, radius);
    put_f32(z + 20, centre);
    put_f32(z + 24, half);
    put_u32(z + 28, 0);
  }
};

TEST_F(RaceCourseZoneTest, ZoneBoundsAreExclusiveAndAHitMarksTheZone) {
  // The angle test widens the arc by the margin of 0.1 on both sides, from about 0.4 to 1.6. The
  // bounds are computed in float and in this grouping because the cases sit exactly on them or one
  // float away.
  const float lo = (1.0f - 0.5f) - 0.1f, hi = (0.5f + 1.0f) + 0.1f;
  struct Case {
    float x, angle;
    uint32_t hit;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 1},                      // the centre: length 0
      {1.9f, 1.0f, 1},                      // inside the radius
      {2.0f, 1.0f, 0},                      // exactly at the radius
      {0.0f, lo, 0},                        // exactly at the widened low end
      {0.0f, std::nextafter(lo, 1.0f), 1},  //
      {0.0f, hi, 0},                        // exactly at the high end
      {0.0f, std::nextafter(hi, 0.0f), 1},  //
      {0.0f, 1.0f + kTurn, 1},              // a turn further wraps back in
  };
  for (const Case& c : cases) {
    // Laid out afresh for each case, because a hit leaves the mark set.
    zone(kRaceZoneArray, 2.0f, 1.0f, 0.5f);
    ctx.r3 = kRaceZoneArray;
    // The position arrives in v1. With the other elements 0 and the zone at the origin, x alone is
    // the distance.
    ctx.v[1] = {};
    guest::v128_set_element(ctx.v[1], 0, c.x);
    ctx.f1 = c.angle;
    sub_825E0BA8(ctx, base);
    EXPECT_EQ(r32(ctx.r3), c.hit) << c.x << " " << c.angle;
    EXPECT_EQ(u32(kRaceZoneArray + 28), c.hit) << c.x << " " << c.angle;
  }
}

TEST_F(RaceCourseZoneTest, HeadingClampKeepsTheArcOfTheZone) {
  zone(kRaceZoneArray, 2.0f, 1.0f, 0.5f);
  // The clamp uses the plain arc from 0.5 to 1.5 without the margin, and wraps the angle first:
  // 1.2 plus a full turn comes back as 1.2.
  const float cases[][2] = {
      {1.2f, 1.2f}, {0.1f, 0.5f}, {3.0f, 1.5f}, {1.5f, 1.5f}, {1.2f + kTurn, 1.2f}};
  for (const auto& c : cases) {
    ctx.r3 = kRaceZoneArray;
    ctx.f1 = c[0];
    sub_825E0CB8(ctx, base);
    EXPECT_NEAR(ctx.f1, c[1], 1e-6) << c[0];
  }
}

class RaceCourseActionTest : public RaceCourseZoneTest {
 protected:
  void SetUp() override {
    RaceCourseZoneTest::SetUp();
    fakes();
    reset();
  }
  // The state, zones and actors of a fresh frame.
  void reset() {
    // 99 matches no actor, so no update reports a finish unless a test changes it.
    finished_actor = 99;
    hits = 3;
    random = 0.0;
    const uint32_t thresholds[] = {0x820021F0, 0x821CE554, 0x8207C60C, 0x820BD90C,
                                   0x823EC728, 0x821CD814, 0x82200E50};
    // Thresholds rise from 0.1 to 0.7 and split the random range into classes 0 to 7.
    for (uint32_t k = 0; k < 7; ++k) put_f32(thresholds[k], 0.1f * (k + 1));
    // A marker height that only actions 4 and 5 are expected to pass on as y.
    put_f32(0x8228A5C0, 9.0f);
    put_f32(0x82063DE0, 1.0f);
    put_u32(kPause, 0);
    put_u32(kState + 0x48, kRaceActorArray);
    put_u32(kState + 0x4C, 2);
    // The index of the next idle actor. It equals the actor count, here 2, when nobody is idle.
    put_u32(kState + 0x50, 0);
    put_u32(kState + 0x54, kRaceZoneArray);
    put_u32(kState + 0x58, 2);
    put_f32(kState + 4, 0.0f);
    put_f32(kState + 0x14, 0.0f);  // clamps to each zone's low end
    for (uint32_t t = 0; t < 4; ++t) {
      put_u32(kState + 0x34 + 4 * t, kRaceActionTables + 0x100 * t);
      // Entry a of table t is 100 x t + a, so the start fake can tell which table and which action
      // a value came from.
      for (uint32_t a = 0; a < 10; ++a) put_u32(kRaceActionTables + 0x100 * t + 4 * a, 100 * t + a);
    }
    zone(kRaceZoneArray, 1.0f, 1.0f, 0.5f);       // low end 0.5
    zone(kRaceZoneArray + 32, 1.0f, 2.0f, 0.5f);  // low end 1.5
    for (uint32_t i = 0; i < 2; ++i) put_u32(kRaceActorArray + 512 * i + 0x1D8, 0);
  }
  void fakes() {
    fake(0x825E1050, [this](PPCContext& c, uint8_t*) {
      note("update {}", (r32(c.r3) - kRaceActorArray) / 512);
      c.r3 = finished_actor == (r32(c.r3) - kRaceActorArray) / 512 ? 1 : 0;
    });
    fake(0x825E0BA8, [this](PPCContext& c, uint8_t*) {
      const uint32_t z = (r32(c.r3) - kRaceZoneArray) / 32;
      note("zone {}", z);
      // Bit z of hits answers for zone z, so 3 means that both zones hit.
      c.r3 = (hits >> z) & 1;
    });
    fake(0x8273F948, [this](PPCContext& c, uint8_t*) { c.f1 = random; });
    // Logs the actor, the action (r6), the class (r10), the heading (f1) and the height. It also
    // marks the actor busy, which the search for a second idle actor relies on.
    fake(0x825E0E70, [this](PPCContext& c, uint8_t* b) {
      note("start {} a{} q{} h{} y{}", (r32(c.r3) - kRaceActorArray) / 512, r32(c.r6), r32(c.r10),
           c.f1, guest::v128_element(c.v[1], 1));
      EXPECT_EQ(r32(c.r7), 100 + r32(c.r6));
      EXPECT_EQ(r32(c.r9), 300 + r32(c.r6));
      guest::store_u32(b, r32(c.r3) + 0x1D8, 1);
    });
  }
  void note(std::string s) { log.push_back(std::move(s)); }
  template <typename... A>
  void note(fmt::format_string<A...> f, A&&... a) {
    log.push_back(fmt::format(f, std::forward<A>(a)...));
  }
  std::vector<std::string> step() {
    log.clear();
    ctx.r4 = 0;
    sub_825E21A8(ctx, base);
    return log;
  }
  std::vector<std::string> log;
  uint32_t finished_actor = 99;
  uint32_t hits = 3;
  double random = 0.0;
};

TEST_F(RaceCourseActionTest, TheRandomClassPicksTheActionAndAValueOnAThresholdGoesPast) {
  struct Case {
    float random;
    std::vector<std::string> starts;
  };
  const std::vector<Case> cases = {
      {0.05f, {"start 0 a0 q0 h0.5 y0"}},
      {0.1f, {"start 0 a1 q1 h0.5 y0"}},  // equal to the first threshold
      {0.25f, {"start 0 a4 q2 h0.5 y9"}},
      {0.35f, {"start 0 a5 q3 h0.5 y9"}},
      {0.45f, {"start 0 a6 q4 h0.5 y0"}},
      {0.55f, {"start 0 a7 q5 h0.5 y0"}},
      {0.65f, {"start 0 a2 q6 h0.5 y0", "start 1 a3 q6 h0.5 y0"}},
      {0.95f, {"start 0 a8 q7 h0.5 y0", "start 1 a9 q7 h0.5 y0"}},
  };
  for (const Case& c : cases) {
    reset();
    random = c.random;
    // Zone 1 is never asked, because the first hit ends the search.
    std::vector<std::string> want = {"update 0", "update 1", "zone 0"};
    want.insert(want.end(), c.starts.begin(), c.starts.end());
    EXPECT_EQ(step(), want) << c.random;
  }
}

TEST_F(RaceCourseActionTest, APairedActionWithoutASecondIdleActorDropsItsSecondStart) {
  for (const double r : {0.65, 0.95}) {
    reset();
    put_u32(kRaceActorArray + 512 + 0x1D8, 1);  // actor 1 busy
    random = r;
    // Two updates, one zone and a single start make four entries; an unpaired start would be the
    // fifth.
    const auto log = step();
    ASSERT_EQ(log.size(), 4u) << r;
    EXPECT_EQ(log[3].substr(0, 9), "start 0 a");
    EXPECT_EQ(u32(kState + 0x50), 2u);  // nobody idle
  }
}

TEST_F(RaceCourseActionTest, OnlyTheFirstArmedZoneThatHitsTriggers) {
  random = 0.05;
  put_u32(kRaceZoneArray + 28, 1);  // zone 0 already fired: skipped
  // Zone 0 is not even tested once its mark is set. The heading is now zone 1's low end, 2 - 0.5 =
  // 1.5.
  EXPECT_EQ(step(),
            (std::vector<std::string>{"update 0", "update 1", "zone 1", "start 0 a0 q0 h1.5 y0"}));
  reset();
  hits = 2;  // zone 0 misses, zone 1 hits
  EXPECT_EQ(step().back(), "start 0 a0 q0 h1.5 y0");
  reset();
  hits = 0;
  EXPECT_EQ(step(), (std::vector<std::string>{"update 0", "update 1", "zone 0", "zone 1"}));
}

TEST_F(RaceCourseActionTest, NoZoneIsTestedWhilePausedOrWithoutAFreeActor) {
  // Pausing stops the zone tests but not the actors' updates.
  put_u32(kPause, 1);
  EXPECT_EQ(step(), (std::vector<std::string>{"update 0", "update 1"}));
  reset();
  put_u32(kState + 0x50, 2);
  EXPECT_EQ(step(), (std::vector<std::string>{"update 0", "update 1"}));
  // An actor that finishes takes the next action.
  reset();
  put_u32(kState + 0x50, 2);
  // Actor 1 finishes during the update, becomes the idle actor and is started within the same
  // step.
  finished_actor = 1;
  EXPECT_EQ(step().back(), "start 1 a0 q0 h0.5 y0");
}

}  // namespace
}  // namespace velra::test
