// The two-texture effect: its shaders made and bound once, both samplers'
// textures and states, the four pixel constants, and a full sampler change
// list that keeps the states but not the textures or constants from being
// set.
#include "render/effect_passes/frame_copy_test.h"

namespace velra::test {
namespace {

// Two made-up texture addresses that differ, so the SetTexture arguments show which texture
// reached which sampler.
constexpr uint32_t kFirst = 0x83E60000, kSecond = 0x83E60100;

class TwoTextureEffectTest : public FrameEffectTest {
 protected:
  // Writes one word at each of the five microcode addresses, matching the two vertex and three
  // pixel shaders that the first prepare() creates.
  void SetUp() override {
    FrameEffectTest::SetUp();
    for (uint32_t microcode : {0x821FE8C0u, 0x821FEAE0u, 0x821FECC0u, 0x821FF008u, 0x821FF250u})
      put_u32(microcode, 0x102A1100);
  }
  // The two textures go in r3 and r4. The three floats become the first three lanes of pixel
  // constant 30, whose fourth lane is expected to be 1.
  void prepare() {
    ctx.r3 = kFirst;
    ctx.r4 = kSecond;
    ctx.f1 = 0.25;
    ctx.f2 = 0.5;
    ctx.f3 = 0.75;
    sub_825320C0(ctx, base);
  }
  // A sampler's fetch constant takes 24 bytes, or six words, starting at device + 1024. Sampler 10
  // therefore starts at 1024 + 240.
  uint32_t fetch_word(uint32_t sampler, uint32_t word) const {
    return u32(kDevice + 1024 + 24 * sampler + 4 * word);
  }
  std::vector<float> pixel_constant(uint32_t reg) const {
    std::vector<float> lanes;
    for (uint32_t i = 0; i < 4; ++i) lanes.push_back(f32(kDevice + 5888 + 16 * reg + 4 * i));
    return lanes;
  }
  void expect_constants() {
    EXPECT_EQ(pixel_constant(30), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(pixel_constant(29), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(pixel_constant(27), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(pixel_constant(28), (std::vector<float>{0, 0, 0, 0}));
    // The mask checks two dirty bits and ignores the others.
    EXPECT_EQ(device().constant_dirty.get() & 0x0300000000000000ull, 0x0300000000000000ull);
  }
};

TEST_F(TwoTextureEffectTest, BindsThePairOnceAndSetsBothSamplers) {
  for (uint32_t s : {10u, 11u}) {
    // Both samplers start with values that neither wrap (0) nor clamp (2) leaves in place, and the
    // two-bit field in word 3 starts at 3 rather than the expected 1. A state that was not written
    // would show.
    put_u32(kDevice + 1024 + 24 * s, 0x0007FC00);  // addressing bits all set
    put_u32(kDevice + 1024 + 24 * s + 12, 3u << 23);
  }
  prepare();
  EXPECT_EQ(calls("CreateVertexShader").size(), 2u);
  EXPECT_EQ(calls("CreatePixelShader").size(), 3u);
  const auto vs = calls("SetVertexShader"), ps = calls("SetPixelShader");
  ASSERT_EQ(vs.size(), 1u);
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(vs[0].args[1], u32(0x83984960));
  EXPECT_EQ(ps[0].args[1], u32(0x83984968));

  const auto textures = calls("SetTexture");
  ASSERT_EQ(textures.size(), 2u);
  // The last argument holds one bit per sampler, bit 43 - sampler: bit 33 for sampler 10 and bit
  // 32 for sampler 11.
  EXPECT_EQ(textures[0].args, (std::vector<uint64_t>{kDevice, 10, kFirst, 0x200000000ull}));
  EXPECT_EQ(textures[1].args, (std::vector<uint64_t>{kDevice, 11, kSecond, 0x100000000ull}));
  EXPECT_EQ((fetch_word(10, 0) >> 10) & 63, 0u) << "wrap";
  // Two three-bit addressing fields, at bits 10 and 13, each hold 2.
  EXPECT_EQ((fetch_word(11, 0) >> 10) & 63, 2u | (2u << 3)) << "clamp";
  for (uint32_t s : {10u, 11u}) EXPECT_EQ((fetch_word(s, 3) >> 23) & 3, 1u) << s;
  EXPECT_EQ(calls("SetMagFilter").size(), 2u);
  EXPECT_EQ(calls("SetMinFilter").size(), 2u);
  expect_constants();

  // The log accumulates, so it is emptied to count the second call alone.
  platform::d3d::CallLog().clear();
  prepare();
  EXPECT_TRUE(calls("CreateVertexShader").empty());
  EXPECT_TRUE(calls("SetVertexShader").empty()) << "the cache holds the pair";
  EXPECT_TRUE(calls("SetPixelShader").empty());
}

TEST_F(TwoTextureEffectTest, FullChangeListKeepsSamplerStatesButNotTexturesOrConstants) {
  put_u8(kContext + 76, 1);
  put_u32(kContext + 1184, 84);
  // 0x2400 puts 1 in both addressing fields, which is neither wrap nor clamp, so a kept state can
  // be told from a written one.
  for (uint32_t s : {10u, 11u}) put_u32(kDevice + 1024 + 24 * s, 0x00002400);
  prepare();
  EXPECT_EQ(calls("SetTexture").size(), 2u);
  EXPECT_TRUE(calls("SetMagFilter").empty());
  EXPECT_TRUE(calls("SetMinFilter").empty());
  for (uint32_t s : {10u, 11u}) {
    EXPECT_EQ(fetch_word(s, 0) & 0x0000FC00, 0x00002400u) << s;
    EXPECT_EQ((fetch_word(s, 3) >> 23) & 3, 0u) << s;
  }
  // The count stays at 84: the refused state changes add nothing to the list.
  EXPECT_EQ(u32(kContext + 1184), 84u);
  expect_constants();
}

}  // namespace
}  // namespace velra::test
