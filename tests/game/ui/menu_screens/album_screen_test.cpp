// The album picture routine: layer, virtual screens and x offset, the render
// call in the album's layer and the activity indicator.
#include <cmath>

#include "album_draw_fixture.h"

namespace velra::test {
namespace {

class AlbumPictureFrameTest : public AlbumDrawFixture {
 protected:
  void SetUp() override {
    AlbumDrawFixture::SetUp();
    put_f32(0x8228A5C0, 0.25f);
    // A plain title and one thumbnail in cell 0.
    put_wide(0x83E50000, u"Album");
    put_u32(0x82E5D5F0, 0x83E50000);
    put_f32(0x82200DFC, 40.0f);
    put_f32(0x823EC968, 1000.0f);
    put_f32(0x82194838, 1.0f);
    put_f32(0x823EC05C, 240.0f);
    put_f32(0x823EC060, 150.0f);
    fill_cell(0, 3);
    put_u32(kAlbum + 64, 10);
    put_u32(0x82E95C68 + 4 * 3, 0x83E20000);
    // The indicator's sprite positions.
    put_f32(0x823EC07C, 1100.0f);
    put_f32(0x82E71AAC, 600.0f);
    put_f32(0x82289464, 1100.0f);
    put_f32(0x823EC078, 600.0f);
  }
  void frame() {
    ctx.r3 = kDrawRecord;
    sub_824E7890(ctx, base);
  }
  std::vector<Drawn2D> calls() const {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 3) out.push_back(d);
    return out;
  }
  size_t indicator_sprites() const {
    size_t n = 0;
    for (const auto& s : sprites()) n += s.sprite == 0x1B002C;
    return n;
  }
};

TEST_F(AlbumPictureFrameTest, LayoutAndLayerFollowTheDisplayAndTheLayerByte) {
  struct Case {
    uint32_t wide;
    uint8_t layer_byte;
    float thumb_x;  // cell 0 in display pixels: 145 wide, 100 of 960 narrow
    uint32_t layer;
  };
  const Case cases[] = {{1, 1, 145.0f, 5},
                        {0, 0, 100.0f * 1280.0f / 960.0f, 3},
                        {1, 2, 145.0f, 3},
                        {0, 255, 100.0f * 1280.0f / 960.0f, 3}};
  for (const Case& c : cases) {
    clear_drawn();
    put_u32(0x834A3250, c.wide);
    put_u8(0x833B8515, c.layer_byte);
    frame();
    EXPECT_EQ(u32(kDrawRecord), c.layer);
    const auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].x, c.thumb_x, 0.01f);
    EXPECT_EQ(q[0].layer, c.layer);
    // The title is centred at 640 of the display in both layouts: 640 + 0 of
    // 1280, or 640 - 160 of 960.
    const auto t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, u"Album");
    EXPECT_NEAR(t[0].x + 5 * 8 * t[0].scale / 2, 640.0f, 0.01f);
    const auto k = calls();
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(u32(k[0].at + 4), 0x824E9D70u);
    EXPECT_EQ(u32(k[0].at + 8), 0u);
    EXPECT_EQ(k[0].layer, c.layer);
    // The display size is the virtual screen again.
    EXPECT_EQ(u32(0x82BF6D68), 1280u);
    EXPECT_EQ(u32(0x82BF6D6C), 720u);
  }
}

TEST_F(AlbumPictureFrameTest, IndicatorLevelStopsAtItsBoundsAndHidesAtZero) {
  put_u32(0x82E2D830, 1);
  std::vector<float> levels;
  std::vector<size_t> shown;
  for (int i = 0; i < 5; ++i) {
    clear_drawn();
    frame();
    levels.push_back(f32(kDrawRecord + 4));
    shown.push_back(indicator_sprites());
  }
  EXPECT_EQ(levels, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  EXPECT_EQ(shown, (std::vector<size_t>{1, 1, 1, 1, 1}));
  put_u32(0x82E2D830, 0);
  put_f32(kDrawRecord + 4, 0.3f);
  clear_drawn();
  frame();
  EXPECT_FLOAT_EQ(f32(kDrawRecord + 4), 0.05f);
  EXPECT_EQ(indicator_sprites(), 1u);
  clear_drawn();
  frame();
  EXPECT_EQ(f32(kDrawRecord + 4), 0.0f);
  EXPECT_EQ(indicator_sprites(), 0u);  // not drawn at the lower bound
}

class AlbumIndicatorTest : public AlbumDrawFixture {};

TEST_F(AlbumIndicatorTest, RingAndSpinnerFramesWrapAfterThirtyTwo) {
  put_u32(0x82BF6D68, 960);
  put_u32(0x82BF6D6C, 720);
  put_u32(0x834A3250, 0);
  put_f32(0x82E71AB4, 0.75f);
  put_f32(0x823EC07C, 640.0f);
  put_f32(0x82E71AAC, 360.0f);
  put_f32(0x82289464, 600.0f);
  put_f32(0x823EC078, 300.0f);
  put_u32(0x8340F374, 31);
  ctx.f1 = 0.5;
  sub_824E9D78(ctx, base);
  auto s = sprites();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].sprite, 0x1B002Cu);
  EXPECT_EQ(s[1].sprite, 0x1B002Bu);
  for (const auto& d : s) {
    EXPECT_EQ(d.layer, 1u);
    EXPECT_EQ(d.width, 12.0f);  // squeezed by 0.75 on a 4:3 display
    EXPECT_EQ(d.height, 16.0f);
    EXPECT_EQ(d.colour, 0x7FFFFFFFu);
  }
  EXPECT_EQ(s[0].x + 6.0f, 640.0f);  // centred
  EXPECT_EQ(s[0].y + 8.0f, 360.0f);
  EXPECT_EQ(u32(0x8340F374), 0u);
  EXPECT_EQ(u32(0x82BF6D68), 960u);  // the previous virtual screen again
  clear_drawn();
  sub_824E9D78(ctx, base);
  EXPECT_EQ(sprites()[1].sprite, 0x1B000Cu);
  EXPECT_EQ(u32(0x8340F374), 1u);
}

}  // namespace
}  // namespace velra::test
