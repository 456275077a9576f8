// The root-motion step of a slot: layer steps combined by mix mode and
// consumed, the fade kind's forward channel, and the one-frame delay.
#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

using namespace velra::game::character_motion;

class RootStepCompositionTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 2;
  static constexpr uint32_t kL0 = 0x834271A0 + 288 * kSlot;
  static constexpr uint32_t kL1 = 0x83427230 + 288 * kSlot;
  static constexpr uint32_t kOutput = 0x83E15000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    controller().outputPose = kOutput;
    controller().fadeKind = 0;
    controller().fadeRunning = 0;
    controller().rootStepDelay = 0;
  }
  MotionController& controller() { return motion_controller(base, kSlot); }
  void layers(float x0, float z0, float x1, float z1) {
    put_f32(kL0, x0);
    put_f32(kL0 + 4, 5.0f);
    put_f32(kL0 + 8, z0);
    put_f32(kL1, x1);
    put_f32(kL1 + 4, 6.0f);
    put_f32(kL1 + 8, z1);
  }
  void step() {
    ctx.r3 = kSlot;
    ctx.r4 = motion_controller_address(kSlot);
    sub_8250E0D8(ctx, base);
  }
  void expect_step(float x, float z) {
    const MotionController& c = controller();
    EXPECT_EQ(c.rootStep[0], x);
    EXPECT_EQ(c.rootStep[1], 0.0f);
    EXPECT_EQ(c.rootStep[2], z);
  }
};

TEST_F(RootStepCompositionTest, MixModesCombineTheLayersAndConsumeBothSteps) {
  struct Case {
    uint8_t mix, setup0, setup1;
    float w, w2, x, z;
  } cases[] = {
      {0, 0, 1, 0.5f, 0.0f, 1.0f, 2.0f},   // layer 0
      {0, 1, 0, 0.5f, 0.0f, 0.0f, 0.0f},   // layer 0 set up and not started
      {1, 1, 0, 0.5f, 0.0f, 3.0f, 4.0f},   // layer 1
      {1, 0, 1, 0.5f, 0.0f, 0.0f, 0.0f},   // layer 1 set up
      {2, 1, 1, 1.0f, 0.0f, 3.0f, 4.0f},   // layer 0's weight 1 - w = 0
      {2, 0, 0, 0.25f, 0.0f, 1.5f, 2.5f},  // 0.75 and 0.25
      {3, 0, 0, 0.5f, 2.0f, 3.5f, 6.0f},   // second weight for layer 0
  };
  for (const Case& k : cases) {
    layers(1.0f, 2.0f, 3.0f, 4.0f);
    put_u8(kL0 + 124, k.setup0);
    put_u8(kL1 + 124, k.setup1);
    controller().layerMix = k.mix;
    controller().layerWeights[0] = k.w;
    controller().layerWeights[1] = k.w2;
    step();
    SCOPED_TRACE(::testing::Message() << "mix " << int(k.mix) << " w " << k.w);
    expect_step(k.x, k.z);
    EXPECT_EQ(controller().pendingStep[0], k.x);
    EXPECT_EQ(controller().pendingStep[2], k.z);
    for (const uint32_t a : {kL0, kL0 + 4, kL0 + 8, kL1, kL1 + 4, kL1 + 8}) EXPECT_EQ(f32(a), 0.0f);
  }
}

TEST_F(RootStepCompositionTest, FadeKindReplacesTheForwardStepAndIsClearedUnlessKept) {
  put_f32(kOutput + 164, 1.25f);
  put_f32(kOutput + 132, 0.5f);
  struct Case {
    int8_t kind;
    uint8_t running;
    float z;
    int8_t kind_after;
  } cases[] = {
      {0x01, 0, 0.75f, 0},     // channel +164; no fade runs: cleared
      {0x02, 1, 1.5f, 0x02},   // channel +132; the fade still runs
      {0x21, 0, 0.75f, 0x21},  // kept after the fade
      {0x03, 0, 2.0f, 0},      // no channel: the layer's z
  };
  for (const Case& k : cases) {
    layers(1.0f, 2.0f, 3.0f, 4.0f);
    put_u8(kL0 + 124, 0);
    controller().layerMix = 0;
    controller().fadeKind = k.kind;
    controller().fadeRunning = k.running;
    controller().previousFadeChannel = 2.0f;
    step();
    SCOPED_TRACE(::testing::Message() << "kind " << int(k.kind));
    expect_step(1.0f, k.z);
    EXPECT_EQ(controller().fadeKindLow, k.kind & 15);
    EXPECT_EQ(controller().fadeKind, k.kind_after);
  }
}

TEST_F(RootStepCompositionTest, DelayedFramesEmitTheHeldStep) {
  controller().layerMix = 0;
  put_u8(kL0 + 124, 0);
  layers(1.0f, 2.0f, 0.0f, 0.0f);
  step();  // normal frame: emitted and held alike
  expect_step(1.0f, 2.0f);

  layers(3.0f, 4.0f, 0.0f, 0.0f);
  controller().rootStepDelay = 1;
  step();
  expect_step(1.0f, 2.0f);
  EXPECT_EQ(controller().rootStepDelay, 0);
  EXPECT_EQ(controller().pendingStep[0], 3.0f);
  EXPECT_EQ(controller().pendingStep[2], 4.0f);

  layers(5.0f, 6.0f, 0.0f, 0.0f);
  controller().rootStepDelay = 1;
  step();  // the second delayed frame emits what the first held
  expect_step(3.0f, 4.0f);

  step();  // no new layer step: zero
  expect_step(0.0f, 0.0f);
}

}  // namespace
}  // namespace velra::test
