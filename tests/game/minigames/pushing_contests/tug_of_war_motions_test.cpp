// The tug of war's motions: the motion step's order (request before the
// chain), the effort accumulator, the motion start's fields and rope
// position, the variant choices and the player set-up.
#include <numbers>

#include "minigames/pushing_contests/tug_of_war_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRopeDistance = 0x82200B94, kRopeHeight = 0x821CAEC4;
constexpr uint32_t kAngleScale = 0x823EB9AC, kClassOffsets = 0x821CAE94;
constexpr uint32_t kCorrections = 0x821CAEC8;

class TugOfWarMotionsTest : public TugOfWarFixture {
 protected:
  void SetUp() override {
    TugOfWarFixture::SetUp();
    put_f32(kRopeDistance, 2.0f);
    put_f32(kRopeHeight, 0.5f);
    put_f32(kAngleScale, static_cast<float>(std::numbers::pi / 32768.0));
    put_u32(kCorrections, 0xFFFFFFFF);
  }
  void step(uint32_t p) { call(sub_826A14A8, p); }
  void start(uint32_t p, uint16_t m) { call(sub_826A1830, p, m); }
};

// A request is started before the ended motion's chain; the new motion runs
// (C+60 = 0), so the chain waits for it to end. Without a request the ended
// motion's next one starts; a running motion adds its effort rate.
TEST_F(TugOfWarMotionsTest, ARequestStartsBeforeTheEndedMotionsChain) {
  motion(10, 1, 1, 11, {100});
  motion(11, 2, 2, kNoMotion, {110}, 1);
  motion(12, 3, 0, 13, {120}, 2);
  motion(13, 3, 0, kNoMotion, {130}, 3);
  struct Case {
    uint16_t request;
    uint8_t ended;
    uint16_t motion;
    float effort;
  } cases[] = {{12, 1, 12, 1.0f}, {kNoMotion, 1, 11, 0.0f}, {kNoMotion, 0, 10, 4.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request * 2 + c.ended);
    TugOfWarCharacter& ch = character(base, 0);
    ch.motion = 10;
    ch.kind = 1;
    ch.request = c.request;
    ch.motion_ended = c.ended;
    ch.effort = 3.5f;
    ch.effort_rate = 1.0f;
    words({0, 0});
    step(0);
    EXPECT_EQ(ch.motion.get(), c.motion);
    EXPECT_EQ(ch.request.get(), kNoMotion);
    EXPECT_EQ(ch.motion_ended, 0);
    EXPECT_EQ(ch.effort.get(), c.effort);
  }
  // The hold flag keeps the accumulator at zero.
  character(base, 0).hold = 1;
  character(base, 0).effort = 3.5f;
  step(0);
  EXPECT_EQ(character(base, 0).effort.get(), 0.0f);
}

// A start writes the motion's fields and puts the character at its rope
// position with the class offset and the animation's correction; the
// victory motion keeps the character where it stands.
TEST_F(TugOfWarMotionsTest, AStartPlacesTheCharacterButVictoryStaysPut) {
  motion(5, 2, 2, kNoMotion, {777});
  motion(37, 7, 0, kNoMotion, {}, 5);
  put_f32(kClassOffsets + 32, 0.25f);       // class 2: x
  put_f32(kClassOffsets + 32 + 8, 0.125f);  // class 2: z
  put_u32(kCorrections, 777);
  put_f32(kCorrections + 4, 0.5f);     // added to z
  put_f32(kCorrections + 8, 0.0625f);  // taken from x
  put_u32(kCorrections + 12, 0xFFFFFFFF);
  words({0});
  TugOfWarCharacter& c = character(base, 0);
  c.position[0] = 9.0f;
  c.effort = 5.0f;
  c.motion_ended = 1;
  start(0, 5);
  EXPECT_EQ(c.animation.get(), 777);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.motion.get(), 5);
  EXPECT_EQ(player(base, 0).motion_class.get(), 2);
  EXPECT_EQ(c.motion_change, 1);
  EXPECT_EQ(c.effort.get(), 0.0f);
  EXPECT_EQ(c.placed, 1);
  // x = -R + vz, z = -vx at the facing 0 (the offset turned a quarter turn).
  EXPECT_NEAR(c.position[0].get(), -2.0f + 0.625f, 1e-6);
  EXPECT_EQ(c.position[1].get(), 0.5f);
  EXPECT_NEAR(c.position[2].get(), -0.1875f, 1e-6);
  EXPECT_EQ(c.start_position[0].get(), c.position[0].get());
  // Player 1 faces half a turn round at x = +R.
  words({0});
  start(1, 5);
  EXPECT_EQ(character(base, 1).facing.get(), 0x8000u);
  EXPECT_NEAR(character(base, 1).position[0].get(), 2.0f - 0.625f, 1e-6);
  EXPECT_NEAR(character(base, 1).position[2].get(), 0.1875f, 1e-6);

  c.position[0] = 9.0f;
  girls(2, 9);
  words({pick(3, 4)});
  start(0, 37);
  EXPECT_EQ(c.animation.get(), 1213) << "girl 2's fourth victory animation";
  EXPECT_EQ(c.position[0].get(), 9.0f);
  EXPECT_EQ(c.placed, 0);
}

// The kind-0 choice never repeats the current animation and steps off the
// opponent's; a single variant is entry 0 for every choice.
TEST_F(TugOfWarMotionsTest, KindZeroChoiceAvoidsTheCurrentAndTheOpponentsAnimation) {
  motion(1, 0, 1, kNoMotion, {50, 51, 52});
  motion(2, 0, 1, kNoMotion, {60}, 1);
  motion(3, 4, 1, kNoMotion, {70}, 2);
  struct Case {
    uint16_t m, current, opponent;
    std::vector<uint32_t> draws;
    uint16_t chosen;
  } cases[] = {
      // Current 50 is L[0]: the choice is among 51 and 52.
      {1, 50, 0, {1}, 52},
      // The pick 51 is the opponent's: one step on among the other entries.
      {1, 50, 51, {0, 0}, 52},
      // Current 52 inside the list: L[0].
      {1, 52, 0, {}, 50},
      {2, 0, 60, {0}, 60},
      {3, 0, 0, {}, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m * 1000 + c.current);
    character(base, 0).animation = c.current;
    character(base, 1).animation = c.opponent;
    player(base, 1).kind4_variant = 0;
    words(c.draws);
    start(0, c.m);
    EXPECT_EQ(character(base, 0).animation.get(), c.chosen);
    EXPECT_EQ(draws_taken(), c.draws.size());
  }
}

// The avoid-the-opponent choice of kind-4 motions and of the opening motion:
// a draw equal to the opponent's index becomes the last one; an opponent
// without an index in the list leaves the whole list.
TEST_F(TugOfWarMotionsTest, KindFourAndOpeningChoicesNeverShareTheOpponentsIndex) {
  motion(8, 4, 1, kNoMotion, {80, 81, 82});
  motion(36, 3, 1, kNoMotion, {}, 5);
  constexpr uint32_t kOpening = kLists + 0x200;
  put_u32(kOpeningVariants, kOpening);
  for (uint16_t i = 0; i < 4; ++i) put_u16(kOpening + 2 * i, static_cast<uint16_t>(90 + i));
  put_u16(kOpening + 8, kNoMotion);
  struct Case {
    uint16_t m;
    uint32_t other, draw, bound;
    uint32_t index;
    uint16_t chosen;
  } cases[] = {
      {8, 1, 1, 2, 2, 82},  {8, 1, 0, 2, 0, 80},  {8, 0xFFFF, 2, 3, 2, 82},
      {36, 3, 0, 3, 0, 90}, {36, 0, 0, 3, 3, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m * 100 + c.other * 10 + c.draw);
    auto field = c.m == 8 ? &TugOfWarPlayer::kind4_variant : &TugOfWarPlayer::opening_variant;
    player(base, 1).*field = c.other;
    words({pick(c.draw, c.bound)});
    start(0, c.m);
    EXPECT_EQ((player(base, 0).*field).get(), c.index);
    EXPECT_EQ(character(base, 0).animation.get(), c.chosen);
  }
}

// The follow-up motions reuse the kept variant index while it is in the
// list, else entry 0; any other motion draws one and keeps it.
TEST_F(TugOfWarMotionsTest, FollowUpMotionsReuseTheKeptVariant) {
  motion(34, 3, 1, kNoMotion, {340, 341, 342});
  motion(22, 3, 1, kNoMotion, {220, 221}, 1);
  motion(40, 3, 1, kNoMotion, {400, 401, 402, 403, 404}, 2);
  struct Case {
    uint16_t m;
    uint32_t random_index, kind4_index;
    uint16_t chosen;
  } cases[] = {{34, 2, 0, 342}, {34, 3, 0, 340}, {22, 2, 1, 221}, {22, 0, 2, 220}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m * 10 + c.random_index);
    player(base, 0).random_variant = c.random_index;
    player(base, 0).kind4_variant = c.kind4_index;
    start(0, c.m);
    EXPECT_EQ(character(base, 0).animation.get(), c.chosen);
  }
  words({0x80000000u + 13});  // (r & 0x7FFFFFFF) mod 5 = 3
  start(0, 40);
  EXPECT_EQ(character(base, 0).animation.get(), 403);
  EXPECT_EQ(player(base, 0).random_variant.get(), 3u);
}

// The set-up: the player record, the input ring's sentinels and the computer
// player's first wait drawn from the set-up range.
TEST_F(TugOfWarMotionsTest, SetUpFillsThePlayerRingAndFirstWait) {
  put_u32(0x82AC0578, 20);
  put_u32(0x82AC0578 + 4, 27);
  input_ring(base, 1).newest = 5;
  words({0x80000000u + 10});  // 10 mod 7 = 3
  call(sub_826A1560, 1);
  const TugOfWarPlayer& pl = player(base, 1);
  EXPECT_EQ(pl.character.get(), character_address(1));
  EXPECT_EQ(pl.motion_class.get(), 1);
  EXPECT_EQ(pl.opening_variant.get(), 0xFFFFu);
  EXPECT_EQ(pl.position[0].get(), character(base, 1).position[0].get());
  EXPECT_EQ(input_ring(base, 1).newest.get(), 0);
  for (const TugOfWarInputEntry& e : input_ring(base, 1).entries) EXPECT_EQ(e.frames.get(), 999);
  EXPECT_EQ(cpu(base, 1).wait.get(), 23);
  EXPECT_EQ(cpu(base, 1).setup_range.get(), 0x82AC0578u);
  // An empty range gives its lower end.
  put_u32(0x82AC0578 + 4, 20);
  call(sub_826A2610, 0x82AC0578);
  EXPECT_EQ(guest::r32(ctx.r3), 20u);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// Lists the game data would end with 0xFFFF: an empty list takes its marker
// without a draw, and a list without a marker is read for 256 entries at most.
TEST_F(TugOfWarMotionsTest, EmptyAndUnendedVariantListsStayBounded) {
  motion(40, 3, 1, kNoMotion, {});
  words({7});
  start(0, 40);
  EXPECT_EQ(character(base, 0).animation.get(), kNoMotion);
  EXPECT_EQ(player(base, 0).random_variant.get(), 0u);
  EXPECT_EQ(draws_taken(), 0u);

  motion(41, 0, 1, kNoMotion, {}, 1);
  motion(42, 3, 1, kNoMotion, {}, 1);
  const uint32_t list = motion_row(base, 41).variants.get();
  for (uint32_t i = 0; i < 400; ++i) put_u16(list + 2 * i, static_cast<uint16_t>(1000 + i));
  character(base, 1).animation = 1;
  words({300, 300});
  start(0, 41);  // kind 0: 256 entries, 300 mod 256 = 44
  EXPECT_EQ(character(base, 0).animation.get(), 1044);
  start(0, 42);  // any other kind: the same count
  EXPECT_EQ(character(base, 0).animation.get(), 1044);
}

}  // namespace
}  // namespace velra::test
