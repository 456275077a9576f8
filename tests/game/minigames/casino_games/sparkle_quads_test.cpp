// The sparkle quads: corners by size and display spread, turned by the
// angle, the colour blend by age, the fade, and the walk over a pool's live
// sparkles, newest first and never past the used count.
#include <array>
#include <cmath>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;
using P = cg::SparkleParticle;

constexpr uint32_t kPool = 0x83A404A0;
constexpr uint32_t kOut = 0x83E00000;
constexpr uint32_t kColourA = 0x10203040, kColourB = 0x50607080;
constexpr float kNarrow = 0.75f, kWide = 1.5f, kDepth = 0.25f, kCentre = 0.5f;
constexpr float kCorners[4][2] = {{-1, -2}, {3, -2}, {3, 4}, {-1, 4}};

struct Sparkle {
  float x, y, size, angle;
  int32_t age, lifetime, fade_start;
};

class SparkleQuadsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);  // also 0x82063DE0 = 1
    put_f32(0x823EB8F8, 0.5f);       // angle scale
    put_f32(0x823EBE58, kWide);
    put_f32(0x821CD814, kNarrow);
    put_f32(0x823E9434, kDepth);
    put_f32(0x82289470, 255.0f);
    put_f32(0x820BD90C, kCentre);
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(0x82E718D0 + 16 * i, kCorners[i][0]);
      put_f32(0x82E718D0 + 16 * i + 4, kCorners[i][1]);
      put_u32(0x82E718D0 + 16 * i + 8, 0x7F800001);  // never read
    }
    cg::ParticlePool::initialise(base, kPool);
    for (uint32_t i = 0; i < 96 * 4; i += 4) put_u32(kOut + i, 0xEEEEEEEE);
  }
  void put_sparkle(uint32_t at, const Sparkle& s) {
    put_f32(at + P::kPosition, s.x);
    put_f32(at + P::kPosition + 4, s.y);
    put_f32(at + P::kPosition + 8, 9.0f);
    put_f32(at + P::kSize, s.size);
    put_f32(at + P::kAngle, s.angle);
    put_u32(at + P::kColourA, kColourA);
    put_u32(at + P::kColourB, kColourB);
    put_u32(at + P::kAge, static_cast<uint32_t>(s.age));
    put_u32(at + P::kLifetime, static_cast<uint32_t>(s.lifetime));
    put_u32(at + P::kFadeStart, static_cast<uint32_t>(s.fade_start));
  }
  uint32_t add(const Sparkle& s) {
    const uint32_t at = cg::ParticlePool::allocate(base, kPool);
    put_sparkle(at, s);
    return at;
  }
  void quad(uint32_t sparkle, uint32_t out = kOut) {
    ctx.r3 = sparkle;
    ctx.r4 = out;
    sub_824435D8(ctx, base);
  }
  void draw_pool() {
    ctx.r3 = kPool;
    ctx.r4 = kOut;
    sub_82446F58(ctx, base);
  }
  float vf(uint32_t q, uint32_t v, uint32_t word) const {
    return f32(kOut + 96 * q + 24 * v + 4 * word);
  }
  uint32_t colour(uint32_t q, uint32_t v) const { return u32(kOut + 96 * q + 24 * v + 12); }
};

TEST_F(SparkleQuadsTest, PoolQuadsSpanTheCornersNewestFirstWithColourAndFade) {
  const struct {
    Sparkle sparkle;
    uint32_t colour;
  } sparkles[] = {
      {{100, 200, 2, 0, 0, 20, 0}, 0xFF203040},   // age 0: colour A, opaque
      {{-40, 8, 3, 0, 5, 20, 0}, 0xBF304050},     // a quarter: 255 x 3/4 = 191
      {{0, 0, 0.5f, 0, 15, 20, 10}, 0x7F506070},  // half-way from fade start 10
  };
  for (const auto& s : sparkles) add(s.sparkle);
  draw_pool();
  for (uint32_t q = 0; q < 3; ++q) {
    const auto& s = sparkles[2 - q];  // newest first
    SCOPED_TRACE(q);
    for (uint32_t v = 0; v < 4; ++v) {
      const float cx = kCorners[v][0], cy = kCorners[v][1];
      EXPECT_EQ(vf(q, v, 0), s.sparkle.x + cx * s.sparkle.size * kNarrow) << v;
      EXPECT_EQ(vf(q, v, 1), s.sparkle.y + cy * s.sparkle.size) << v;
      EXPECT_EQ(vf(q, v, 2), kDepth);
      EXPECT_EQ(colour(q, v), s.colour);
      EXPECT_EQ(vf(q, v, 4), cx + kCentre);
      EXPECT_EQ(vf(q, v, 5), kCentre - cy);
    }
  }
  EXPECT_EQ(u32(kOut + 3 * 96), 0xEEEEEEEEu);  // nothing past the third quad
}

TEST_F(SparkleQuadsTest, AlphaIsOpaqueUntilTheFadeStartThenFallsToTheLifetime) {
  put_f32(0x82289470, 100.0f);
  const struct {
    int32_t age, lifetime, fade_start;
    uint32_t alpha;
  } cases[] = {
      {0, 20, 0, 255},    // age 0 whatever the scale
      {5, 20, 0, 75},     // 100 x (1 - 5/20)
      {1, 3, 0, 66},      // 100 x 2/3, truncated
      {5, 20, 10, 255},   // before the fade start
      {10, 20, 10, 255},  // at it
      {15, 20, 10, 50},  {20, 20, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.age << "/" << c.lifetime << "/" << c.fade_start);
    put_sparkle(0x83E10000, {0, 0, 1, 0, c.age, c.lifetime, c.fade_start});
    quad(0x83E10000);
    EXPECT_EQ(colour(0, 0) >> 24, c.alpha);
    EXPECT_EQ(colour(0, 3), colour(0, 0));
  }
}

TEST_F(SparkleQuadsTest, TheTurnAndTheDisplaySpreadMoveOnlyWhatTheyShould) {
  // Angle 1 turns by 0.5 radians; with the wide display the x offsets double
  // exactly (the spread is twice as wide) and the y offsets stay.
  const Sparkle s{0, 0, 2, 1.0f, 4, 20, 0};
  put_sparkle(0x83E10000, s);
  quad(0x83E10000, kOut);
  put_u32(0x834A3250, 0x80000001);  // bit 0 of the display word
  quad(0x83E10000, kOut + 96);
  const double c = std::cos(0.5), sn = std::sin(0.5);
  for (uint32_t v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    const double lx = kCorners[v][0] * s.size, ly = kCorners[v][1] * s.size;
    EXPECT_NEAR(vf(0, v, 0), kNarrow * (lx * c - ly * sn), 1e-5);
    EXPECT_NEAR(vf(0, v, 1), lx * sn + ly * c, 1e-5);
    EXPECT_EQ(vf(1, v, 0), 2 * vf(0, v, 0));
    EXPECT_EQ(vf(1, v, 1), vf(0, v, 1));
    for (uint32_t word : {2u, 3u, 4u, 5u})
      EXPECT_EQ(u32(kOut + 96 + 24 * v + 4 * word), u32(kOut + 24 * v + 4 * word));
  }
  // z, u and v do not depend on the angle or the size.
  EXPECT_EQ(vf(0, 2, 2), kDepth);
  EXPECT_EQ(vf(0, 2, 4), 3 + kCentre);
  EXPECT_EQ(vf(0, 2, 5), kCentre - 4);
}

TEST_F(SparkleQuadsTest, NoMoreQuadsThanTheUsedCountAreWritten) {
  for (int i = 0; i < 3; ++i) add({float(10 * i), 0, 1, 0, 0, 20, 0});
  put_u32(kPool + cg::ParticlePool::kUsedCount, 2);  // fewer than the list holds
  draw_pool();
  EXPECT_EQ(vf(0, 0, 0), 20 - kNarrow);  // the newest
  EXPECT_EQ(vf(1, 0, 0), 10 - kNarrow);
  EXPECT_EQ(u32(kOut + 2 * 96), 0xEEEEEEEEu);

  cg::ParticlePool::initialise(base, kPool);
  put_u32(kOut, 0xEEEEEEEE);
  draw_pool();  // an empty pool writes nothing
  EXPECT_EQ(u32(kOut), 0xEEEEEEEEu);
}

}  // namespace
}  // namespace velra::test
