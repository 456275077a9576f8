// The contact timing update: the frames left until the ball comes down
// through the action's contact height, the predicted point and the side
// test, the start routines of wait modes 0/1, 3 and 4 with their
// countdowns, and the turned variants of actions 473, 481 and 489.
#include <limits>

#include "volleyball_decision_fixture.h"

namespace velra::test {
namespace {

constexpr uint16_t kAction = 600, kSecond = 472, kTurning = 475;
constexpr uint32_t kCommitted = 0x3F800000;  // K1 = 1.0

using Routine = void (*)(PPCContext&, uint8_t*);

class VolleyballContactTimingTest : public VolleyballDecisionFixture {
 protected:
  void SetUp() override {
    VolleyballDecisionFixture::SetUp();
    // y(τ) = 20τ − τ², x(τ) = τ, z(τ) = z0: height 36 at τ = 18, 51 at 17.
    flight(0, 0, 0, 1.0f, 20.0f, 0, 2.0f, 0);
    ball(base).ball_t = 2.0f;
    ball(base).ball_state = 3;
    kSideWord(base) = 0;  // team 0 plays where z is not above 0
    s(0).chosen = kAction;
    s(0).aim_point = {1.0f, 2.0f, 3.0f};
    s(0).aim_frames = 77;
    timing(kAction).contact.y = 36.0f;
    timing(kAction).contact_frames = 4;
    timing(kSecond).contact_frames = 8;
  }
  void call(Routine routine, uint32_t p = 0) {
    ctx.r3 = p;
    routine(ctx, base);
  }
  // A player whose countdowns and queue show whether a start ran.
  void arm(uint32_t p = 0) {
    rec(p).delay10 = 55;
    rec(p).delay12 = 66;
    rec(p).committed = 0.0f;
    cs(p).queued = kNoAction;
  }
};

TEST_F(VolleyballContactTimingTest, FramesLeftAreWholeFramesToTheContactHeight) {
  struct Case {
    float ball_t;
    uint32_t wait_mode;
    uint16_t turn_frames;
    float frames_left, x;
  };
  const Case cases[] = {
      {2.0f, 2, 0, 16.0f, 17.0f},    // 16 frames left, the point at τ = 17
      {2.25f, 2, 0, 16.0f, 17.25f},  // 15.75 rounds up
      {2.75f, 2, 0, 15.0f, 16.75f},  // 15.25 rounds down
      {2.0f, 4, 3, 13.0f, 14.0f},    // mode 4: less the turn frames
      {2.0f, 5, 3, 16.0f, 17.0f},    // only mode 4 takes them off
  };
  for (const Case& c : cases) {
    arm();
    ball(base).ball_t = c.ball_t;
    timing(kAction).wait_mode = c.wait_mode;
    s(0).turn_frames = c.turn_frames;
    call(sub_8267A1A0);
    EXPECT_EQ(s(0).frames_left.get(), c.frames_left) << c.ball_t << " " << c.wait_mode;
    EXPECT_EQ(target(0).contact.x.get(), c.x) << c.ball_t << " " << c.wait_mode;
    // Modes 2 and above 4 start nothing and keep the countdowns.
    EXPECT_EQ(rec(0).delay10.get(), c.wait_mode == 4 ? 13 - 4 : 55);
  }
  EXPECT_EQ(target(0).contact.y.get(), 51.0f);
}

TEST_F(VolleyballContactTimingTest, NoTimeBehindOrAcrossTheNetClearsTheCountdowns) {
  timing(kAction).wait_mode = 2;
  struct Case {
    uint8_t ball_state;
    float ball_t;
    uint32_t p, side;
    float frames_left;
    bool cleared;
  };
  const Case cases[] = {
      {3, 19.0f, 0, 0, 0.0f, false},   // -0.5 frames are 0 whole frames: not behind
      {3, 19.75f, 0, 0, -1.0f, true},  // behind
      {3, 2.0f, 1, 0, 16.0f, true},    // the point is on team 0's side
      {3, 2.0f, 1, 1, 16.0f, false},   // which is team 1's with side word 1
      {5, 2.0f, 0, 0, 16.0f, false},  {1, 2.0f, 0, 0, 16.0f, false},
      {4, 2.0f, 0, 0, -1.0f, true},  // no time: KN
      {0, 2.0f, 0, 0, -1.0f, true},   {6, 2.0f, 0, 0, -1.0f, true},
  };
  for (const Case& c : cases) {
    ball(base).ball_state = c.ball_state;
    ball(base).ball_t = c.ball_t;
    kSideWord(base) = c.side;
    s(c.p).chosen = kAction;
    target(c.p).contact = {7.0f, 7.0f, 0.0f};
    arm(c.p);
    call(sub_8267A1A0, c.p);
    EXPECT_EQ(s(c.p).frames_left.get(), c.frames_left) << int(c.ball_state) << " " << c.ball_t;
    EXPECT_EQ(rec(c.p).delay10.get(), c.cleared ? 0 : 55) << int(c.ball_state) << " " << c.ball_t;
    EXPECT_EQ(rec(c.p).delay12.get(), c.cleared ? 0 : 66) << int(c.ball_state) << " " << c.ball_t;
    EXPECT_EQ(cs(c.p).queued.get(), kNoAction);
    const bool timed = c.ball_state == 1 || c.ball_state == 3 || c.ball_state == 5;
    EXPECT_EQ(target(c.p).contact.x.get() == 7.0f, !timed) << int(c.ball_state);
  }
}

TEST_F(VolleyballContactTimingTest, ModesZeroAndOneStartNowOrBridgeWithTheSecondAlternative) {
  struct Case {
    float frames_left;
    uint16_t queued, delay12, delay10;
  };
  // f(a) = 4, f(472) = 8: x = T - 4 against y = 7.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {10.0f, kAction, 0, 0},   // x 6 < 7: at once
      {11.0f, kSecond, 7, 0},   // x = y: bridged, nothing left over
      {15.75f, kSecond, 7, 4},  // x - y = 4.75
      {nan, kSecond, 7, 0},     // unordered: bridged, NaN converts to 0x80000000
  };
  for (const Case& c : cases) {
    arm();
    rec(0).aim_given = 0;
    s(0).frames_left = c.frames_left;
    s(0).second_alternative = kSecond;
    call(sub_8267A3D8);
    EXPECT_EQ(cs(0).queued.get(), c.queued) << c.frames_left;
    EXPECT_EQ(rec(0).delay12.get(), c.delay12) << c.frames_left;
    EXPECT_EQ(rec(0).delay10.get(), c.delay10) << c.frames_left;
    EXPECT_EQ(rec(0).aim_given, 1);
    EXPECT_EQ(u32(kPlayerRecords + 4), kCommitted);
  }
  // The update sets the alternatives and stands the player first (the stand
  // position takes the aim word from the action's contact frames).
  for (const uint32_t mode : {0u, 1u}) {
    timing(kAction).wait_mode = mode;
    arm();
    s(0).alternative = 0;
    s(0).second_alternative = 0;
    s(0).aim_frames = 0;
    call(sub_8267A1A0);  // 16 frames left: x = 12, bridged with 472
    EXPECT_EQ(s(0).alternative.get(), 471);
    EXPECT_EQ(s(0).second_alternative.get(), kSecond);
    EXPECT_EQ(s(0).aim_frames.get(), 4);
    EXPECT_EQ(cs(0).queued.get(), kSecond);
    EXPECT_EQ(rec(0).delay10.get(), 5);
  }
}

TEST_F(VolleyballContactTimingTest, ModeFourPlaysTheTurnOrTheAlternativeFirst) {
  struct Case {
    float frames_left;
    uint16_t turn_frames, queued, delay10;
    uint8_t aim_given;
  };
  const Case cases[] = {
      {14.5f, 3, kTurning, 10, 0},  // n = 10 frames before the contact
      {14.5f, 0, 471, 10, 0},      {4.0f, 0, kAction, 0, 1},
      {1.0f, 0, kAction, 0, 1},    {1.0f, 2, kTurning, 0, 1},
  };
  for (const Case& c : cases) {
    arm();
    rec(0).aim_given = 7;
    rec(0).blend14 = 9;
    s(0).frames_left = c.frames_left;
    s(0).turn_frames = c.turn_frames;
    s(0).turning = kTurning;
    s(0).alternative = 471;
    call(sub_8267A508);
    EXPECT_EQ(cs(0).queued.get(), c.queued) << c.frames_left << " " << c.turn_frames;
    EXPECT_EQ(rec(0).blend14.get(), c.turn_frames);
    EXPECT_EQ(rec(0).delay10.get(), c.delay10) << c.frames_left << " " << c.turn_frames;
    EXPECT_EQ(rec(0).delay12.get(), 4);
    EXPECT_EQ(rec(0).aim_given, c.aim_given);
    EXPECT_EQ(u32(kPlayerRecords + 4), kCommitted);
  }
}

TEST_F(VolleyballContactTimingTest, ModeThreeWaitsWithTheAlternativeThenStartsFacingTheTarget) {
  // The player faces its planned contact point at angle 0x2345.
  rec(0).target.z = -1.0f;
  aim_angle(0, kPlayerRecords + 76, 0x2345);
  struct Case {
    float frames_left;
    bool starts;
    uint16_t delay10;
  };
  // f(a) = 4: 65536 frames before the contact are 0 in 16 bits and start at once.
  for (const Case& c :
       {Case{9.5f, false, 5}, Case{65540.0f, true, 0}, Case{4.0f, true, 0}, Case{-2.0f, true, 0}}) {
    arm();
    calls.clear();
    rec(0).aim_given = 7;
    s(0).frames_left = c.frames_left;
    s(0).alternative = 471;
    s(0).aim_point = {1.0f, 2.0f, 3.0f};
    s(0).aim_frames = 77;
    target(0).facing = 0;
    call(sub_8267A638);
    EXPECT_EQ(cs(0).queued.get(), c.starts ? kAction : 471) << c.frames_left;
    EXPECT_EQ(rec(0).delay10.get(), c.delay10) << c.frames_left;
    EXPECT_EQ(rec(0).delay12.get(), 4);
    EXPECT_EQ(rec(0).aim_given, c.starts ? 1 : 0);
    EXPECT_EQ(u32(kPlayerRecords + 4), kCommitted);
    // A start hands over the aim as it was before the stand position renews it.
    EXPECT_EQ(cs(0).aim_frames.get(), c.starts ? 77 : 0) << c.frames_left;
    EXPECT_EQ(cs(0).aim_point.y.get(), c.starts ? 2.0f : 0.0f);
    EXPECT_EQ(target(0).facing.get(), c.starts ? 0x2345u : 0u) << c.frames_left;
    EXPECT_EQ(s(0).aim_frames.get(), c.starts ? 4 : 77);
  }
  // A turned variant keeps the facing it turned to.
  for (uint16_t i = 0; i < 8; ++i) put_u16(0x82AE2FA8 + 2 * i, 900 + i);
  s(0).chosen = 473;
  timing(473).contact_frames = 4;
  cs(0).facing = 0x2445;  // 0x100 from the target, inside the dead zone: sector 0, no turn
  arm();
  s(0).frames_left = 1.0f;
  call(sub_8267A638);
  EXPECT_EQ(cs(0).queued.get(), 473);
  EXPECT_EQ(s(0).chosen.get(), 900);
  EXPECT_EQ(target(0).facing.get(), 0x2445u);
}

TEST_F(VolleyballContactTimingTest, TurnedVariantFromEachActionsOwnTable) {
  rec(1).target.z = -1.0f;
  aim_angle(1, kPlayerRecords + 92 + 76, 0x00019000);
  const std::pair<uint16_t, uint32_t> tables[] = {
      {473, 0x82AE2FA8}, {481, 0x82AE2FB8}, {489, 0x82AE2FC8}};
  for (const auto& [a, table] : tables) {
    for (uint16_t i = 0; i < 8; ++i) put_u16(table + 2 * i, static_cast<uint16_t>(a + 100 + i));
  }
  // From facing 0x1000 the target 0x8000 away lies in sector 4 (dead zone
  // 910), whose entry turns by four eighths.
  for (const auto& [a, table] : tables) {
    s(1).chosen = a;
    cs(1).facing = 0x1000;
    call(sub_826785B0, 1);
    EXPECT_EQ(ctx.r3, 1u) << a;
    EXPECT_EQ(s(1).chosen.get(), a + 104) << a;
    EXPECT_EQ(cs(1).facing.get(), 0x9000u) << a;
  }
  calls.clear();
  s(1).chosen = 474;
  cs(1).facing = 0x1000;
  call(sub_826785B0, 1);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(s(1).chosen.get(), 474);
  EXPECT_EQ(cs(1).facing.get(), 0x1000u);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace velra::test
