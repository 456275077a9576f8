// Body-point blends: the weights and vector indices of a body slot's record.
#include <gtest/gtest.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBodyShapes = 0x833B4330;
constexpr uint32_t kVectors = 0x40600000;

class BodyPointBlendTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const uint32_t r = kBodyShapes + 48 * 3;
    put_u32(r + 0, 1);
    put_u32(r + 4, 2);
    put_u32(r + 8, 3);
    put_u32(r + 12, 4);
    const float weights[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (uint32_t k = 0; k < 8; ++k) put_f32(r + 16 + 4 * k, weights[k]);
    // Vector i has the lane values (i, -i, 0.5 i, 1): every pick shows in x.
    for (uint32_t i = 0; i < 5; ++i) {
      put_f32(kVectors + 16 * i, static_cast<float>(i == 0 ? 1000 : i));
      put_f32(kVectors + 16 * i + 4, -static_cast<float>(i));
      put_f32(kVectors + 16 * i + 8, 0.5f * i);
      put_f32(kVectors + 16 * i + 12, 1.0f);
    }
  }
  game::engine::Vec4 blend(PPCFunc* routine) {
    ctx.r3 = 3;
    ctx.r4 = kVectors;
    routine(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
};

TEST_F(BodyPointBlendTest, BlendAWeighsTheFirstVectorAndThoseOfWordsZeroFourEight) {
  // 1 V0 + 2 V1 + 4 V2 + 8 V3.
  EXPECT_EQ(blend(sub_824B78E0),
            (game::engine::Vec4{1000 + 2 + 8 + 24, -(2 + 8 + 24), 0.5f * (2 + 8 + 24), 15}));
}

TEST_F(BodyPointBlendTest, BlendBTakesWordTwelveAndTheSecondWeights) {
  // 16 V0 + 32 V1 + 64 V2 + 128 V4.
  EXPECT_EQ(blend(sub_824B7990), (game::engine::Vec4{16000 + 32 + 128 + 512, -(32 + 128 + 512),
                                                     0.5f * (32 + 128 + 512), 240}));
}

TEST_F(BodyPointBlendTest, VectorIndicesUseTheirLow28Bits) {
  // Index words 0x10000001 and 0xF0000002 pick V[1] and V[2].
  put_u32(kBodyShapes + 48 * 3, 0x10000001);
  put_u32(kBodyShapes + 48 * 3 + 4, 0xF0000002);
  EXPECT_EQ(blend(sub_824B78E0),
            (game::engine::Vec4{1000 + 2 + 8 + 24, -(2 + 8 + 24), 0.5f * (2 + 8 + 24), 15}));
}

}  // namespace
}  // namespace velra::test
