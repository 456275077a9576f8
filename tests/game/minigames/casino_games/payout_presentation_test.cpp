// The roulette's payout presentation frame: the stacks' updates and settled
// scan, the landing sound, the one impact of stack 0's column (camera,
// splash, marker hop), the winnings figure's fade and projection, the seats'
// reactions and comments, and the end once the table's voices are quiet.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <random>
#include <vector>

#include "drawn_2d_reader.h"
#include "minigames/casino_games/bet_chip_piles.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/chip_drop.h"
#include "minigames/casino_games/roulette_record.h"
#include "sound/sound_manager/sound_play_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kLabelFormat = 0x822A362C, kLabelText = 0x83DCA600;
constexpr uint32_t kGravity = 0x8228A5E0;  // four floats
// The camera track slots: the array's address word, the current index, and
// in each slot its live word and its parameter block.
constexpr uint32_t kTrackSlots = 0x839BC490, kTrackSlotArray = 0x50000000;
constexpr uint32_t kCameraBlock = kTrackSlotArray + 2944, kSlotLive = kTrackSlotArray + 3620;

constexpr uint32_t kSettledFrames = 0x83A8D544, kPayoutFrames = 0x83A8D548;
constexpr uint32_t kImpactDone = 0x83DC88BA, kLandingSoundDone = 0x83DC88BB;
constexpr uint32_t kResultSpot = 0x83A7646E;
constexpr uint32_t kChipDelta = 0x83A763A8;
constexpr uint32_t kSplashPool = 0x83A20490, kSplashUsedHead = 0x20000, kSplashUsed = 0x2000C;
constexpr uint32_t kParticipants = 0x83A76564;

constexpr float kStepAlpha = 0.1f;

uint32_t stack(uint32_t k) { return cg::kChipDrops + cg::kChipDropSize * k; }
float unit(uint32_t y) { return static_cast<float>(static_cast<double>(y)) * 0x1p-32f; }
uint32_t below(uint32_t y, uint32_t n) {
  const float t = static_cast<float>(static_cast<double>(y)) * static_cast<float>(n);
  return static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
}

class PayoutPresentationTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, static_cast<uint32_t>(c.r3)});
    });
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x82289970, 0.25f);
    put_f32(0x823EBE18, 0.5f);   // landing height
    put_f32(0x823EC8C0, 2.5f);   // burst particles per stack
    put_f32(0x823BD024, 0.6f);   // and the base
    put_f32(0x823EC8BC, 1.5f);   // hop scale per stack
    put_f32(0x823EB8F8, 0.5f);   // hop reach
    put_f32(0x821E2790, 4.0f);   // and its scale
    put_f32(0x823EC724, 2.0f);   // hop speed per scale
    put_f32(0x821CE114, 0.25f);  // and the base
    put_f32(0x82064494, kStepAlpha);
    put_f32(0x821CE840, 55.0f);  // fade-out starts at t - 20 = 55
    put_f32(0x821CB0B4, 1.0f);   // text lift above the pile
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x821CB16C, 3.0f);
    put_f32(0x821CE020, 40.0f);
    put_f32(0x82200B40, 1.75f);
    put_u8(cg::kPileState, cg::kPilePayout);
    put_u32(cg::kChipDropCount, 1);
    block().chip_value = 100;
    for (uint32_t j = 0; j < 4; ++j) put_u32(cg::kSeatReactions + 12 * j, 0xFFFFFFFF);
    for (auto& seat : cg::roulette_at(base, cg::kRouletteRecord).seats) seat.seat_empty = 1;
    // Stack 0 holds one resting chip high above the landing height.
    drop(0).count = 1;
    chip_at(0, 0, 5.0f);
    // The payout view's camera goes to the live slot 0.
    put_u32(kTrackSlots, kTrackSlotArray);
    put_u32(kSlotLive, 1);
  }

  cg::CasinoBlock& block() { return cg::casino_block(base); }
  cg::ChipDrop& drop(uint32_t k) { return guest::at<cg::ChipDrop>(base, stack(k)); }
  // Chip j of stack k, not falling, at height y.
  void chip_at(uint32_t k, uint32_t j, float y) { drop(k).pieces[j].position[1] = y; }
  // Piece 1 of stack k falls from 0 under a gravity of 1 a frame onto `rest`:
  // one update brings it to max(-1, rest), landed when rest is above -1.
  void falling(uint32_t k, float rest) {
    put_f32(kGravity + 4, -1.0f);
    cg::ChipDropPiece& p = drop(k).pieces[1];
    p.position[1] = 0.0f;
    p.velocity[1] = 0.0f;
    p.landing_height = rest;
    p.finished = 0;
    p.active = 1;
  }
  float piece_y(uint32_t k) { return drop(k).pieces[1].position[1].get(); }
  // The camera parameter block's last word, 4 once the payout view is set.
  uint32_t camera_word() const { return u32(kCameraBlock + 44); }
  cg::RouletteSeat& seat(uint32_t k) { return cg::roulette_at(base, cg::kRouletteRecord).seats[k]; }
  void frame() { sub_82453A38(ctx, base); }
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  uint32_t next_word() {
    sub_8273FA10(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<uint32_t> calls_to(uint32_t address) const {
    std::vector<uint32_t> out;
    for (const auto& [a, r3] : calls)
      if (a == address) out.push_back(r3);
    return out;
  }
  void win(int32_t winnings, int32_t chip_value, int32_t delta) {
    block().winnings = winnings;
    block().chip_value = chip_value;
    put_u32(kChipDelta, static_cast<uint32_t>(delta));
  }
  void column(uint32_t k, uint8_t active, uint8_t done) {
    put_u8(stack(k) + 1641, active);
    put_u8(stack(k) + 1640, done);
  }
  void spot_at(uint32_t spot, float x, float y, float z) {
    put_f32(cg::spot_position(spot), x);
    put_f32(cg::spot_position(spot) + 4, y);
    put_f32(cg::spot_position(spot) + 8, z);
  }

  // The winnings label's world: the UI draw list and font of the 2D readers,
  // the label's format "%d", its text buffer cleared, an alpha scale of 200.
  void label_world() {
    set_up_drawn_2d_world(base);
    put_u16(kLabelFormat, '%');
    put_u16(kLabelFormat + 2, 'd');
    put_u16(kLabelFormat + 4, 0);
    put_f32(0x82289470, 200.0f);
    clear_label();
  }
  void clear_label() {
    set_up_item_quad_probe_list(base);
    put_u16(kLabelText, 0);
  }
  // The amount the frame's label shows, or nothing when no label was drawn.
  std::optional<int32_t> label_amount() const {
    if (u16(kLabelText) == 0) return std::nullopt;
    std::string digits;
    for (uint32_t a = kLabelText; u16(a) != 0; a += 2) digits.push_back(static_cast<char>(u16(a)));
    return std::stoi(digits);
  }
  // The alpha byte of the label's text (opacity x 200).
  uint32_t label_alpha() const {
    const auto drawn = drawn_texts(base);
    return drawn.empty() ? 0 : drawn[0].colour >> 24;
  }

  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

TEST_F(PayoutPresentationTest, RunsOnlyWhileThePileStateIsTwo) {
  falling(0, -100.0f);
  falling(1, -100.0f);
  for (uint8_t state : {cg::kPileIdle, cg::kPileSweep}) {
    put_u8(cg::kPileState, state);
    frame();
    EXPECT_TRUE(calls.empty()) << int{state};
    EXPECT_EQ(u32(kPayoutFrames), 0u);
    EXPECT_EQ(piece_y(0), 0.0f) << int{state};
  }
  put_u8(cg::kPileState, cg::kPilePayout);
  frame();
  EXPECT_EQ(u32(kPayoutFrames), 1u);
  EXPECT_EQ(piece_y(0), -1.0f);
  EXPECT_EQ(piece_y(1), 0.0f);  // one stack counted
}

TEST_F(PayoutPresentationTest, EveryStackUpdatesAndTheSettledScanStopsAtTheFirstUnlanded) {
  // Every stack of the array has a falling chip; an updated one lands at
  // -0.5, an unlanded one is still falling at -1, one not run stays at 0.
  // Past the array lie the payout words; a falling piece read there would
  // hold the scan and a move of it would shift the settled frames.
  const struct {
    int32_t n;
    std::vector<uint32_t> unlanded;
    uint32_t updated, settled;
  } cases[] = {
      {3, {1}, 3, 0}, {3, {}, 3, 1}, {0, {}, 0, 1}, {60, {}, 56, 1},  // the array holds 56 stacks
      {-2, {}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    put_u32(kSettledFrames, 0);
    put_u32(cg::kChipDropCount, static_cast<uint32_t>(c.n));
    for (uint32_t k = 0; k < 56; ++k) falling(k, -0.5f);
    for (uint32_t k : c.unlanded) falling(k, -100.0f);
    put_u8(stack(56) + 68, 0);
    put_u8(stack(56) + 69, 1);
    frame();
    for (uint32_t k = 0; k < 56; ++k) {
      const bool unlanded = std::find(c.unlanded.begin(), c.unlanded.end(), k) != c.unlanded.end();
      const float y = k >= c.updated ? 0.0f : unlanded ? -1.0f : -0.5f;
      ASSERT_EQ(piece_y(k), y) << k;
    }
    EXPECT_EQ(u32(kSettledFrames), c.settled);
    EXPECT_EQ(u32(cg::kChipDropCount), static_cast<uint32_t>(c.n));
  }
}

TEST_F(PayoutPresentationTest, LandingSoundPlaysOnceWhenChipZeroIsBelowTheLandingHeight) {
  put_events({488});
  // Only chip 0 of stack 0 counts: chip 1 above it and chip 0 of stack 1
  // are already low.
  drop(0).count = 2;
  chip_at(0, 1, 0.25f);
  drop(1).count = 1;
  chip_at(1, 0, 0.25f);
  for (const float height : {0.75f, 0.5f}) {
    chip_at(0, 0, height);
    frame();
    EXPECT_EQ(u8(kLandingSoundDone), 0) << height;
    EXPECT_TRUE(sound.voices().empty()) << height;
  }
  chip_at(0, 0, 0.25f);
  frame();
  EXPECT_EQ(u8(kLandingSoundDone), 1);
  EXPECT_EQ(sound.voices().size(), 1u);
  frame();
  EXPECT_EQ(sound.voices().size(), 1u);
}

TEST_F(PayoutPresentationTest, ImpactNeedsTheLandedColumnOfStackZeroAndRunsOnce) {
  const struct {
    const char* name;
    uint8_t active, done, impact_done, other_column;
    bool impact;
  } cases[] = {
      {"landed column", 1, 1, 0, 0, true},
      {"no column", 0, 1, 0, 0, false},
      {"column still falling", 1, 0, 0, 0, false},
      {"impact already run", 1, 1, 1, 0, false},
      {"only stack 1 has a landed column", 0, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_u32(cg::kChipDropCount, 2);
    column(0, c.active, c.done);
    column(1, c.other_column, c.other_column);
    put_u8(kImpactDone, c.impact_done);
    put_u8(cg::kWinMarker + 52, 0);
    put_u32(kCameraBlock + 44, 0);
    frame();
    EXPECT_EQ(camera_word(), c.impact ? 4u : 0u);
    EXPECT_EQ(u8(cg::kWinMarker + 52), c.impact ? 1 : 0);
    EXPECT_EQ(u8(kImpactDone), c.impact || c.impact_done ? 1 : 0);
  }
  // The flag keeps it to one impact per payout.
  put_u8(kImpactDone, 0);
  column(0, 1, 1);
  frame();
  EXPECT_EQ(camera_word(), 4u);
  put_u32(kCameraBlock + 44, 0);
  put_u8(cg::kWinMarker + 52, 0);
  frame();
  EXPECT_EQ(camera_word(), 0u);
  EXPECT_EQ(u8(cg::kWinMarker + 52), 0);
}

TEST_F(PayoutPresentationTest, ImpactSplashesAtTheResultSpotScaledByTheStackCount) {
  put_f32(0x821CD510, 0.0f);  // splash radius 0: particles start at the origin
  put_f32(0x8228A57C, 0.0f);
  spot_at(12, 2.0f, 0.5f, -3.0f);
  spot_at(13, 7.0f, 7.0f, 7.0f);
  put_u32(cg::kChipDropCount, 3);
  column(0, 1, 1);
  for (const uint8_t spot : {12, 200}) {
    SCOPED_TRACE(int{spot});
    ctx.r3 = kSplashPool;
    sub_82447060(ctx, base);
    put_u8(kResultSpot, spot);
    put_u8(kImpactDone, 0);
    put_u8(cg::kWinMarker + 52, 0);
    frame();
    EXPECT_EQ(u8(cg::kWinMarker + 52), 1);  // the marker hops either way
    if (spot == 200) {
      EXPECT_EQ(u32(kSplashPool + kSplashUsed), 0u);  // a spot past the layout throws none
      continue;
    }
    // trunc(3 x 2.5 + 0.6) = 8 particles.
    EXPECT_EQ(u32(kSplashPool + kSplashUsed), 8u);
    const uint32_t p = u32(kSplashPool + kSplashUsedHead) + 16;
    EXPECT_EQ(f32(p), 2.0f);
    EXPECT_EQ(f32(p + 4), 0.5f);
    EXPECT_EQ(f32(p + 8), -3.0f);
    EXPECT_EQ(f32(p + 12), 0.0f);
  }
}

TEST_F(PayoutPresentationTest, MarkerHopTakesFourDrawsInOrderScaledByTheStackCount) {
  // A seed whose two sign draws differ, so that a swap of x and z shows.
  uint32_t s = 1;
  for (;; ++s) {
    std::mt19937 m(s);
    m();
    const uint32_t b1 = below(m(), 2);
    m();
    if (b1 != below(m(), 2)) break;
  }
  put_u32(cg::kChipDropCount, 2);
  column(0, 1, 1);
  put_u32(cg::kWinMarker + 56, 7);
  seed(s);  // the splash pool is empty: the burst draws nothing
  frame();

  std::mt19937 mt(s);
  const float a1 = unit(mt());
  const uint32_t b1 = below(mt(), 2);
  const float a2 = unit(mt());
  const uint32_t b2 = below(mt(), 2);
  const float scale = 2 * 1.5f;
  const float z = 0.5f * (1.0f + a1) * 4.0f * (b1 == 1 ? 1.0f : -1.0f) * scale;
  const float x = 0.5f * (1.0f + a2) * 4.0f * (b2 == 1 ? 1.0f : -1.0f) * scale;
  EXPECT_EQ(f32(cg::kWinMarker + 32), x);
  EXPECT_EQ(f32(cg::kWinMarker + 36), 0.0f);
  EXPECT_EQ(f32(cg::kWinMarker + 40), z);
  EXPECT_EQ(f32(cg::kWinMarker + 44), 0.0f);
  EXPECT_EQ(f32(cg::kWinMarker + 4), 6.25f);  // 3 x 2 + 0.25
  EXPECT_EQ(u8(cg::kWinMarker + 52), 1);
  EXPECT_EQ(u32(cg::kWinMarker + 56), 0u);
  EXPECT_EQ(next_word(), mt());
}

TEST_F(PayoutPresentationTest, WinningsTextFadesInFromFrame21HoldsAndFadesOut) {
  win(500, 100, -4);
  const struct {
    int32_t t;
    float alpha;
  } cases[] = {
      {21, 1 * kStepAlpha},
      {25, 5 * kStepAlpha},
      {29, 9 * kStepAlpha},
      {30, 1.0f},
      {74, 1.0f},
      {75, 1.0f},
      {79, 1.0f - 4 * kStepAlpha},
      {95, 0.0f},  // 1 - 20 x 0.1 held at the zero constant
  };
  label_world();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    clear_label();
    put_u32(kPayoutFrames, static_cast<uint32_t>(c.t - 1));
    frame();
    ASSERT_EQ(label_amount(), 500);
    EXPECT_EQ(label_alpha(), static_cast<uint32_t>(c.alpha * 200.0f));
  }
  clear_label();
  put_u32(kPayoutFrames, 19);
  frame();
  EXPECT_EQ(label_amount(), std::nullopt);
}

TEST_F(PayoutPresentationTest, WinningsTextOnlyWhenTheWinInChipsExceedsTheChipsBet) {
  const struct {
    const char* name;
    int32_t winnings, chip_value, delta;
    bool drawn;
  } cases[] = {
      {"5 chips won on 4 bet", 500, 100, -4, true},
      {"4 chips won on 4 bet", 400, 100, -4, false},
      {"no chips bet", 500, 100, 0, false},
      {"6.99 chips truncate to 6 on 6 bet", 699, 100, -6, false},
      {"chip value 0", 500, 0, -3, false},
  };
  label_world();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_label();
    win(c.winnings, c.chip_value, c.delta);
    put_u32(kPayoutFrames, 30);
    frame();
    EXPECT_EQ(label_amount(), c.drawn ? std::optional<int32_t>(c.winnings) : std::nullopt);
  }
  EXPECT_TRUE(logged("cpu", "trap hit (type 6)"));
}

TEST_F(PayoutPresentationTest, WinningsTextIsProjectedAboveTheResultPileAndRisesWithAlpha) {
  win(500, 100, -4);
  put_u8(kResultSpot, 12);
  spot_at(12, 2.0f, 0.5f, -3.0f);
  spot_at(13, 9.0f, 9.0f, 9.0f);
  cg::bet_chip_pile(base, 12).count = 4;  // p = (2, 4 x 0.25 + 0.5 + 1, -3, 1)
  const float rows[4][4] = {
      {0.5f, 0, 0, 0.25f}, {0, 0.25f, 0, 0}, {0, 0, 1, 0.5f}, {0.125f, -0.5f, 2, 2}};
  for (uint32_t j = 0; j < 4; ++j)
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x839BC250 + 16 * j + 4 * i, rows[j][i]);
  put_u32(0x83DC8680, 640);
  put_u32(0x83DC8684, 480);
  put_u32(kPayoutFrames, 24);  // t = 25: alpha 0.5, rise g = 0.125 x 2 - 0.25 x 3
  label_world();
  frame();
  ASSERT_EQ(label_amount(), 500);
  const std::vector<Drawn2D> drawn = drawn_2d(base);
  ASSERT_FALSE(drawn.empty());
  // clip = (1.125, 0.125, -1, 1): the label at (680, 250) (1.125 x 0.5 x 480
  // - 0.5 x 40) with opacity 0.5 draws the same.
  clear_label();
  ctx.r3 = 500;
  guest::v128_set_element(ctx.v[1], 0, 680.0f);
  guest::v128_set_element(ctx.v[1], 1, 250.0f);
  ctx.f2 = 0.5;
  sub_82454278(ctx, base);
  const std::vector<Drawn2D> want = drawn_2d(base);
  ASSERT_EQ(drawn.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].frame, want[i].frame);
    EXPECT_EQ(drawn[i].x, want[i].x);
    EXPECT_EQ(drawn[i].y, want[i].y);
    EXPECT_EQ(drawn[i].colour, want[i].colour);
  }
  EXPECT_EQ(label_alpha(), 100u);
}

TEST_F(PayoutPresentationTest, OccupiedSeatsReactToTheirWinOnTheTwentiethSettledFrame) {
  struct Seat {
    int16_t stake, net;
    uint8_t empty, girl;
  };
  // Participants 1..3 hold girls 6, 5 and 4; a win queues reaction 4 on
  // the winner's record, a win of five stakes reaction 5.
  put_u32(kParticipants + 4, 7);
  put_u32(kParticipants + 8, 6);
  put_u32(kParticipants + 12, 5);
  put_u32(kParticipants + 16, 4);
  put_u32(kParticipants + 20, 4);
  const struct {
    const char* name;
    Seat seats[3];
    int32_t big;  // the participant queued a win of five stakes, or -1
    int32_t won;  // the participant queued a win, or -1
  } cases[] = {
      {"five stakes, less, empty", {{2, 10, 0, 4}, {2, 9, 0, 5}, {2, 10, 1, 6}}, 3, 2},
      {"no stake, no win, a loss", {{0, 10, 0, 4}, {2, 0, 0, 5}, {2, -2, 0, 6}}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t k = 0; k < 3; ++k) {
      seat(k).round_stake = c.seats[k].stake;
      seat(k).round_result = c.seats[k].net;
      seat(k).seat_empty = c.seats[k].empty;
      seat(k).girl_code = c.seats[k].girl;
    }
    for (const uint32_t before : {18u, 19u, 20u}) {
      calls.clear();
      for (uint32_t j = 0; j < 4; ++j) {
        put_u32(cg::kSeatReactions + 12 * j, 0xFFFFFFFF);
        put_u32(cg::kSeatReactions + 12 * j + 4, 9);
        put_u32(cg::kSeatReactions + 12 * j + 8, 0);
      }
      put_u32(kSettledFrames, before);
      frame();
      const bool twentieth = before == 19;
      for (uint32_t j = 0; j < 4; ++j) {
        const bool won = twentieth && static_cast<int32_t>(j) == c.won;
        const bool big = twentieth && static_cast<int32_t>(j) == c.big;
        const uint32_t topic = won ? 4u : big ? 5u : 0xFFFFFFFFu;
        EXPECT_EQ(u32(cg::kSeatReactions + 12 * j), topic) << before << " " << j;
        EXPECT_EQ(u32(cg::kSeatReactions + 12 * j + 4), won || big ? 0u : 9u) << before << " " << j;
        EXPECT_EQ(u32(cg::kSeatReactions + 12 * j + 8), won || big ? 1u : 0u) << before << " " << j;
      }
    }
  }
}

TEST_F(PayoutPresentationTest, BigPlayerWinGivesEachOccupiedSeatAnEvenChanceOfAComment) {
  // Seats 0 and 2 sit; seat 0's girl 6 is participant 2, seat 2's girl 8 is
  // no participant. A seed whose two draws are both below 50.
  uint32_t s = 1;
  for (;; ++s) {
    std::mt19937 m(s);
    if (below(m(), 100) < 50 && below(m(), 100) < 50) break;
  }
  seat(0) = {};
  seat(0).girl_code = 6;
  seat(1).girl_code = 7;
  seat(2) = {};
  seat(2).girl_code = 8;
  put_u32(kParticipants + 4, 3);
  put_u32(kParticipants + 8, 7);
  put_u32(kParticipants + 12, 6);
  put_u32(kParticipants + 16, 1);
  put_u32(kParticipants + 20, 4);
  for (uint32_t i = 0; i < 12; ++i) put_u8(cg::kRouletteInputFlags + i, 0xA0 + i);

  const struct {
    int32_t winnings;
    bool draws;
  } cases[] = {{1000, true}, {999, false}};  // 10 and 9 chips won on 2 bet
  for (const auto& c : cases) {
    SCOPED_TRACE(c.winnings);
    for (uint32_t j = 0; j < 4; ++j) {
      put_u32(cg::kSeatReactions + 12 * j, 0xFFFFFFFF);
      put_u32(cg::kSeatReactions + 12 * j + 4, 9);
      put_u32(cg::kSeatReactions + 12 * j + 8, 0);
    }
    win(c.winnings, 100, -2);
    put_u32(kSettledFrames, 19);
    seed(s);
    frame();
    std::mt19937 mt(s);
    if (c.draws) {
      mt();
      mt();
    }
    EXPECT_EQ(next_word(), mt());
    for (uint32_t j = 0; j < 4; ++j) {
      const bool comment = c.draws && j == 2;
      EXPECT_EQ(u32(cg::kSeatReactions + 12 * j), comment ? 7u : 0xFFFFFFFFu) << j;
      EXPECT_EQ(u32(cg::kSeatReactions + 12 * j + 4), comment ? 0u : 9u) << j;
      EXPECT_EQ(u32(cg::kSeatReactions + 12 * j + 8), comment ? 1u : 0u) << j;
    }
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(u8(cg::kRouletteInputFlags + i), 0xA0 + i) << i;
  }
}

TEST_F(PayoutPresentationTest, PresentationEndsFromSettledFrame71OnceNoTableVoicePlays) {
  const struct {
    uint32_t before, category;
    bool ends;
  } cases[] = {
      {69, 0, false},                                 // frame 70
      {70, 4, false},                                 // a voice of category 4 holds the table
      {70, 6, false}, {90, 3, false}, {70, 7, true},  // other categories do not
      {70, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " category " << c.category);
    make_heap(sm::kSoundHeapSize);
    if (c.category != 0) add_instance(add_voice(0), 0, c.category);
    put_u8(cg::kPileState, cg::kPilePayout);
    put_u8(kImpactDone, 1);
    put_u8(kLandingSoundDone, 1);
    put_u32(kSettledFrames, c.before);
    put_u32(kPayoutFrames, 200);
    frame();
    EXPECT_EQ(u8(cg::kPileState), c.ends ? cg::kPileIdle : cg::kPilePayout);
    EXPECT_EQ(u8(kImpactDone), c.ends ? 0 : 1);
    EXPECT_EQ(u8(kLandingSoundDone), c.ends ? 0 : 1);
    EXPECT_EQ(u32(kSettledFrames), c.ends ? 0u : c.before + 1);
    EXPECT_EQ(u32(kPayoutFrames), 201u);
  }
}

}  // namespace
}  // namespace velra::test
