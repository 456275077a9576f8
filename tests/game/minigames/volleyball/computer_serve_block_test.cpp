// The computer player's serve moment, block timing, state-4 answer, its
// distances and aims, and its action requests with random direction bits.
#include <cmath>

#include "pad_fixture.h"
#include "random_draws.h"

namespace velra::test {
namespace {

constexpr uint32_t kParams = 0x82C80000;
constexpr uint32_t kServeTiming = 0x82ADEDE4;
// The serve timing lookup of serve 1 reads threshold words of kind 1 by choice;
// those of the other kinds lie at 0x82AE3D04.
constexpr uint32_t kServeEntries = 0x82AE3D18, kOtherEntries = 0x82AE3D04;
constexpr uint32_t kRemainingTime = 0x8267C200;

class ComputerServeBlockTest : public PadFixture {
 protected:
  void SetUp() override {
    PadFixture::SetUp();
    kCurrentAiParams(base) = kParams;
  }
  void percentages(uint8_t p128, uint8_t p129, uint8_t p130, uint8_t p131) {
    const uint32_t at = kParams + offsetof(VolleyAiParams, percentages);
    put_u8(at, p128);
    put_u8(at + 1, p129);
    put_u8(at + 2, p130);
    put_u8(at + 3, p131);
  }
  void weights(uint32_t at, uint32_t one) {  // five weights, only `one` non-zero
    for (uint32_t i = 0; i < 5; ++i) put_u32(at + 4 * i, i == one ? 7 : 0);
  }
  VolleyMovePlan& plan(uint32_t p) { return guest::at<VolleyMovePlan>(base, kMovePlans + 80 * p); }
};

TEST_F(ComputerServeBlockTest, RandomDirectionBits) {
  struct Case {
    uint32_t first, second, bits;
  };
  for (const Case& c : {Case{0, 0, 1 + 8}, Case{1, 1, 2 + 4}, Case{5, 4, 2 + 8}, Case{3, 5, 4},
                        Case{0x7FFFFFFE, 2, 0}, Case{4, 3, 1}}) {
    RandomDraws::give(base, {c.first, c.second});
    ctx.r3 = 0;
    sub_8267E408(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.bits) << c.first << " " << c.second;
    EXPECT_EQ(RandomDraws::taken(base), 2u);
  }
}

TEST_F(ComputerServeBlockTest, ServeFrameAndServeScript) {
  auto& serve = guest::at<VolleyServeBlock>(base, kServeBlock);
  serve.variant = 1;
  struct Case {
    uint32_t choice;
    uint16_t base_frame, limit;
    int16_t offset;
    int16_t planned;
  };
  const std::vector<Case> cases = {
      {2, 100, 110, 5, 104},        {2, 100, 110, 20, 109},  // capped at the limit - 1
      {4, 100, 110, 20, 119},                                // the fifth choice is not capped
      {2, 100, 0, 5, -1},                                    // the limit compares signed
      {2, 0x7FFF, 110, 2, -0x8000},                          // 16-bit sum
      {0, 100, 110, -200, -101},
  };
  kMatchModeFlag(base) = 1;
  serve.set_timer = 1000.0f;
  for (const Case& c : cases) {
    weights(kParams + offsetof(VolleyAiParams, serve_weights) + 20 * 1, c.choice);
    put_u16(kServeTiming + 20 + 8, c.base_frame);
    put_u16(kServeTiming + 20 + 10, c.limit);
    put_u16(kServeEntries + 4 * c.choice, static_cast<uint16_t>(c.offset));
    RandomDraws::give(base, {3});
    run(sub_8267E4A0, 3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(plan(3).planned.get(), c.planned) << c.choice << " " << c.offset;
  }
  // The weighted choice and the serve reach the timing lookup: choice 3 of
  // kind 1, not of another kind.
  put_u16(kServeEntries + 4 * 3, 5);
  put_u16(kOtherEntries + 4 * 3, 9);
  weights(kParams + offsetof(VolleyAiParams, serve_weights) + 20, 3);
  RandomDraws::give(base, {3});
  run(sub_8267E4A0, 3);
  EXPECT_EQ(plan(3).planned.get(), 104);

  // The serve script starts once the set timer reaches the planned frame;
  // without the mode flag the frame is kept as it is.
  kMatchModeFlag(base) = 0;
  struct Start {
    float timer;
    uint8_t lock;
    bool starts;
  };
  for (const Start& s : {Start{50.0f, 0, true}, Start{49.5f, 0, false}, Start{NAN, 0, true},
                         Start{60.0f, 1, false}}) {
    plan(3).planned = 50;
    serve.set_timer = s.timer;
    serve.script_lock = s.lock;
    guest::at<VolleyAiScript>(base, kAiScripts + 56 * 3).position = 0;
    RandomDraws::give(base, {3});
    run(sub_8267E4A0, 3);
    EXPECT_EQ(script_of(3), s.starts ? script(15) : 0u) << s.timer;
    EXPECT_EQ(plan(3).planned.get(), 50);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RandomDraws::taken(base), 0u);
  }
}

TEST_F(ComputerServeBlockTest, BlockTimingByRoleAndGirlRow) {
  // Character code 7 is girl 4, whose row offset 1 gives row 3; choice 3.
  character(base, 1).code = 7;
  put_u8(0x82BE4B58 + 7, 4);
  put_u16(0x82AE3238 + 16 * 4, 1);
  weights(kParams + offsetof(VolleyAiParams, block_weights), 3);
  const uint32_t entry = 8 * (3 + 5 * 3);
  put_u16(0x82AE3F20 + entry, 0x0100);
  put_u16(0x82AE4060 + entry, 0);
  put_u16(0x82AE3DE0 + entry, 0x8000);
  struct Case {
    uint32_t role;
    uint64_t value;
  };
  for (const Case& c :
       {Case{1, 0xFF}, Case{2, 0xFFFFFFFFFFFFFFFFull}, Case{0, 0x7FFF}, Case{3, 0x7FFF}}) {
    rec(1).role = c.role;
    RandomDraws::give(base, {11});
    run(sub_8267EC18, 1);
    EXPECT_EQ(ctx.r3, c.value) << c.role;
  }
}

TEST_F(ComputerServeBlockTest, StateFourAnswer) {
  put_f32(0x821CE10C, 2.0f);  // near ball
  character(base, 2).position.x = 1.0f;
  struct Case {
    uint8_t p129, p130, p131;
    uint8_t state1, state3;
    float x1, x3, ball_z;
    uint32_t answer, draws;
  };
  const std::vector<Case> cases = {
      {100, 0, 0, 0, 0, 9, 9, 0, 1, 1},
      {0, 100, 0, 5, 0, 2.0f, 9, 1.5f, 1, 2},   // level (exactly the unit apart), near ball
      {0, 100, 0, 5, 0, 2.0f, 9, -2.0f, 0, 2},  // far ball: P[131]
      {0, 0, 100, 5, 0, 2.0f, 9, -2.0f, 1, 2},
      {0, 100, 100, 5, 0, 2.5f, 9, 0, 0, 1},  // not level: no chance taken
      {0, 100, 100, 4, 5, 0, 0.5f, 0, 1, 2},  // the second opponent
      {0, 0, 0, 5, 5, 1, 1, 0, 0, 3},
  };
  for (const Case& c : cases) {
    percentages(0, c.p129, c.p130, c.p131);
    character(base, 1).action_state = c.state1;
    character(base, 3).action_state = c.state3;
    character(base, 1).position.x = c.x1;
    character(base, 3).position.x = c.x3;
    ball(base).plan_contact.z = c.ball_z;
    RandomDraws::give(base, {50, 50, 50});
    run(sub_8267EA88, 2);
    EXPECT_EQ(guest::r32(ctx.r3), c.answer) << c.x1 << " " << c.ball_z;
    EXPECT_EQ(RandomDraws::taken(base), c.draws) << c.x1 << " " << c.ball_z;
  }
}

TEST_F(ComputerServeBlockTest, DistanceOrFarWhileBusy) {
  put_f32(0x821CE354, 10.0f);
  put_f32(0x821CE7D4, 99.0f);
  // An action of 10 frames (fixed length 9): what is left of it is
  // 10 - (played - 1).
  put_u16(kActionTiming + 24 * 40 + 6, 9);
  character(base, 3).position.x = 4.0f;
  character(base, 3).position.z = 6.0f;
  struct Case {
    uint32_t busy;  // the player in the action
    float played, distance;
  };
  for (const Case& c : {Case{3, 1.0f, 5.0f}, Case{3, 0.5f, 99.0f}, Case{1, 0.5f, 5.0f}}) {
    for (uint32_t p = 0; p < 4; ++p) character(base, p).action_state = 0;
    character(base, c.busy).action_state = 2;
    character(base, c.busy).action = 40;
    character(base, c.busy).played = c.played;
    ctx.r3 = 3;
    ctx.f1 = 1.0;
    ctx.f2 = 2.0;
    sub_8267EE00(ctx, base);
    EXPECT_EQ(ctx.f1, c.distance) << c.busy << " " << c.played;
  }
}

// The grid and aim tests: player 0 serves, so its grid is the serve table
// (point i at (10 i, 0)) and no opponent is near enough to move a point;
// opponent 1 stands on one candidate, opponent 3 far away; neither is busy.
// A chosen point shows in the player's contact target.
class ComputerAimTest : public ComputerServeBlockTest {
 protected:
  static constexpr uint32_t kServeGrid = 0x82B11DC0;
  void SetUp() override {
    ComputerServeBlockTest::SetUp();
    character(base, 0).action_state = 1;
    for (uint32_t i = 0; i < 9; ++i) {
      put_f32(kServeGrid + 8 * i, 10.0f * i);
      put_f32(kServeGrid + 8 * i + 4, 0.0f);
    }
    character(base, 3).position.x = 500.0f;
    // Aim lines at -10 and 10 seen from 10 behind the player at the origin:
    // the codes' points lie at x 0 and about -d and d, at depths d = 10, 20, 30.
    put_f32(0x8228B9D8, 10.0f);
    put_f32(0x821CB124, -10.0f);
    put_f32(0x821CE4A4, 10.0f);
    put_f32(0x821CD7D4, 20.0f);
    put_f32(0x823EBEA8, 30.0f);
    put_f32(0x823EB94C, 10000.0f);
    put_f32(0x823EB9AC, 0.0001f);
    put_f32(0x82289374, 44.0f);  // the time of a long aim
  }
  VolleyVec3& target() { return rec(0).target; }
  // The long aim point of player 0 for attack code d.
  std::pair<float, float> aim_of(uint32_t d) {
    constexpr uint32_t kScratch = 0x40002000;
    ctx.r3 = kScratch;
    ctx.r4 = 0;
    ctx.r5 = d;
    sub_826843B0(ctx, base);
    return {f32(kScratch), f32(kScratch + 8)};
  }
};

TEST_F(ComputerAimTest, GridTargetPrefersFreePoints) {
  character(base, 1).position.x = 20.0f;  // on grid point 2
  struct Case {
    uint8_t p128;
    float reach;
    std::vector<uint32_t> draws;
    float x;  // 10 times the chosen point
    uint32_t taken;
  };
  const std::vector<Case> cases = {
      {100, 0.5f, {0, 13}, 60.0f, 2},  // a free point: 13 mod 8 = 5, the sixth free one is point 6
      {0, 0.5f, {50, 13}, 20.0f, 2},   // the covered point 2
      {0, 1000.0f, {13}, 40.0f, 1},    // all covered: 13 mod 9 = 4, no chance asked
  };
  for (const Case& c : cases) {
    percentages(c.p128, 0, 0, 0);
    put_f32(0x82200B94, c.reach);
    target() = {-1.0f, -1.0f, -1.0f};
    RandomDraws::give(base, c.draws);
    run(sub_8267EE90, 0);
    EXPECT_EQ(target().x.get(), c.x) << c.reach << " " << int(c.p128);
    EXPECT_EQ(target().y.get(), 0.0f);
    EXPECT_EQ(target().z.get(), 0.0f);
    EXPECT_EQ(RandomDraws::taken(base), c.taken);
  }
}

TEST_F(ComputerAimTest, AttackCodePrefersFreeAimPoints) {
  const auto [x9, z9] = aim_of(9);
  character(base, 1).position.x = x9 + 0.5f;  // within the unit of code 9's point
  character(base, 1).position.z = z9;
  // The aim of the chosen code goes to player 0's own target whatever the
  // choice's draw (3 and 12 here) was.
  struct Case {
    uint8_t p128;
    float reach;
    std::vector<uint32_t> draws;  // the last one is the aim routine's
    uint32_t code;
  };
  for (const Case& c : {Case{100, 1.0f, {0, 3, 0}, 0},  // free codes 5, 1, 4, 0: the fourth
                        Case{0, 1.0f, {50, 3, 0}, 9}, Case{0, 1000.0f, {12, 0}, 4}}) {
    percentages(c.p128, 0, 0, 0);
    put_f32(kUnitFloat, c.reach);
    const auto [x, z] = aim_of(c.code);
    rec(0).target_time = 0.0f;
    RandomDraws::give(base, c.draws);
    run(sub_8267F088, 0);
    EXPECT_EQ(target().x.get(), x) << c.reach << " " << int(c.p128);
    EXPECT_EQ(target().z.get(), z);
    EXPECT_EQ(rec(0).target_time.get(), 44.0f);
    EXPECT_EQ(RandomDraws::taken(base), c.draws.size());
  }
}

TEST_F(ComputerServeBlockTest, ActionRequestsWithDirectionBits) {
  // A plain request: code, fresh count and random bits (2 + 8). Code 4 puts
  // the target at the lateral point for no bit 4, mirrored to team 1's end.
  put_f32(0x823EBA78, 7.0f);
  put_f32(0x8228B9B0, -1.0f);
  put_f32(0x823EBA74, 6.0f);
  put_f32(0x823EB920, 33.0f);
  // The court clamp that follows keeps every target here.
  put_f32(0x82200274, -100.0f);
  put_f32(0x821CB16C, 100.0f);
  for (const uint32_t bound : {0x8228BBA8u, 0x8220081Cu}) put_f32(bound, -100.0f);
  for (const uint32_t bound : {0x8228B9D8u, 0x820B8E8Cu}) put_f32(bound, 100.0f);
  request(1).frames = 30;
  RandomDraws::give(base, {1, 0});
  ctx.r3 = 1;
  ctx.r4 = 0x104;
  calls.clear();
  sub_8267F268(ctx, base);
  EXPECT_EQ(request(1).code, 4);
  EXPECT_EQ(request(1).frames.get(), 1) << "counted from 0 by the target fill";
  EXPECT_EQ(rec(1).target.x.get(), -7.0f);
  EXPECT_EQ(rec(1).target.z.get(), 6.0f);
  EXPECT_EQ(rec(1).target_time.get(), 33.0f);
  EXPECT_EQ(RandomDraws::taken(base), 2u);

  // The refresh in states 2 and 3. A refreshed target counts one frame more;
  // code 3 puts it beside partner 3 (x 5): bit 4 raises x to 8, bit 8 lowers
  // it to 2.
  put_f32(0x82200B94, 8.0f);
  put_f32(0x823EBA70, 2.0f);
  put_f32(0x821CE4A4, 100.0f);
  character(base, 3).position.x = 5.0f;
  struct Case {
    uint8_t contact_player, contact_state, may_play, pad_member, code;
    uint16_t frames;
    uint32_t draws;
    float x;  // code 3 only
  };
  const std::vector<Case> cases = {
      {1, 4, 1, 0, 2, 30, 0, 0},     // its own contact, not in state 5
      {1, 5, 1, 0, 2, 31, 2, 0},     // random bits
      {0, 0, 0, 1, 2, 30, 0, 0},     // may not play
      {0, 0, 1, 1, 2, 1, 0, 0},      // the team's posted direction, count restarted
      {0, 0, 1, 1, 3, 1, 0, 8.0f},   // posted 0x39 turned: bit 8 becomes bit 4
      {0, 0, 1, 2, 3, 31, 2, 2.0f},  // random 2 + 8
      {0, 0, 1, 1, 1, 31, 2, 0},    {0, 0, 1, 2, 2, 31, 2, 0},
  };
  team(1).direction = 0x39;
  for (const Case& c : cases) {
    ball(base).contact_player = c.contact_player;
    ball(base).contact_state = c.contact_state;
    rec(1).may_play = c.may_play;
    team(1).pad_member = c.pad_member;
    request(1).code = c.code;
    request(1).frames = 30;
    rec(1).target.x = -1.0f;
    RandomDraws::give(base, {1, 0});
    run(sub_8267F2C8, 1);
    EXPECT_EQ(request(1).frames.get(), c.frames) << int(c.code) << " " << int(c.pad_member);
    EXPECT_EQ(RandomDraws::taken(base), c.draws);
    if (c.code == 3) {
      EXPECT_EQ(rec(1).target.x.get(), c.x);
    }
  }
}

}  // namespace
}  // namespace velra::test
