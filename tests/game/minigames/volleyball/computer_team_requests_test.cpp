// Computer player bookkeeping: the {base, range} draw, the team request of a
// two-computer team, the formation slot that follows a partner's requests,
// and the reaction delays and cover flag.
#include <cmath>
#include <limits>

#include "computer_player_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlots = 0x82B1D320;
constexpr uint32_t kPair = 0x82C60000;

class ComputerTeamRequestsTest : public ComputerPlayerTest {
 protected:
  void SetUp() override {
    ComputerPlayerTest::SetUp();
    draws_give({});
  }
  void pair(uint32_t at, int16_t first, int16_t range) {
    put_u16(at, static_cast<uint16_t>(first));
    put_u16(at + 2, static_cast<uint16_t>(range));
  }
};

TEST_F(ComputerTeamRequestsTest, RandomValueOfABaseAndRangePair) {
  struct Case {
    int16_t first, range;
    uint32_t drawn;
    int64_t result;
    uint32_t draws;
  };
  const Case cases[] = {
      {-7, 0, 5, -7, 0},          {10, 5, 7, 12, 1}, {10, -5, 7, 12, 1},
      {10, 5, 0x7FFFFFFF, 12, 1}, {-3, 1, 9, -3, 1}, {32767, 10, 5, -32764, 1},
  };
  for (const Case& c : cases) {
    pair(kPair, c.first, c.range);
    draws_give({c.drawn});
    run(sub_8267F6E8, kPair);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), c.result) << c.first << " " << c.range;
    EXPECT_EQ(draws(), c.draws);
  }
}

TEST_F(ComputerTeamRequestsTest, TwoComputerTeamRollsItsRequestWhenTheBallComes) {
  // Player 1's chance 100 and its partner's 1 average to 50.
  plan(3).params = 4;
  put_u8(kParams + 139, 100);
  put_u8(kAiParamSets + 148 * 4 + 139, 1);
  auto& tactic = team_tactic(base);
  struct Case {
    uint32_t first_draw, second_draw;
    uint8_t request_chance, request;
    bool tactic;
  };
  for (const Case c :
       {Case{49, 0, 0, 2, true}, Case{50, 0, 1, 1, false}, Case{50, 1, 1, 0, false}}) {
    kBallSide(base) = 1;
    state_clock(base).side = 0;
    team(1).request = 0;
    tactic.active = 0;
    tactic.builds = 6;
    tactic.planned = 3;
    put_u8(kParams + 134, c.request_chance);
    draws_give({c.first_draw, c.second_draw});
    run(sub_8267ECF8, 1);
    EXPECT_EQ(team(1).request, c.request) << c.first_draw;
    EXPECT_EQ(tactic.active.get(), c.tactic ? 1u : 0u);
    EXPECT_EQ(tactic.builds.get(), c.tactic ? 0u : 6u);
    EXPECT_EQ(tactic.planned, c.tactic ? 0xFF : 3);
    EXPECT_EQ(draws(), c.tactic ? 1u : 2u);
  }
  // No roll for players 2 and 3, a team with a pad player, no change of side
  // or a change to the other team.
  struct Gate {
    uint32_t p;
    uint8_t pad_member, side, copy;
  };
  for (const Gate g : {Gate{3, 0, 1, 0}, Gate{1, 1, 1, 0}, Gate{1, 0, 1, 1}, Gate{1, 0, 0, 1}}) {
    team(1).pad_member = g.pad_member;
    kBallSide(base) = g.side;
    state_clock(base).side = g.copy;
    team(1).request = 0;
    draws_give({0, 0});
    run(sub_8267ECF8, g.p);
    EXPECT_EQ(team(1).request, 0) << g.p;
    EXPECT_EQ(draws(), 0u);
  }
}

class ComputerSlotRequestTest : public ComputerTeamRequestsTest {
 protected:
  void SetUp() override {
    ComputerTeamRequestsTest::SetUp();
    // Player 1 is a computer player beside person-driven player 3.
    team(1).pad_member = 1;
    cs(3).control = 0;
    const float slots[4][2] = {{-2.0f, 3.0f}, {2.0f, 3.0f}, {-2.0f, 6.0f}, {2.0f, 6.0f}};
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(kSlots + 8 * i, slots[i][0]);
      put_f32(kSlots + 8 * i + 4, slots[i][1]);
    }
    put_f32(0x823E9438, 100.0f);  // search bound
    put_f32(0x8228B9B0, -1.0f);
    put_f32(kReachHeight, 0.25f);
    put_f32(kGravityFactor, 0.75f);
    kSideWord(base) = 1;  // team 1 on the side of its slots
    plan(1).slot_request = 0xFF;
    plan(1).walk_start = 9.0f;
    plan(1).walk_stop = 9.0f;
  }
  uint32_t follow(uint8_t pending) {
    plan(1).pending_request = pending;
    return run(sub_8267F3E8, 1);
  }
};

TEST_F(ComputerSlotRequestTest, OnlyAComputerBesideAPersonFollowsRequests) {
  struct Gate {
    uint8_t pad_member, control, partner_control;
  };
  for (const Gate g : {Gate{0, 1, 0}, Gate{1, 0, 0}, Gate{1, 1, 1}}) {
    team(1).pad_member = g.pad_member;
    cs(1).control = g.control;
    cs(3).control = g.partner_control;
    plan(1).slot_request = 2;
    EXPECT_EQ(follow(1), 0u);
    EXPECT_EQ(plan(1).pending_request, 1);
    EXPECT_EQ(plan(1).slot_request, 2);
  }
  team(1).pad_member = 1;
  cs(1).control = 1;
  cs(3).control = 0;
  plan(1).slot_request = 2;
  EXPECT_EQ(follow(0xFF), 1u) << "no new request: the current one stands";
  plan(1).slot_request = 0xFF;
  EXPECT_EQ(follow(0xFF), 0u);
}

TEST_F(ComputerSlotRequestTest, RequestFourClearsAndLargerOnesAreOnlyConsumed) {
  plan(1).positioning_kind = 2;
  plan(1).slot = 3;
  EXPECT_EQ(follow(4), 0u);
  EXPECT_EQ(plan(1).slot_request, 0xFF);
  EXPECT_EQ(plan(1).pending_request, 0xFF);
  EXPECT_EQ(plan(1).positioning_kind, 0);
  EXPECT_EQ(plan(1).slot, 3);

  plan(1).positioning_kind = 1;
  EXPECT_EQ(follow(9), 1u);
  EXPECT_EQ(plan(1).slot_request, 9);
  EXPECT_EQ(plan(1).pending_request, 0xFF);
  EXPECT_EQ(plan(1).positioning_kind, 1);
  EXPECT_EQ(plan(1).slot, 3);
  EXPECT_EQ(plan(1).walk_start.get(), 9.0f);
}

TEST_F(ComputerSlotRequestTest, NearestSlotThenTheDirectionBits) {
  struct Case {
    float x, z;
    uint32_t side;
    uint8_t kind, slot, bits, expected, expected_kind;
  };
  const Case cases[] = {
      {1.9f, 3.1f, 1, 0, 0, 0, 1, 1},   // nearest: slot 1
      {-1.0f, 4.5f, 1, 0, 3, 0, 0, 1},  // equal distances to 0 and 2: the first
      {1.9f, -5.0f, 0, 0, 0, 0, 2, 2},  // far end: (−1.9, 5) is nearest slot 2
      {1.9f, 3.1f, 1, 1, 2, 0, 2, 2},   // with a kind the slot stays
      {0.0f, 0.0f, 1, 1, 3, 1, 1, 1},   // bit 0 clears slot bit 1
      {0.0f, 0.0f, 1, 1, 0, 2, 2, 2},   // bit 1 sets it
      {0.0f, 0.0f, 1, 1, 2, 3, 0, 1},   // bit 0 before bit 1
      {0.0f, 0.0f, 1, 1, 2, 8, 3, 2},   // bit 3 sets slot bit 0
      {0.0f, 0.0f, 1, 1, 3, 4, 2, 2},   // bit 2 clears it
      {0.0f, 0.0f, 1, 1, 0, 12, 1, 1},  // bit 3 before bit 2
  };
  for (const Case& c : cases) {
    cs(1).position = {c.x, 0.0f, c.z};
    kSideWord(base) = c.side;
    plan(1).positioning_kind = c.kind;
    plan(1).slot = c.slot;
    plan(1).slot_bits = c.bits;
    EXPECT_EQ(follow(1), 1u);
    EXPECT_EQ(plan(1).slot, c.expected) << c.x << " " << c.z << " bits " << int{c.bits};
    EXPECT_EQ(plan(1).positioning_kind, c.expected_kind);
    EXPECT_EQ(plan(1).slot_request, 1);
  }
}

TEST_F(ComputerSlotRequestTest, NoSlotWithinTheBoundKeepsTheCurrentSlot) {
  put_f32(0x823E9438, 1.0f);
  cs(1).position = {0.0f, 0.0f, 0.0f};
  plan(1).slot = 3;
  follow(0);
  EXPECT_EQ(plan(1).slot, 3);
  EXPECT_EQ(plan(1).positioning_kind, 2);
  // A slot exactly at the bound is not nearer than it.
  cs(1).position = {-2.0f, 0.0f, 2.0f};
  plan(1).positioning_kind = 0;
  follow(0);
  EXPECT_EQ(plan(1).slot, 3);
  cs(1).position = {-2.0f, 0.0f, 2.01f};
  plan(1).positioning_kind = 0;
  follow(0);
  EXPECT_EQ(plan(1).slot, 0);
}

TEST_F(ComputerSlotRequestTest, WalkDistancesAreSetForANewOrDistantSlot) {
  // Slot 1 lies at (2, 0, 3) on this side.
  struct Case {
    uint8_t old_slot;
    float x, y;
    bool set;
  };
  const Case cases[] = {
      {1, 2.0f, 0.0f, false}, {1, 2.0f, 1.0f, false},  // one away (with the height)
      {1, 2.0f, 1.01f, true}, {1, 3.0f, 0.5f, true},  {0, 2.0f, 0.0f, true},  // a new slot
  };
  for (const Case& c : cases) {
    cs(1).position = {c.x, c.y, 3.0f};
    plan(1).positioning_kind = 1;
    plan(1).slot = c.old_slot;
    plan(1).slot_bits = c.old_slot == 0 ? 8 : 0;
    plan(1).walk_start = 9.0f;
    plan(1).walk_stop = 9.0f;
    follow(1);
    EXPECT_EQ(plan(1).slot, 1);
    EXPECT_EQ(plan(1).walk_start.get(), c.set ? 0.25f : 9.0f) << c.x << " " << c.y;
    EXPECT_EQ(plan(1).walk_stop.get(), c.set ? 0.75f : 9.0f);
  }
}

class ComputerDelayTest : public ComputerTeamRequestsTest {
 protected:
  void SetUp() override {
    ComputerTeamRequestsTest::SetUp();
    // Pair n of the parameter set gives 100 + n without a draw.
    for (uint32_t n = 0; n < 8; ++n) pair(kParams + 4 * n, static_cast<int16_t>(100 + n), 0);
  }
};

TEST_F(ComputerDelayTest, ReactionDelaysComeFromTheNewSituation) {
  struct Case {
    uint8_t code, variant;
    int32_t delay;
  };
  const Case cases[] = {{2, 0, 104}, {2, 1, 105}, {2, 2, 106},  {2, 3, 0}, {5, 0, 100}, {6, 0, 101},
                        {7, 0, 102}, {8, 0, 103}, {11, 0, 103}, {0, 0, 0}, {1, 0, 0},   {3, 0, 0},
                        {4, 0, 0},   {9, 0, 0},   {10, 0, 0},   {12, 0, 0}};
  for (const Case& c : cases) {
    situation(base).frames = 0;
    situation(base).code = c.code;
    guest::at<VolleyServeBlock>(base, kServeBlock).variant = c.variant;
    plan(2).reaction_delay = 55;
    run(sub_8267F768, 2);
    EXPECT_EQ(plan(2).reaction_delay.get(), c.delay) << int{c.code} << " " << int{c.variant};
  }
  // Only in the first frame of the situation.
  situation(base).frames = 1;
  situation(base).code = 5;
  plan(2).reaction_delay = 55;
  run(sub_8267F768, 2);
  EXPECT_EQ(plan(2).reaction_delay.get(), 55);
}

TEST_F(ComputerDelayTest, SecondDelayAfterASideOutSituation) {
  pair(kParams + 28, -20, 6);  // -20 + draw mod 6
  for (const uint8_t last : {5, 6, 4, 7}) {
    situation(base).frames = 0;
    situation(base).last_code = last;
    situation(base).code = 0;
    plan(2).second_delay = 77;
    draws_give({15});
    run(sub_8267F768, 2);
    const bool drawn = last == 5 || last == 6;
    EXPECT_EQ(plan(2).second_delay.get(), drawn ? -17 : 77) << int{last};
    EXPECT_EQ(draws(), drawn ? 1u : 0u);
  }
}

TEST_F(ComputerDelayTest, CoverFlagIsRolledWhenTheBallLeaves) {
  situation(base).frames = 3;
  percentages(137, 100);
  percentages(138, 0);
  struct Case {
    uint8_t side, copy, kind;
    uint8_t cover;
    uint32_t draws;
  };
  const Case cases[] = {
      {1, 0, 0, 1, 1},  // to the other team: chance 137
      {1, 0, 3, 1, 1},  //
      {1, 0, 1, 0, 1},  // kind 1: chance 138
      {1, 0, 2, 0, 0},  // kind 2: no roll, the flag stays cleared
      {0, 1, 0, 0, 0},  // to the player's own team: cleared
      {1, 1, 0, 7, 0},  // no change: kept
  };
  for (const Case& c : cases) {
    kBallSide(base) = c.side;
    state_clock(base).side = c.copy;
    plan(2).positioning_kind = c.kind;
    plan(2).cover = 7;
    draws_give({50});
    run(sub_8267F768, 2);
    EXPECT_EQ(plan(2).cover, c.cover) << int{c.side} << " kind " << int{c.kind};
    EXPECT_EQ(draws(), c.draws);
  }
}

}  // namespace
}  // namespace velra::test
