// Key-track sampling of character motions: key pair and weight, the rotation
// handed to the interpolation, the linear vector and the answers without key
// chunk.
#include <cmath>

#include "motion_sampling_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMotion = 0x2005, kCharacter = 2;
constexpr uint32_t kOut = 0x83E08000, kCount = 0x83E08010;

class KeyTrackSamplerTest : public MotionSamplingFixture {
 protected:
  void SetUp() override {
    MotionSamplingFixture::SetUp();
    chunk_character = kCharacter;
    chunk_motion = kMotion;
  }
  game::engine::Vec4 sample_vector(uint32_t entry, double t) {
    ctx.r3 = kMotion;
    ctx.r4 = kCharacter;
    ctx.r5 = entry;
    ctx.f1 = t;
    sub_825A4CB8(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
  void sample_rotation(uint32_t entry, double t) {
    ctx.r3 = kOut;
    ctx.r4 = kMotion;
    ctx.r5 = kCharacter;
    ctx.r6 = entry;
    ctx.f1 = t;
    sub_825A4E78(ctx, base);
  }
};

TEST_F(KeyTrackSamplerTest, VectorBlendsTheKeysAroundTheTime) {
  struct Case {
    int16_t count;
    double t;
    float i, j, weight;  // keys sampled and the weight between them
  };
  const Case cases[] = {
      {10, 2.25, 2, 3, 0.25f},   // inside: weight below the bound unchanged
      {10, 8.5, 8, 9, 0.5f},     // N - 1.5
      {10, 9.0, 9, 9, 0.0f},     // on the last key
      {10, 12.0, 9, 9, 0.875f},  // beyond it: weight reaches the bound, capped
      {1, 0.5, 0, 0, 0.5f},      // one key: both the same
      {10, -1.5, 0, 1, 0.125f},  // negative time: from key 0, low weight
      {10, std::nan(""), 0, 1, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    put_chunk(c.count, 2);
    const auto v = sample_vector(1, c.t);
    // Entry 1: key i = (1 + i, 10 i, 100 i); scale 2, lane w blends 1 to 1 + i.
    const float x_i = 1 + c.i, x_j = 1 + c.j;
    EXPECT_FLOAT_EQ(v[0], 2 * guest::fma(x_j - x_i, c.weight, x_i));
    EXPECT_FLOAT_EQ(v[1], 2 * guest::fma(10 * (c.j - c.i), c.weight, 10 * c.i));
    EXPECT_FLOAT_EQ(v[2], 2 * guest::fma(100 * (c.j - c.i), c.weight, 100 * c.i));
    EXPECT_FLOAT_EQ(v[3], 2 * guest::fma(x_i - 1, c.weight, 1.0f));
  }
}

TEST_F(KeyTrackSamplerTest, RotationInterpolatesTheTwoKeyRotations) {
  put_chunk(10, 1);
  for (uint32_t i = 0; i < 10; ++i) {  // keys about X only: (i, 0, 0)
    put_f32(kKeyArrays + 12 * i + 4, 0.0f);
    put_f32(kKeyArrays + 12 * i + 8, 0.0f);
  }
  sample_rotation(0, 2.25);
  // Half angle 0.5 * key value: keys 2 and 3 about X, a quarter of the way
  // from half angle 1 to 1.5 on the sphere.
  EXPECT_NEAR(f32(kOut), std::sin(1.125), 2e-6);
  EXPECT_EQ(f32(kOut + 4), 0.0f);
  EXPECT_EQ(f32(kOut + 8), 0.0f);
  EXPECT_NEAR(f32(kOut + 12), std::cos(1.125), 2e-6);
}

TEST_F(KeyTrackSamplerTest, RotationComposesZThenYThenX) {
  put_chunk(2, 1);
  for (uint32_t i = 0; i < 2; ++i) {  // key (0, 0, 2): half angle 1 about Z
    put_f32(kKeyArrays + 12 * i, 0.0f);
    put_f32(kKeyArrays + 12 * i + 4, 0.0f);
    put_f32(kKeyArrays + 12 * i + 8, 2.0f);
  }
  sample_rotation(0, 0.0);
  // Two equal keys blend to the first one.
  EXPECT_FLOAT_EQ(f32(kOut + 8), static_cast<float>(std::sin(1.0)));
  EXPECT_FLOAT_EQ(f32(kOut + 12), static_cast<float>(std::cos(1.0)));
  EXPECT_FLOAT_EQ(f32(kOut), 0.0f);
}

// Without usable key track: the rotation whose three half angles are the low
// weight (0.125), and the zero vector. qZ ⊗ qY ⊗ qX of one half angle with
// s, c its sine and cosine is (c²s − cs², c²s + cs², c²s − cs², c³ + s³).
TEST_F(KeyTrackSamplerTest, NoUsableTrackGivesTheFixedRotationAndTheZeroVector) {
  const double s = static_cast<float>(std::sin(0.125)), c = static_cast<float>(std::cos(0.125));
  const float expected[4] = {
      static_cast<float>(c * c * s - c * s * s), static_cast<float>(c * c * s + c * s * s),
      static_cast<float>(c * c * s - c * s * s), static_cast<float>(c * c * c + s * s * s)};
  enum class Input { kNoChunk, kNoKeys, kNullArray };
  for (const Input input : {Input::kNoChunk, Input::kNoKeys, Input::kNullArray}) {
    SCOPED_TRACE(static_cast<int>(input));
    remove_chunk();
    if (input == Input::kNoKeys) put_chunk(0, 1);
    if (input == Input::kNullArray) {
      put_chunk(4, 1);
      put_u32(kChunk + 4, 0);
    }
    sample_rotation(0, 1.5);
    for (uint32_t lane = 0; lane < 4; ++lane) {
      EXPECT_NEAR(f32(kOut + 4 * lane), expected[lane], 1e-6f);
    }
    const auto v = sample_vector(0, 1.5);
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(v[lane], 0.0f);
  }
}

TEST_F(KeyTrackSamplerTest, KeyArrayLookupGivesArrayAndSignExtendedCount) {
  put_u32(kCount, 0xCAFE);
  ctx.r3 = kMotion;
  ctx.r4 = kCharacter;
  ctx.r5 = 0;
  ctx.r6 = kCount;
  sub_825A4C50(ctx, base);  // no chunk: 0, count word kept
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u32(kCount), 0xCAFEu);

  put_chunk(-2, 3);
  ctx.r3 = kMotion;
  ctx.r4 = kCharacter;
  ctx.r5 = 2;
  ctx.r6 = kCount;
  sub_825A4C50(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kKeyArrays + 0x800);
  EXPECT_EQ(u32(kCount), 0xFFFFFFFEu);
}

}  // namespace
}  // namespace velra::test
