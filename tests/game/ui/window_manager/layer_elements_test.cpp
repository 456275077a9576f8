// Element drawing routines of the menu layers: the icon, sprite and label
// drawers and the routines that draw from layout element records.
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

class LayerElementsTest : public GameTest {
 protected:
  ItemSubmitProbe probe;
  static constexpr uint32_t kElement = 0x83E00000;
  static constexpr uint32_t kBlock = 0x8340F320;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82289470, 255.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82200B94, 2.0f);
    put_f32(0x82064468, 0.75f);
    put_f32(0x821CD814, 0.5f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82AC0210, 10.0f);
    put_f32(0x82194800, 20.0f);
    put_f32(0x823EC810, 100.0f);
    put_f32(0x823EC8AC, 4.0f);
    put_f32(0x823EC8A8, 50.0f);
    set_up_item_quad_probe_list(base);
    // Frames 0 and 0xABC of bank 0 are 1 x 1: the quads show the scales.
    put_u32(0x82C04090, 0x83E30000);
    put_u32(0x83E30000 + 4, 0x00010001);
    put_u32(0x83E30000 + 12 * 0xABC + 4, 0x00010001);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      drain_items();
      record(address, c);
    });
  }
  // Logs the item submits of the commands written since the last call.
  void drain_items() {
    probe.drain(base, [this](uint32_t address, PPCContext& c) { record(address, c); });
  }
  void record(uint32_t address, PPCContext& c) {
    const uint32_t r3 = guest::r32(c.r3);
    switch (address) {
      case 0x82460E68:  // the reset writes defaults over the block
        for (uint32_t k = 0; k < 48; k += 4) put_u32(kBlock + k, 0);
        for (uint32_t k = 16; k < 32; k += 4) put_f32(kBlock + k, 1.0f);
        break;
      case 0x824E5840:
        calls.push_back(fmt::format("icon {} {} {} {} {} {} {} {} {}", r3,
                                    static_cast<int64_t>(c.r4), static_cast<int64_t>(c.r5), c.r6,
                                    c.r7, c.r8, c.f1, f32(kBlock + 24), f32(kBlock + 28)));
        break;
      case 0x824DF090:  // an item quad drawn: frame, place, layer, scales, colour
        calls.push_back(fmt::format("sprite {:X} {} {} {} {} {} {:08X}", u32(r3 + 4), f32(r3 + 12),
                                    f32(r3 + 16), u8(r3 + 20), f32(r3 + 24), f32(r3 + 28),
                                    u32(r3 + 36)));
        break;
      default: break;
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  std::vector<std::string> take() {
    drain_items();
    return std::exchange(calls, {});
  }
  using Calls = std::vector<std::string>;
  std::vector<std::string> calls;
};

TEST_F(LayerElementsTest, IconDrawsThroughAFreshBlockAndPutsTheCallersBack) {
  for (uint32_t k = 0; k < 48; ++k) put_u8(kBlock + k, static_cast<uint8_t>(k * 7));
  const auto before = bytes(kBlock, 48);
  ctx.r3 = 0x1FFFF, ctx.r4 = 20, ctx.r5 = 1, ctx.r7 = 9, ctx.r9 = 3;
  ctx.f1 = 0.5, ctx.f2 = 0.25, ctx.f3 = 1.5;
  sub_824C7858(ctx, base);
  drain_items();
  // x as a signed 16-bit value; fade and brightness scaled by the factor.
  // The icon's sprite item: position, layer 1, anchor 0xFF, alpha the low
  // byte of 1.5 x 255.
  // The brightness (0.25 x 2) is the fresh block's vertical scale.
  EXPECT_EQ(take(), (Calls{"sprite 0 -1 20 1 1 0.5 7EFFFFFF"}));
  EXPECT_EQ(bytes(kBlock, 48), before);
}

TEST_F(LayerElementsTest, SpriteCarriesFadeAndBrightnessInItsColour) {
  guest::Frame frame(ctx, base, 0x100);
  guest::set_stack_arg(base, frame.sp(), 8, 0x1234);
  ctx.r3 = 0xABC, ctx.r4 = guest::sign_extend(-5), ctx.r5 = 7, ctx.r6 = 33;
  ctx.f1 = 1.0, ctx.f2 = 0.5, ctx.f3 = 2.0, ctx.f4 = 3.0;
  sub_824C8ED8(ctx, base);
  drain_items();
  EXPECT_EQ(take(), (Calls{"sprite ABC -5 7 33 2 3 FF7F7F7F"}));
}

TEST_F(LayerElementsTest, LabelReplacesTheAlphaAndTakesItsStackArguments) {
  guest::Frame frame(ctx, base, 0x100);
  guest::set_stack_arg(base, frame.sp(), 9, 0x7FFF0120);  // width limit 0x0120
  guest::set_stack_arg(base, frame.sp(), 10, 2);          // size nibble
  ctx.r3 = 0x83E00400, ctx.r4 = 10, ctx.r5 = 11, ctx.r6 = 1, ctx.r8 = 0x12345678, ctx.r9 = 44;
  ctx.f1 = 0.5, ctx.f2 = 1.25, ctx.f3 = 1.5;
  set_up_drawn_2d_world(base);
  put_u16(0x83E00400, 'L');
  sub_824C8FC8(ctx, base);
  // The text at (10, 11) on layer 1, standing on its point (anchor 44: the
  // glyph, 16 x 1.5 high, ends at y 11), in 1.25 x 1.5 scales, the colour
  // with the fade's alpha 0x7F, and its drop shadow under it.
  const auto glyphs = drawn_2d(base);
  ASSERT_EQ(glyphs.size(), 2u);
  const uint32_t colours[2] = {0x7F303030, 0x7F345678};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(glyphs[i].frame, uint32_t{'L'});
    EXPECT_EQ(glyphs[i].x, 10.0f);
    EXPECT_EQ(glyphs[i].y, 11.0f - 24.0f);
    EXPECT_EQ(glyphs[i].width, 8 * 1.25f);
    EXPECT_EQ(glyphs[i].height, 16 * 1.5f);
    EXPECT_EQ(glyphs[i].colour, colours[i]);
    EXPECT_EQ(glyphs[i].layer, 1u);
  }
}

TEST_F(LayerElementsTest, ElementLabelsPlaceTheirTextOrDrawNothing) {
  put_u16(kElement + 24, 100);
  put_u16(kElement + 26, 40);
  put_u16(kElement + 28, 51);
  put_u16(kElement + 36, 30);
  ctx.r3 = kElement, ctx.r4 = 0, ctx.r9 = 0, ctx.r10 = 60, ctx.f1 = 1.0;
  sub_824C9A08(ctx, base);
  drain_items();
  sub_824C99A0(ctx, base);
  drain_items();
  for (uint32_t index : {0u, 4u}) {
    ctx.r3 = kElement, ctx.r7 = index;
    sub_824C94A0(ctx, base);
    drain_items();
  }
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(drawn_2d(base).empty());

  set_up_drawn_2d_world(base);
  put_u16(0x83E00400, 'A');
  put_u16(0x823BCD20, 'C');
  ctx.r3 = kElement, ctx.r4 = 0, ctx.r9 = 0x83E00400, ctx.r10 = 60, ctx.f1 = 1.0;
  sub_824C9A08(ctx, base);  // centred: 100 - 51 / 2
  ctx.r3 = kElement, ctx.r4 = 0xFFF6, ctx.r9 = 0x83E00400, ctx.f1 = 1.0;
  sub_824C99A0(ctx, base);
  drain_items();
  ctx.r3 = kElement, ctx.r4 = 3, ctx.r7 = 2, ctx.r8 = 0xFF00FF00, ctx.f1 = 1.0, ctx.f3 = 70.9;
  ctx.f4 = 2.0;
  sub_824C94A0(ctx, base);  // x = trunc(30 + 2 + 0.5)
  // Each label is centred on its point (anchor 80), shadowed, on the layer
  // it was given: (75, 41) at 0.5, (-10, 41) at 0.75 and the fixed text at
  // (32, 41) at 0.75 in the colour given.
  const struct {
    uint32_t character;
    float x, y, scale;
    uint32_t colour, layer;
  } want[] = {{'A', 75, 41, 0.5f, 0xFFFFFFFF, 1},
              {'A', -10, 41, 0.75f, 0xFFFFFFFF, 2},
              {'C', 32, 41, 0.75f, 0xFF00FF00, 3}};
  const auto glyphs = drawn_2d(base);
  ASSERT_EQ(glyphs.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (int shadow = 0; shadow < 2; ++shadow) {
      const Drawn2D& g = glyphs[2 * i + 1 - shadow];
      EXPECT_EQ(g.frame, want[i].character);
      EXPECT_EQ(g.x, want[i].x - 4 * want[i].scale);
      EXPECT_EQ(g.y, want[i].y - 8 * want[i].scale);
      EXPECT_EQ(g.width, 8 * want[i].scale);
      EXPECT_EQ(g.colour, shadow ? 0xFF303030u : want[i].colour);
      EXPECT_EQ(g.layer, want[i].layer);
    }
  }
}

TEST_F(LayerElementsTest, ScaledElementsPlaceSpritesRectanglesAndCrossFades) {
  put_f32(kElement + 4, 12.9f);
  put_f32(kElement + 24, 0.5f);  // scale
  put_u16(kElement + 30, 60);
  put_u16(kElement + 32, 41);
  put_u16(kElement + 34, 0xFFEC);  // -20
  put_u16(kElement + 40, 200);
  ctx.r3 = kElement, ctx.r4 = 2, ctx.r6 = 0xFFFFFFFF, ctx.f1 = 0.5;
  sub_824C9418(ctx, base);
  drain_items();
  EXPECT_TRUE(take().empty());
  ctx.r3 = kElement, ctx.r4 = 2, ctx.r6 = 0, ctx.f1 = 0.5;
  sub_824C9418(ctx, base);
  drain_items();
  EXPECT_EQ(take(), (Calls{"sprite 0 205 59.75 2 0.5 0.5 7F7F7F7F"}));
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);
  put_u16(0x83E00500, 'A');
  put_u16(0x83E00600, 'B');
  ctx.r3 = kElement, ctx.r4 = 6, ctx.r7 = 0xC0, ctx.f1 = 0.5, ctx.f2 = 0.25;
  sub_824C91F8(ctx, base);
  drain_items();
  // The cross-fading text draws text A over text B at the lobby menu level
  // 10 of 20 (both at half the fade's alpha): each element shows the x, y,
  // style, colour, fade, scale, layer byte and width limit it was given.
  put_u16(0x82C0A294, 10);
  put_f32(0x821CE4BC, 0.1f);
  put_u32(0x82E27BD8, 0x83E01000);  // a session in its first state
  for (uint32_t wide : {1u, 0u}) {
    ctx.r3 = kElement, ctx.r4 = 1, ctx.r6 = 0xFFFFFF, ctx.r7 = 0x83E00500, ctx.r8 = 0x83E00600;
    ctx.r9 = wide;
    ctx.f1 = 0.75;
    sub_824C9300(ctx, base);
    drain_items();
  }
  // The rectangle (12, 60, 20 x -10) as a box centred on its point, on
  // layer 6.
  const auto boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].x, 12.0f - 10.0f);
  EXPECT_EQ(boxes[0].y, 60.0f + 5.0f);
  EXPECT_EQ(boxes[0].width, 20.0f);
  EXPECT_EQ(boxes[0].height, -10.0f);
  EXPECT_EQ(boxes[0].layer, 6u);
  // Then text A (in the wide font's page glyphs) at y 60 and text B at y
  // 62, both centred vertically (anchor 16) at scale 0.5, at x 210 and then
  // 202, with three quarters of full alpha, on layer 1.
  std::vector<Drawn2D> glyphs;
  for (const Drawn2D& d : drawn_2d(base))
    if (d.frame < 400 && (d.colour & 0xFFFFFF) != 0x303030) glyphs.push_back(d);
  ASSERT_EQ(glyphs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Drawn2D& g = glyphs[i];
    EXPECT_EQ(g.x, i < 2 ? 210.0f : 202.0f);
    if (i % 2 == 0) {
      EXPECT_EQ(g.kind, 18u);
      EXPECT_EQ(g.y, 56.0f);
    } else {
      EXPECT_EQ(g.frame, uint32_t{'B'});
      EXPECT_EQ(g.y, 62.0f - 4.0f);
      EXPECT_EQ(g.width, 4.0f);
    }
    EXPECT_EQ(g.colour, 0xBFFFFFFFu);
    EXPECT_EQ(g.layer, 1u);
  }
}

TEST_F(LayerElementsTest, BoxedElementRectangleTakesItsIntegerFields) {
  put_f32(kElement + 0, -7.9f);
  put_u16(kElement + 24, 15);
  put_u16(kElement + 28, 300);
  put_u16(kElement + 30, 40);
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);
  ctx.r3 = kElement, ctx.r4 = 3, ctx.r9 = 0x80FFFFFF, ctx.f1 = 0.5;
  sub_824C9580(ctx, base);
  // The box of the integer rectangle (15, -7, 300 x 40) centred on its
  // point, on layer 3, its colour 0x80FFFFFF at the fade (127 of 255).
  const auto boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].x, 15.0f - 150.0f);
  EXPECT_EQ(boxes[0].y, -7.0f - 20.0f);
  EXPECT_EQ(boxes[0].width, 300.0f);
  EXPECT_EQ(boxes[0].height, 40.0f);
  EXPECT_EQ(boxes[0].colour, 0x807F7F7Fu);
  EXPECT_EQ(boxes[0].layer, 3u);
}

}  // namespace
}  // namespace velra::test
