// The picture frame of the photo HUD: its size from the height limit, the
// width factors and the clamp to the screen; the fade overlay and the taken
// picture by photo state, with an alpha that keeps the low 8 bits and a
// picture item that carries no stale mode bits; the four margins of the frame
// mask for both camera kinds.
#include "photo_overlay_fixture.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

constexpr uint32_t kFrameWidth = kPhotoOverlay, kFrameHeight = kPhotoOverlay + 4;
constexpr uint32_t kPicture = 0x50001234;

struct Rect {
  float x, y, width, height;
  uint32_t colour;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ", " << std::hex
            << r.colour << std::dec << "}";
}

class PhotoFrameTest : public PhotoOverlayFixture {
 protected:
  void SetUp() override {
    PhotoOverlayFixture::SetUp();
    screen(1000, 600);
    put_f32(0x823EB9CC, 500.0f);  // height limit
    put_f32(0x82200B94, 1.5f);    // width factor, wide screen
    put_f32(0x821CE4A4, 1.25f);   // and 4:3
    put_f32(0x823EB9C8, 0.8f);    // height factor of a clamped frame, wide screen
    // 4:3's height factor is the half at 0x820BD90C (0.5), also the margin split.
    photo().capture_surface = kPicture;
  }
  void screen(int32_t width, int32_t height) {
    put_u32(0x834A3244, static_cast<uint32_t>(width));
    put_u32(0x834A324C, static_cast<uint32_t>(height));
  }
  std::pair<float, float> frame_size() {
    put_f32(kFrameWidth, -1.0f);
    put_f32(kFrameHeight, -1.0f);
    ctx.r3 = 0;
    ctx.r4 = kFrameWidth;
    ctx.r5 = kFrameHeight;
    sub_824F54C8(ctx, base);
    return {f32(kFrameWidth), f32(kFrameHeight)};
  }
  // Rectangles (type-7 commands) and picture quads (type 6) in order.
  std::vector<Drawn2D> commands() {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 7 || d.kind == 6) out.push_back(d);
    return out;
  }
  std::vector<Rect> rects() {
    std::vector<Rect> out;
    for (const Drawn2D& d : commands())
      if (d.kind == 7) out.push_back({d.x, d.y, d.width, d.height, u32(d.at + 24)});
    return out;
  }
  void fade_overlay(uint32_t state, float fade) {
    set_up_item_quad_probe_list(base);
    photo().state = state;
    put_f32(kOverlay + 12, fade);
    ctx.r3 = kOverlay;
    sub_824F5590(ctx, base);
  }
  void frame_mask(float fw, float fh) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kOverlay;
    ctx.f1 = fw;
    ctx.f2 = fh;
    sub_824F5840(ctx, base);
  }
};

TEST_F(PhotoFrameTest, FrameSizeFollowsTheHeightLimitAndIsClampedToTheScreen) {
  struct Case {
    int32_t width, height;
    uint32_t wide;
    float width_factor;
    float fw, fh;
  };
  const Case cases[] = {
      {1000, 600, 1, 1.5f, 750, 500},   // the height limit
      {1000, 400, 1, 1.5f, 600, 400},   // a screen shorter than the limit
      {1000, 600, 0, 1.25f, 625, 500},  // the 4:3 width factor
      {1000, 600, 1, 2.5f, 1000, 400},  // clamped: height x 0.8, not from the width
      {1000, 600, 0, 2.5f, 1000, 250},  // clamped on 4:3: height x 0.5
      {750, 600, 1, 1.5f, 750, 500},    // exactly the screen width is not clamped
  };
  for (const Case& c : cases) {
    screen(c.width, c.height);
    put_u32(0x834A3250, c.wide);
    put_f32(c.wide ? 0x82200B94 : 0x821CE4A4, c.width_factor);
    EXPECT_EQ(frame_size(), std::make_pair(c.fw, c.fh))
        << c.width << " x " << c.height << " wide " << c.wide << " factor " << c.width_factor;
  }
}

TEST_F(PhotoFrameTest, FadeOverlayDrawsByPhotoState) {
  enum Drawn { kNothing, kDark, kPictureOnly, kPictureThenDark };
  const Drawn by_state[] = {kNothing, kNothing, kDark, kPictureOnly, kPictureThenDark,
                            kDark,    kDark,    kDark, kNothing,     kNothing};
  for (uint32_t state = 0; state < 10; ++state) {
    fade_overlay(state, 0.5f);
    std::vector<uint8_t> kinds;
    for (const Drawn2D& d : commands()) kinds.push_back(d.kind);
    const std::vector<uint8_t> expected[] = {{}, {7}, {6}, {6, 7}};
    EXPECT_EQ(kinds, expected[by_state[state]]) << "state " << state;
  }
  fade_overlay(kPhotoFadeIn, 0.5f);
  const auto drawn = commands();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].layer, 6u) << "the picture lies one layer above the HUD";
  EXPECT_EQ(drawn[1].layer, 5u);
  EXPECT_EQ(rects(), (std::vector<Rect>{{0, 0, 1000, 600, 0x7F000000}}));
}

TEST_F(PhotoFrameTest, FadeAlphaKeepsTheLowEightBits) {
  for (auto [fade, alpha] : {std::pair{0.0f, 0u}, {1.0f, 0xFFu}, {2.0f, 0xFEu}, {1.5f, 0x7Eu}}) {
    fade_overlay(kPhotoShown, fade);
    const auto r = rects();
    ASSERT_EQ(r.size(), 1u) << fade;
    EXPECT_EQ(r[0].colour, alpha << 24) << fade;
  }
}

TEST_F(PhotoFrameTest, PictureCoversTheScreenWithNoStaleModeBits) {
  // The picture item is built in the stack frame: stale bytes there must not
  // reach its mode bits or its texture companion.
  guest::fill_guest(base, static_cast<uint32_t>(ctx.r1) - 0x400, 0xFF, 0x400);
  fade_overlay(kPhotoIdle, 0.0f);
  const auto drawn = commands();
  ASSERT_EQ(drawn.size(), 1u);
  const auto& quad = guest::at<game::drawing_2d::Draw2DScreenQuadCommand>(base, drawn[0].at);
  EXPECT_EQ(quad.texture.get(), kPicture);
  EXPECT_EQ(quad.texture_companion.get(), 0u);
  EXPECT_EQ(quad.x.get(), 0.0f);
  EXPECT_EQ(quad.width.get(), 1000.0f);
  EXPECT_EQ(quad.height.get(), 600.0f);
  EXPECT_EQ(quad.texel_left.get(), 0);
  EXPECT_EQ(quad.texel_right.get(), 1000);
  EXPECT_EQ(quad.texel_bottom.get(), 600);
  EXPECT_EQ(quad.colour.get(), 0xFFFFFFFFu) << "opaque whatever the fade";
  EXPECT_EQ(quad.blend_preset.get(), 0u);
  EXPECT_EQ(quad.uv_mode, 0);
  EXPECT_EQ(quad.filter, 0);
  EXPECT_EQ(quad.uv_mode_a, 0);
  EXPECT_EQ(quad.uv_mode_b, 0);
}

TEST_F(PhotoFrameTest, FrameMaskDarkensTheFourMargins) {
  photo().release_level = 0.5f;
  struct Case {
    uint32_t camera_625, camera_627;
    std::vector<Rect> margins;
  };
  constexpr uint32_t a = 0x7F000000;
  const Case cases[] = {
      // First kind: the margins meet at the frame edges.
      {1,
       0,
       {{0, 0, 125, 600, a}, {875, 0, 125, 600, a}, {125, 0, 750, 50, a}, {125, 550, 750, 50, a}}},
      {1,
       1,
       {{0, 0, 125, 600, a}, {875, 0, 125, 600, a}, {125, 0, 750, 50, a}, {125, 550, 750, 50, a}}},
      // Second kind: the right margin starts half a unit further left.
      {0,
       1,
       {{0, 0, 125, 600, a},
        {874.5f, 0, 125.5f, 600, a},
        {125, 0, 749.5f, 50, a},
        {125, 550, 749.5f, 50, a}}},
  };
  for (const Case& c : cases) {
    photo().camera_625 = c.camera_625;
    photo().camera_627 = c.camera_627;
    frame_mask(750, 500);
    EXPECT_EQ(rects(), c.margins) << c.camera_625 << "/" << c.camera_627;
  }
}

}  // namespace
}  // namespace velra::test
