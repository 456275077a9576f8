// The lobby's overlay primitives: the nine-piece panel's grid of parts, the
// message window's box and its texts once fully open, the guide line's fit
// and caption.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"

namespace velra::test {
namespace {

struct PanelPart {
  uint32_t frame;
  float x, y, scale_x, scale_y;
  uint32_t colour;
};

class LobbyOverlayPrimitivesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f64(0x823EB800, 0.0);  // LOW
    put_f64(0x823EB870, 1.0);  // HIGH
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    // Parts 0x89 to 0x91 of 2D resource 0x16 are 1 x 1.
    constexpr uint32_t kBank = 0x83E80000;
    put_u32(0x82C04090 + 4 * 0x16, kBank);
    for (uint32_t f = 0x89; f <= 0x91; ++f) put_u32(kBank + 12 * f + 4, 0x00010001);
    // Panel constants: corner fractions 1/64 and 1/32, edges 16 and 8, steps 2 and 4.
    put_f32(0x823EC150, 1.0f / 64);
    put_f32(0x823EC148, 1.0f / 32);
    put_f32(0x823EC14C, 16.0f);
    put_f32(0x823EC144, 8.0f);
    put_f32(0x821E2AA8, 2.0f);
    put_f32(0x823BD024, 4.0f);
  }
  std::vector<PanelPart> panel(float w, float h, float sx, float sy, float alpha, uint32_t colour) {
    ctx.f1 = 100.0;
    ctx.f2 = 50.0;
    ctx.f3 = w;
    ctx.f4 = h;
    ctx.f5 = sx;
    ctx.f6 = sy;
    ctx.f7 = alpha;
    ctx.r9 = colour;
    sub_825828A8(ctx, base);
    std::vector<PanelPart> parts;
    probe.drain(base, [&](uint32_t, const PPCContext& view) {
      const uint32_t item = guest::r32(view.r3);
      parts.push_back({u32(item + 4), f32(item + 12), f32(item + 16), f32(item + 24),
                       f32(item + 28), u32(item + 36)});
    });
    return parts;
  }
  void put_text(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  ItemSubmitProbe probe;
};

TEST_F(LobbyOverlayPrimitivesTest, NinePiecePanelGrid) {
  // Width 40, height 20, scales 2 and 3 around (100, 50): corners 40/64 and
  // 20/32 = 0.625, middles 24 and 12; x 60, 62.5, 110.5; y 20, 27.5, 63.5.
  const auto parts = panel(40, 20, 2, 3, 0.5f, 0xC8112233);
  ASSERT_EQ(parts.size(), 9u);
  const float xs[3] = {60, 62.5f, 110.5f}, ys[3] = {20, 27.5f, 63.5f};
  const float col[3] = {1.25f, 48, 1.25f}, row[3] = {1.875f, 36, 1.875f};
  for (uint32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parts[i].frame, 0x00160089u + i);
    EXPECT_EQ(parts[i].x, xs[i % 3]);
    EXPECT_EQ(parts[i].y, ys[i / 3]);
    EXPECT_EQ(parts[i].scale_x, col[i % 3]);
    EXPECT_EQ(parts[i].scale_y, row[i / 3]);
    EXPECT_EQ(parts[i].colour, 0x64112233u);  // alpha 200 x 0.5
  }
}

TEST_F(LobbyOverlayPrimitivesTest, PanelEdgeCases) {
  // Not wider than the edge: the middle column takes LOW (0) x f5; the alpha
  // is capped at 255; a corner fraction above unit becomes HIGH.
  auto parts = panel(10, 80, 2, 1, 2.0f, 0xC8000000);
  ASSERT_EQ(parts.size(), 9u);
  EXPECT_EQ(parts[1].scale_x, 0.0f);
  EXPECT_EQ(parts[0].scale_x, 10.0f / 64 * 2);
  EXPECT_EQ(parts[0].scale_y, 1.0f);  // 80 / 32 = 2.5 > unit: HIGH x 1
  EXPECT_EQ(parts[0].colour, 0xFF000000u);
  // A zero width, height or vertical scale draws nothing.
  EXPECT_TRUE(panel(0, 20, 2, 3, 1, 0xFF000000).empty());
  EXPECT_TRUE(panel(40, 0, 2, 3, 1, 0xFF000000).empty());
  EXPECT_TRUE(panel(40, 20, 2, 0, 1, 0xFF000000).empty());
}

TEST_F(LobbyOverlayPrimitivesTest, MessageWindowGrowsAndShowsItsTextsWhenFullyOpen) {
  put_f32(0x82E2ADC8, 200.0f);
  put_f32(0x82E2ADCC, 100.0f);
  put_f32(0x82289470, 255.0f);
  for (uint32_t f : {0x83C43560u, 0x83C43520u, 0x83C43590u}) put_f32(f, 400.0f);
  put_text(0x83100000, u"HEAD");
  put_text(0x83100040, u"BODY");
  put_text(0x83100080, u"MORE");
  struct Case {
    double progress;
    uint32_t third;
    float width;
    uint8_t fade;
    std::vector<std::u16string> texts;
  } cases[] = {
      {-0.25, 0x83100080, 0.0f, 0, {}},
      {0.5, 0x83100080, 100.0f, 127, {}},
      {1.0, 0, 200.0f, 255, {u"HEAD", u"BODY"}},
      {1.5, 0x83100080, 200.0f, 255, {u"HEAD", u"BODY", u"MORE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    set_up_drawn_2d_world(base);
    ctx.r4 = 0x83100000;
    ctx.r5 = 0x83100040;
    ctx.r6 = c.third;
    ctx.f1 = c.progress;
    sub_8257FA10(ctx, base);
    EXPECT_EQ(u32(0x83DCB1C4 + 16), 0xB4505050u);
    EXPECT_EQ(f32(0x83DCB1C4 + 8), c.width);
    EXPECT_EQ(f32(0x83DCB1C4 + 12), c.width / 2);
    EXPECT_EQ(u8(0x83DCB1C4 + 31), c.fade);
    auto texts = drawn_strings(base);
    std::erase_if(texts, [](const std::u16string& t) { return t.empty(); });
    EXPECT_EQ(texts, c.texts);
  }
}

TEST_F(LobbyOverlayPrimitivesTest, GuideLineScalesAWidePairAndDrawsTheCaption) {
  put_text(0x823BCF28, u"%s%s");
  put_text(0x83100000, u"LEFT");
  put_text(0x83100040, u"RIGHT");
  put_text(0x83100080, u"CAP");
  put_f32(0x821CD7A4, 1.0f);  // pair scale in language 0
  put_f32(0x82064468, 2.0f);  // caption scale in language 0
  struct Case {
    float limit;
    uint32_t caption;
    float pair_scale;
    size_t texts;
  } cases[] = {
      {200.0f, 0, 1.0f, 2},          // 9 glyphs of 8: 72 fits
      {36.0f, 0x83100080, 0.5f, 3},  // 72 > 36: scaled by 36 / 72
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    set_up_drawn_2d_world(base);
    put_f32(0x83C435C8, c.limit);
    ctx.r4 = c.caption;
    ctx.r5 = 0x83100040;
    ctx.r6 = 0x83100000;
    sub_8257F730(ctx, base);
    const auto texts = drawn_texts(base);
    ASSERT_EQ(texts.size(), c.texts);
    for (const auto& t : texts) {
      if (t.text == u"LEFT" || t.text == u"RIGHT") {
        EXPECT_EQ(t.scale, c.pair_scale);
      }
    }
    EXPECT_EQ(f32(0x82BF6D90), 1.0f);
  }
}

}  // namespace
}  // namespace velra::test
