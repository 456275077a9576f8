// The close view's card row: pop-ins run on a copy of the player that
// carries the row snapshot, the effect and spring passes swell the cards by
// their landing springs, the rest threshold, and the four exchange phases
// with their lengths, sounds, arcs, sparkle burst and best-hand index.
#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/hand_draw_fixture.h"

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
constexpr uint32_t kPoolAUsed = 0x83A584AC, kPoolBUsed = 0x83A704BC;
constexpr uint32_t kSound = 0x83983FB0;

struct ArcCall {
  game::engine::Vec4 from, to, centre;
  float radius, t;
};
struct BurstCall {
  uint32_t params;
  game::engine::Vec4 dir;
};
struct PopInCall {
  uint32_t image, slot, card;
  uint32_t image_count, image_variant, image_rank0;
};

class CloseRowTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    // A camera at (0, 0, 1) aiming at the origin: the built facing frame is
    // the identity too.
    put_f32(0x839BC290 + 8, 1.0f);
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t j = 0; j < 5; ++j) {
      put_f32(kPositions + 16 * j, 5.0f + 2 * j);
      put_f32(kPositions + 16 * j + 4, 4.0f);
      put_f32(kPositions + 16 * j + 8, 0.5f + j);
      card(kPlayer, j, 1 + j, 2, 0);    // the current hand: ranks 1-5
      card(kSnapshot, j, 8 + j, 1, 1);  // the snapshot: ranks 8-12 of set 1
    }
    put_u32(kPlayer + 120, 5);
    put_u32(kSnapshot + 120, 5);
    put_u32(kPlayer + 164, 1);
    for (int l = 0; l < 3; ++l) put_f32(0x822894D0 + 4 * l, 2.0f);  // scale
    put_f32(0x822894E4, 1.5f);                                      // radius 1.5 x 2
    put_f32(0x822894A0, 7.0f);                                      // arc centre
    put_f32(0x822894A4, 9.0f);
    put_f32(0x822894A8, 0.25f);
    put_f32(0x8228A57C, 0.25f);   // rest threshold
    put_f32(0x820BD90C, 0.5f);    // spring step, swell factor
    put_f32(0x823EB99C, 0.125f);  // phase time step

    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      using game::engine::vreg;
      switch (address) {
        case 0x82461378:
          ++facing_calls;
          for (int k = 0; k < 16; ++k)
            guest::store_f32(b, guest::r32(c.r3) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
          break;
        case 0x82464AE8: {
          const uint32_t img = guest::r32(c.r3);
          pop_ins.push_back({img, guest::r32(c.r4), guest::r32(c.r5), guest::load_u32(b, img + 120),
                             guest::load_u32(b, img + 164), guest::load_u32(b, img)});
          if (end_pop_in) guest::store_u8(b, kShown + 12 * guest::r32(c.r5), 0);
          break;
        }
        case 0x8246F1F0: {
          const ArcCall call{vreg(c, 1), vreg(c, 2), vreg(c, 3), static_cast<float>(c.f1),
                             static_cast<float>(c.f2)};
          arcs.push_back(call);
          // A stand-in path: straight from `from` to `to`, depth 0.75.
          game::engine::set_vreg(
              c, 1,
              {call.from[0] + call.t * (call.to[0] - call.from[0]),
               call.from[1] + call.t * (call.to[1] - call.from[1]), 0.75f, 1.0f});
          break;
        }
        case 0x8246F410: bursts.push_back({guest::r32(c.r3), vreg(c, 2)}); break;
        default: break;
      }
    });
  }
  void run() {
    put_u32(kItemCount, 0);
    arcs.clear();
    ctx.r3 = kPlayer;
    sub_82468CA0(ctx, base);
  }
  uint32_t phase() const { return u32(kRow + 8); }
  uint8_t done() const { return u8(kRow + 4); }

  bool end_pop_in = false;
  std::vector<PopInCall> pop_ins;
  std::vector<ArcCall> arcs;
  std::vector<BurstCall> bursts;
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
  ASSERT_EQ(arcs.size(), 4u);
  EXPECT_EQ(arcs[2].from[0], 9.0f) << "image 2 from its own place";
  EXPECT_EQ(arcs[2].to[0], 5.0f) << "to card 0's";
  EXPECT_EQ(arcs[2].centre[1], 9.0f);
  EXPECT_EQ(arcs[2].radius, 3.0f);
  EXPECT_EQ(arcs[2].t, 0.25f);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 4u);
  // Image 2 at x 9 + 0.25 x (5 - 9) = 8, depth 0.75 + its own 2.5.
  expect_row(drawn[2], 3, {7, -3, 3.25f, 1});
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
  for (const auto& item : drawn) expect_row(item, 3, {4, -3, 0.5f, 1});
  EXPECT_EQ(drawn[0].model, 0x200u + 1u) << "the player's current hand";
  EXPECT_EQ(drawn[2].model, 0x200u + 5u);

  put_u32(kRow + 8, 2);
  put_u32(kRow + 0, 0);
  run();
  EXPECT_EQ(items().size(), 5u) << "deal-out draws every piece";
  ASSERT_EQ(arcs.size(), 5u);
  EXPECT_EQ(arcs[3].from[0], 5.0f);
  EXPECT_EQ(arcs[3].to[0], 11.0f);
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
    bursts.clear();
    for (int frame = 1; frame <= 7; ++frame) {
      run();
      EXPECT_EQ(done(), frame == 7 ? 1 : 0) << "frame " << frame;
    }
    EXPECT_EQ(bursts.size(), c.bursts);
    EXPECT_EQ(u32(kSound + 8 * 5), c.best_sound);
    EXPECT_EQ(u32(kBest), c.hand > 2 ? c.hand : 2u);
    for (const auto& b : bursts) EXPECT_EQ(b.params, 0x82289600u);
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
  expect_row(items()[2], 3, {8, -3, 3.25f, 1});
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
  put_f32(0x823EC65C, 0.25f);  // the centre's depth: the directions lie flat
  put_u32(kRow + 8, 2);
  put_u32(kBest, 0);
  put_u32(kPlayer + 128, 1);
  for (int frame = 0; frame < 3; ++frame) run();
  ASSERT_EQ(bursts.size(), 18u);
  // Frame n (counter n after the raise) emits m = 5n - 5 + k, k = 0..5: the
  // frames overlap by one point; u = m x 0.1, from 1 on the high value.
  for (uint32_t n = 1; n <= 3; ++n) {
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t m = 5 * n - 5 + k;
      const float u = m < 10 ? static_cast<float>(m) * 0.1f : 0.5f;
      const float angle = 0.625f + u * (2.0f - 0.625f);
      const auto& dir = bursts[6 * (n - 1) + k].dir;
      EXPECT_NEAR(dir[0], std::cos(angle), 1e-5) << n << " " << k;
      EXPECT_NEAR(dir[1], std::sin(angle), 1e-5) << n << " " << k;
      EXPECT_EQ(dir[2], 0.0f);
    }
  }
}

// ---- Pop-ins and the passes.

TEST_F(CloseRowTest, ShownPopInRunsOnTheSnapshotAndHoldsThePhases) {
  put_u8(kShown + 12 * 1, 1);
  put_u32(kPlayer + 164, 6);
  put_u32(kSnapshot + 120, 4);
  put_u32(kSnapshot + 24 * 0 + 12, 0x14000000);  // effect word of a card without pop-in
  put_u32(kSnapshot + 24 * 1 + 12, 0x14200000);
  put_f32(kSprings + 40, -0.5f);  // card 2 swells on its spring
  run();
  ASSERT_EQ(pop_ins.size(), 1u);
  EXPECT_EQ(pop_ins[0].slot, 2u);
  EXPECT_EQ(pop_ins[0].card, 1u);
  EXPECT_EQ(pop_ins[0].image_count, 4u) << "the snapshot's count over the copy";
  EXPECT_EQ(pop_ins[0].image_rank0, 8u);
  EXPECT_EQ(pop_ins[0].image_variant, 6u) << "the rest of the player record";
  EXPECT_NE(pop_ins[0].image, kPlayer);
  EXPECT_EQ(u32(kSnapshot + 12), 0u) << "cleared while no pop-in shows";
  EXPECT_EQ(u32(kSnapshot + 24 + 12), 0x14200000u) << "kept while it runs";
  EXPECT_EQ(u32(kRow), 0u) << "no phase frame";
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 4u) << "the effect pass skips the shown card";
  EXPECT_EQ(facing_calls, 4);
  EXPECT_EQ(drawn[0].model, 0x1000u + 0x100u + 8u);
  EXPECT_EQ(drawn[1].model, 0x1000u + 0x100u + 10u);
  // Card 2: swell -0.5 x 0.5 on x and z only, the plain tilt of 0.
  expect_row(drawn[1], 0, {1.75f, 0, 0, 0});
  expect_row(drawn[1], 1, {0, 2, 0, 0});
  expect_row(drawn[1], 2, {0, 0, 1.75f, 0});

  // The pop-in ends: its card's effect word turns 1 and no pass draws it.
  end_pop_in = true;
  put_u8(kShown + 12 * 1, 1);
  run();
  EXPECT_EQ(u32(kSnapshot + 24 + 12), 1u);
  EXPECT_EQ(items().size(), 4u);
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
    EXPECT_EQ(facing_calls, 0) << "the spring pass builds its own frame";
    // a = -(2 x 0.3), v = a x 0.5, x = 0.3 + v x 0.5.
    const float a = -(2.0f * 0.3f);
    EXPECT_FLOAT_EQ(f32(kSprings + 60 + 8), a);
    EXPECT_FLOAT_EQ(f32(kSprings + 60 + 4), a * 0.5f);
    EXPECT_FLOAT_EQ(f32(kSprings + 60), 0.3f + a * 0.5f * 0.5f);
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 5u);
    // Card 3 swollen by the displacement before the step: 0.3 x 0.5.
    expect_row(drawn[3], 0, {2.15f, 0, 0, 0});
    expect_row(drawn[3], 3, {10, -3, 3.5f, 1});
    EXPECT_EQ(drawn[3].model, 0x1000u + 0x100u + 11u) << "the snapshot's card";
  }
}

}  // namespace
}  // namespace velra::test
