// The frame accumulation pass: shaders made once, its states and samplers,
// the weighted quad and the resolve into the accumulated frame; nothing is
// resolved without vertex memory.
#include "render/effect_passes/frame_copy_test.h"

namespace velra::test {
namespace {

// Drives sub_82532628 with a blend weight in f1 and inspects the states, samplers, vertices and
// resolve it produces. The pass samples the new frame and the accumulated frame, draws one quad
// over the target and resolves the result back into the accumulated frame, so each result feeds
// the next call. The resolve depends on getting vertex memory, which the second test takes away.
constexpr uint32_t kNewFrame = 0x83E50000, kAccumulated = 0x83E50100;

class FrameAccumulationTest : public FrameEffectTest {
 protected:
  void SetUp() override {
    FrameEffectTest::SetUp();
    for (uint32_t microcode : {0x821FE678u, 0x821FE768u}) put_u32(microcode, 0x102A1100);
    put_u32(0x821ED684, 0xFF000000);  // an empty element list
    put_u32(0x821ED688, 0xFFFFFFFF);
    put_u32(0x83984F44, kNewFrame);
    put_u32(0x83984F48, kAccumulated);
  }
  void accumulate(float weight) {
    ctx.r3 = 0x1234;  // not read
    ctx.f1 = weight;
    sub_82532628(ctx, base);
  }
};

TEST_F(FrameAccumulationTest, DrawsTheWeightedQuadAndResolvesIntoTheAccumulatedFrame) {
  // The noting setters must be installed before the pass runs. They append in call order, so the
  // comparison below fixes the order of the states as well as their values.
  note_render_states({56, 96, 40, 108, 60, 80, 72, 76});
  accumulate(1.0f / 3.0f);
  EXPECT_EQ(calls("CreateVertexShader").size(), 1u);
  EXPECT_EQ(calls("CreatePixelShader").size(), 1u);
  EXPECT_EQ(render_states,
            (std::vector<std::pair<uint32_t, uint32_t>>{
                {56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}));
  const auto textures = calls("SetTexture");
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0].args[2], kNewFrame);
  EXPECT_EQ(textures[1].args[1], 1u);
  EXPECT_EQ(textures[1].args[2], kAccumulated);
  for (uint32_t sampler : {0u, 1u}) {
    const uint32_t word0 = u32(kDevice + 1024 + 24 * sampler);
    // Two 3-bit address modes sit side by side from bit 10; 2 in both gives 2 + 16 = 18.
    EXPECT_EQ((word0 >> 10) & 63, 2u | (2u << 3)) << "U and V clamp";
  }
  EXPECT_EQ(calls("SetMagFilter").size(), 2u);
  EXPECT_EQ(f32(kDevice + 5888 + 16 * 30), 1.0f / 3.0f);
  EXPECT_EQ(f32(kDevice + 5888 + 16 * 30 + 4), 0.0f);
  EXPECT_EQ(device().vertex_declaration.get(), u32(0x83431998));

  const auto begun = calls("BeginVertices");
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0].args[1], 13u);
  EXPECT_EQ(begun[0].args[2], 4u);
  EXPECT_EQ(begun[0].args[3], 20u);
  const uint32_t v = static_cast<uint32_t>(begun[0].args[4]);
  // Each vertex is x, y, z, u, v. The corners reach -1 and 1 to cover the target, and v grows
  // downward while y grows upward, so the top left (-1, 1) samples (0, 0).
  const float expected[4][5] = {
      {-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}, {1, 1, 0, 1, 0}};
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(f32(v + 20 * i + 4 * k), expected[i][k]) << i << k;
  }
  // Four vertices of 20 bytes move the write pointer on by 80.
  EXPECT_EQ(device().command_write.get(), v + 80) << "the block is closed";
  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolve_of(resolves[0]), whole_target_resolve(kAccumulated));

  platform::d3d::CallLog().clear();
  // The shaders are reused, but the weight must be written afresh on this call.
  accumulate(0.5f);
  EXPECT_TRUE(calls("CreateVertexShader").empty()) << "made once";
  EXPECT_EQ(f32(kDevice + 5888 + 16 * 30), 0.5f);
}

TEST_F(FrameAccumulationTest, WithoutVertexMemoryTheAccumulatedFrameIsLeftAlone) {
  // A zero-sized buffer puts the limit at the start, so the 80 bytes cannot be reserved. The
  // attempt is still logged, but resolving without a drawn quad would overwrite the accumulated
  // frame with whatever the target held.
  give_command_buffer(0);
  accumulate(1.0f);
  EXPECT_EQ(calls("BeginVertices").size(), 1u);
  EXPECT_TRUE(calls("Resolve").empty());
}

}  // namespace
}  // namespace velra::test
