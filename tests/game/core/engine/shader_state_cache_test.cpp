// Shader-state cache: binds and booleans reach the device only on a change.
#include "shader_state_test.h"

namespace velra::test {
namespace {

using Args = std::vector<uint64_t>;

// Calls the guest functions with the cache record in r3 and the new values from r4 on, then
// compares the Direct3D call log with the cache fields. A repeated value must add no log entry and
// a changed one must, so the calls within a test build on one another. ShaderPairTest adds the
// tables through which a pair number leads to its shaders.
TEST_F(ShaderStateTest, ShaderPairWithoutVertexShaderBindsOnlyThePixelShader) {
  ctx.r3 = kShaderStateCache, ctx.r4 = 0, ctx.r5 = 0x40001000;
  call(sub_8273EE30);
  EXPECT_EQ(calls("SetVertexShader"), 0u);
  ASSERT_EQ(calls("SetPixelShader"), 1u);
  EXPECT_EQ(cache().bound_pixel_shader, 0x40001000u);
  ctx.r3 = kShaderStateCache, ctx.r4 = 0x40002000, ctx.r5 = 0x40001000;
  call(sub_8273EE30);  // the same pixel shader again: only the vertex shader is sent
  EXPECT_EQ(calls("SetVertexShader"), 1u);
  EXPECT_EQ(calls("SetPixelShader"), 1u);
}

TEST_F(ShaderStateTest, SingleBooleansCompareTheRawWord) {
  ctx.r3 = kShaderStateCache, ctx.r4 = 1;
  call(sub_8273E0E0);
  ctx.r3 = kShaderStateCache, ctx.r4 = 2;  // same boolean value, different word: sent again
  call(sub_8273E0E0);
  ctx.r3 = kShaderStateCache, ctx.r4 = 2;
  call(sub_8273E0E0);
  const auto sent = booleans("SetVertexShaderConstantB");
  ASSERT_EQ(sent.size(), 2u);
  // The word 2 is compared as it came but sent as the boolean 1.
  EXPECT_EQ(sent[1], (Args{kDevice, 1, 1, 1}));
  ctx.r3 = kShaderStateCache, ctx.r4 = 5;
  call(sub_8273F140);  // boolean 0 goes to the vertex and the pixel shader
  EXPECT_EQ(booleans("SetVertexShaderConstantB").back(), (Args{kDevice, 0, 1, 1}));
  EXPECT_EQ(booleans("SetPixelShaderConstantB").back(), (Args{kDevice, 0, 1, 1}));
  EXPECT_EQ(cache().bool0, 5u);
}

TEST_F(ShaderStateTest, PaletteCountAboveThreeIsIgnored) {
  ctx.r3 = kShaderStateCache, ctx.r4 = 2;
  call(sub_8273ED60);
  // Boolean 16 + i is false for i below the count: a count of 2 gives 0, 0, 1 and a count of 1
  // gives 0, 1, 1.
  EXPECT_EQ(booleans("SetVertexShaderConstantB").back(), (Args{kDevice, 16, 3, 0, 0, 1}));
  ctx.r3 = kShaderStateCache, ctx.r4 = 5;
  call(sub_8273ED60);
  EXPECT_EQ(calls("SetVertexShaderConstantB"), 1u);
  EXPECT_EQ(cache().palette_count, 2u);
}

TEST_F(ShaderStateTest, FiveLevelModesSendForEveryNewLevel) {
  struct Case {
    uint32_t level;
    Args values;
  };
  // Levels 7 and 1 give the same three booleans and are still both sent, because the level is
  // compared and not the booleans.
  const Case cases[] = {
      {3, {1, 1, 0}}, {4, {1, 1, 1}}, {7, {0, 0, 0}}, {1, {0, 0, 0}}, {2, {1, 0, 0}}};
  for (const Case& c : cases) {
    ctx.r3 = kShaderStateCache, ctx.r4 = c.level;
    call(sub_8273F078);
    Args expected{kDevice, 13, 3};
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(booleans("SetVertexShaderConstantB").back(), expected) << c.level;
  }
  ctx.r3 = kShaderStateCache, ctx.r4 = 2;
  call(sub_8273F078);
  // Counted before the next function, which logs under the same setter: six calls so far, five
  // sent, since the last one repeats level 2.
  EXPECT_EQ(calls("SetVertexShaderConstantB"), std::size(cases));
  ctx.r3 = kShaderStateCache, ctx.r4 = 4;
  call(sub_8273EFB0);
  EXPECT_EQ(booleans("SetVertexShaderConstantB").back(), (Args{kDevice, 19, 3, 1, 1, 1}));
}

TEST_F(ShaderStateTest, PixelBooleanGroups) {
  // No call below passes these modes or flags, so the first call for a group counts as a change.
  for (int g = 0; g < 4; ++g) cache().group_mode[g] = 7, cache().group_flag[g] = 3;
  ctx.r3 = kShaderStateCache, ctx.r4 = 3, ctx.r5 = 1, ctx.r6 = 0;
  // r4 is the mode, r5 the flag and r6 the group, which selects the range: group 0 starts at
  // boolean 3 with 3 values, group 2 at 14 with 8.
  call(sub_8273E988);
  EXPECT_EQ(booleans("SetPixelShaderConstantB").back(), (Args{kDevice, 3, 3, 0, 0, 1}));
  ctx.r3 = kShaderStateCache, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 2;
  call(sub_8273E988);
  EXPECT_EQ(booleans("SetPixelShaderConstantB").back(),
            (Args{kDevice, 14, 8, 1, 1, 0, 0, 0, 0, 0, 1}));
  ctx.r3 = kShaderStateCache, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 2;
  call(sub_8273E988);
  EXPECT_EQ(calls("SetPixelShaderConstantB"), 2u);
  EXPECT_EQ(cache().group_mode[2], 1u);
  EXPECT_EQ(cache().group_flag[2], 0u);
}

// The image tables hold byte offsets into the cache record, and the shader address lies at that
// offset. For pair 3 the word at 0x82AA5BC0 + 12 is 8, so the default vertex shader is the word at
// cache + 8, which is 0x40000800.
class ShaderPairTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    put_u32(0x82AA5BC0 + 4 * 3, 8);    // default vertex slot of pair 3: +8
    put_u32(0x82AA5CB8 + 4 * 3, 848);  // pixel slot: +848
    put_u32(0x82AA5DC8 + 4 * 3, 12);   // variant, palette 0, selector 0: +12
    put_u32(kShaderStateCache + 8, 0x40000800);
    put_u32(kShaderStateCache + 12, 0x40000C00);
    put_u32(kShaderStateCache + 848, 0x40003000);
    cache().pair_vertex_enable = 1, cache().pair_pixel_enable = 1;
    cache().level_13_15 = 1, cache().level_19_21 = 1;
  }
  // Returns 1 when the default vertex shader was bound, 0 when the variant was or when the lock
  // stopped the call.
  uint32_t bind(uint32_t variant) {
    ctx.r3 = kShaderStateCache, ctx.r4 = 3, ctx.r5 = variant, ctx.r6 = 0;
    call(sub_8273DD58);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(ShaderPairTest, DefaultAndVariantBinding) {
  EXPECT_EQ(bind(0), 1u);
  EXPECT_EQ(cache().bound_vertex_shader, 0x40000800u);
  EXPECT_EQ(cache().bound_pixel_shader, 0x40003000u);
  EXPECT_EQ(bind(1), 0u);
  EXPECT_EQ(cache().bound_vertex_shader, 0x40000C00u);
}

TEST_F(ShaderPairTest, VariantEqualToSlot216BindsTheDefault) {
  // Slot 216 now holds the address the variant would bind, so the default at +8 is bound instead.
  put_u32(kShaderStateCache + 216, 0x40000C00);
  EXPECT_EQ(bind(1), 1u);
  EXPECT_EQ(cache().bound_vertex_shader, 0x40000800u);
}

TEST_F(ShaderPairTest, LockBindsNothing) {
  cache().pair_lock = 1;
  EXPECT_EQ(bind(0), 0u);
  // A bound variant also returns 0, so the empty log is what shows that nothing was sent.
  EXPECT_EQ(d3d::CallLog().size(), 0u);
  EXPECT_EQ(cache().bound_vertex_shader, 0u);
}

TEST_F(ShaderStateTest, InitialisationAgreesWithTheDevice) {
  put_bytes(0x82065AC8, {0x01});
  ctx.r3 = kShaderStateCache;
  call(sub_8273F5E0);
  EXPECT_EQ(calls("CreateVertexShader"), 204u);
  EXPECT_EQ(calls("CreatePixelShader"), 52u);
  EXPECT_EQ(u32(kShaderStateCache + 128), 0u);  // a slot the loader leaves unwritten
  EXPECT_EQ(cache().level_13_15, 1u);
  EXPECT_EQ(cache().publish_gate, 1u);
  EXPECT_EQ(pixel_constant(0), (Vec4{3.0f, 0, 0, 0}));
  // The scale is set only after c8 was written: a fresh record scales by 0.
  EXPECT_EQ(pixel_constant(8), (Vec4{0, 0, 0, 0.75f}));
  // Initialisation may log boolean calls of its own, so the difference is checked. Palette count 0
  // and level 1 are what it left in the cache, and setting them again sends nothing.
  const size_t before = calls("SetVertexShaderConstantB");
  ctx.r3 = kShaderStateCache, ctx.r4 = 0;
  call(sub_8273ED60);
  ctx.r3 = kShaderStateCache, ctx.r4 = 1;
  call(sub_8273F078);
  EXPECT_EQ(calls("SetVertexShaderConstantB"), before);
  ctx.r3 = kShaderStateCache, ctx.r4 = 1;
  call(sub_8273ED60);
  EXPECT_EQ(booleans("SetVertexShaderConstantB").back(), (Args{kDevice, 16, 3, 0, 1, 1}));
  EXPECT_EQ(cache().material_scale, 0.5f);
}

}  // namespace
}  // namespace velra::test
