// The volleyball point-event task: one team event a frame and only in game
// phase 3, the serve tracking's count of kept serves, the rally-end decision
// and the task's frame.
#include "../../core/main_loop/main_loop_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kFlags = 0x839528B8;
constexpr uint32_t kEventTeam = 0x8349E1F7;
constexpr uint32_t kTrack = 0x83952DC4;
constexpr uint32_t kV = 0x8394E878;
constexpr uint32_t kLatch = kV + 7379;
constexpr uint32_t kNone = 0xFF;

class VolleyballPointEventsTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    put_u8(0x833B745D, 3);
    put_f32(0x823E9434, 0.5f);   // the net plane
    put_f32(0x821CB16C, -2.0f);  // low x limit
    put_f32(0x82200274, 3.0f);   // high x limit
    put_u8(kEventTeam, 0x77);
  }
  void raise(uint32_t team) {
    ctx.r3 = team;
    sub_82693160(ctx, base);
  }
  // The team whose flag is set (0xFF none; both set is a failure).
  uint32_t raised() const {
    EXPECT_FALSE(u8(kFlags) && u8(kFlags + 1)) << "two events in one frame";
    return u8(kFlags) ? 0 : u8(kFlags + 1) ? 1 : kNone;
  }
  void clear_flags() {
    put_u8(kFlags, 0);
    put_u8(kFlags + 1, 0);
  }
  uint8_t kept(uint32_t team) const { return u8(0x839528FC + 16 * team + 1); }
  uint8_t partner(uint32_t team) const { return u8(0x839528FC + 16 * team + 3); }
};

TEST_F(VolleyballPointEventsTest, OneEventAFrameAndOnlyInPhaseThree) {
  raise(1);
  raise(0);
  EXPECT_EQ(raised(), 1u) << "the first raise of the frame stands";
  EXPECT_EQ(u8(kEventTeam), 1u);
  EXPECT_EQ(u8(kLatch), 2u);

  for (uint8_t phase : {2, 4}) {
    SCOPED_TRACE(phase);
    clear_flags();
    put_u8(kLatch, 0);
    put_u8(kEventTeam, 0x77);
    put_u8(0x833B745D, phase);
    raise(0);
    EXPECT_EQ(raised(), kNone);
    EXPECT_EQ(u8(kEventTeam), 0x77u);
    EXPECT_EQ(u8(kLatch), 0u);
  }
  put_u8(0x833B745D, 3);
  raise(2);  // not a team: nothing, no flag beside the two
  EXPECT_EQ(raised(), kNone);
  EXPECT_EQ(u8(kFlags + 2), 0u);
}

// Serves of team 0 by players 0, 2, 0, one frame each with frames without a
// serve between them: the third kept serve raises team 1's event.
TEST_F(VolleyballPointEventsTest, ThirdKeptServeRaisesTheOtherTeam) {
  put_u8(kTrack, 0xFF);  // as the match start leaves it
  put_u8(0x839528FC + 3, 0x55);
  put_u8(0x839528FC + 16 + 1, 2);  // team 1's count, reset when the serve changes sides
  struct Frame {
    uint8_t server, marker;
    uint32_t event;
    uint8_t kept0, partner0;
  };
  const Frame frames[] = {
      {0, 1, kNone, 1, 2}, {0, 0, kNone, 1, 2}, {2, 1, kNone, 2, 0},
      {2, 0, kNone, 2, 0}, {0, 1, 1, 3, 2},
  };
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(n++);
    clear_flags();
    put_u8(kV + 7381, f.server);
    put_u8(kV + 7382, f.marker);
    sub_82693018(ctx, base);
    EXPECT_EQ(raised(), f.event);
    EXPECT_EQ(kept(0), f.kept0);
    EXPECT_EQ(partner(0), f.partner0);
    EXPECT_EQ(kept(1), 0u);
    EXPECT_EQ(partner(1), 0xFFu);
  }
  EXPECT_EQ(u8(kTrack), 0u);
  EXPECT_EQ(u8(kTrack + 1), 1u);
  EXPECT_EQ(u16(kTrack + 2), 1u);
}

TEST_F(VolleyballPointEventsTest, ServeTrackingCases) {
  struct Case {
    const char* what;
    uint8_t server, marker, last_server;
    uint16_t frames;
    uint8_t point_state, rally_phase, kept1, partner1;
    uint32_t event;
    uint8_t kept1_after, partner1_after;
    uint16_t frames_after;
  };
  const Case cases[] = {
      {"no serve counts frames", 1, 0, 3, 7, 0, 0, 1, 3, kNone, 1, 3, 8},
      {"the count stops at 0xFFFF", 1, 0, 3, 0xFFFE, 0, 0, 1, 3, kNone, 1, 3, 0xFFFF},
      {"and stays there", 1, 0, 3, 0xFFFF, 0, 0, 1, 3, kNone, 1, 3, 0xFFFF},
      {"the same serve two frames on", 1, 1, 1, 2, 0, 0, 1, 3, kNone, 1, 3, 2},
      {"the same server three frames on", 1, 1, 1, 3, 0, 0, 1, 3, 0, 1, 3, 1},
      {"the partner serves", 3, 1, 1, 3, 0, 0, 1, 3, kNone, 2, 1, 1},
      {"rally phase 6 forgets the partner", 3, 1, 1, 3, 0, 6, 1, 7, kNone, 2, 0xFF, 1},
      {"serve changes sides, point state 5", 1, 1, 2, 3, 5, 0, 2, 3, 1, 2, 3, 1},
      {"serve changes sides, point state 3", 1, 1, 0, 9, 3, 0, 2, 3, 1, 2, 3, 1},
      {"serve changes sides, counted", 3, 1, 0, 9, 4, 0, 2, 7, 0, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_flags();
    put_u8(kV + 7381, c.server);
    put_u8(kV + 7382, c.marker);
    put_u8(kV + 7383, c.point_state);
    put_u8(kV + 7377, c.rally_phase);
    put_u8(kTrack, c.last_server);
    put_u8(kTrack + 1, 0x44);
    put_u16(kTrack + 2, c.frames);
    put_u8(0x839528FC + 16 + 1, c.kept1);
    put_u8(0x839528FC + 16 + 3, c.partner1);
    put_u8(0x839528FC + 1, 4);  // team 0's record, reset when team 1 takes the serve
    put_u8(0x839528FC + 3, 9);
    sub_82693018(ctx, base);
    EXPECT_EQ(raised(), c.event);
    EXPECT_EQ(kept(1), c.kept1_after);
    EXPECT_EQ(partner(1), c.partner1_after);
    EXPECT_EQ(u16(kTrack + 2), c.frames_after);
    const bool changed_sides = c.marker != 0 && (c.last_server & 1) == 0;
    EXPECT_EQ(kept(0), changed_sides ? 0u : 4u);
    EXPECT_EQ(partner(0), changed_sides ? 0xFFu : 9u);
    const bool seen = c.marker != 0 && !(c.server == c.last_server && c.frames < 3);
    EXPECT_EQ(u8(kTrack), seen ? c.server : c.last_server);
    EXPECT_EQ(u8(kTrack + 1), seen ? c.marker : 0x44u);
  }
}

TEST_F(VolleyballPointEventsTest, RallyEndDecidesTheTeam) {
  struct Case {
    const char* what;
    uint8_t rally_state, latch;
    float z;
    uint32_t side;
    uint8_t point_state, last_server, rally_phase;
    float x;
    uint32_t result, event;
  };
  const Case cases[] = {
      {"rally not ended", 4, 0, 0.25f, 0, 5, 0, 0, 0.0f, 0, kNone},
      {"event latched", 5, 2, 0.25f, 0, 5, 0, 0, 0.0f, 0, kNone},
      {"point state 5, ball below the net plane", 5, 0, 0.25f, 0, 5, 0, 0, 0.0f, 1, 1},
      {"point state 3, at the plane, side swapped", 5, 0, 0.5f, 1, 3, 0, 0, 0.0f, 1, 1},
      {"point state 3, below the plane, side swapped", 5, 0, 0.25f, 1, 3, 1, 0, 0.0f, 1, 0},
      {"u did not serve last", 5, 0, 0.75f, 0, 0, 2, 3, -5.0f, 1, 1},
      {"u served, phase 5", 5, 0, 0.75f, 0, 0, 1, 5, -5.0f, 1, 1},
      {"u served, phase 3, x below the low limit", 5, 0, 0.75f, 0, 0, 3, 3, -2.5f, 1, 0},
      {"u served, phase 4, x at the low limit", 5, 0, 0.75f, 0, 0, 3, 4, -2.0f, 1, 0},
      {"u served, phase 3, x at the high limit", 5, 0, 0.75f, 0, 0, 1, 3, 3.0f, 1, 1},
      {"u served, phase 4, x beyond the high limit", 5, 0, 0.25f, 1, 0, 1, 4, 9.0f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_flags();
    put_u8(kV + 7378, c.rally_state);
    put_u8(kLatch, c.latch);
    put_f32(kV + 8, c.z);
    put_f32(kV + 4, -100.0f);  // the height is not what counts
    put_u32(0x839528C0, c.side);
    put_u8(kV + 7383, c.point_state);
    put_u8(kTrack, c.last_server);
    put_u8(kV + 7377, c.rally_phase);
    put_f32(kV + 0, c.x);
    ctx.r3 = 0x99;
    sub_82692F00(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.result);
    EXPECT_EQ(raised(), c.event);
  }
}

// The task as script fiber 7: each frame clears both flags first; paused it
// does nothing more; in phase 2 it clears the latch; in phase 3 the rally-end
// check runs before the serve tracking; each pass waits one frame.
TEST_F(VolleyballPointEventsTest, TaskClearsTheFlagsAndRunsThePhasesChecks) {
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    auto flag = [&](uint32_t t) { return guest::load_u8(b, kFlags + t); };
    make_scheduler_fiber(c, b);
    create_task(c, b, 7, 0x82692E60);
    guest::store_u8(b, 0x833B745D, 3);
    guest::store_u8(b, kV + 7378, 5);  // a rally has ended below the net plane
    guest::store_f32(b, kV + 8, 0.25f);
    guest::store_u8(b, kV + 7383, 5);
    guest::store_u8(b, kTrack, 0xFF);

    // Paused: flags cleared, nothing else.
    guest::store_u8(b, 0x833B4C68, 1);
    guest::store_u8(b, kFlags, 1);
    guest::store_u8(b, kFlags + 1, 1);
    guest::store_u16(b, kTrack + 2, 5);
    sub_8258CC00(c, b);
    EXPECT_EQ(flag(0) + flag(1), 0);
    EXPECT_EQ(guest::load_u16(b, kTrack + 2), 5u);
    EXPECT_EQ(velra::game::task(b, 7).wait.get(), 1);

    // Phase 3: the rally end raises team 1, then the serve tracking counts.
    guest::store_u8(b, 0x833B4C68, 0);
    sub_8258CC00(c, b);
    EXPECT_EQ(flag(1), 1u);
    EXPECT_EQ(guest::load_u8(b, kLatch), 2u);
    EXPECT_EQ(guest::load_u16(b, kTrack + 2), 6u);

    // Phase 2: the latch is cleared; the next frame's flags start cleared.
    guest::store_u8(b, 0x833B745D, 2);
    sub_8258CC00(c, b);
    EXPECT_EQ(flag(0) + flag(1), 0);
    EXPECT_EQ(guest::load_u8(b, kLatch), 0u);
    EXPECT_EQ(guest::load_u16(b, kTrack + 2), 7u);
  });
}

}  // namespace
}  // namespace velra::test
