// The casino particle list: bursts under the limit, the launch of each
// particle, the move and the box, and the draw into the particle item list.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/casino_particle_list.h"
#include "minigames/volleyball/random_draws.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using namespace velra::game::casino_games;
using guest::r32;

constexpr uint32_t kList = 0x839F22C0;

struct V4 {
  float x, y, z, w;
};

class CasinoParticleListTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The sine and cosine series of the rotation builders, and draws of the
    // engine generator scaled by 2^-32.
    place_scalar_sine_cosine(base);
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    // Launch: rest 0.5, height 2, speed (t1 + 1) x 4, angle t2 x 6 - 1. The
    // rest value is also the image float of the rotation's off-axis entries,
    // and the one the sine and cosine series' unit.
    put_f32(kParticleRest, 0.5f);
    put_f32(kParticleLaunchHeight, 2.0f);
    put_f32(kParticleOne, 1.0f);
    put_f32(kParticleSpeedScale, 4.0f);
    put_f32(kParticleAngleScale, 6.0f);
    put_f32(kParticleAngleOffset, 1.0f);
    put_f64(kParticleNumberFactor, 0.1);
    // An off-centre box, x in [-6, 10] and z in [-3, 8], and a half size of
    // 0.5, so that every wall and the mirrored low z give their own values.
    put_f32(kParticleThreshold, 1.0f);
    put_f32(kParticleXLow, -6.0f);
    put_f32(kParticleXHigh, 10.0f);
    put_f32(kParticleZLow, -3.0f);
    put_f32(kParticleZHigh, 8.0f);
    put_f32(kParticleHalfSize, 0.5f);
    put_f32(kParticleFallStep, 0.25f);
    put_f32(kParticleWallFactor, -0.5f);
    put_f32(kParticleFriction, 0.75f);
  }

  uint32_t particle(uint32_t i) const { return kList + kParticleSize * i; }
  void put_v4(uint32_t a, V4 v) {
    put_f32(a, v.x), put_f32(a + 4, v.y), put_f32(a + 8, v.z), put_f32(a + 12, v.w);
  }
  V4 v4(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void set_list(uint32_t count, uint32_t limit, float lift = 0.0f) {
    put_u32(kList + kListCount, count);
    put_u32(kList + kListLimit, limit);
    put_f32(kList + kListLift, lift);
  }

  // The engine generator's next draws: `integer` from the draw below 5, then
  // the unit draws `units` in order (each a multiple of 2^-32).
  void give_draws(uint32_t integer, const std::vector<float>& units) {
    std::vector<uint32_t> words = {engine_draw_of(integer, 5)};
    for (const float t : units) words.push_back(static_cast<uint32_t>(std::ldexp(t, 32)));
    set_engine_draws(base, words);
  }

  void update() {
    ctx.r3 = kList;
    sub_82440748(ctx, base);
  }
};

void expect_v4(const V4& got, const V4& want, const std::string& what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.z, want.z) << what;
  EXPECT_EQ(got.w, want.w) << what;
}

TEST_F(CasinoParticleListTest, BurstIsFiveToNineCutToTheRoomUnderTheLimit) {
  struct Case {
    uint32_t count, limit, integer, launched;
    size_t integer_draws;
  };
  const Case cases[] = {
      {0, 300, 4, 9, 1},      // the largest burst
      {10, 300, 0, 5, 1},     // the smallest
      {298, 300, 4, 2, 1},    // cut to the room left; the draw is still made
      {300, 300, 0, 0, 0},    // full: no draw at all
      {1499, 5000, 4, 1, 1},  // a limit past the list's 1,500 particles is held there
      {2000, 3000, 0, 0, 0},  // a count past them launches nothing and moves none of
                              // the words after the particles
  };
  // The draw below 5 gives 0 or 4 only with a bound of 5 (a bound of 6 turns
  // the word for 4 into 5, one of 4 into 3).
  const std::vector<float> units(18, 0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.limit));
    set_list(c.count, c.limit);
    put_u32(kList + kListFrame, 41);
    give_draws(c.integer, units);
    update();
    EXPECT_EQ(r32(ctx.r3), 1u);
    EXPECT_EQ(u32(kList + kListCount), c.count + c.launched);
    EXPECT_EQ(u32(kList + kListLimit), c.limit);
    EXPECT_EQ(u32(kList + kListFrame), 42u);
    // The integer draw, then two unit draws for each launched particle.
    EXPECT_EQ(engine_draws_made(base), c.integer_draws + 2 * c.launched);
  }
}

// Each launched particle: two unit draws of its own, the first for the speed
// and the second for the angle of the rotation about Y; the start at the
// launch point, the velocity along the rotated direction at the drawn speed,
// the launch number, and its first move in the same update.
TEST_F(CasinoParticleListTest, LaunchedParticlesStartAtThePointAndMoveInTheSameUpdate) {
  set_list(3, 300);
  // Bytes of the new particles that a launch does not write keep what they hold.
  for (uint32_t i = 3; i < 8; ++i) {
    put_bytes(particle(i) + 48, std::vector<uint8_t>(48, 0xA5).data(), 48);
    put_u32(particle(i) + 100, 0x5A5A5A5A);
  }
  // (t1, t2) of each particle: speeds (t1 + 1) x 4 and angles t2 x 6 - 1 of
  // 5, 6, 4.5, 7, 4 and 0.5, -0.25, 3.5, 4.25, -0.625, each keeping the
  // particle inside the box after its move.
  const float t1[5] = {0.25f, 0.5f, 0.125f, 0.75f, 0.0f};
  const float t2[5] = {0.25f, 0.125f, 0.75f, 0.875f, 0.0625f};
  std::vector<float> units;
  for (int j = 0; j < 5; ++j) units.insert(units.end(), {t1[j], t2[j]});
  give_draws(0, units);
  update();
  EXPECT_EQ(engine_draws_made(base), 11u);

  const double start[4] = {0.5, 2.0, 0.5, 0.5};
  for (uint32_t i = 3; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Direction (1, 0.5, 0.5) through the rows (c, K, -s, K), (0, 1, 0, 0),
    // (s, K, c, K), (0, 0, 0, 1) with K = 0.5, scaled to the speed over its
    // length in x, y and z only.
    const double a = t2[i - 3] * 6.0 - 1.0, c = std::cos(a), s = std::sin(a);
    const double dx = c + 0.5 * s, dy = 0.5 + 0.5 + 0.5 * 0.5, dz = 0.5 * c - s;
    const double k = (t1[i - 3] + 1.0) * 4.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
    const double v[4] = {dx * k, dy * k, dz * k, (0.5 + 0.5 * 0.5 + 1.0) * k};
    const uint32_t p = particle(i);
    for (uint32_t l = 0; l < 4; ++l) {
      EXPECT_NEAR(f32(p + kParticleVelocity + 4 * l), v[l], 1e-5) << l;
      EXPECT_NEAR(f32(p + kParticlePosition + 4 * l), start[l] + v[l], 1e-5) << l;
      EXPECT_EQ(f32(p + kParticleAcceleration + 4 * l), 0.0f) << l;
    }
    EXPECT_EQ(f32(p + kParticleLaunchNumber), static_cast<float>((i + 1) * 0.1));
    EXPECT_EQ(bytes(p + 48, 48), std::vector<uint8_t>(48, 0xA5));
    EXPECT_EQ(u32(p + 100), 0x5A5A5A5Au);
  }
}

// One update of a full list: each particle's velocity takes its acceleration,
// the position the new velocity, then the box. Below the threshold (y < 1) a
// particle past a wall is put back at it with that velocity component times
// -0.5, then the whole velocity times 0.75, and the lift rises by 0.25; at or
// above it a particle outside x or z falls 0.25 faster for each.
TEST_F(CasinoParticleListTest, MoveThenBoxEveryParticle) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    V4 position, velocity, acceleration, want_position, want_velocity;
  };
  const Case cases[] = {
      {"inside, accelerated",
       {0, 0, 0, 0},
       {1, 0, 0, 0},
       {0.5f, 0, 0, 0},
       {1.5f, 0, 0, 0},
       {1.125f, 0, 0, 0}},
      {"past x high",
       {9.75f, 0, 0, 0},
       {0.5f, 0.5f, 0.5f, 0.5f},
       {},
       {9.5f, 0.5f, 0.5f, 0.5f},
       {-0.1875f, 0.375f, 0.375f, 0.375f}},
      {"past x low", {-5.75f, 0, 0, 0}, {-0.5f, 0, 0, 0}, {}, {-5.5f, 0, 0, 0}, {0.1875f, 0, 0, 0}},
      {"past z high", {0, 0, 7.75f, 0}, {0, 0, 0.5f, 0}, {}, {0, 0, 7.5f, 0}, {0, 0, -0.1875f, 0}},
      {"past z low: mirrored from z high",
       {0, 0, -2.75f, 0},
       {0, 0, -0.5f, 0},
       {},
       {0, 0, -7.5f, 0},
       {0, 0, 0.1875f, 0}},
      {"above, outside x", {12, 5, 0, 0}, {}, {}, {12, 5, 0, 0}, {0, -0.25f, 0, 0}},
      {"above, outside x and z", {12, 5, 9, 0}, {}, {}, {12, 5, 9, 0}, {0, -0.5f, 0, 0}},
      {"above, inside", {0, 5, 0, 0}, {1, 1, 1, 1}, {}, {1, 6, 1, 1}, {1, 1, 1, 1}},
      {"at the threshold counts as above", {-7, 1, 0, 0}, {}, {}, {-7, 1, 0, 0}, {0, -0.25f, 0, 0}},
  };
  constexpr uint32_t n = std::size(cases);
  set_list(n + 1, n + 1, 2.0f);
  for (uint32_t i = 0; i < n; ++i) {
    put_v4(particle(i) + kParticlePosition, cases[i].position);
    put_v4(particle(i) + kParticleVelocity, cases[i].velocity);
    put_v4(particle(i) + kParticleAcceleration, cases[i].acceleration);
  }
  // A height that compares with nothing is not below the threshold.
  put_v4(particle(n) + kParticlePosition, {-7, nan, 0, 0});
  give_draws(0, {0.0f});
  update();

  EXPECT_EQ(engine_draws_made(base), 0u) << "a full list draws nothing";
  for (uint32_t i = 0; i < n; ++i) {
    expect_v4(v4(particle(i) + kParticlePosition), cases[i].want_position, cases[i].what);
    expect_v4(v4(particle(i) + kParticleVelocity), cases[i].want_velocity, cases[i].what);
  }
  EXPECT_EQ(f32(particle(n) + kParticleVelocity + 4), -0.25f);
  EXPECT_EQ(f32(kList + kListLift), 2.0f + 5 * 0.25f) << "five particles below the threshold";
}

// The draw: each particle turned by its own angles, placed at its position
// raised by the lift, then turned by the fixed angles and moved by offset
// vector r4. A quarter turn about Z for the particles and one about X for
// the fixed angles: the product's order, which angles feed which matrix and
// their lane order all show.
constexpr float kQuarter = static_cast<float>(kPi / 2);

class CasinoParticleDrawTest : public CasinoParticleListTest {
 protected:
  void SetUp() override {
    CasinoParticleListTest::SetUp();
    put_f32(kParticleOne, 1.5f);
    put_v4(kParticleFixedAngles, {kQuarter, 0, 0, 0});
    put_v4(kParticleOffsets, {100, 200, 300, 400});
    put_v4(kParticleOffsets + 16, {10, 20, 30, 40});
  }
  void put_particle(uint32_t i, V4 position) {
    put_v4(particle(i) + kParticlePosition, position);
    put_v4(particle(i) + kParticleAngles, {0, 0, kQuarter, 0});
  }
};

TEST_F(CasinoParticleDrawTest, PlacementIsOwnTurnThenPositionThenFixedTurnThenOffset) {
  put_particle(0, {1, 2, 3, 7});
  set_list(1, 300, 0.5f);
  put_u32(kList + kListOffsetIndex, 1);
  put_u32(kParticleItems + 68, 0xC3C3C3C3);
  ctx.r3 = kList;
  sub_82440B88(ctx, base);

  EXPECT_EQ(u32(kParticleItemCount), 1u);
  // Rows of the turn about Z, (0, 1, 0), (-1, 0, 0), (0, 0, 1), then
  // (1, 2 + 0.5, 3, 1), times the turn about X, whose rows are (1, 0, 0),
  // (0, 0, 1), (0, -1, 0); the offset (10, 20, 30) moves only row 3, the one
  // with w = 1. The series' sine and cosine are near, not exact.
  const V4 want[4] = {{0, 0, 1, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}, {1 + 10, -3 + 20, 2.5f + 30, 1}};
  for (uint32_t r = 0; r < 4; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const V4 got = v4(kParticleItems + 16 * r);
    EXPECT_NEAR(got.x, want[r].x, 1e-5);
    EXPECT_NEAR(got.y, want[r].y, 1e-5);
    EXPECT_NEAR(got.z, want[r].z, 1e-5);
    EXPECT_NEAR(got.w, want[r].w, 1e-5);
  }
  EXPECT_EQ(f32(kParticleItems + kParticleItemScale), 1.5f);
  EXPECT_EQ(u32(kParticleItems + 68), 0xC3C3C3C3u);
}

// The item list takes items up to its 300th; a count that is already full, or
// negative, takes none and stays as it is. The turn about X keeps x exactly,
// so row 3 starts with the particle's x plus the offset's 100.
TEST_F(CasinoParticleDrawTest, ItemListTakesNoItemPastItsRoom) {
  for (uint32_t i = 0; i < 3; ++i) put_particle(i, {static_cast<float>(i), 0, 0, 0});
  struct Case {
    int32_t count, want_count;
    uint32_t first_written, written;
  };
  const Case cases[] = {{298, 300, 298, 2}, {300, 300, 0, 0}, {-1, -1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    guest::fill_guest(base, kParticleItems - 80, 0xEE, 80 * 302);
    put_u32(kParticleItemCount, static_cast<uint32_t>(c.count));
    set_list(3, 300);
    ctx.r3 = kList;
    sub_82440B88(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(u32(kParticleItemCount)), c.want_count);
    for (uint32_t n = 0; n < 300; ++n) {
      const uint32_t item = kParticleItems + kParticleItemSize * n;
      const bool written = n >= c.first_written && n < c.first_written + c.written;
      if (written)
        EXPECT_EQ(f32(item + 48), static_cast<float>(n - c.first_written) + 100) << n;
      else
        ASSERT_EQ(u32(item + 48), 0xEEEEEEEEu) << n;
    }
    EXPECT_EQ(bytes(kParticleItems - 80, 80), std::vector<uint8_t>(80, 0xEE));
  }
}

}  // namespace
}  // namespace velra::test
