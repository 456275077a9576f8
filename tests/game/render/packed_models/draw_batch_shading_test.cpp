// Draw batch shading state: the shading vectors with the draw's opacity, the
// shader pair and its booleans, and the texture stages with their coordinate
// modes, scrolls, mip limits and mip biases under the sampler change rule.
#include <gtest/gtest.h>

#include "core/game_flow/game_flow.h"
#include "draw_batch_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// These tests cover the state a batch loads before it is drawn. Each one writes batch, stage, mesh
// and cache words into guest memory, runs a routine with the batch in r3, then reads the light
// set, the cache, the device constants or the log of D3D calls. Scroll offsets also depend on a
// clock driven by the present counter. Cache, device and log keep their contents between calls, so
// the tests that loop over cases clear the log and reset the words they compare before each run.
constexpr uint32_t kBiasScale = 0x823BD028;
constexpr uint32_t kClock = 0x82E54FC0;
constexpr uint32_t kPresentCounter = 0x8398A410;
constexpr uint32_t kOffsetFlags = 0x83DC8618;

class DrawBatchShadingTest : public DrawBatchTest {
 protected:
  void SetUp() override {
    DrawBatchTest::SetUp();
    // With a scale of 32 the biases used here become whole numbers, such as 0.5 to 16 and 0.25 to
    // 8, so the bits can be compared exactly.
    put_f32(kBiasScale, 32.0f);
  }
  // Only r3 is set here; a routine that takes the opacity needs ctx.f1 filled before the call.
  void run(void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = kBatch;
    routine(ctx, base);
  }
  // Returns the guest address of the stage that was bound, or 0 when there is no stage i.
  uint32_t bind(uint32_t i) {
    ctx.r3 = kBatch;
    ctx.r4 = i;
    sub_8275C0D0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The clock: running from `start`, or stopped at `held`.
  void clock(bool running, uint32_t start_or_held, uint32_t counter) {
    // While running, the value is the counter minus the start: 1000 - 900 gives 100. While
    // stopped, the held word is the value and the counter has no effect.
    put_u8(kClock, running ? 1 : 0);
    put_u32(kClock + (running ? 12 : 4), start_or_held);
    put_u32(kPresentCounter, counter);
  }
  // The offset is the clock value ANDed with the mask, times u and v. A mask of 0 means the stage
  // does not scroll.
  void scroll(uint32_t i, uint32_t mask, float u, float v) {
    put_u32(stage(i) + 56, mask);
    put_f32(stage(i) + 48, u);
    put_f32(stage(i) + 52, v);
  }
  // Vertex constant 80 + i: the texture-coordinate offset of stage i.
  std::vector<float> offset(uint32_t i) const {
    // A constant takes 16 bytes, so constant 80 lies 1280 bytes past the first one at kDevice +
    // 1792.
    const uint32_t c = kDevice + 1792 + 16 * (80 + i);
    return {f32(c), f32(c + 4), f32(c + 8), f32(c + 12)};
  }
  std::vector<std::vector<uint64_t>> scroll_boolean_writes() const {
    std::vector<std::vector<uint64_t>> out;
    // Argument 1 is the register. The stage routine can set other vertex booleans too, so only
    // writes to register 2 are kept.
    for (auto& args : d3d_calls("SetVertexShaderConstantB")) {
      if (args[1] == 2) out.push_back(args);
    }
    return out;
  }
};

TEST_F(DrawBatchShadingTest, OpacityReplacesTheFourthFloatOfVectorZero) {
  // The fourth floats 9, 7 and 8 are decoys: the opacity replaces the 9, and the material's fourth
  // value comes from the float at +48 instead of the 8.
  const float vectors[12] = {0.25f, 0.5f, 0.75f, 9.0f, 1, 2, 3, 7, 4, 5, 6, 8};
  for (uint32_t k = 0; k < 12; ++k) put_f32(kShading + 4 * k, vectors[k]);
  put_f32(kShading + 48, 0.125f);
  ctx.f1 = 0.5;
  run(sub_8275BEC8);
  const auto& lights = guest::at<engine::LightSet>(base, engine::kLightSet);
  EXPECT_EQ(get_floats(lights.last_ambient_tint), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));
  EXPECT_EQ(get_floats(lights.last_light_tint), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(get_floats(lights.last_material), (std::vector<float>{4, 5, 6, 0.125f}));
}

TEST_F(DrawBatchShadingTest, BatchWithoutShadingBlockLoadsNothing) {
  put_u32(kBatch + 32, 0);
  put_f32(kBatch + 0, 3.0f);  // what vector 0 at the batch itself would hold
  ctx.f1 = 0.5;
  run(sub_8275BEC8);
  const auto& lights = guest::at<engine::LightSet>(base, engine::kLightSet);
  // The fourth float is 0 as well, so without a block the opacity is not stored either.
  EXPECT_EQ(get_floats(lights.last_ambient_tint), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(DrawBatchShadingTest, ShaderPairSetsTheFetchFlagAndTheBatchBooleans) {
  put_u32(kBatch + 52, 5);
  put_u32(kBatch + 56, 3);
  // Neither outcome writes 7, so the first check proves that the flag was stored. The flag is the
  // inverse of the pair call's answer.
  put_u32(kMesh + 28, 7);
  run(sub_8275BF40);
  EXPECT_EQ(u32(kMesh + 28), 0u);  // the pair was bound
  EXPECT_EQ(u32(kCache + 2528), 5u);
  EXPECT_EQ(u32(kCache + 2596), 3u);
  put_u32(kCache + 2592, 1);  // pair lock on: the pair call answers 0
  run(sub_8275BF40);
  EXPECT_EQ(u32(kMesh + 28), 1u);
}

TEST_F(DrawBatchShadingTest, ScrollBooleanSaysWhetherAnyStageScrolls) {
  const struct {
    uint32_t stages;
    uint32_t masks[2];
    uint32_t cached;
    uint32_t stream_mode;
    uint32_t expected;
  } cases[] = {
      {1, {0, 0}, 1, 0, 0},
      {1, {0xFF, 0}, 0, 0, 1},
      {2, {0, 0xFF}, 0, 2, 1},
      {2, {0, 0}, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stages << " " << c.masks[0] << " " << c.masks[1]);
    platform::d3d::CallLog().clear();
    put_stages(c.stages);
    for (uint32_t i = 0; i < 2; ++i) scroll(i, c.masks[i], 1.0f, 1.0f);
    put_u32(kCache + 2848, c.cached);
    put_u32(kCache + 2580, 7);  // vertex boolean 3, set only with two or more stages
    put_u32(kMesh + 24, c.stream_mode);
    run(sub_8275BFA0);
    EXPECT_EQ(u32(kCache + 2848), c.expected);
    const auto writes = scroll_boolean_writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (std::vector<uint64_t>{kDevice, 2, 1, c.expected}));
    // With one stage the 7 must survive. With two, a stream mode of 2 gives 1 and a mode of 1
    // gives 0.
    EXPECT_EQ(u32(kCache + 2580), c.stages >= 2 ? (c.stream_mode >= 2 ? 1u : 0u) : 7u);
  }
}

TEST_F(DrawBatchShadingTest, StagesFromFourOnGetNoCoordinateModeAndNoScroll) {
  put_stages(5);
  clock(true, 900, 1000);  // clock value 100
  for (uint32_t i = 0; i < 5; ++i) {
    // Stage 4 gets a mode and a scroll of its own, so their absence below is the routine's choice
    // and not missing input.
    put_u32(stage(i) + 16, i == 4 ? 6 : i);  // coordinate mode
    put_u32(stage(i) + 20, 1);
    put_u32(stage(i) + 32, 2 + i);
    put_f32(stage(i) + 36, i == 4 ? -0.5f : 0.25f * (i + 1));
    scroll(i, 0xFF, 0.5f, 0.25f);
  }
  run(sub_8275BFA0);

  const auto textures = d3d_calls("SetTexture");
  const auto limits = d3d_calls("SetMaxMipLevel");
  ASSERT_EQ(textures.size(), 5u);
  ASSERT_EQ(limits.size(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(textures[i], (std::vector<uint64_t>{kDevice, i, kTextures + 0x40 * i,
                                                  platform::d3d::sampler_dirty_bit(i)}));
    EXPECT_EQ(limits[i], (std::vector<uint64_t>{kDevice, i, 2 + i}));
    // The bias is a signed ten-bit field: -0.5 x 32 = -16, stored as 1024 - 16 = 0x3F0.
    EXPECT_EQ(bias_bits(i), i == 4 ? 0x3F0u : 8 * (i + 1));  // -16 in ten bits
    EXPECT_NE(dirty_mask() & platform::d3d::sampler_dirty_bit(i), 0u);
    EXPECT_EQ(offset(i), i < 4 ? (std::vector<float>{50, 25, 0, 0}) : std::vector<float>(4, 0));
    // The cache has room for four stages: a fifth mode at +2548 would land on +2564, the first
    // word of the next array, and a fifth entry there on +2580, the word of vertex boolean 3.
    if (i < 4) {
      EXPECT_EQ(u32(kCache + 2548 + 4 * i), i);
      EXPECT_EQ(u32(kCache + 2564 + 4 * i), 1u);
      EXPECT_EQ(u32(kOffsetFlags + 4 * i), 1u);
    }
  }
  EXPECT_EQ(u32(kCache + 2848), 1u);
}

TEST_F(DrawBatchShadingTest, PausedClockHoldsTheScrollOffset) {
  put_stages(1);
  scroll(0, 0xFF, 0.5f, 2.0f);
  // 0x34 is 52, so the offsets are 52 x 0.5 = 26 and 52 x 2 = 104.
  clock(true, 1000 - 0x134, 1000);  // value 0x134: 0x34 after the mask
  bind(0);
  EXPECT_EQ(offset(0), (std::vector<float>{26, 104, 0, 0}));
  velra::game::flow::stop_stopwatch(base);
  // The counter moves on by 1000 while the clock is stopped; neither the held value nor the
  // resumed one may include that.
  put_u32(kPresentCounter, 2000);
  bind(0);
  EXPECT_EQ(offset(0), (std::vector<float>{26, 104, 0, 0}));
  // Resumed: the value goes on from where it stopped.
  velra::game::flow::resume_stopwatch(base);
  bind(0);
  EXPECT_EQ(offset(0), (std::vector<float>{26, 104, 0, 0}));
  // Two counts after the resume the masked value is 54, giving 27 and 108.
  put_u32(kPresentCounter, 2002);
  bind(0);
  EXPECT_EQ(offset(0), (std::vector<float>{27, 108, 0, 0}));
}

TEST_F(DrawBatchShadingTest, FullSamplerChangeListDropsMipLimitAndBias) {
  put_stages(1);
  put_u32(stage(0) + 32, 3);
  put_f32(stage(0) + 36, 0.5f);  // bias 16
  // The list holds 84 changes. At 83 the limit takes the last place and the bias finds it full; at
  // 84 both are dropped, and neither reaches the device. Without tracking both are applied and
  // nothing is recorded.
  const struct {
    bool tracking;
    uint32_t recorded;
    bool limit, bias;
  } cases[] = {{false, 0, true, true},
               {true, 0, true, true},
               {true, 83, true, false},
               {true, 84, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tracking << " " << c.recorded);
    platform::d3d::CallLog().clear();
    // Cleared so that a bias of 16 left by the row before cannot pass for one written now.
    put_u32(kDevice + 1024 + 16, 0);
    track_with_changes(c.recorded);
    if (!c.tracking) put_u8(kContext + 76, 0);
    // The stage still counts as bound when its sampler changes are dropped.
    EXPECT_EQ(bind(0), stage(0));
    EXPECT_EQ(d3d_calls("SetMaxMipLevel").size(), c.limit ? 1u : 0u);
    EXPECT_EQ(bias_bits(0), c.bias ? 16u : 0u);
    const auto& context = engine::render_context(base, kContext);
    const uint32_t added = c.tracking ? (c.limit ? 1 : 0) + (c.bias ? 1 : 0) : 0;
    ASSERT_EQ(context.sampler_change_count, c.recorded + added);
    if (c.tracking && c.limit) {
      EXPECT_EQ(context.sampler_changes[c.recorded][0], 0u);
      EXPECT_EQ(context.sampler_changes[c.recorded][1], 9u);
    }
    if (c.tracking && c.bias) {
      // The limit is recorded before the bias, so the bias entry follows it. The second word tells
      // them apart: 9 for the limit, 8 for the bias.
      EXPECT_EQ(context.sampler_changes[c.recorded + 1][1], 8u);
    }
  }
}

TEST_F(DrawBatchShadingTest, StagePastTheCountBindsNothing) {
  put_stages(1);
  // Index 1 equals the count, the first number out of range.
  EXPECT_EQ(bind(1), 0u);
  put_u32(kBatch + 28, 0);  // no stages at all
  EXPECT_EQ(bind(0), 0u);
  EXPECT_TRUE(d3d_calls("SetTexture").empty());
  EXPECT_TRUE(d3d_calls("SetMaxMipLevel").empty());
}

}  // namespace
}  // namespace velra::test
