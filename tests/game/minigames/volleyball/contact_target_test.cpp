// The contact target by requested action code: the team tactic's override,
// the partner-point codes with their clamps and times, the code-3 conditions
// for moving beside the partner, the far-court points of codes 4 and 5, the
// request clock, and the attack aim chosen by the girl's percentage.
#include <cmath>
#include <limits>
#include <vector>

#include "random_draws.h"
#include "team_tactic_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kHalf = 0x820BD90C;     // K1
constexpr uint32_t kMirror = 0x8228B9B0;   // K4
constexpr uint32_t kLongest = 0x823EB920;  // TMAX
constexpr uint32_t kLow = 0x823EBA6C;
constexpr uint32_t kPartnerMargin = 0x821CE4A4;  // also a lateral limit of codes 2, 3 and 5
constexpr uint32_t kPlayer = 1;                  // team 1 on side word 0: s = 1
constexpr float kSentinel = -77.0f;

class VolleyballContactTargetTest : public TeamTacticFixture {
 protected:
  void SetUp() override {
    TeamTacticFixture::SetUp();
    put_f32(kHalf, 0.5f);
    put_f32(kMirror, -1.0f);
    put_f32(kLongest, 50.0f);
    put_f32(kLow, 2.25f);
    // The court clamp of code 0: wide in x, z by the near or far range.
    put_f32(0x823EBAB0, -100.0f);
    put_f32(0x821CE10C, 100.0f);
    put_f32(0x823EBA98, 1.0f);
    put_f64(0x823EBAA8, 1.5);
    put_f32(0x82B490D0, 8.0f);
    put_f32(0x821CD814, -8.0f);
    put_f64(0x823EBA90, -7.5);
    put_f32(0x82289314, -1.0f);
    put_f64(0x823EB918, -1.5);
    court_half(1);
  }
  // The court clamp leaves every point of the half that `selector` picks and
  // sends any point clamped by the other half to z 1000, so that a wrong
  // selector shows in the target.
  void court_half(uint32_t selector) {
    put_f32(0x82200274, -100.0f);
    put_f32(0x821CB16C, 100.0f);
    put_f32(selector != 0 ? 0x8228BBA8 : 0x8220081C, -100.0f);
    put_f32(selector != 0 ? 0x8228B9D8 : 0x820B8E8C, 100.0f);
    put_f32(selector != 0 ? 0x8220081C : 0x8228BBA8, 1000.0f);
    put_f32(selector != 0 ? 0x820B8E8C : 0x8228B9D8, 2000.0f);
  }
  VolleyVec3& target() { return player_record(base, kPlayer).target; }
  float time() { return player_record(base, kPlayer).target_time.get(); }
  VolleyActionRequest& request() {
    return guest::at<VolleyActionRequest>(base, kActionRequests + 16 * kPlayer);
  }
  void ask(uint8_t code, uint32_t d = 0, uint16_t frames = 0) {
    target() = {kSentinel, kSentinel, kSentinel};
    player_record(base, kPlayer).target_time = kSentinel;
    request().code = code;
    request().frames = frames;
    calls.clear();
    ctx.r3 = 0x300 | kPlayer;
    ctx.r4 = d;
    sub_8267A980(ctx, base);
  }
  // The partner's time to the target and be free: the margin plus its busy
  // time plus the walk-up, which here takes no frame.
  void partner_takes(float frames) {
    place_busy(3, frames - guest::load_f32(base, kPartnerMargin));
  }
};

TEST_F(VolleyballContactTargetTest, TacticInForceTurnsAPlainRequestIntoALeg) {
  plan_action(69, 300);
  auto& t = tactic();
  for (uint32_t i = 0; i < 4; ++i) t.first.target[i] = 10.0f + i;
  for (uint32_t i = 0; i < 4; ++i) t.second.target[i] = 20.0f + i;
  t.first.budget = 11.0f;
  t.second.budget = 13.0f;
  t.second.elapsed = 1.0f;
  t.planned = 3;
  character(base, 3).action_state = 4;  // strike time 13 - 1
  character(base, kPlayer).action = 300;
  struct Case {
    uint8_t request;
    uint32_t active;
    uint8_t state, code, touches;
    uint16_t action;
    float time;  // 50 code 4 as asked, 11 first leg, 12 second leg
  };
  const Case cases[] = {
      {2, 1, 2, 4, 1, 300, 12.0f}, {2, 1, 3, 4, 0, 300, 11.0f}, {2, 1, 2, 4, 0, 301, 50.0f},
      {2, 1, 2, 4, 2, 300, 50.0f}, {2, 1, 1, 4, 1, 300, 50.0f}, {2, 1, 4, 4, 1, 300, 50.0f},
      {1, 1, 2, 4, 1, 300, 50.0f}, {2, 0, 2, 4, 1, 300, 50.0f}, {2, 1, 2, 6, 1, 300, 12.0f},
      {2, 1, 2, 7, 1, 300, 11.0f}, {2, 1, 2, 8, 0, 300, 12.0f},
  };
  for (const Case& c : cases) {
    team_record(base, 1).request = c.request;
    t.active = c.active;
    character(base, kPlayer).action_state = c.state;
    team_record(base, 1).touches = c.touches;
    character(base, kPlayer).action = c.action;
    ask(c.code);
    SCOPED_TRACE(testing::Message() << int(c.request) << c.active << int(c.state) << int(c.code)
                                    << int(c.touches) << " " << c.action);
    EXPECT_EQ(time(), c.time);
    if (c.time == 11.0f) {
      EXPECT_EQ(target().x.get(), 10.0f);
    }
    if (c.time == 12.0f) {
      EXPECT_EQ(target().z.get(), 22.0f);
    }
    EXPECT_EQ(request().code, c.code);  // the request itself is not rewritten
  }
}

// The partner (player 3) stands at (2, 3, 0.5). Team 1's s is 1.
TEST_F(VolleyballContactTargetTest, PartnerPointCodesClampAndTimeTheTarget) {
  character(base, 3).position = {2.0f, 3.0f, 0.5f};
  // Code 0: the partner's point in the court's far range, at height K1 and TMAX.
  ask(0);
  EXPECT_EQ(target().x.get(), 2.0f);
  EXPECT_EQ(target().y.get(), 0.5f);
  EXPECT_EQ(target().z.get(), -1.5f);
  EXPECT_EQ(time(), 50.0f);
  kSideWord(base) = 1;  // s = 0: the near range
  ask(0);
  EXPECT_EQ(target().z.get(), 1.5f);
  kSideWord(base) = 0;

  // Code 1: z kept in [0.5, 6), the time K + the partner's busy time in [4, TMAX).
  put_f32(0x823EBA74, 0.5f);
  put_f64(0x823EB7F8, 0.75);
  put_f32(0x821CE5A0, 6.0f);
  put_f64(0x823EB7D8, 5.5);
  put_f32(0x821CE488, 1.0f);
  put_f32(0x823EC294, 4.0f);
  put_f64(0x823EC2A0, 4.5);
  put_f64(0x823EC298, 49.5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float z;
    double busy;
    float want_z, want_time;
  };
  const Case cases[] = {{0.5f, 3.0f, 0.5f, 4.0f},
                        {0.25f, 2.5f, 0.75f, 4.5f},
                        {6.0f, 49.0f, 5.5f, 49.5f},
                        {nan, 48.5f, 0.75f, 49.5f},
                        {5.0f, nan, 5.0f, 4.5f}};
  for (const Case& c : cases) {
    character(base, 3).position.z = c.z;
    place_busy(3, static_cast<float>(c.busy));
    ask(1);
    EXPECT_EQ(target().y.get(), 1.0f);
    EXPECT_EQ(target().z.get(), c.want_z) << c.z;
    EXPECT_EQ(time(), c.want_time) << c.busy;
  }

  // Code 2: x kept in [-4, 4); under TMAX the ball is played low, at TMAX
  // the height is K2.
  put_f32(0x821CB124, -4.0f);
  put_f64(0x823EBA40, -3.5);
  put_f32(0x821CE4A4, 4.0f);
  put_f64(0x823EBA28, 3.75);
  put_u32(kNeutralFloat, 0x80000000u);  // -0, copied as it is
  character(base, 3).position = {4.0f, 3.0f, 0.5f};
  partner_takes(49.0f);
  ask(2);
  EXPECT_EQ(target().x.get(), 3.75f);
  EXPECT_EQ(target().y.get(), 2.25f);
  EXPECT_EQ(time(), 49.0f);
  partner_takes(50.0f);
  ask(2);
  EXPECT_EQ(u32(kPlayerRecords + 92 * kPlayer + 80), 0x80000000u);
  EXPECT_EQ(time(), 50.0f);
}

// Code 3 moves the target beside the partner (at x 2, depth K1) on the
// request's first call, or later for a player that may play and is not
// committed by its current or queued action; the time follows in every case.
TEST_F(VolleyballContactTargetTest, CodeThreeMovesBesideThePartnerUntilCommitted) {
  put_f32(0x821CB124, -4.0f);
  put_f32(0x821CE4A4, 4.0f);
  character(base, 3).position = {2.0f, 0.0f, 9.0f};
  contact(60, 4);
  struct Case {
    uint16_t frames;
    uint8_t flag;
    uint16_t current, queued;
    bool moves;
  };
  const Case cases[] = {
      {0, 0, 60, 60, true},
      {1, 0, kNoAction, kNoAction, false},
      {1, 1, kNoAction, kNoAction, true},
      {1, 1, 60, kNoAction, false},
      {1, 1, 61, kNoAction, true},
      {1, 1, 61, 60, false},
      {1, 1, 61, 61, true},
      {0xFFFF, 0, 61, 61, false},
  };
  partner_takes(12.0f);
  for (const Case& c : cases) {
    player_record(base, kPlayer).may_play = c.flag;
    character(base, kPlayer).action = c.current;
    character(base, kPlayer).queued = c.queued;
    ask(3, 0, c.frames);
    SCOPED_TRACE(testing::Message()
                 << c.frames << " " << int(c.flag) << " " << c.current << " " << c.queued);
    EXPECT_EQ(target().x.get(), c.moves ? 2.0f : kSentinel);
    EXPECT_EQ(target().z.get(), c.moves ? 0.5f : kSentinel);
    EXPECT_EQ(target().y.get(), 2.25f);
    EXPECT_EQ(time(), 12.0f);
    EXPECT_EQ(request().frames.get(), c.frames == 0xFFFF ? 0xFFFF : c.frames + 1);
  }
  partner_takes(50.0f);  // exactly TMAX: the capped branch, height K3
  ask(3, 0, 1);
  EXPECT_EQ(target().y.get(), 1.0f);
  EXPECT_EQ(time(), 50.0f);
}

TEST_F(VolleyballContactTargetTest, FarCourtCodesAndTheAimCode) {
  put_f32(0x821CE5A0, 6.0f);  // code 4
  put_f32(0x823EBA78, 2.0f);
  put_f32(0x821CE5A8, 3.0f);
  put_f32(0x823EBA74, -6.0f);
  put_f32(0x821CE4A4, 4.0f);  // code 5 (K4 -1, K3 1)
  put_f32(0x821CB124, -4.0f);
  struct Case {
    uint8_t code;
    uint32_t d, side_word;
    float x, z;
  };
  const Case cases[] = {
      {4, 0, 1, 2.0f, 6.0f},  {4, 4, 1, 0.0f, 6.0f},    {4, 12, 1, 3.0f, 6.0f},
      {4, 8, 1, 2.0f, 6.0f},  {4, 0, 0, -2.0f, -6.0f},  {5, 0, 1, -1.0f, 4.0f},
      {5, 12, 1, 1.0f, 4.0f}, {5, 12, 0, -1.0f, -4.0f},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    court_half(c.side_word);  // s XOR 1
    ask(c.code, c.d);
    SCOPED_TRACE(testing::Message() << int(c.code) << " " << c.d << " " << c.side_word);
    EXPECT_EQ(target().x.get(), c.x);
    EXPECT_EQ(target().y.get(), 0.0f);
    EXPECT_EQ(target().z.get(), c.z);
    EXPECT_EQ(time(), 50.0f);
  }
  // Code 6: the long aim (straight ahead with a zero angle scale) at TMAX.
  kSideWord(base) = 1;
  court_half(1);
  character(base, kPlayer).position = {1.25f, 0.0f, 0.0f};
  ask(6);
  EXPECT_EQ(target().x.get(), 1.25f);
  EXPECT_EQ(target().z.get(), 4.0f);
  EXPECT_EQ(time(), 50.0f);
  // A code past 8 leaves the target; the clock still runs.
  ask(9, 0, 5);
  EXPECT_EQ(target().x.get(), kSentinel);
  EXPECT_EQ(time(), kSentinel);
  EXPECT_EQ(request().frames.get(), 6);
}

TEST_F(VolleyballContactTargetTest, AttackAimByTheGirlsPercentage) {
  put_f32(0x821CE4A4, 4.0f);  // long aim depth
  put_f32(0x821CD578, 3.0f);  // short aim depth
  put_f32(0x821CE4CC, 21.0f);
  put_f32(0x82289374, 31.0f);
  character(base, kPlayer).code = 7;
  put_u8(0x82BE4B58 + 7, 2);
  struct Case {
    uint8_t percent;
    uint32_t draw;
    bool short_aim;
  };
  const Case cases[] = {{0, 0, false},   {100, 99, true},  {100, 100, true},
                        {50, 149, true}, {50, 150, false}, {255, 99, true}};
  for (const Case& c : cases) {
    put_u8(0x82AE3238 + 32 + 13, c.percent);
    set_draws(base, {c.draw});
    ctx.r3 = kPlayer;
    ctx.r4 = 0;
    sub_8267A8B8(ctx, base);
    SCOPED_TRACE(testing::Message() << int(c.percent) << " " << c.draw);
    EXPECT_EQ(draws_made(base), 1u);
    EXPECT_EQ(target().z.get(), c.short_aim ? -3.0f : -4.0f);
    EXPECT_EQ(time(), c.short_aim ? 21.0f : 31.0f);
  }
}

}  // namespace
}  // namespace velra::test
