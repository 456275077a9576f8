// The settlement on the roulette layout: the start (only at rest; the
// losing spots' chips thrown, every other one above 14, the pool of 3,500
// never overrun), one thrown chip against the seeded generator and the pull
// rule, the flight frame, the end (reactions at frame 60, the payout stacks
// or the return to rest once the voices are quiet), the layout's frame entry
// and the settlement camera block.
#include <cmath>
#include <random>
#include <vector>

#include "minigames/casino_games/bet_chip_piles.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_settlement.h"
#include "minigames/casino_games/table_talk.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_play_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kEngine = 0x83DC6870;
constexpr uint32_t kList = 0x832D480C;
constexpr uint32_t kTarget = 50;
constexpr float kTargetX = 10.0f, kTargetZ = 20.0f;
constexpr float kAngleScale = 0x1p-29f;

class ChipSweepTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EC390, 2.0f);  // lift: 2 u + 1
    put_f32(0x82E72078, 1.0f);
    put_f32(0x823EBF68, 0.25f);  // spread, least pull, bounce
    put_f32(0x823EB9AC, kAngleScale);
    put_f32(0x821E2840, 4.0f);  // delay: d x 0.5 x 4
    put_f32(0x821CE864, 0.5f);  // pull: d / 2, at most 3
    put_f32(0x821CE4BC, 3.0f);
    put_f32(0x82063E7C, 200.0f);  // spins: 200 u - 100
    put_f32(0x821E2778, 100.0f);
    put_f32(0x82E71FE4, 0.015625f);
    put_f32(0x82289974, 0.125f);  // gravity
    put_f32(0x823EC730, -2.0f);   // fastest fall
    put_f32(0x823EB990, 0.5f);    // cloth height
    put_f32(cg::spot_position(kTarget), kTargetX);
    put_f32(cg::spot_position(kTarget) + 8, kTargetZ);
    for (auto& seat : cg::roulette_at(base, cg::kRouletteRecord).seats) seat.seat_empty = 1;
    for (uint32_t j = 0; j < 4; ++j) put_u32(cg::kSeatReactions + 12 * j, 0xFFFFFFFF);
  }

  cg::BetChipPile& pile(uint32_t s) { return cg::bet_chip_pile(base, s); }
  cg::FlyingChip& flying(uint32_t c) { return cg::flying_chip(base, c); }
  uint32_t flying_count() const { return u16(cg::kSweepCounter); }
  int16_t countdown() const { return static_cast<int16_t>(u16(cg::kFlightCountdown)); }
  uint8_t phase() const { return u8(cg::kPileState); }
  // Spot s holds n chips; chip j at (x0 + j, 1, z) with kind j + 1 and turn
  // 4,096 j.
  void chips(uint32_t s, uint32_t n, float x0 = 0.0f, float z = 0.0f) {
    pile(s).count = static_cast<uint16_t>(n);
    for (uint32_t j = 0; j < n; ++j) {
      pile(s).chips[j].x = x0 + static_cast<float>(j);
      pile(s).chips[j].y = 1.0f;
      pile(s).chips[j].z = z;
      pile(s).chips[j].kind = static_cast<uint8_t>(j + 1);
      pile(s).chips[j].turn = 4096 * j;
    }
  }
  void start(std::vector<uint8_t> winners, uint32_t target = kTarget) {
    if (!winners.empty()) put_bytes(kList, winners.data(), winners.size());
    ctx.r3 = kList;
    ctx.r4 = winners.size();
    ctx.r5 = target;
    sub_82452D58(ctx, base);
  }
  void flight() { sub_82453140(ctx, base); }

  float next_unit() { return static_cast<float>(static_cast<double>(reference())) * 0x1p-32f; }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }

  static constexpr uint32_t kSeed = 31337;
  std::mt19937 reference{kSeed};
};

// A settlement while the chips fly (1) or the stacks are shown (2) changes
// nothing; at rest it starts the 60-frame flight.
TEST_F(ChipSweepTest, ASettlementIsIgnoredUnlessTheLayoutIsAtRest) {
  chips(5, 3);
  for (uint8_t state : {1, 2, 0}) {
    SCOPED_TRACE(int{state});
    put_u8(cg::kPileState, state);
    put_u16(cg::kSweepCounter, 7);
    put_u16(cg::kFlightCountdown, 9);
    start({});
    const bool starts = state == 0;
    EXPECT_EQ(phase(), starts ? 1 : state);
    EXPECT_EQ(flying_count(), starts ? 3u : 7u);
    EXPECT_EQ(countdown(), starts ? 60 : 9);
    EXPECT_EQ(pile(5).swept, starts ? 2 : 0);
  }
}

// Winning spots 3 and 10 keep their chips; losing spot 4 with 15 chips
// throws 8 (chips 0, 2, ..., 14), spot 9 with 14 throws all 14, in spot and
// chip order; an empty losing spot is left alone.
TEST_F(ChipSweepTest, FifteenChipsThrowEightFourteenThrowAll) {
  chips(3, 5, 100.0f);
  chips(4, 15, 200.0f);
  chips(9, 14, 300.0f);
  chips(10, 2, 400.0f);
  start({3, 10});
  ASSERT_EQ(flying_count(), 22u);
  std::vector<float> xs;
  for (uint32_t c = 0; c < 22; ++c) xs.push_back(flying(c).position[0].get());
  std::vector<float> want;
  for (uint32_t j = 0; j < 15; j += 2) want.push_back(200.0f + static_cast<float>(j));
  for (uint32_t j = 0; j < 14; ++j) want.push_back(300.0f + static_cast<float>(j));
  EXPECT_EQ(xs, want);
  EXPECT_EQ(flying(1).kind, 3) << "chip 2 of spot 4";
  EXPECT_EQ(flying(1).angles[1].get(), 8192);
  EXPECT_EQ(flying(1).angles[0].get(), 0);
  EXPECT_EQ(flying(1).spins[2].get(), 0);
  for (uint32_t s : {3u, 10u, 11u}) {
    EXPECT_EQ(pile(s).swept, 0) << s;
    EXPECT_EQ(pile(s).swept_floats[2].get(), 0.0f) << s;
  }
  for (uint32_t s : {4u, 9u}) {
    EXPECT_EQ(pile(s).swept, 2) << s;
    EXPECT_EQ(pile(s).swept_floats[0].get(), 0.0f) << s;
    EXPECT_EQ(pile(s).swept_floats[2].get(), 1.0f) << s;
    EXPECT_EQ(pile(s).count.get(), s == 4 ? 15 : 14) << "the pile itself stays";
  }
}

// With 70 spots of 100 chips (50 thrown each) the pool holds 3,500: the
// later losing spots are still cleared but throw nothing, and the count
// behind the pool is not overwritten by a 3,501st chip.
TEST_F(ChipSweepTest, WithTheFullPoolLaterSpotsAreStillCleared) {
  for (uint32_t s = 0; s < 75; ++s) chips(s, 100, static_cast<float>(s));
  pile(72).longest_delay = 9;
  start({});
  EXPECT_EQ(flying_count(), 3500u);
  for (uint32_t s : {70u, 72u, 74u}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(pile(s).swept, 2);
    EXPECT_EQ(pile(s).longest_delay.get(), 0);
    EXPECT_EQ(pile(s).swept_floats[2].get(), 1.0f);
  }
  EXPECT_EQ(flying(3499).position[0].get(), 69.0f + 98.0f) << "the last chip thrown";
}

// One chip per losing spot, against the seeded draws u1, u2, the raw word,
// u3, u4: lift 2 u1 + 1, a spread of 0.25 u2 in the direction of the raw
// word shifted left, and the pull to the result spot: d / 2 held to 0.25..3
// as the length of (dx, dz), except on the spot itself (no pull); the launch
// delay 2 d; the spins 200 u - 100; the spot's longest delay.
TEST_F(ChipSweepTest, AThrownChipIsPulledTowardsTheResultSpot) {
  struct Case {
    const char* what;
    float x, z;
    float pull_x, pull_z;
    int16_t delay;
  } cases[] = {
      {"on the result spot", kTargetX, kTargetZ, 0.0f, 0.0f, 0},
      {"5 away", kTargetX + 3.0f, kTargetZ + 4.0f, -1.5f, -2.0f, 10},
      {"0.125 away: the least pull", kTargetX, kTargetZ - 0.125f, 0.0f, 0.25f, 0},
      {"48 away: the longest pull", kTargetX, kTargetZ - 48.0f, 0.0f, 3.0f, 96},
  };
  for (uint32_t i = 0; i < 4; ++i) chips(20 + i, 1, cases[i].x, cases[i].z);
  pile(21).count = 2;  // a second chip 4 away in z: delay 8
  pile(21).chips[1] = pile(21).chips[0];
  pile(21).chips[1].x = kTargetX;
  pile(21).chips[1].z = kTargetZ + 4.0f;
  start({}, kTarget);
  ASSERT_EQ(flying_count(), 5u);
  uint32_t c = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const cg::FlyingChip& f = flying(c++);
    const float lift = next_unit() * 2.0f + 1.0f;
    const float h = next_unit() * 0.25f;
    const float a = static_cast<float>(static_cast<int32_t>(reference() << 1)) * kAngleScale;
    const float s = static_cast<float>(std::sin(double(a)));
    const float co = static_cast<float>(std::cos(double(a)));
    const int32_t spin0 = static_cast<int32_t>(next_unit() * 200.0f - 100.0f);
    const int32_t spin1 = static_cast<int32_t>(next_unit() * 200.0f - 100.0f);
    EXPECT_EQ(f.velocity[1].get(), lift);
    EXPECT_EQ(f.velocity[0].get(), s * h + k.pull_x);
    EXPECT_EQ(f.velocity[2].get(), co * h + k.pull_z);
    EXPECT_EQ(f.delay.get(), k.delay);
    EXPECT_EQ(f.spins[0].get(), spin0);
    EXPECT_EQ(f.spins[1].get(), spin1);
    if (c == 2) {  // spot 21's second chip, 4 away: delay 8, pull 2
      const cg::FlyingChip& g = flying(c++);
      next_unit();
      const float h2 = next_unit() * 0.25f;
      const float a2 = static_cast<float>(static_cast<int32_t>(reference() << 1)) * kAngleScale;
      for (int draw = 0; draw < 2; ++draw) reference();
      EXPECT_EQ(g.delay.get(), 8);
      EXPECT_EQ(g.velocity[2].get(), static_cast<float>(std::cos(double(a2))) * h2 - 2.0f);
      EXPECT_EQ(pile(21).longest_delay.get(), 10) << "the larger of the two";
    }
  }
  EXPECT_EQ(pile(23).longest_delay.get(), 96);
  EXPECT_EQ(next_raw(), reference()) << "five draws a chip";
}

// A chip with a delay rests until it has run out, then moves: position and
// angles by their steps, the fade from the countdown, gravity on the lift,
// held to 1 and -2, and below the cloth height a falling chip bounces with a
// fresh draw. A paused game stands still; another pile state empties the
// pool.
TEST_F(ChipSweepTest, TheFlightMovesFallsAndBounces) {
  struct Case {
    const char* what;
    float y, vy;
    bool bounce;
    float vy_after;
  } cases[] = {
      {"rising", 2.0f, 0.5f, false, 0.375f},
      {"too fast up", 2.0f, 3.0f, false, 1.0f},
      {"falling above the cloth", 4.0f, -0.5f, false, -0.625f},
      {"too fast down", 4.0f, -3.0f, false, -2.0f},
      {"falling through the cloth", 0.25f, 0.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u8(cg::kPileState, 1);
    put_u16(cg::kSweepCounter, 1);
    put_u16(cg::kFlightCountdown, 40);
    cg::FlyingChip& f = flying(0);
    f.position[0] = 1.0f;
    f.position[1] = c.y;
    f.position[2] = 2.0f;
    f.velocity[0] = 0.5f;
    f.velocity[1] = c.vy;
    f.velocity[2] = -0.25f;
    for (uint32_t l = 0; l < 3; ++l) {
      f.angles[l] = 1000;
      f.spins[l] = static_cast<int32_t>(10 * (l + 1));
    }
    f.delay = 1;
    flight();
    EXPECT_EQ(f.delay.get(), 0);
    EXPECT_EQ(f.position[0].get(), 1.0f) << "resting";
    put_u8(0x833B74B1, 1);
    flight();
    EXPECT_EQ(countdown(), 39) << "paused";
    put_u8(0x833B74B1, 0);
    flight();
    EXPECT_EQ(countdown(), 38);
    EXPECT_EQ(f.position[0].get(), 1.5f);
    EXPECT_EQ(f.position[1].get(), c.y + c.vy);
    EXPECT_EQ(f.position[2].get(), 1.75f);
    EXPECT_EQ(f.angles[0].get(), 1010);
    EXPECT_EQ(f.angles[1].get(), 1020);
    EXPECT_EQ(f.angles[2].get(), 1030);
    EXPECT_EQ(f.fade.get(), 39.0f / 64.0f);
    const float want = c.bounce ? (next_unit() + 1.0f) * 0.25f : c.vy_after;
    EXPECT_EQ(f.velocity[1].get(), want);
    EXPECT_EQ(next_raw(), reference());
  }
  put_u8(cg::kPileState, 2);
  flight();
  EXPECT_EQ(flying_count(), 0u);
}

// The countdown reaching 0 makes every seat that staked and lost all of it
// react with topic 6 (not an empty seat, not a smaller loss); below 0 the
// end waits for the table's voices, then builds the stacks when anybody is
// paid (pile state 2) or goes back to rest.
TEST_F(ChipSweepTest, TheEndReactsWaitsForTheVoicesThenPaysOrRests) {
  put_u32(cg::kParticipantList + 4, 0);
  put_u32(cg::kParticipantList + 8, 6);
  put_u32(cg::kParticipantList + 12, 7);
  put_u32(cg::kParticipantList + 16, 8);
  put_u32(cg::kParticipantList + 20, 4);
  auto& seats = cg::roulette_at(base, cg::kRouletteRecord).seats;
  const struct {
    uint8_t girl, empty;
    int16_t stake, net;
  } set[3] = {{6, 0, 30, -30}, {7, 0, 30, -20}, {8, 1, 30, -30}};
  for (uint32_t k = 0; k < 3; ++k) {
    seats[k].girl_code = set[k].girl;
    seats[k].seat_empty = set[k].empty;
    seats[k].round_stake = set[k].stake;
    seats[k].round_result = set[k].net;
  }
  struct Case {
    const char* what;
    int32_t winnings;
    int16_t seat_payout;
    uint8_t seat_out;
    uint8_t phase_after;
    uint32_t stacks;
  } cases[] = {
      {"nobody paid", 0, 0, 0, 0, 0},
      {"only an empty seat paid", 0, 150, 1, 0, 0},
      {"the player paid", 40, 0, 0, 2, 1},
      {"a seat paid", -10, 150, 0, 2, 2},
  };
  cg::casino_block(base).chip_value = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cg::casino_block(base).winnings = c.winnings;
    seats[1].round_payout = c.seat_payout;
    seats[1].seat_empty = c.seat_out;
    put_u32(cg::kChipDropCount, 0);
    for (uint32_t j = 0; j < 4; ++j) put_u32(cg::kSeatReactions + 12 * j, 0xFFFFFFFF);
    put_u8(cg::kPileState, 1);
    put_u16(cg::kSweepCounter, 0);
    put_u16(cg::kFlightCountdown, 1);
    make_heap(sm::kSoundHeapSize);
    add_instance(add_voice(0), 0, 5);  // a girl still speaking
    flight();
    EXPECT_EQ(countdown(), 0);
    std::vector<int32_t> topics;
    for (uint32_t j = 0; j < 4; ++j) topics.push_back(cg::seat_reaction(base, j).event.get());
    EXPECT_EQ(topics, (std::vector<int32_t>{-1, 6, -1, -1}));
    flight();
    flight();
    EXPECT_EQ(phase(), 1) << "the voice holds the end";
    make_heap(sm::kSoundHeapSize);
    flight();
    EXPECT_EQ(countdown(), -3);
    EXPECT_EQ(phase(), c.phase_after);
    EXPECT_EQ(u32(cg::kChipDropCount), c.stacks);
  }
}

// The layout's frame: codes 0-7 of the round's seats map to their seat, an
// empty seat (254) and other codes to nothing; the flight runs (a pool is
// emptied outside the flight).
TEST_F(ChipSweepTest, TheLayoutFrameMapsTheSeatedCodes) {
  put_bytes(cg::kSeatCodeMap, {1, 1, 1, 1, 1, 1, 1, 1});
  put_bytes(0x83A7645C + 19, {3, 254, 9, 0});
  put_u16(cg::kSweepCounter, 12);
  sub_824544E0(ctx, base);
  EXPECT_EQ(bytes(cg::kSeatCodeMap, 9),
            (std::vector<uint8_t>{3, 255, 255, 0, 255, 255, 255, 255, 0}));
  EXPECT_EQ(flying_count(), 0u);
}

// The camera block from S[0..7]: S4, S5, 0, 0, S0, S1, 0, 0, S6, S2, S7, S3,
// then zeros, into the current track slot only when it is live and its
// index below 8.
TEST_F(ChipSweepTest, TheSettlementCameraGoesToTheLiveSlot) {
  constexpr uint32_t kSource = 0x82289DA0, kSlots = 0x50900000;
  for (uint32_t k = 0; k < 8; ++k) put_u32(kSource + 4 * k, 0x100 + k);
  put_u32(0x839BC490, kSlots);
  struct Case {
    uint32_t index, live;
    bool written;
  } cases[] = {{2, 1, true}, {2, 0, false}, {8, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 10 + c.live);
    const uint32_t slot = kSlots + 4144 * c.index;
    for (uint32_t k = 0; k < 32; ++k) put_u32(slot + 2944 + 4 * k, 0xEE);
    put_u32(slot + 3620, c.live);
    put_u32(0x839BC4B8, c.index);
    ctx.r3 = kSource;
    sub_82454818(ctx, base);
    std::vector<uint32_t> block;
    for (uint32_t k = 0; k < 32; ++k) block.push_back(u32(slot + 2944 + 4 * k));
    std::vector<uint32_t> want(32, c.written ? 0 : 0xEE);
    if (c.written) {
      const uint32_t head[12] = {0x104, 0x105, 0,     0,     0x100, 0x101,
                                 0,     0,     0x106, 0x102, 0x107, 0x103};
      for (uint32_t k = 0; k < 12; ++k) want[k] = head[k];
    }
    EXPECT_EQ(block, want);
  }
}

}  // namespace
}  // namespace velra::test
