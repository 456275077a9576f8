// The trail particle jet: the restart on the tilted disc, the start delay,
// the life of 60 advances, the floor, the trail and the pause.
#include <cmath>

#include "particle_effect_test.h"

namespace {

using velra::test::Vec;

// Drives a pool of 96-byte particle records in guest memory through two routines, one that
// restarts a single record and one that advances the pool, and checks the record words and the
// live count. The fixture first plants the constants those routines read, then parks the other
// records behind a long delay so that the count reflects record 0 alone. Expected positions are
// computed here from the same planted constants and the scripted random draws, with the game's own
// matrix builder supplying the rotations.
constexpr uint32_t kPool = 0x83459B20, kCount = 0x83459B14;
constexpr float kRadius = 2, kTurn = 4, kTilt = 0.5f, kLeanY = 0.25f, kAxis = -1, kAim = 0.3f;
constexpr float kSpeed = 2, kGravity = 0.125f;
// The height keeps a full flight off the floor: 60 moves at speed 2 or less, plus gravity, drop at
// most 120 + 0.125 * 1830 = 348.75.
constexpr Vec kOrigin{5, 1000, -5, 0};

class ParticleJetTest : public velra::test::ParticleEffectTest {
 protected:
  void SetUp() override {
    ParticleEffectTest::SetUp();
    put_f32(0x823EC170, kOrigin.x);
    put_f32(0x823EC174, kOrigin.y);
    put_f32(0x823EC178, kOrigin.z);
    put_f32(0x821E0854, kTurn);
    put_f32(0x823EC168, kRadius);
    put_f32(0x823EC16C, kTilt);
    put_f32(0x821CE398, kLeanY);
    put_f32(0x8228B9B0, kAxis);
    put_f32(0x823EC164, kAim);
    put_f32(0x821CE4BC, kSpeed);
    put_f32(0x82B7CCB4, kGravity);
    // Every record but the first waits for the whole test.
    for (uint32_t i = 1; i < 500; ++i) put_u32(jet(i) + 84, 100000);
  }
  static uint32_t jet(uint32_t i) { return kPool + 96 * i; }
  void restart(uint32_t i, uint32_t delay) {
    ctx.r3 = jet(i), ctx.r4 = delay;
    sub_825501A8(ctx, base);
  }
  void advance() { sub_82550508(ctx, base); }
  // The rotation about X that the game's matrix builder makes, applied to p.
  Vec rotated(float angle, Vec p) {
    // Scratch guest memory for the 4x4 matrix, apart from the pool.
    const uint32_t m = 0x70000000;
    ctx.r3 = m, ctx.f1 = angle;
    sub_82417988(ctx, base);
    Vec r{};
    float* out[4] = {&r.x, &r.y, &r.z, &r.w};
    const float in[4] = {p.x, p.y, p.z, 1};
    // Row vector times matrix; w is 1, so row 3 is added unscaled.
    for (int lane = 0; lane < 4; ++lane)
      for (int row = 0; row < 4; ++row) *out[lane] += in[row] * f32(m + 16 * row + 4 * lane);
    return r;
  }
  // Compares raw bytes, so trail points must be exact copies to match.
  bool same(uint32_t a, uint32_t b) const { return bytes(a, 16) == bytes(b, 16); }
};

TEST_F(ParticleJetTest, ARestartPlacesTheWholeTrailOnTheTiltedDiscAndAimsIt) {
  draws({kHalf, kQuarter});
  restart(0, 7);
  // The draws give radius 2 * 0.5 = 1 and angle 4 * 0.25 = 1 radian, so the untilted start is (cos
  // 1, 0, sin 1).
  const float u1 = 0.5f, angle = kTurn * 0.25f;
  const float s = static_cast<float>(std::sin(angle)), c = static_cast<float>(std::cos(angle));
  const Vec start = rotated(kTilt, {kRadius * u1 * c, 0, kRadius * u1 * s, 0});
  for (uint32_t k = 0; k < 4; ++k) {
    const Vec p = vec(jet(0) + 16 * k);
    EXPECT_NEAR(p.x, start.x + kOrigin.x, 1e-4) << k;
    // Looser than x and z because floats near 1000 are about 0.00006 apart.
    EXPECT_NEAR(p.y, start.y + kOrigin.y, 1e-3) << k;
    EXPECT_NEAR(p.z, start.z + kOrigin.z, 1e-4) << k;
  }
  // The direction is normalised before the aim rotation, so the velocity's length is kSpeed
  // whatever the lean.
  Vec d{0.5f * u1 * c, kLeanY * u1 * s, kAxis, 0};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const Vec aimed = rotated(kAim, {d.x / length, d.y / length, d.z / length, 0});
  const Vec v = vec(jet(0) + 64);
  EXPECT_NEAR(v.x, kSpeed * aimed.x, 1e-5);
  EXPECT_NEAR(v.y, kSpeed * aimed.y, 1e-5);
  EXPECT_NEAR(v.z, kSpeed * aimed.z, 1e-5);
  EXPECT_EQ(u32(jet(0) + 80), 0u);
  EXPECT_EQ(u32(jet(0) + 84), 7u);
  EXPECT_EQ(u32(jet(0) + 88), 60u);
  EXPECT_EQ(u32(jet(0) + 92), 60u);
}

TEST_F(ParticleJetTest, ADelayedParticleWaitsThenFliesSixtyAdvancesWithItsTrail) {
  draws({kHalf, kQuarter});
  restart(0, 3);
  const auto start = bytes(jet(0), 64);
  for (int i = 0; i < 3; ++i) {
    advance();
    ASSERT_EQ(u32(jet(0) + 80), 0u) << "waiting, advance " << i + 1;
    ASSERT_EQ(u32(kCount), 0u);
  }
  EXPECT_EQ(bytes(jet(0), 64), start);
  EXPECT_EQ(u32(jet(0) + 84), 0u);

  // Taken before the first move, since that move already subtracts gravity once.
  const Vec v = vec(jet(0) + 64);
  advance();
  EXPECT_EQ(u32(jet(0) + 80), 1u) << "moves on the fourth advance";
  EXPECT_EQ(u32(kCount), 1u);
  EXPECT_FALSE(same(jet(0), jet(0) + 16));
  // A move shifts the trail by one point, so after the first the three older points still hold the
  // start.
  EXPECT_TRUE(same(jet(0) + 16, jet(0) + 32) && same(jet(0) + 32, jet(0) + 48));
  EXPECT_FLOAT_EQ(f32(jet(0) + 68), v.y - kGravity);
  advance();
  advance();
  EXPECT_FALSE(same(jet(0), jet(0) + 16) || same(jet(0) + 16, jet(0) + 32) ||
               same(jet(0) + 32, jet(0) + 48))
      << "from the third move on all four points differ";

  // Three moves are done; the 57 below bring the remaining life from 57 to 0.
  int moves = 3;
  for (int i = 0; i < 57; ++i) {
    advance();
    moves += u32(jet(0) + 80) == 1;
  }
  EXPECT_EQ(moves, 60);
  EXPECT_EQ(u32(jet(0) + 88), 0u);
  // With no life left, this advance spends itself on the restart, which folds the trail back to
  // one point.
  advance();
  EXPECT_EQ(u32(jet(0) + 80), 0u) << "restarted without moving";
  EXPECT_EQ(u32(kCount), 0u);
  EXPECT_EQ(u32(jet(0) + 88), 60u);
  EXPECT_TRUE(same(jet(0), jet(0) + 48));
}

TEST_F(ParticleJetTest, BelowTheFloorARecordRestartsAndWhilePausedNothingMoves) {
  restart(0, 0);
  put_f32(jet(0) + 4, -0.5f);
  // A stale count shows that the advance rewrites the total even when nothing moves.
  put_u32(kCount, 9);
  advance();
  EXPECT_EQ(u32(jet(0) + 80), 0u);
  EXPECT_EQ(u32(kCount), 0u);
  EXPECT_GT(f32(jet(0) + 4), 0.0f) << "back at the jet";
  EXPECT_TRUE(same(jet(0), jet(0) + 48));
  EXPECT_EQ(u32(jet(0) + 88), 60u);

  advance();
  ASSERT_EQ(u32(kCount), 1u);
  const auto before = bytes(kPool, 96);
  // The pause byte and a nonzero game mode are tried separately, so either must stop the pool
  // alone.
  const std::pair<uint8_t, uint32_t> stops[] = {{1, 0}, {0, 1}};
  for (const auto& [paused, mode] : stops) {
    put_u8(kPause, paused);
    put_u32(kGameMode, mode);
    advance();
    EXPECT_EQ(bytes(kPool, 96), before);
    EXPECT_EQ(u32(kCount), 1u);
  }
}

}  // namespace
