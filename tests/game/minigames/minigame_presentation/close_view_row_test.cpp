// The close view's card row: pop-ins run on a copy of the player that
// carries the row snapshot, the effect and spring passes swell the cards by
// their landing springs, the rest threshold, and the four exchange phases
// with their lengths, sounds, arcs, sparkle burst and best-hand index.
#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/hand_draw_fixture.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlayer = 0x83E00000;
constexpr uint32_t kRow = 0x83A940C8;
constexpr uint32_t kSnapshot = kRow + 12;
constexpr uint32_t kShown = 0x83A95E00;
constexpr uint32_t kSprings = 0x83A95F38;
constexpr uint32_t kPositions = 0x83A960F0;
constexpr uint32_t kSpins = 0x82E5598C;
constexpr uint32_t kBest = 0x82D6319C;
constexpr uint32_t kPoolA = 0x83A404A0, kPoolB = kPoolA + 0x18010;
constexpr uint32_t kPoolAUsed = 0x83A584AC, kPoolBUsed = 0x83A704BC;
constexpr uint32_t kSound = 0x83983FB0;
constexpr uint32_t kCloseEntries = 0x83A95DF8;  // effect entries of slot 2, 12 bytes a card

// The arc: centre (7, 9, 0), radius 1.5 x the scale's 2. The five places lie
// on it: card 0 at -90 degrees, card 2 at 0, the others between 3-4-5 points.
constexpr float kCentreX = 7.0f, kCentreY = 9.0f, kRadius = 3.0f;
constexpr float kPlaces[5][2] = {
    {7.0f, 6.0f}, {9.4f, 7.2f}, {10.0f, 9.0f}, {9.4f, 10.8f}, {8.8f, 11.4f}};
float place_angle(uint32_t j) {
  return std::atan2(kPlaces[j][1] - kCentreY, kPlaces[j][0] - kCentreX);
}
// The point of the arc from place `from` toward place `to` at fraction t:
// the angle turns by t of the angle between them.
std::array<float, 2> arc_point(uint32_t from, uint32_t to, float t) {
  const float a = place_angle(from), b = place_angle(to);
  const float angle = a + t * (b - a);
  return {kCentreX + kRadius * std::cos(angle), kCentreY + kRadius * std::sin(angle)};
}

class CloseRowTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t j = 0; j < 5; ++j) {
      put_f32(kPositions + 16 * j, kPlaces[j][0]);
      put_f32(kPositions + 16 * j + 4, kPlaces[j][1]);
      put_f32(kPositions + 16 * j + 8, 0.5f + j);
      card(kPlayer, j, 1 + j, 2, 0);    // the current hand: ranks 1-5
      card(kSnapshot, j, 8 + j, 1, 1);  // the snapshot: ranks 8-12 of set 1
    }
    put_u32(kPlayer + 120, 5);
    put_u32(kSnapshot + 120, 5);
    put_u32(kPlayer + 164, 1);
    for (int l = 0; l < 3; ++l) put_f32(0x822894D0 + 4 * l, 2.0f);  // scale
    put_f32(0x822894E4, 1.5f);                                      // radius 1.5 x 2
    put_f32(0x822894A0, kCentreX);                                  // arc centre
    put_f32(0x822894A4, kCentreY);
    put_f32(0x8228A57C, 0.25f);   // rest threshold
    put_f32(0x820BD90C, 0.5f);    // spring step, swell factor
    put_f32(0x823EB99C, 0.125f);  // phase time step

    // The random generators and both sparkle pools, for the burst; its
    // particles start on the point itself (no jitter), fly at speed 2 along
    // the direction taken as a point (mirror factor 1, no turn, no push).
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(0x83DC7480 + 4 * i, 31);
      put_u32(0x83DC74B0 + 4 * i, 31);
      put_u32(0x83DC74D0 + 4 * i, 0x40000000u >> (4 * i));
    }
    ctx.r3 = 0x83DC6870;
    ctx.r4 = 4242;
    sub_824707C0(ctx, base);
    clear_pools();
    put_f32(0x8228B9B0, 1.0f);
    put_f32(0x82289620 + 32, 2.0f);
    put_f32(0x82289620 + 36, 2.0f);
  }
  void clear_pools() {
    for (const uint32_t pool : {kPoolA, kPoolB}) {
      ctx.r3 = pool;
      sub_82446D60(ctx, base);
    }
  }
  uint32_t particles() const { return u32(kPoolAUsed) + u32(kPoolBUsed); }
  // The velocities of the live sparkle particles of both pools.
  std::vector<std::array<float, 4>> velocities() const {
    std::vector<std::array<float, 4>> out;
    for (const uint32_t pool : {kPoolA, kPoolB})
      for (uint32_t n = u32(pool + 0x18000); n != 0; n = u32(n + 4))
        out.push_back({f32(n + 32), f32(n + 36), f32(n + 40), f32(n + 44)});
    return out;
  }
  void run() {
    put_u32(kItemCount, 0);
    ctx.r3 = kPlayer;
    sub_82468CA0(ctx, base);
  }
  uint32_t phase() const { return u32(kRow + 8); }
  uint8_t done() const { return u8(kRow + 4); }
  // The translation row of a card drawn at screen point (x, y, z).
  static void expect_at(const DrawnItem& item, float x, float y, float z) {
    const float want[4] = {x - 1, 1 - y, z, 1};
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(item.m[3][l], want[l], 1e-4) << "lane " << l;
  }
};

// ---- The four phases.

TEST_F(CloseRowTest, PhasesLastSevenFourSevenAndTwentyOneFrames) {
  put_u32(kPlayer + 128, 4);
  put_u32(kBest, 4);  // not a new best hand: no burst, no wait
  std::vector<uint32_t> frames(3, 0);
  int calls = 0;
  while (done() == 0 && calls < 40) {
    const uint32_t p = phase();
    run();
    ++calls;
    ASSERT_LT(p, 3u);
    ++frames[p];
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{7, 4, 7}));
  EXPECT_EQ(phase(), 2u) << "the phase stays at its last value";
  EXPECT_EQ(u32(kSound + 8 * 3), 1u);  // gather
  EXPECT_EQ(u32(kSound + 8 * 3 + 4), 2u);
  EXPECT_EQ(u32(kSound + 8 * 4), 1u);  // deal out
  EXPECT_EQ(u32(kSound + 8 * 4 + 4), 2u);
  EXPECT_EQ(u32(kSound + 8 * 5), 0u) << "an equal hand is no new best";
  EXPECT_EQ(u32(kBest), 4u);
  // Once done the row keeps being drawn.
  run();
  EXPECT_EQ(items().size(), 5u);

  // The trail phase: done in its 21st frame, its trail started on the first.
  put_u32(kRow + 8, 3);
  put_u32(kRow + 0, 0);
  put_u8(kRow + 4, 0);
  for (int frame = 1; frame <= 21; ++frame) {
    run();
    EXPECT_EQ(done(), frame == 21 ? 1 : 0) << "frame " << frame;
    if (frame == 1) {
      EXPECT_EQ(u32(0x83A404A0 + 0x30044), 20u) << "trail length";
    }
  }
  EXPECT_EQ(items().size(), 5u) << "the row at rest";
}

TEST_F(CloseRowTest, TrailStartsOnlyFromCounterZero) {
  put_u32(kRow + 8, 3);
  put_u32(kRow + 0, 1);
  run();
  EXPECT_EQ(u32(0x83A404A0 + 0x30044), 0u);
  EXPECT_EQ(u32(kRow), 2u);
}

TEST_F(CloseRowTest, UnknownPhaseFinishesWithoutDrawing) {
  put_u32(kRow + 8, 4);
  put_u32(kRow + 0, 3);
  run();
  EXPECT_EQ(done(), 1);
  EXPECT_EQ(u32(kRow), 3u);
  EXPECT_EQ(items().size(), 0u);
}

TEST_F(CloseRowTest, GatherMovesTheSnapshotOnArcsAndResetsTheSprings) {
  put_u32(0x823E9434, 0x80000000);  // the image's zero, copied as a word
  for (uint32_t j = 0; j < 5; ++j) put_f32(kSprings + 20 * j + 12, 3.0f);
  put_f32(kSpins, kQuarter);            // card 0's spin; the others 0
  put_u32(kSnapshot + 24 * 3 + 20, 1);  // image 3 thrown in: skipped
  run();                                // c = 0: t = 0
  for (uint32_t j = 0; j < 5; ++j) {
    EXPECT_EQ(u32(kSprings + 20 * j), 0x80000000u);
    EXPECT_EQ(u32(kSprings + 20 * j + 8), 0x80000000u);
    EXPECT_EQ(f32(kSprings + 20 * j + 12), 3.0f);
  }
  run();
  run();  // c = 2: t = 0.25
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 4u);
  // Image 2 a quarter of the way along the arc from its own place (angle 0)
  // to card 0's (angle -90): at -22.5 degrees, not on the chord; its depth
  // the arc's 0 plus its own 2.5.
  const auto q = arc_point(2, 0, 0.25f);
  expect_at(drawn[2], q[0], q[1], 2.5f);
  EXPECT_EQ(drawn[2].model, 0x1000u + 0x100u + 10u) << "the snapshot's card";
  // Spin 0 + 0.25 x (quarter - 0).
  const float spin = 0.25f * kQuarter;
  expect_row(drawn[2], 0, {2 * std::cos(spin), 2 * std::sin(spin), 0, 0});
  EXPECT_EQ(drawn[3].model, 0x1000u + 0x100u + 12u) << "image 4 follows image 2";
}

TEST_F(CloseRowTest, PileShowsTheCurrentHandAndDealOutEveryPiece) {
  put_u32(kRow + 8, 1);
  put_u32(kPlayer + 24 * 1 + 12, 0x14000000);  // piece 1 has a handle of its own
  put_u32(kPlayer + 24 * 2 + 20, 1);           // piece 2 is thrown in
  run();
  auto drawn = items();
  ASSERT_EQ(drawn.size(), 3u);
  for (const auto& item : drawn) expect_at(item, 7, 6, 0.5f);
  EXPECT_EQ(drawn[0].model, 0x200u + 1u) << "the player's current hand";
  EXPECT_EQ(drawn[2].model, 0x200u + 5u);

  put_u32(kRow + 8, 2);
  put_u32(kRow + 0, 0);
  run();
  drawn = items();
  ASSERT_EQ(drawn.size(), 5u) << "deal-out draws every piece";
  // Every piece starts on card 0's place, at its own depth.
  for (uint32_t j = 0; j < 5; ++j) expect_at(drawn[j], 7, 6, 0.5f + j);
  run();
  run();  // c = 2: t = 0.25 of the arc from card 0's place to its own
  drawn = items();
  ASSERT_EQ(drawn.size(), 5u);
  const auto q = arc_point(0, 3, 0.25f);
  expect_at(drawn[3], q[0], q[1], 3.5f);
  expect_at(drawn[0], 7, 6, 0.5f);  // card 0 stays at its place
}

TEST_F(CloseRowTest, PieceCountsAboveFiveDrawFiveCards) {
  put_u32(kSnapshot + 120, 9);
  put_u32(kPlayer + 120, 9);
  run();  // gather
  EXPECT_EQ(items().size(), 5u);
  put_u32(kRow + 8, 2);
  run();  // deal out
  EXPECT_EQ(items().size(), 5u);
  // The spring pass: the word past the fifth spring stays untouched.
  put_f32(kSprings, 1.0f);
  put_u32(kSprings + 100, 0xDEADBEEF);
  run();
  EXPECT_EQ(items().size(), 5u);
  EXPECT_EQ(u32(kSprings + 100), 0xDEADBEEFu);
}

// ---- The deal-out burst and the best hand.

struct BurstCase {
  const char* name;
  uint32_t pieces, hand, variant;
  uint32_t bursts, best_sound;
};

TEST_F(CloseRowTest, BurstComesOnlyWithFivePiecesAndANewBestHand) {
  const BurstCase cases[] = {
      {"five pieces, new best", 5, 3, 1, 36, 1},
      {"four pieces, new best", 4, 3, 1, 0, 1},
      {"five pieces, equal hand", 5, 2, 1, 0, 0},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kRow + 8, 2);
    put_u32(kRow + 0, 0);
    put_u8(kRow + 4, 0);
    put_u32(kSound + 8 * 5, 0);
    put_u32(kBest, 2);
    put_u32(kPlayer + 120, c.pieces);
    put_u32(kPlayer + 128, c.hand);
    put_u32(kPlayer + 164, c.variant);
    clear_pools();
    uint32_t made = 0;
    for (int frame = 1; frame <= 7; ++frame) {
      if (frame == 7) {
        // The burst points' sparkles (nine each) die out before the last frame.
        made = particles();
        clear_pools();
      }
      run();
      EXPECT_EQ(done(), frame == 7 ? 1 : 0) << "frame " << frame;
    }
    EXPECT_EQ(made, 9 * c.bursts);
    EXPECT_EQ(u32(kSound + 8 * 5), c.best_sound);
    EXPECT_EQ(u32(kBest), c.hand > 2 ? c.hand : 2u);
  }
}

TEST_F(CloseRowTest, BestHandRisesOnlyOnceBothPoolsAreEmpty) {
  put_u32(kRow + 8, 2);
  put_u32(kRow + 0, 6);
  put_u32(kBest, 2);
  put_u32(kPlayer + 128, 3);
  put_u32(kPlayer + 120, 3);
  put_u32(kPoolAUsed, 1);
  run();
  put_u32(kPoolAUsed, 0);
  put_u32(kPoolBUsed, 4);
  run();
  EXPECT_EQ(done(), 0);
  EXPECT_EQ(u32(kBest), 2u);
  EXPECT_EQ(items().size(), 3u) << "drawn at the end position while waiting";
  expect_at(items()[2], kPlaces[2][0], kPlaces[2][1], 2.5f);
  put_u32(kPoolBUsed, 0);
  run();
  EXPECT_EQ(done(), 1);
  EXPECT_EQ(u32(kBest), 3u);

  // A seat-view variant never waits and never raises the index.
  put_u32(kPlayer + 164, 0);
  put_u32(kPlayer + 128, 4);
  put_u32(kPoolAUsed, 1);
  put_u8(kRow + 4, 0);
  run();
  EXPECT_EQ(done(), 1);
  EXPECT_EQ(u32(kBest), 3u);
}

TEST_F(CloseRowTest, BurstPointsSpreadAlongTheirAngleRange) {
  put_f32(0x821CE8EC, 0.1f);    // burst step
  put_f64(0x823EB870, 0.5);     // burst high
  put_f32(0x82289384, 0.5f);    // start
  put_f32(0x823EBD3C, 0.25f);   // added to the start
  put_f32(0x821CE610, 0.125f);  // taken from it: A = 0.625
  put_f32(0x82289374, 1.5f);    // end
  put_f32(0x823EC658, 0.5f);    // B = 2
  put_f32(0x823EB8F8, 1.0f);    // angle factor
  put_f32(0x821CE348, 2.0f);
  put_f32(0x823EC65C, 0.25f);  // the points' depth, above the centre's 0
  put_u32(kRow + 8, 2);
  put_u32(kBest, 0);
  put_u32(kPlayer + 128, 1);
  // Frame n (counter n after the raise) emits m = 5n - 5 + k, k = 0..5: the
  // frames overlap by one point; u = m x 0.1, from 1 on the high value. Each
  // point's nine sparkles fly at speed 2 along the unit direction from the
  // centre to the point, radius 3 x 2 away at the angle, 0.25 up.
  for (uint32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    clear_pools();
    run();
    const auto v = velocities();
    ASSERT_EQ(v.size(), 54u);
    std::array<float, 6> angles;
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t m = 5 * n - 5 + k;
      const float u = m < 10 ? static_cast<float>(m) * 0.1f : 0.5f;
      angles[k] = 0.625f + u * (2.0f - 0.625f);
    }
    for (uint32_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      const float length = std::sqrt(36.0f + 0.0625f);
      const std::array<float, 4> want = {2 * 6 * std::cos(angles[k]) / length,
                                         2 * 6 * std::sin(angles[k]) / length, 2 * 0.25f / length,
                                         2};
      size_t same = 0, hits = 0;
      for (float a : angles) same += a == angles[k];
      for (const auto& p : v) {
        bool match = true;
        for (int l = 0; l < 4; ++l) match = match && std::fabs(p[l] - want[l]) < 1e-4f;
        hits += match;
      }
      EXPECT_EQ(hits, 9 * same);
    }
  }
}

// ---- Pop-ins and the passes.

TEST_F(CloseRowTest, ShownPopInRunsOnTheSnapshotAndHoldsThePhases) {
  put_u8(kShown + 12 * 1, 1);
  put_u32(kSnapshot + 120, 4);
  put_u32(kSnapshot + 24 * 0 + 12, 0x14000000);  // effect word of a card without pop-in
  put_u32(kSnapshot + 24 * 1 + 12, 0x14200000);
  put_f32(kSprings + 40, -0.5f);  // card 2 swells on its spring
  run();
  // Card 1's flight ran its first frame in slot 2's entry, and only it.
  for (uint32_t j = 0; j < 5; ++j) EXPECT_EQ(u32(kCloseEntries + 12 * j), j == 1 ? 1u : 0u) << j;
  EXPECT_EQ(u32(kSnapshot + 12), 0u) << "cleared while no pop-in shows";
  EXPECT_EQ(u32(kSnapshot + 24 + 12), 0x14200000u) << "kept while it runs";
  EXPECT_EQ(u32(kRow), 0u) << "no phase frame";
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 5u) << "the flight, then the effect pass without the shown card";
  EXPECT_EQ(drawn[0].model, 0x1000u + 0x100u + 9u) << "the flight flies the snapshot's card";
  EXPECT_EQ(drawn[1].model, 0x1000u + 0x100u + 8u);
  EXPECT_EQ(drawn[2].model, 0x1000u + 0x100u + 10u);
  EXPECT_EQ(drawn[4].model, 0x1000u + 0x100u + 12u) << "counted by the player's five pieces";
  // Card 2: swell -0.5 x 0.5 on x and z only, the plain tilt of 0.
  expect_row(drawn[2], 0, {1.75f, 0, 0, 0});
  expect_row(drawn[2], 1, {0, 2, 0, 0});
  expect_row(drawn[2], 2, {0, 0, 1.75f, 0});

  // The flight's sixth frame ends it: its card's effect word turns 1 and no
  // pass draws the card.
  put_u32(kCloseEntries + 12 * 1, 5);
  run();
  EXPECT_EQ(u8(kShown + 12 * 1), 0);
  EXPECT_EQ(u32(kSnapshot + 24 + 12), 1u);
  const auto after = items();
  ASSERT_EQ(after.size(), 5u);
  for (size_t i = 1; i < after.size(); ++i) EXPECT_NE(after[i].model, 0x1000u + 0x100u + 9u);
}

TEST_F(CloseRowTest, SpringsAboveTheThresholdHoldThePhases) {
  struct Case {
    float displacement;
    bool spring_pass;
  } cases[] = {{0.25f, false}, {-3.0f, false}, {0.3f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displacement);
    put_u32(kRow, 0);
    put_u32(kRow + 8, 1);
    for (uint32_t j = 0; j < 5; ++j)
      for (uint32_t w = 0; w < 5; ++w) put_f32(kSprings + 20 * j + 4 * w, 0.0f);
    put_f32(kSprings + 20 * 3, c.displacement);
    put_f32(kSprings + 20 * 3 + 12, 2.0f);  // stiffness
    put_f32(kSprings + 20 * 3 + 16, 1.0f);  // damping
    run();
    EXPECT_EQ(u32(kRow), c.spring_pass ? 0u : 1u);
    if (!c.spring_pass) continue;
    // a = -(2 x 0.3), v = a x 0.5, x = 0.3 + v x 0.5.
    const float a = -(2.0f * 0.3f);
    EXPECT_FLOAT_EQ(f32(kSprings + 60 + 8), a);
    EXPECT_FLOAT_EQ(f32(kSprings + 60 + 4), a * 0.5f);
    EXPECT_FLOAT_EQ(f32(kSprings + 60), 0.3f + a * 0.5f * 0.5f);
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 5u);
    // Card 3 swollen by the displacement before the step: 0.3 x 0.5.
    expect_row(drawn[3], 0, {2.15f, 0, 0, 0});
    expect_at(drawn[3], kPlaces[3][0], kPlaces[3][1], 3.5f);
    EXPECT_EQ(drawn[3].model, 0x1000u + 0x100u + 11u) << "the snapshot's card";
  }
}

}  // namespace
}  // namespace velra::test
