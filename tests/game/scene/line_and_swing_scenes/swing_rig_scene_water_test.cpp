// The swing-rig scene's water-surface hook: the look it fills (its normalised
// light vector, the phase, no extra texture, +80 to +127 left alone), the
// binding with the current frame texture, and the chain: the next hook's
// answer, 1 at the end for the render method and the restore's own answer
// for the render-state method.
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using guest::r32;

constexpr uint32_t kWaterHook = 0x83E00000;
constexpr uint32_t kWaterNextHook = 0x83E00020;
constexpr uint32_t kWaterNextClass = 0x83E00040;
constexpr uint32_t kWaterNextRender = 0x82500600, kWaterNextStates = 0x82500604;
constexpr uint32_t kWaterLook = 0x83C8C0A0;

class SwingRigWaterHookTest : public GameTest {
 protected:
  struct Bind {
    uint32_t r3, r4, r5, r6, r7;
  };
  std::vector<Bind> binds;
  std::vector<uint32_t> next_calls;  // r4 the next hook got
  int restores = 0;

  void SetUp() override {
    GameTest::SetUp();
    const struct {
      uint32_t at;
      float value;
    } floats[] = {{0x82194838, 1.0f}, {0x821CE558, 2.0f}, {0x821CE47C, 3.0f}, {0x821CE4BC, 4.0f},
                  {0x823E9434, 0.0f}, {0x8228A5C0, 5.0f}, {0x82064468, 6.0f}, {0x823EC780, 3.0f},
                  {0x823EC784, 0.0f}, {0x82200DFC, 4.0f}, {0x8398622C, 0.75f}};
    for (const auto& f : floats) put_f32(f.at, f.value);
    for (uint32_t f = 0; f < 40; ++f) put_u32(0x834BF568 + 4 * f, 0x90000000 + f);
    put_u32(0x83986228, 0x91000000);
    put_u32(kWaterNextHook, kWaterNextClass);
    put_u32(kWaterNextClass + 16, kWaterNextRender);
    put_u32(kWaterNextClass + 20, kWaterNextStates);
    fake(0x8262A0B0, [this](PPCContext& c, uint8_t*) {
      binds.push_back({r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7)});
    });
    fake(0x8262AB40, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r3), 0x83C8C060u);
      ++restores;
      c.r3 = 0x77;
    });
    for (const uint32_t at : {kWaterNextRender, kWaterNextStates}) {
      fake(at, [this](PPCContext& c, uint8_t*) {
        EXPECT_EQ(r32(c.r3), kWaterNextHook);
        next_calls.push_back(r32(c.r4));
        c.r3 = 0x42;
      });
    }
  }
};

TEST_F(SwingRigWaterHookTest, RenderFillsTheLookAndBindsTheCurrentFrame) {
  for (uint32_t a = kWaterLook + 80; a < kWaterLook + 128; a += 4) put_u32(a, 0xABCD0000 + a);
  put_u32(kWaterLook + 128, 0x1234);
  put_u32(0x83986224, 39);
  ctx.r3 = kWaterHook;
  ctx.r4 = 5;
  sub_8261D278(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 1u);  // the end of the chain
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].r3, 0x83C8C060u);
  EXPECT_EQ(binds[0].r4, 0x90000000u + 39);
  EXPECT_EQ(binds[0].r5, 0x91000000u);
  EXPECT_EQ(binds[0].r6, kWaterLook);
  EXPECT_EQ(binds[0].r7, 1u);
  const float want[5][4] = {
      {1, 2, 2, 3}, {4, 0, 0.75f, 0}, {5, 6, 0, 0}, {0.6f, 0, 0.8f, 0}, {6, 6, 6, 0}};
  for (uint32_t v = 0; v < 5; ++v)
    for (uint32_t l = 0; l < 4; ++l)
      EXPECT_NEAR(f32(kWaterLook + 16 * v + 4 * l), want[v][l], 1e-6) << v << l;
  EXPECT_EQ(u32(kWaterLook + 128), 0u);
  for (uint32_t a = kWaterLook + 80; a < kWaterLook + 128; a += 4)
    EXPECT_EQ(u32(a), 0xABCD0000 + a);
}

TEST_F(SwingRigWaterHookTest, ZeroLightVectorAndAnUnloadedFrameArePassedOn) {
  put_f32(0x823EC780, 0.0f);
  put_f32(0x82200DFC, 0.0f);
  put_f32(0x823E9434, 2.0f);  // the fourth lane is zeroed with the rest
  put_u32(0x83986224, 3);
  put_u32(0x834BF568 + 12, 0);
  ctx.r3 = kWaterHook;
  sub_8261D278(ctx, base);
  for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(u32(kWaterLook + 48 + 4 * l), 0u) << l;
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].r4, 0u);
}

TEST_F(SwingRigWaterHookTest, ChainOfTwoHandsOnAndTheEndAnswersForEachMethod) {
  put_u32(0x83986224, 0);
  // Two hooks: each does its own work, the second's answer is the chain's.
  put_u32(kWaterHook + 4, kWaterNextHook);
  ctx.r3 = kWaterHook;
  ctx.r4 = 8;
  sub_8261D278(ctx, base);
  EXPECT_EQ(binds.size(), 1u);
  EXPECT_EQ(r32(ctx.r3), 0x42u);
  ctx.r3 = kWaterHook;
  ctx.r4 = 9;
  sub_8261D4E0(ctx, base);
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(r32(ctx.r3), 0x42u);
  EXPECT_EQ(next_calls, (std::vector<uint32_t>{8, 9}));

  // One hook: the render-state method answers what the restore gave.
  put_u32(kWaterHook + 4, 0);
  ctx.r3 = kWaterHook;
  sub_8261D4E0(ctx, base);
  EXPECT_EQ(restores, 2);
  EXPECT_EQ(r32(ctx.r3), 0x77u);
  EXPECT_EQ(next_calls.size(), 2u);
}

}  // namespace
}  // namespace velra::test
