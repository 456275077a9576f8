// The particle emitter's quad builder: which particles get quads, where the
// corners land, the colour word, the atlas cell and the streak quad.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kEmitter = 0x83E54000;
constexpr uint32_t kPool = 0x83E55000;
constexpr uint32_t kQuads = 0x83E56000;
constexpr uint32_t kStreaks = 0x83E57000;
constexpr uint32_t kCamera = 0x839BC0F0;

constexpr uint32_t particle(uint32_t i) { return kPool + 128 * i; }

class ParticleQuadsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820021F0, 0.125f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE554, 0.25f);
    put_f32(0x823EBF2C, 255.0f);
    put_f32(0x82289470, 4.0f);
    // View from (0, 0, 2) towards the origin: d = (0, 0, 1).
    put_f32(kCamera + 768 + 8, 2.0f);
    // Emitter: buffer index 1, extents L -1, T 1, R 1, B -1, sixteen frames.
    put_u32(kEmitter + 20, kQuads);
    put_u32(kEmitter + 28, 0);
    put_u32(kEmitter + 40, 1);
    put_u32(kEmitter + 48, 8);
    put_u32(kEmitter + 60, 0);
    const float extents[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kEmitter + 64 + 4 * i, extents[i]);
    put_u32(kEmitter + 80, 16);
    // The rotation about Z of angle 0: the identity.
    fake(0x82417B28, [&](PPCContext& x, uint8_t* b) {
      for (uint32_t i = 0; i < 16; ++i)
        guest::store_f32(b, r32(x.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    });
  }
  // Live particles 0 .. n-1 in list order, each visible at (1, 2, 3).
  void live(uint32_t n) {
    put_u32(kEmitter + 4, n > 0 ? particle(0) : 0);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t p = particle(i);
      put_u32(p + 108, i + 1 < n ? particle(i + 1) : 0);
      const float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
      for (uint32_t k = 0; k < 4; ++k) {
        put_f32(p + 4 * k, position[k]);
        put_f32(p + 16 + 4 * k, position[k]);
      }
      put_f32(p + 84, 2.0f);
      put_f32(p + 88, 3.0f);
      put_f32(p + 92, 1.0f);
      put_f32(p + 100, 0.0f);
      put_f32(p + 64, 1.0f);
      put_f32(p + 68, 0.5f);
      put_f32(p + 72, 0.25f);
      put_f32(p + 76, 1.0f);
      put_u32(p + 116, 9);
    }
  }
  void build() {
    ctx.r3 = kEmitter;
    sub_82628628(ctx, base);
  }
  std::array<float, 6> vertex(uint32_t buffer, uint32_t quad, uint32_t corner) {
    const uint32_t v = buffer + 96 * quad + 24 * corner;
    return {f32(v),      f32(v + 4),  f32(v + 8),
            f32(v + 16), f32(v + 20), static_cast<float>(u32(v + 12))};
  }
};

TEST_F(ParticleQuadsTest, OneQuadPerVisibleParticleScaledAndPlacedWithItsAtlasCell) {
  live(4);
  put_f32(particle(1) + 100, 2.0f);  // still delayed
  put_f32(particle(2) + 92, -1.0f);  // negative age
  build();
  EXPECT_EQ(u32(kEmitter + 36), 2u);
  EXPECT_EQ(u32(kEmitter + 32), 0u);
  EXPECT_EQ(u32(kEmitter + 40), 0u);
  // Frame 9 of sixteen: column 1, row 1 of cells 0.125 wide and 0.5 high.
  const uint32_t packed = ((255u * 256 + 255) * 256 + 127) * 256;
  const auto colour = static_cast<float>(static_cast<uint32_t>(1 - int64_t{packed}));
  const std::array<float, 6> corners[4] = {{-1.0f, -1.0f, 3.0f, 0.125f, 0.5f, colour},
                                           {-1.0f, 5.0f, 3.0f, 0.125f, 1.0f, colour},
                                           {3.0f, 5.0f, 3.0f, 0.25f, 1.0f, colour},
                                           {3.0f, -1.0f, 3.0f, 0.25f, 0.5f, colour}};
  for (uint32_t quad = 0; quad < 2; ++quad)
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(vertex(kQuads, quad, k), corners[k]) << quad << k;
}

TEST_F(ParticleQuadsTest, AtlasCellSizesFollowTheFrameCount) {
  struct Case {
    uint32_t frames;
    float width, height;
  };
  const Case cases[] = {{1, 1.0f, 1.0f},     {2, 0.5f, 1.0f},    {4, 0.25f, 1.0f},
                        {5, 0.125f, 1.0f},   {16, 0.125f, 0.5f}, {17, 0.125f, 0.25f},
                        {33, 0.125f, 0.125f}};
  live(1);
  put_u32(particle(0) + 116, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    put_u32(kEmitter + 40, 1);
    put_u32(kEmitter + 80, c.frames);
    build();
    EXPECT_EQ(f32(kQuads + 48 + 16), c.width);  // corner 2: (uMax, vMax)
    EXPECT_EQ(f32(kQuads + 48 + 20), c.height);
  }
}

TEST_F(ParticleQuadsTest, NoLiveParticleWritesCountZeroAndFlipsTheBuffer) {
  live(0);
  put_u32(kEmitter + 36, 77);
  build();
  EXPECT_EQ(u32(kEmitter + 36), 0u);
  EXPECT_EQ(u32(kEmitter + 40), 0u);
  build();
  EXPECT_EQ(u32(kEmitter + 32), 0u);
  EXPECT_EQ(u32(kEmitter + 40), 1u);
}

TEST_F(ParticleQuadsTest, NoMoreQuadsThanThePoolHoldsParticles) {
  live(3);
  put_u32(kEmitter + 48, 2);
  put_f32(kQuads + 96 * 2, 123.0f);
  build();
  EXPECT_EQ(u32(kEmitter + 36), 2u);
  EXPECT_EQ(f32(kQuads + 96 * 2), 123.0f);
}

TEST_F(ParticleQuadsTest, AnUnmovedParticlesStreakCollapsesOntoItsPreviousPosition) {
  live(1);
  put_u32(kEmitter + 28, kStreaks);
  build();
  EXPECT_EQ(u32(kEmitter + 36), 1u);
  // No movement: the streak's direction lanes are 0, its length 0, so every
  // corner lands on the previous position; texture rows from the cell's
  // middle (0.5 of its height) to its end.
  const float v_start = 0.5f + 0.5f * 0.5f, v_end = 1.0f;
  const float u[4] = {0.125f, 0.125f, 0.25f, 0.25f};
  const float v[4] = {v_start, v_end, v_end, v_start};
  for (uint32_t k = 0; k < 4; ++k) {
    const auto got = vertex(kStreaks, 0, k);
    EXPECT_EQ(got[0], 1.0f) << k;
    EXPECT_EQ(got[1], 2.0f) << k;
    EXPECT_EQ(got[2], 3.0f) << k;
    EXPECT_EQ(got[3], u[k]) << k;
    EXPECT_EQ(got[4], v[k]) << k;
  }
}

TEST_F(ParticleQuadsTest, OrientationModesPickTheirMatrixAndTheAxisBillboardIgnoresIt) {
  // A quarter turn in the plane: (x, y) -> (-y, x) as a row-vector matrix.
  const float turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (uint32_t i = 0; i < 16; ++i) {
    put_f32(0x83CAB790 + 4 * i, turn[i]);
    put_f32(0x83CAB7D0 + 4 * i, turn[i]);
  }
  put_f32(kCamera + 800, 0.75f);
  double about_x = 0.0;
  fake(0x82417988, [&](PPCContext& x, uint8_t* b) {
    about_x = x.f1;
    for (uint32_t i = 0; i < 16; ++i) guest::store_f32(b, r32(x.r3) + 4 * i, turn[i]);
  });
  // The angles' matrix of the axis billboard: the identity.
  fake(0x82440050, [&](PPCContext& x, uint8_t* b) {
    for (uint32_t i = 0; i < 16; ++i)
      guest::store_f32(b, r32(x.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  });
  struct Case {
    uint32_t mode;
    bool turned;
  };
  const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}};
  live(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    put_u32(kEmitter + 40, 1);
    put_u32(kEmitter + 60, c.mode);
    build();
    // Corner 0, (-1, -1) scaled to (-2, -3), then turned or not, at (1, 2, 3).
    const auto corner = vertex(kQuads, 0, 0);
    EXPECT_EQ(corner[0], c.turned ? 3.0f + 1.0f : -2.0f + 1.0f);
    EXPECT_EQ(corner[1], c.turned ? -2.0f + 2.0f : -3.0f + 2.0f);
    EXPECT_EQ(corner[2], 3.0f);
  }
  EXPECT_EQ(about_x, -0.75);
}

}  // namespace
}  // namespace velra::test
