// Splashes: the burst's draws and starting values, a full pool ending the
// burst, and the frame step that moves particles until their lifetime ends.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "game_test.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kPool = 0x83A20490;
constexpr uint32_t kUsedHead = 0x20000, kFreeHead = 0x20004, kUsedCount = 0x2000C;
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kVectorState = 0x83DC74D0;

// Image constants of the fixture.
constexpr float kRadiusScale = 4, kRadiusBase = 0.5f, kFlat = 0, kOne = 1, kSpeedScale = 3;
constexpr float kRise = 2.5f, kSizeScale = 6, kSizeBase = 0.25f;

// Vector generator state: with shifts of 31 and no masks draw k hands out
// the state rotated by k + 1 lanes: (0.375, 0, -0.5, 0.5), then
// (0, -0.5, 0.5, 0.375), whose x and z alone have length one half.
constexpr std::array<uint32_t, 4> kState = {0x40000000, 0x30000000, 0, 0xC0000000};

float unit(uint32_t y) { return static_cast<float>(static_cast<double>(y)) * 0x1p-32f; }

// The engine's words for a seed: the reference generator's words with the
// last word of the first generation skipped.
class EngineWords {
 public:
  explicit EngineWords(uint32_t seed) : mt_(seed) {}
  uint32_t operator()() {
    if (++taken_ == 624) mt_();
    return mt_();
  }

 private:
  std::mt19937 mt_;
  uint32_t taken_ = 0;
};

class SplashTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x821CD510, kRadiusScale);
    put_f32(0x8228A57C, kRadiusBase);
    put_f32(0x823E9434, kFlat);
    put_f32(0x82063DE0, kOne);
    put_f32(0x821CE3C0, kSpeedScale);
    put_f32(0x821E0810, kRise);
    put_f32(0x823EC1B4, kSizeScale);
    put_f32(0x821CE4B8, kSizeBase);
    put_f32(0x82200800, 0.5f);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(0x83DC7480 + 4 * i, 31);
      put_u32(0x83DC74B0 + 4 * i, 31);
      put_u32(kVectorState + 4 * i, kState[i]);
    }
    ctx.r3 = kPool;
    sub_82447060(ctx, base);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  uint32_t used() const { return u32(kPool + kUsedCount); }
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  uint32_t next_word() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  void emit(int32_t count, const Vec& origin) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, origin[i]);
    ctx.r3 = kPool;
    ctx.r4 = static_cast<uint32_t>(count);
    sub_824441D0(ctx, base);
  }
  void step() {
    ctx.r3 = kPool;
    sub_824470D8(ctx, base);
  }
};

TEST_F(SplashTest, NoCountDrawsNothing) {
  for (const int32_t count : {0, -1, INT32_MIN}) {
    seed(9);
    emit(count, {1, 2, 3, 4});
    EXPECT_EQ(next_word(), std::mt19937(9)()) << count;
    EXPECT_EQ(used(), 0u) << count;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kVectorState + 4 * i), kState[i]);
  }
}

// Draws in their order: vector (direction), radius, vector (horizontal),
// speed, lifetime, size. The horizontal draw has its y lane flattened before
// it is normalised, and the velocity's y lane is the fixed rise.
TEST_F(SplashTest, StartValuesFollowTheDrawsInOrder) {
  seed(33);
  emit(1, {10, 20, 30, 1});
  std::mt19937 mt(33);
  const float fr = unit(mt()), fs = unit(mt()), fl = unit(mt()), fz = unit(mt());
  const uint32_t p = u32(kPool + kUsedHead) + 16;
  ASSERT_EQ(p, kPool + 16);

  // (0.375, 0, -0.5, 0.5) over its x, y, z length 0.625, times the radius.
  const float inv = 1.0f / std::sqrt(0.390625f);
  const float radius = std::fmaf(fr, kRadiusScale, kRadiusBase);
  const Vec origin = {10, 20, 30, 1}, dir = {0.375f, 0, -0.5f, 0.5f};
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(f32(p + 4 * i), origin[i] + dir[i] * inv * radius) << i;
  // (0, flat, 0.5, 0.375) over its length one half: (0, 0, 1, 0.75).
  const float speed = (fs + kOne) * kSpeedScale;
  EXPECT_EQ(vec(p + 0x10), (Vec{0, kRise, speed, 0.75f * speed}));
  EXPECT_EQ(static_cast<int32_t>(u32(p + 0x20)), static_cast<int32_t>(std::fmaf(15, fl, 30)));
  EXPECT_EQ(u32(p + 0x24), 0u);
  EXPECT_EQ(f32(p + 0x28), std::fmaf(fz, kSizeScale, kSizeBase));
  EXPECT_EQ(next_word(), mt());  // nothing else drawn
}

// With 2,047 nodes in use a burst of five takes the last node and stops:
// one particle's draws and nothing more; a full pool draws nothing.
TEST_F(SplashTest, FullPoolEndsTheBurst) {
  seed(5);
  emit(2047, {0, 0, 0, 0});
  ASSERT_EQ(used(), 2047u);
  EngineWords mt(5);
  for (int i = 0; i < 4 * 2047; ++i) mt();

  std::array<uint32_t, 4> state{};
  for (uint32_t i = 0; i < 4; ++i) state[i] = u32(kVectorState + 4 * i);
  emit(5, {0, 0, 0, 0});
  EXPECT_EQ(used(), 2048u);
  EXPECT_EQ(u32(kPool + kUsedHead), kPool + 64 * 2047);
  EXPECT_EQ(u32(kPool + kFreeHead), 0u);
  for (int i = 0; i < 4; ++i) mt();
  EXPECT_EQ(next_word(), mt());
  // Exactly two vector draws: the state two steps on from before the burst.
  std::array<uint32_t, 4> now{};
  for (uint32_t i = 0; i < 4; ++i) {
    now[i] = u32(kVectorState + 4 * i);
    put_u32(kVectorState + 4 * i, state[i]);
  }
  sub_827424D0(ctx, base);
  sub_827424D0(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(now[i], u32(kVectorState + 4 * i)) << i;

  for (uint32_t i = 0; i < 4; ++i) state[i] = u32(kVectorState + 4 * i);
  emit(3, {0, 0, 0, 0});
  EXPECT_EQ(used(), 2048u);
  EXPECT_EQ(next_word(), mt());
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kVectorState + 4 * i), state[i]);
}

// Lifetime 30: thirty moves, each by the velocity before its decay, then
// released in the 31st update without a last move.
TEST_F(SplashTest, LifetimeThirtyMovesThirtyTimes) {
  uint32_t s = 1;
  for (;; ++s) {
    std::mt19937 m(s);
    m();
    m();
    if (static_cast<int32_t>(std::fmaf(15, unit(m()), 30)) == 30) break;
  }
  seed(s);
  emit(1, {0, 0, 0, 0});
  const uint32_t p = kPool + 16;
  ASSERT_EQ(u32(p + 0x20), 30u);
  Vec pos = vec(p), vel = vec(p + 0x10);
  for (uint32_t update = 1; update <= 30; ++update) {
    step();
    for (uint32_t i = 0; i < 4; ++i) {
      pos[i] += vel[i];
      vel[i] *= 0.5f;
    }
    ASSERT_EQ(vec(p), pos) << update;
    ASSERT_EQ(vec(p + 0x10), vel) << update;
    ASSERT_EQ(used(), 1u) << update;
  }
  step();
  EXPECT_EQ(vec(p), pos);
  EXPECT_EQ(vec(p + 0x10), vel);
  EXPECT_EQ(u32(p + 0x24), 31u);
  EXPECT_EQ(used(), 0u);
  EXPECT_EQ(u32(kPool + kUsedHead), 0u);
}

}  // namespace
}  // namespace velra::test
