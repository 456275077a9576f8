// Depth-of-field set-up and depth capture: what is made once, where the
// textures and surfaces go, and the capture's resolve.
#include "depth_of_field_test.h"
#include "render/filter_passes/texture_pool.h"

namespace velra::test {
namespace {

using DepthOfFieldResourcesTest = DepthOfFieldTest;

// One capture call has to run the whole set-up first, so the log holds the creations as well as
// the single resolve. The words written at kRc + 1252 and + 1256 must come back as the resolve's
// depth and stencil, arguments 8 and 9.
TEST_F(DepthOfFieldResourcesTest, DepthCaptureCreatesTheSetOnceThenResolvesTheDepthBuffer) {
  put_u32(kRc + 1256, 0x77);
  put_f32(kRc + 1252, 0.25f);
  sub_82536158(ctx, base);
  EXPECT_EQ(calls("CreateVertexShader").size(), 1u);
  EXPECT_EQ(calls("CreatePixelShader").size(), 5u);
  EXPECT_EQ(calls("CreateVertexDeclaration").size(), 1u);
  const auto textures = calls("CreateTexture");
  ASSERT_EQ(textures.size(), 234u);
  EXPECT_EQ(textures[0].args[5], ep::kFocusSampleFormat);
  EXPECT_EQ(u32(ep::kFocusSampleTextures), textures[0].args[8]);
  // The 234 handles lie in one array of words, so checking the first and last slots against the
  // log pins both ends of it.
  EXPECT_EQ(u32(ep::kFocusSampleTextures + 4 * 233), textures[233].args[8]);
  EXPECT_EQ(u32(ep::kFocusSampleBank), 0u);
  EXPECT_EQ(uint32_t{resources().scene_depth}, 0x8344192Cu);
  EXPECT_EQ(uint32_t{resources().full_colour_b}, 0x834377A4u);
  // Sizes through the pool: the quarter-width colour texture is 320 x 720,
  // the quarter mask 320 x 180; the second group starts at the pool base again.
  auto size_of = [&](uint32_t header) {
    // Both sizes are stored less one in 13-bit fields: 320 x 720 is held as 319 in the low bits
    // and 719 from bit 13.
    const uint32_t word = u32(header + 36);
    return std::pair<uint32_t, uint32_t>{(word & 0x1FFF) + 1, ((word >> 13) & 0x1FFF) + 1};
  };
  EXPECT_EQ(size_of(0x83441974), (std::pair<uint32_t, uint32_t>{320, 720}));
  EXPECT_EQ(size_of(0x83441884), (std::pair<uint32_t, uint32_t>{320, 180}));
  // The low 12 bits of this word are not address bits and are masked off. The two textures start
  // at the same address, so they share memory and cannot both keep their contents.
  EXPECT_EQ(u32(0x834418F4 + 32) & ~0xFFFu, 0xA0000000u);
  EXPECT_EQ(u32(0x83441974 + 32) & ~0xFFFu, 0xA0000000u);

  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[1], 0x14u);
  EXPECT_EQ(resolves[0].args[3], 0x8344192Cu);
  EXPECT_EQ(resolves[0].args[8], platform::d3d::float_bits(0.25));
  EXPECT_EQ(resolves[0].args[9], 0x77u);

  // With the log emptied, what follows belongs to the second call alone: the set is reused, yet
  // the depth buffer is resolved again.
  platform::d3d::CallLog().clear();
  ctx.r3 = 1;
  sub_82538040(ctx, base);
  EXPECT_TRUE(calls("CreateTexture").empty()) << "a second call creates nothing";
  EXPECT_TRUE(calls("CreatePixelShader").empty());
  EXPECT_EQ(calls("Resolve").size(), 1u);
}

TEST_F(DepthOfFieldResourcesTest, FailedVertexShaderRetriesWithoutMakingTheRestAgain) {
  sub_82535D00(ctx, base);
  // A zero handle makes the set-up try again. The empty lists below show that the other items are
  // guarded separately, not by the vertex shader's handle.
  resources().vertex_shader = 0;  // as a failed creation leaves it
  platform::d3d::CallLog().clear();
  sub_82535D00(ctx, base);
  EXPECT_EQ(calls("CreateVertexShader").size(), 1u) << "tried again";
  EXPECT_TRUE(calls("CreatePixelShader").empty()) << "the pixel shaders exist already";
  EXPECT_TRUE(calls("CreateVertexDeclaration").empty());
  EXPECT_TRUE(calls("CreateTexture").empty()) << "the focus textures exist already";
  EXPECT_EQ(uint32_t{resources().scene_depth}, 0x8344192Cu);
}

TEST_F(DepthOfFieldResourcesTest, SurfacesAreMadeOnceAtEdramBaseZero) {
  // A width that four does not divide shows the rounding: 1366 / 4 = 341.5 is cut to 341, while
  // 720 / 4 is exactly 180.
  put_u32(ep::kDisplayWidth, 1366);
  sub_82536010(ctx, base);
  const auto surfaces = calls("CreateRenderTarget");
  ASSERT_EQ(surfaces.size(), 5u);
  const uint32_t sizes[5][3] = {{341, 720, 0x18280186},
                                {341, 180, 0x18280186},
                                {341, 720, 0x18280186},
                                {341, 180, 0x18280186},
                                {1, 1, 0x2DA2ABA4}};
  // Addresses that receive the handles, in creation order, so entry i goes with row i of sizes.
  const uint32_t words[5] = {0x834418B8, 0x834418BC, 0x8344196C, 0x83441498, 0x83441848};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(surfaces[i].args[0], sizes[i][0]);
    EXPECT_EQ(surfaces[i].args[1], sizes[i][1]);
    EXPECT_EQ(surfaces[i].args[2], sizes[i][2]);
    EXPECT_EQ(surfaces[i].args[3], 0u) << "no multisampling";
    // All five surfaces start at the same base and overlap in EDRAM, so one must be resolved
    // before another is drawn over it.
    EXPECT_EQ(surfaces[i].args[4], 0u) << "EDRAM base";
    EXPECT_EQ(u32(words[i]), surfaces[i].args[6]);
  }
  platform::d3d::CallLog().clear();
  sub_82536010(ctx, base);
  EXPECT_TRUE(calls("CreateRenderTarget").empty());
}

}  // namespace
}  // namespace velra::test
