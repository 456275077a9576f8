// Off-screen pictures: the surfaces made for a texture (the depth surface
// right behind the colour surface in EDRAM), the inline sampler filtering
// under the change rule, the captured-picture quad and the texel-rectangle
// texture coordinates.
#include <vector>

#include "core/engine/render_context.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

namespace d3d = velra::platform::d3d;

constexpr uint32_t kRc = 0x83DC4EE8;
constexpr uint32_t kDevice = 0x83E56000;
constexpr uint32_t kTarget = 0x83E5F000;
constexpr uint32_t kRect = 0x83E5F100;
constexpr uint32_t kQuad = 0x83DC8F70;

// Gives the render context a device and makes textures through the guest's own creation routine,
// so the routines under test work on real texture objects. u() and v() read the coordinates of the
// 24-byte vertices at kQuad.
class PictureSurfacesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRc + 72, kDevice);
    put_u32(0x83DC4F30, kDevice);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823E9434, 0.0f);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
  }
  uint32_t texture(uint32_t width, uint32_t height) {
    ctx.r3 = width;
    ctx.r4 = height;
    ctx.r5 = 1;
    ctx.r6 = 0;
    ctx.r7 = 0;
    // The texture's format. The colour surface made for the texture is expected to carry the same
    // value.
    ctx.r8 = 0x18280186;
    ctx.r9 = 0;
    ctx.r10 = 0;
    sub_826F6B80(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<d3d::CallRecord> calls(std::string_view name) const {
    return d3d::CallLog().records(name);
  }
  float u(int vertex) const { return f32(kQuad + 24 * vertex + 16); }
  float v(int vertex) const { return f32(kQuad + 24 * vertex + 20); }
};

TEST_F(PictureSurfacesTest, TheDepthSurfaceFollowsTheColourSurfaceInEdram) {
  const uint32_t tex = texture(100, 100);
  ASSERT_NE(tex, 0u);
  // The place in EDRAM where the colour surface goes (40) and the hierarchical base handed to the
  // depth surface (7).
  put_u32(kRc + 44, 40);
  put_u32(kRc + 48, 7);
  // A texture left in the record from before: the routine has to release it once and clear the
  // word.
  put_u32(kTarget + 12, texture(8, 8));
  // Drops the calls logged while the textures were made, so that the counts below belong to the
  // routine alone.
  d3d::CallLog().clear();
  ctx.r3 = kTarget;
  ctx.r4 = tex;
  sub_824DC338(ctx, base);
  EXPECT_EQ(calls("Release").size(), 1u);
  EXPECT_EQ(u32(kTarget + 12), 0u);
  EXPECT_EQ(u32(kTarget + 8), tex);
  const auto made = calls("CreateRenderTarget");
  ASSERT_EQ(made.size(), 2u);
  // {width, height, format, multisample, EDRAM base, hierarchical base, surface}
  EXPECT_EQ(made[0].args[0], 100u);
  EXPECT_EQ(made[0].args[2], 0x18280186u);
  EXPECT_EQ(made[0].args[4], 40u);
  EXPECT_EQ(made[1].args[2], 0x2D200196u);
  // Width 100 takes two 80-wide tiles and height 100 rounds up to 112, a multiple of 16: 160 x 112
  // x 4 = 71680 bytes, or 14 tiles of 5120.
  EXPECT_EQ(made[1].args[4], 40u + 14u);  // ceil(100 / 80) x 80 x 112 x 4 / 5120
  EXPECT_EQ(made[1].args[5], 7u);
  EXPECT_EQ(u32(kTarget + 0), made[0].args[6]);
  EXPECT_EQ(u32(kTarget + 4), made[1].args[6]);
}

TEST_F(PictureSurfacesTest, FilteringIsWrittenInlineAndRecordedWhileTracking) {
  const uint32_t word0 = d3d::fetch_constant_word0(kDevice, 0);
  const uint32_t word1 = d3d::fetch_constant_word0(kDevice, 1);
  // The order matters: the tracked pass runs last, so its change records are still there after the
  // loop and tracking stays on for the full-list check.
  for (bool tracking : {false, true}) {
    SCOPED_TRACE(tracking);
    // All ones in one word and zero in the other show both sides of the masked write: bits 10-15
    // become 0x4800 and the other bits keep their value.
    put_u32(word0, 0xFFFFFFFF);
    put_u32(word1, 0);
    put_u64(kDevice + 16, 0);
    put_u8(kRc + 76, tracking ? 1 : 0);
    put_u32(kRc + 1184, 0);
    ctx.r3 = kRc;
    sub_824DC998(ctx, base);
    EXPECT_EQ(u32(word0), 0xFFFF4BFFu);
    EXPECT_EQ(u32(word1), 0x4800u);
    // Bits 43 and 42, one for each sampler. Binding a texture to sampler 0 passes bit 43 alone, as
    // the SetTexture check further down shows.
    EXPECT_EQ(u64(kDevice + 16), 0xC0000000000ull);
    EXPECT_EQ(u32(kRc + 1184), tracking ? 4u : 0u);
  }
  EXPECT_EQ(u32(kRc + 512 + 8 * 2), 1u);  // third change: sampler 1, state 1
  EXPECT_EQ(u32(kRc + 512 + 8 * 2 + 4), 1u);

  // A full change list drops the change altogether.
  put_u32(word1, 0);
  // 84 records of 8 bytes starting at +512 end at +1184, exactly where this count is stored, so
  // one more record would overwrite the count.
  put_u32(kRc + 1184, 84);
  sub_824DC998(ctx, base);
  EXPECT_EQ(u32(word1), 0u);
  ctx.r3 = kRc;
  sub_824DE698(ctx, base);
  EXPECT_TRUE(calls("SetMinFilter").empty());
  // Only the count changes between the two calls, so the refusal above came from the full list.
  put_u32(kRc + 1184, 0);
  sub_824DE698(ctx, base);
  ASSERT_EQ(calls("SetMinFilter").size(), 1u);
  EXPECT_EQ(calls("SetMinFilter")[0].args, (std::vector<uint64_t>{kDevice, 0, 2}));
  EXPECT_EQ(u32(kRc + 512), 0u);
  EXPECT_EQ(u32(kRc + 516), 6u);
}

TEST_F(PictureSurfacesTest, TheCapturedPictureIsShownCentredWithTheRectangleAsOffset) {
  const uint32_t tex = texture(1480, 720);
  put_u32(0x83C0EE94, tex);
  put_f32(0x839848B4, 0.0f);
  put_f32(0x83C0EED0, 0.0f);
  struct Case {
    uint16_t pw, ph;
    float x, y, w, h;
    // For the 1480-wide picture, (1480 - 1280) / 2 = 100 texels are cut off on each side, giving
    // 100 / 1480 and 1380 / 1480. The first case ends at 1 although the texture is 1480 wide: the
    // divisor is the stored picture width pw.
    float u0, u1, v0, v1;
  } cases[] = {
      {1280, 720, 0, 0, 1280, 720, 0.0f, 1.0f, 0.0f, 1.0f},
      {1480, 720, 0, 0, 1280, 720, 100.0f / 1480, 1380.0f / 1480, 0.0f, 1.0f},
  };
  // Not shown: nothing is drawn.
  ctx.r3 = kRect;
  sub_824DC768(ctx, base);
  EXPECT_TRUE(calls("SetTexture").empty());
  put_u8(0x83C0EECD, 1);
  for (const Case& c : cases) {
    put_u16(0x83C0EE88, c.pw);
    put_u16(0x83C0EE8A, c.ph);
    put_f32(kRect + 0, c.x);
    put_f32(kRect + 4, c.y);
    put_f32(kRect + 8, c.w);
    put_f32(kRect + 12, c.h);
    ctx.r3 = kRect;
    sub_824DC768(ctx, base);
    // Vertices run top-left, bottom-left, bottom-right, top-right, so 0 and 3 give the left and
    // right edges, 0 and 1 the top and bottom.
    EXPECT_EQ(u(0), c.u0);
    EXPECT_EQ(u(3), c.u1);
    EXPECT_EQ(v(0), c.v0);
    EXPECT_EQ(v(1), c.v1);
  }
  EXPECT_EQ(f32(kQuad + 24 * 2 + 0), 1280.0f);
  EXPECT_EQ(f32(kQuad + 24 * 2 + 4), 720.0f);
  EXPECT_EQ(u32(kQuad + 12), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x83DC7748 + 360), 1u);
  const auto bound = calls("SetTexture");
  ASSERT_FALSE(bound.empty());
  EXPECT_EQ(bound[0].args, (std::vector<uint64_t>{kDevice, 0, tex, 0x80000000000ull}));
}

TEST_F(PictureSurfacesTest, TexelRectangleGivesTheCornersTextureCoordinates) {
  ctx.r3 = kQuad;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 64;
  ctx.r8 = 32;
  ctx.r9 = 128;
  ctx.r10 = 64;
  // The rectangle starts at texel 0, so its far corner is 64 / 128 = 0.5 and 32 / 64 = 0.5.
  sub_824DCCC0(ctx, base);
  EXPECT_EQ((std::vector<float>{u(0), v(0), u(1), v(1), u(2), v(2), u(3), v(3)}),
            (std::vector<float>{0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0}));
}

TEST_F(PictureSurfacesTest, RedirectingTwiceDropsTheFirstSavedTargets) {
  put_f32(0x82063DE0, 1.0f);
  const uint32_t screen = texture(16, 16), depth = texture(16, 16);
  const uint32_t colour_a = texture(8, 8), colour_b = texture(8, 8);
  const uint32_t picture = texture(320, 180);
  put_u32(kDevice + 12168, screen);
  put_u32(kDevice + 12184, depth);
  // Six different words, so that the saved copy at +20 to +40 can be checked by position.
  for (uint32_t i = 0; i < 6; ++i) put_u32(kRc + 16 + 4 * i, 100 + i);
  put_u32(kTarget, colour_a);
  put_u32(kTarget + 4, 0);
  put_u32(kTarget + 8, picture);
  d3d::CallLog().clear();
  ctx.r3 = kTarget;
  sub_824DC440(ctx, base);
  EXPECT_EQ(u32(kTarget + 12), screen);
  EXPECT_EQ(u32(kTarget + 16), depth);
  EXPECT_EQ(u32(kTarget + 20), 100u);  // the saved viewport
  EXPECT_EQ(u32(kTarget + 40), 105u);
  EXPECT_EQ(u32(kDevice + 12168), colour_a);
  EXPECT_EQ(u32(kRc + 16 + 8), 320u);  // the viewport covers the picture
  EXPECT_EQ(u32(kRc + 16 + 12), 180u);
  EXPECT_EQ(f32(kRc + 16 + 20), 1.0f);

  // The second redirection drops the references of the first and saves the
  // redirected targets (no depth surface: 0 stays 0).
  put_u32(kTarget, colour_b);
  ctx.r3 = kTarget;
  sub_824DC440(ctx, base);
  EXPECT_EQ(u32(kTarget + 12), colour_a);
  EXPECT_EQ(u32(kTarget + 16), 0u);
  // The first call saved 102 in this word. Redirecting again overwrites it, so the record no
  // longer holds the original viewport.
  EXPECT_EQ(u32(kTarget + 20 + 8), 320u);  // the redirected viewport was saved
  EXPECT_EQ(u32(kDevice + 12168), colour_b);
}

}  // namespace
}  // namespace velra::test
