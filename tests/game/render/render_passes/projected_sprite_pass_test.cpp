// The projected sprite pass: its one-time set-up, the quad centred on the
// projected point with its two sets of texture coordinates, the fallback
// texture, the projection's guard against w = c0 or NaN, and what is left out
// when there is no texture, no vertex room or no room for sampler changes.
#include <cmath>
#include <limits>
#include <vector>

#include "render/render_passes/screen_pass_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

// Drives the sprite pass on a simulated device and checks what it leaves in the call log, the
// recorded render states and device memory. The fixture lays out matrices, sprite parameters and
// textures; a test changes a few words, calls run() and compares. quad() reads the drawn vertices
// back from memory, and expected_quad() computes the same vertices separately, with fused steps
// where rounding matters, because the comparison is exact. Shader handles and device memory
// outlast a run while the log and states do not, so a second run in one test shows only its own
// calls.
constexpr uint32_t kParams = 0x83984E50;
constexpr uint32_t kVertexShader = 0x83984E48, kPixelShader = 0x83984E4C;
constexpr uint32_t kFallback = 0x83984E90;
constexpr uint32_t kResolveWord = 0x83459A2C, kDeclaration = 0x83459A40;
constexpr uint32_t kSampler0Word = 0x83459A44;
constexpr uint32_t kView = 0x839BC0F0 + 224, kProjection = 0x839BC0F0 + 288;
constexpr uint32_t kTexture0 = 0x83E00000, kTexture1 = 0x83E00100, kFallbackTexture = 0x83E00200;
constexpr uint32_t kDestination = 0x83E00300;
// SetUp writes these into the image and expected_quad() uses them again, so a change here reaches
// both sides of the comparison.
constexpr float kC2 = -1.0f, kC3 = 0.5f;

class ProjectedSpritePassTest : public ScreenPassTest {
 protected:
  void SetUp() override {
    ScreenPassTest::SetUp();
    put_u16(0x821EBE5C, 0xFF);  // the declaration's element list: the end marker
    put_f32(0x823EBE58, kC2);
    put_f32(0x820BD90C, kC3);
    // View: a move by (1, 2, 3). Projection: x2, x4, and w = the view's z.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    // Points are row vectors, so clip w is z times element 11 plus w times element 15. With 1 and
    // 0 there, w is the view's z, 4 for the default point.
    const float projection[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 16; ++i) {
      put_f32(kView + 4 * i, view[i]);
      put_f32(kProjection + 4 * i, projection[i]);
    }
    put_u32(kParams, kTexture1);
    // Half width and half height of the quad. Around the centre (0.25, 0.5) they give x from 0 to
    // 0.5 and y from 0.375 to 0.625, all exact in binary.
    put_f32(kParams + 8, 0.25f);
    put_f32(kParams + 12, 0.125f);
    put_u32(kParams + 16, 2);
    for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kParams + 32 + 4 * lane, 0.5f + lane);
    // World point (-0.5, -1.5, 1): view (0.5, 0.5, 4), clip (1, 2, 4, 4).
    put_point(-0.5f, -1.5f, 1.0f);
    put_u32(kSampler0Word, kTexture0);
  }
  void put_point(float x, float y, float z) {
    put_f32(kParams + 48, x);
    put_f32(kParams + 52, y);
    put_f32(kParams + 56, z);
    put_f32(kParams + 60, std::numeric_limits<float>::quiet_NaN());  // w is not read
  }
  // Empties the states and the call log first, but not context_samplers, the shader handles or the
  // sampler words in device memory; those carry over between runs of one test.
  void run() {
    states.clear();
    d3d::CallLog().clear();
    ctx.r3 = 0x1234;  // the arguments are not used
    ctx.r4 = 0x5678;
    sub_82548A20(ctx, base);
  }
  // The four vertices written, seven floats each.
  std::vector<std::vector<float>> quad() const {
    const auto begins = args("BeginVertices");
    EXPECT_EQ(begins.size(), 1u);
    if (begins.size() != 1) return {};
    // The stride of 28 bytes is seven floats: position x, y, z, then two pairs of texture
    // coordinates. The last argument read below is the address the vertices were written to.
    EXPECT_EQ(std::vector<uint64_t>(begins[0].begin() + 1, begins[0].begin() + 4),
              (std::vector<uint64_t>{13, 4, 28}));
    std::vector<std::vector<float>> out;
    const uint32_t at = static_cast<uint32_t>(begins[0][4]);
    for (uint32_t v = 0; v < 4; ++v) {
      std::vector<float> vertex;
      for (uint32_t i = 0; i < 7; ++i) vertex.push_back(f32(at + 28 * v + 4 * i));
      out.push_back(vertex);
    }
    return out;
  }
  // The quad the pass should draw for a screen centre (sx, sy) and k.
  static std::vector<std::vector<float>> expected_quad(float sx, float sy, float k) {
    // Must equal the two half extents SetUp stores in the parameters.
    const float hx = 0.25f, hy = 0.125f;
    // With the constants above, a comes to 1 - 2k and b to -(1 + 2k), and the centre keeps its own
    // screen coordinate for every k. For sx = 0.25, sy = 0.5, k = 0.5: a = 0, so u is 0.625 at
    // both sides, and b = -2, so v runs from 0.125 at the top to 0.375 at the bottom.
    const float a = (1.0f - k * (1.0f - sx)) - k * (sx + 1.0f);
    const float b = k * (1.0f - sy) * kC2 + (k * (sy + 1.0f) * kC2 - 1.0f);
    auto u = [&](float x) { return guest::fma((x + 1.0f) * a, kC3, k * (sx + 1.0f)); };
    auto v = [&](float y) { return guest::fma((y - 1.0f) * b, kC3, k * (1.0f - sy) * kC2); };
    const float l = sx - hx, r = sx + hx, t = sy + hy, bottom = sy - hy;
    // The order is left top, left bottom, right bottom, right top. The last pair spans the whole
    // sprite from 0 to 1, whatever the magnification.
    return {{l, t, 0, u(l), v(t), 0, 0},
            {l, bottom, 0, u(l), v(bottom), 0, 1},
            {r, bottom, 0, u(r), v(bottom), 1, 1},
            {r, t, 0, u(r), v(t), 1, 0}};
  }
};

TEST_F(ProjectedSpritePassTest, DrawsTheQuadAtTheProjectedPointAndResolvesIt) {
  put_f32(kParams + 4, 0.5f);
  put_u32(kResolveWord, kDestination);
  run();
  EXPECT_EQ(args("CreateVertexShader").at(0)[0], 0x821EBBF0u);
  EXPECT_EQ(args("CreatePixelShader").at(0)[0], 0x821EBD08u);
  ASSERT_NE(u32(kVertexShader), 0u);
  EXPECT_NE(u32(kPixelShader), 0u);
  // The pass's own states, then those of blend preset 2.
  ASSERT_GE(states.size(), 6u);
  // The order counts here: the pass's own six states must come before whatever the blend preset
  // sets.
  EXPECT_EQ(std::vector(states.begin(), states.begin() + 6),
            (std::vector<std::pair<uint32_t, uint32_t>>{
                {56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}}));
  EXPECT_GT(states.size(), 6u) << "the blend preset is selected";
  const auto textures = args("SetTexture");
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0][2], kTexture0);
  EXPECT_EQ(textures[1][2], kTexture1);
  for (uint32_t sampler = 0; sampler < 2; ++sampler) {
    SCOPED_TRACE(sampler);
    // Each sampler has 24 bytes of fetch words. U and V are neighbouring 3-bit fields from bit 10
    // of the first word; the mip filter is two bits from bit 23 of the word at +12.
    const uint32_t fetch = kDevice + 1024 + 24 * sampler;
    EXPECT_EQ((u32(fetch) >> 10) & 0x3F, 2u | (2u << 3)) << "clamped U and V";
    EXPECT_EQ((u32(fetch + 12) >> 23) & 3, 1u) << "linear mip filter";
  }
  EXPECT_EQ(args("SetMagFilter"), (Calls{{kDevice, 0, 1}, {kDevice, 1, 1}}));
  EXPECT_EQ(args("SetMinFilter"), (Calls{{kDevice, 0, 1}, {kDevice, 1, 1}}));
  EXPECT_EQ(u32(kDevice + 11536), u32(kDeclaration));
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(pixel(30, lane), 0.5f + lane) << lane;
  // One dirty bit covers four constants, counted down from bit 63: c30 is in group 7, hence bit
  // 56. Without it the new c30 would not be marked for upload.
  EXPECT_NE(u64(kDevice + 8) & 0x0100000000000000u, 0u);

  // Clip (1, 2, 4, 4): the centre is (0.25, 0.5).
  EXPECT_EQ(quad(), expected_quad(0.25f, 0.5f, 0.5f));
  const auto resolves = args("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  expect_capture(resolves[0], kDestination);

  // A second run makes nothing again.
  run();
  EXPECT_EQ(count("CreateVertexShader"), 0u);
  EXPECT_EQ(count("CreatePixelShader"), 0u);
}

// With k = 0, a is 1 and b is -1, so u = (x + 1) / 2 and v = (1 - y) / 2: the corner (0, 0.625)
// gets (0.5, 0.1875).
TEST_F(ProjectedSpritePassTest, WithoutMagnificationTheCornersUseTheirOwnScreenPosition) {
  put_f32(kParams + 4, 0.0f);
  run();
  const auto q = quad();
  ASSERT_EQ(q.size(), 4u);
  for (const auto& v : q) {
    EXPECT_EQ(v[3], (v[0] + 1.0f) * 1.0f * kC3);
    EXPECT_EQ(v[4], (v[1] - 1.0f) * -1.0f * kC3);
  }
  EXPECT_EQ(count("Resolve"), 0u) << "no destination";
}

TEST_F(ProjectedSpritePassTest, AClipWOfC0OrNaNPutsTheQuadAtC0) {
  for (const float w : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(w);
    // Element 11 is cleared and element 15 takes over; the view's w is 1, so clip w is exactly the
    // value under test. Clip x and y are still 1 and 2, so a centre of (0, 0) can only come from
    // the guard.
    put_f32(kProjection + 44, 0.0f);  // the view's z no longer feeds w
    put_f32(kProjection + 60, w);
    put_f32(kParams + 4, 0.5f);
    run();
    EXPECT_EQ(quad(), expected_quad(0.0f, 0.0f, 0.5f));
  }
}

TEST_F(ProjectedSpritePassTest, TheFallbackTextureStandsInAndWithoutEitherNothingChanges) {
  put_u32(kSampler0Word, 0);
  put_u32(kFallback, kFallbackTexture);
  run();
  EXPECT_EQ(args("SetTexture").at(0)[2], kFallbackTexture);

  put_u32(kFallback, 0);
  // A destination is set so that the absent resolve below is due to the missing texture and not to
  // an empty word.
  put_u32(kResolveWord, kDestination);
  const uint32_t fetch = u32(kDevice + 1024);
  const uint64_t dirty = u64(kDevice + 8);
  run();
  EXPECT_TRUE(states.empty());
  // run() does not clear this list, so the check covers the first run as well.
  EXPECT_TRUE(context_samplers.empty());
  EXPECT_EQ(count("SetTexture"), 0u);
  EXPECT_EQ(count("SetMagFilter"), 0u);
  EXPECT_EQ(count("BeginVertices"), 0u);
  EXPECT_EQ(count("Resolve"), 0u);
  EXPECT_EQ(u32(kDevice + 1024), fetch);
  EXPECT_EQ(u64(kDevice + 8), dirty);
}

TEST_F(ProjectedSpritePassTest, NoVertexRoomMeansNoResolve) {
  // With a destination present, only the failed vertex allocation can hold the resolve back.
  put_u32(kResolveWord, kDestination);
  d3d::device_record(base, kDevice).command_reset = 0;
  run();
  EXPECT_EQ(count("Resolve"), 0u);
}

TEST_F(ProjectedSpritePassTest, AFullSamplerChangeListKeepsBothSamplersAsTheyWere) {
  put_u8(kContext + 76, 1);         // tracking on
  put_u32(kContext + 1184, 84);     // the change list full
  // Both samplers start from zero words, so a clamp or mip filter written in spite of the full
  // list would show in the bits read below.
  put_u32(kDevice + 1024, 0);       // sampler 0: wrapped
  put_u32(kDevice + 1024 + 24, 0);  // sampler 1
  put_u32(kDevice + 1024 + 12, 0);
  put_u32(kDevice + 1024 + 36, 0);
  run();
  EXPECT_EQ(count("SetTexture"), 2u) << "textures are not under the change rule";
  EXPECT_EQ(count("SetMagFilter"), 0u);
  EXPECT_EQ(count("SetMinFilter"), 0u);
  for (uint32_t sampler = 0; sampler < 2; ++sampler) {
    EXPECT_EQ((u32(kDevice + 1024 + 24 * sampler) >> 10) & 0x3F, 0u) << sampler;
    EXPECT_EQ((u32(kDevice + 1024 + 24 * sampler + 12) >> 23) & 3, 0u) << sampler;
  }
  // The count must not move either, or a later entry would go past the end of the list.
  EXPECT_EQ(u32(kContext + 1184), 84u);
}

}  // namespace
}  // namespace velra::test
