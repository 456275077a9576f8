// Random launch and spin vectors of thrown cards, and the card facing matrix.
#include <cmath>
#include <utility>

#include "card_scene_fixture.h"

namespace velra::test {
namespace {

// Rebuilds the results of guest routines from the random draws they consume. The launch and spin
// tests search for a seed that gives a wanted coin, reseed to read the draws themselves, then
// reseed again and run the routine, so both sides see one sequence. The order and number of draws
// here must therefore match the routine's. The facing test draws nothing and compares its rows
// with values from the fixture's helpers.
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kOut = 0x83400100;
constexpr uint32_t kRange = 0x8228B690;
constexpr uint32_t kA = 0x823E9434, kB = 0x8228B9B0, kAngleFactor = 0x823EB8F8;
constexpr uint32_t kSpinA = 0x8228B6C0, kSpinB = 0x8228B6D0;
constexpr uint32_t kBound = 0x83400200;
constexpr float kRestA = 0.25f, kSignB = -0.5f;  // g is the image's unit, 1

class CardThrowTest : public CardSceneTest {
 protected:
  void SetUp() override {
    CardSceneTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(kA, kRestA);
    put_f32(kB, kSignB);
    put_f32(kAngleFactor, 0.75f);
    put_f32(kRange + 32, 2.0f);
    put_f32(kRange + 36, 6.0f);
    put_f32(kRange + 40, 0.5f);
    put_f32(kRange + 44, 1.5f);
    put_vec(kSpinA, {1, 2, 3, 4});
    put_vec(kSpinB, {-1, 0, 5, 8});
  }
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  float unit_draw() {
    sub_8273F948(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  uint32_t coin_draw() {
    put_u32(kBound, 2);
    ctx.r3 = kBound;
    sub_8273FB98(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The first seed from 1 on whose draws, taken by `draws`, give the coin k.
  template <typename Draws>
  uint32_t seed_with_coin(uint32_t k, Draws draws) {
    for (uint32_t s = 1; s < 100; ++s) {
      seed(s);
      if (draws() == k) return s;
    }
    ADD_FAILURE() << "no seed gives coin " << k;
    return 1;
  }
};

TEST_F(CardThrowTest, LaunchDrawsScaleAngleThenCoinAndTurnsTheRowAboutZ) {
  for (const auto& [coin, sign] : {std::pair{0u, 1.0f}, std::pair{1u, kSignB}}) {
    // The two unit draws must come first because the launch takes its coin third; without them the
    // search would pick a seed by the wrong draw.
    const uint32_t s = seed_with_coin(coin, [&] {
      unit_draw();
      unit_draw();
      return coin_draw();
    });
    seed(s);
    const float t1 = unit_draw(), t2 = unit_draw();
    seed(s);
    ctx.r3 = kOut;
    ctx.r4 = kRange;
    sub_82437C60(ctx, base);

    // The ranges set in SetUp are 2 to 6 and 0.5 to 1.5. With t1 = 0.25 and t2 = 0.5, scale is 3
    // and m is 1, so theta is 0.75 for coin 0 and -0.375 for coin 1.
    const double scale = 2.0 + 4.0 * t1, m = 0.5 + 1.0 * t2;
    const double theta = 0.75 * (sign * m);
    const double c = std::cos(theta), sn = std::sin(theta), a = kRestA, b = kSignB;
    // (a, b, a, 1) x rows (c, s, a, a), (-s, c, a, a), (0, 0, 1, 0), (0, 0, 0, 1).
    const double want[4] = {a * c - b * sn, a * sn + b * c, a * a + b * a + a, a * a + b * a + 1};
    for (uint32_t j = 0; j < 4; ++j)
      EXPECT_NEAR(f32(kOut + 4 * j), scale * want[j], 2e-5) << "coin " << coin << " lane " << j;
  }
}

TEST_F(CardThrowTest, SpinDrawsCoinThenOneFractionForAllLanes) {
  for (const auto& [coin, sign] : {std::pair{0u, kSignB}, std::pair{1u, 1.0f}}) {
    const uint32_t s = seed_with_coin(coin, [&] { return coin_draw(); });
    seed(s);
    coin_draw();
    const float t = unit_draw();
    seed(s);
    ctx.r3 = kOut;
    sub_82437DE8(ctx, base);
    // The span is kSpinA minus kSpinB, lane by lane. For t = 0.5, lane 3 gives 8 - 2 = 6, which
    // coin 0 turns into -3; here coin 0 carries the factor, the reverse of the launch.
    const float from[4] = {-1, 0, 5, 8}, span[4] = {2, 2, -2, -4};
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(f32(kOut + 4 * i), (from[i] + span[i] * t) * sign)
          << "coin " << coin << " lane " << i;
  }
}

TEST_F(CardThrowTest, FacingMatrixLooksFromTheEyeAtTheWorldPointUnderTheScreenPoint) {
  ctx.r3 = kOut;
  sub_82437E98(ctx, base);
  const std::array<Vec, 4> want = facing_toward(world_of(vec(kFacingPoint)));
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(vec(kOut + 16 * i), want[i]) << "row " << i;
}

}  // namespace
}  // namespace velra::test
