// The card table's sparkle burst: every start value of its particles against
// the reference generator's draws, and the burst's end at a full pool.
#include <cmath>
#include <random>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kPoolA = 0x83A404A0, kPoolB = kPoolA + 0x18010;
constexpr uint32_t kUsedHead = 0x18000, kUsedCount = 0x1800C;
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kVectorState = 0x83DC74D0;
constexpr uint32_t kLaunch = 0x82289620;
constexpr uint32_t kSeed = 4242;

constexpr float kZero = 0.5f, kMirror = -1.5f, kJitter = 0.5f, kSpread = 2.0f;
constexpr float kSpeed = 2.0f, kPullScale = 0.25f, kTurnScale = 3.0f;
constexpr float kSizeScale = 5.0f, kSizeBase = 6.0f;
constexpr float kCountScale = 100.0f, kLifeBase = 10.0f, kFadeBase = 20.0f;

float unit(uint32_t y) { return static_cast<float>(static_cast<double>(y)) * 0x1p-32f; }
uint32_t below(uint32_t y, uint32_t n) {
  return static_cast<uint32_t>(static_cast<float>(static_cast<double>(y)) * static_cast<float>(n) *
                               0x1p-32f);
}

class SparkleBurstTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    place_scalar_sine_cosine(base);  // K1 = 1
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x823E9434, kZero);
    put_f32(0x8228B9B0, kMirror);
    put_f32(0x821CE4B8, kJitter);
    put_f32(0x821CE4A4, kSpread);
    put_f32(0x823EB8F8, 1.0f);
    // Launch: speed 2, no turn, so the launch vector is the mirrored
    // direction as a point times 2.
    put_f32(kLaunch + 32, kSpeed);
    put_f32(kLaunch + 36, kSpeed);
    for (uint32_t l = 0; l < 4; ++l) put_f32(0x82289630 + 4 * l, 1.0f + l);
    put_f32(0x820BD90C, kPullScale);
    put_f32(0x821E0854, kTurnScale);
    put_f32(0x823EC650, kSizeScale);
    put_f32(0x823EC654, kSizeBase);
    put_f32(0x8228B9D8, kCountScale);
    put_f32(0x821CD504, kLifeBase);
    put_f32(0x821CE5A0, kFadeBase);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(0x83DC7480 + 4 * i, 31);
      put_u32(0x83DC74B0 + 4 * i, 31);
      put_u32(kVectorState + 4 * i, 0x40000000u >> (4 * i));
    }
    for (const uint32_t pool : {kPoolA, kPoolB}) {
      ctx.r3 = pool;
      sub_82446D60(ctx, base);
    }
    ctx.r3 = kEngineRandom;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
  }
  uint32_t used(uint32_t pool) const { return u32(pool + kUsedCount); }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  // The next n draws of the vector generator, its state put back.
  std::vector<Vec> vector_draws(int n) {
    const auto saved = bytes(kVectorState, 16);
    std::vector<Vec> out;
    for (int i = 0; i < n; ++i) {
      sub_827424D0(ctx, base);
      Vec v;
      for (int l = 0; l < 4; ++l) v[l] = guest::v128_element(ctx.v[1], l);
      out.push_back(v);
    }
    put_bytes(kVectorState, saved.data(), saved.size());
    return out;
  }
  void burst(const Vec& p, const Vec& v) {
    for (int l = 0; l < 4; ++l) {
      guest::v128_set_element(ctx.v[1], l, p[l]);
      guest::v128_set_element(ctx.v[2], l, v[l]);
    }
    ctx.r3 = 0x82289600;
    sub_8246F410(ctx, base);
  }
  uint32_t next_word() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Nodes of a pool in allocation order (the used list runs newest first).
  std::vector<uint32_t> nodes(uint32_t pool) const {
    std::vector<uint32_t> out;
    for (uint32_t n = u32(pool + kUsedHead); n != 0; n = u32(n + 4))
      out.insert(out.begin(), n + 16);
    return out;
  }
};

TEST_F(SparkleBurstTest, NineParticlesTakeTheirStartValuesFromTheDraws) {
  const Vec p = {10, 20, 30, 40}, v = {2, 3, 4, 99};
  const auto jitters = vector_draws(9);
  burst(p, v);
  ASSERT_EQ(used(kPoolA) + used(kPoolB), 9u);
  const auto in_a = nodes(kPoolA), in_b = nodes(kPoolB);
  size_t next_a = 0, next_b = 0;

  std::mt19937 mt(kSeed);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const bool pool_b = below(mt(), 100) < 40;
    ASSERT_LT(pool_b ? next_b : next_a, (pool_b ? in_b : in_a).size());
    const uint32_t n = pool_b ? in_b[next_b++] : in_a[next_a++];
    for (int l = 0; l < 4; ++l)
      EXPECT_FLOAT_EQ(f32(n + 4 * l), p[l] + kJitter * jitters[i][l]) << "position " << l;
    mt(), mt(), mt();  // the launch: speed, turn, sign
    // The direction with its x mirrored, as a point (w = 1) turned by 0
    // about Z, times the speed; then the side push scaled by K0 x u3.
    const float u1 = unit(mt()), u2 = unit(mt()), u3 = unit(mt());
    Vec d = {u2 * kSpread - 1, u1 * kSpread - 1, kZero, kZero};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const Vec launch = {kSpeed * kMirror * v[0], kSpeed * v[1],
                        kSpeed * (v[2] + kMirror * v[0] * kZero + v[1] * kZero),
                        kSpeed * (1 + kMirror * v[0] * kZero + v[1] * kZero)};
    const Vec vel = vec(n + 16);
    for (int l = 0; l < 2; ++l)
      EXPECT_NEAR(vel[l], launch[l] + kZero * u3 * d[l] / len, 1e-4) << "velocity " << l;
    const float pull = (unit(mt()) + 1) * kPullScale;
    for (int l = 0; l < 4; ++l) EXPECT_FLOAT_EQ(f32(n + 32 + 4 * l), (1.0f + l) * pull);
    EXPECT_FLOAT_EQ(f32(n + 48), unit(mt()) * kTurnScale);
    EXPECT_FLOAT_EQ(f32(n + 52), unit(mt()) * kZero);
    EXPECT_NEAR(f32(n + 56), unit(mt()) * kSizeScale + kSizeBase, 1e-5);
    EXPECT_EQ(u32(n + 60), 0x33CCu);
    EXPECT_EQ(u32(n + 64), 0x00FFFFFFu);
    EXPECT_EQ(static_cast<int32_t>(u32(n + 68)),
              static_cast<int32_t>(unit(mt()) * kCountScale + kLifeBase));
    EXPECT_EQ(static_cast<int32_t>(u32(n + 72)),
              static_cast<int32_t>(unit(mt()) * kCountScale + kFadeBase));
    EXPECT_EQ(u32(n + 76), 0u);
  }
  EXPECT_EQ(next_word(), mt()) << "13 draws a particle, no more";
}

TEST_F(SparkleBurstTest, AFullPoolEndsTheBurst) {
  // Pool B full, pool A with room: the first particle that draws pool B ends
  // the burst after its pool draw; the particles before it stay.
  for (uint32_t i = 0; i < 1024; ++i) {
    ctx.r3 = kPoolB;
    sub_82446FB8(ctx, base);
  }
  // A seed whose burst makes some particles in pool A before drawing pool B.
  uint32_t seed = 1, made = 0;
  for (;; ++seed) {
    std::mt19937 mt(seed);
    made = 0;
    while (made < 9 && below(mt(), 100) >= 40) {
      for (int k = 0; k < 12; ++k) mt();
      ++made;
    }
    if (made >= 2 && made < 9) break;
  }
  std::mt19937 mt(seed);
  for (uint32_t k = 0; k < 13 * made + 1; ++k) mt();
  ctx.r3 = kEngineRandom;
  ctx.r4 = seed;
  sub_824707C0(ctx, base);
  burst({1, 2, 3, 4}, {0, 1, 0, 0});
  EXPECT_EQ(used(kPoolA), made);
  EXPECT_EQ(used(kPoolB), 1024u);
  EXPECT_EQ(next_word(), mt()) << "no draw after the refused node";
}

}  // namespace
}  // namespace velra::test
