// Menu row routines: the row text's opacity, the number formatters with
// their clamp and placeholder, the separator, the tween step and the bar.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kRow = 0x83E26000;
constexpr uint32_t kTween = 0x83E26100;

class MenuRowTextTest : public GameTest {
 protected:
  std::vector<uint32_t> trees;

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82064468, 0.75f);
    put_bytes(0x823BCE34, {0, '%', 0, 'd', 0, 0});
    put_bytes(0x823BCE0C, {0, '%', 0, 'd', 0, '/', 0, '%', 0, 'd', 0, 0});
    put_bytes(0x823BCE18, {0, '%', 0, 'd', 0, '~', 0, 0});
    put_bytes(0x823BCE20, {0, '-', 0, '-', 0, 0});
    put_u16(kRow + 26, 50);
  }
  // The texts drawn since the last call, read back from the draw list.
  std::vector<DrawnText> take_texts() {
    std::vector<DrawnText> out = drawn_texts(base);
    set_up_item_quad_probe_list(base);
    return out;
  }
};

TEST_F(MenuRowTextTest, RowTextTakesItsAlphaFromTheOpacity) {
  put_bytes(0x83E26200, {0, 'a', 0, 'b', 0, 0});
  for (auto [opacity, alpha] : {std::pair{0.0, 0u}, std::pair{1.0, 255u}, std::pair{0.5, 127u}}) {
    ctx.r3 = 0x83E26200;
    ctx.r4 = 30;
    ctx.r5 = 40;
    ctx.r6 = 2;
    ctx.r8 = 0x12345678;
    ctx.r9 = 0x90;
    ctx.r10 = static_cast<uint64_t>(-12);
    ctx.f1 = opacity;
    sub_824C90B8(ctx, base);
    // The text is right-aligned on x and centred on y (anchor 0x90) at the
    // row scale; a fully transparent text is not linked.
    const auto drawn = take_texts();
    if (alpha == 0) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    const DrawnText& d = drawn[0];
    EXPECT_EQ(d.text, u"ab");
    EXPECT_EQ(d.colour, (alpha << 24) | 0x345678u);
    EXPECT_EQ(d.layer, 2u);
    EXPECT_EQ(d.scale, 0.75f);
    EXPECT_EQ(d.x, 30.0f - 2 * 8 * 0.75f);
    EXPECT_EQ(d.y, 40.0f - 8 * 0.75f);
  }
}

TEST_F(MenuRowTextTest, NumbersAreClampedOrShownAsThePlaceholder) {
  struct Case {
    int32_t value;
    uint32_t highlight;
    std::u16string text;
    uint32_t colour;
  } cases[] = {
      {123456789, 0, u"99999999", 0xFFFFFFFF},
      {100000000, 0, u"99999999", 0xFFFFFFFF},
      {99999999, 1, u"99999999", 0xFFFFFF00},
      {-1, 0, u"--", 0xFFFFFFFF},
      {0, 0, u"0", 0xFFFFFFFF},
      {0, 1, u"0", 0xFFFFFF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ctx.r3 = kRow;
    ctx.r4 = 0x10000 + 300;  // x is the low halfword
    ctx.r8 = guest::sign_extend(c.value);
    ctx.r9 = c.highlight;
    ctx.f1 = 1.0;
    sub_824C9890(ctx, base);
    const auto drawn = take_texts();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, c.text);
    EXPECT_EQ(drawn[0].colour, c.colour);
    // Right-aligned on x 300, centred on y 53 (the row's y + 3).
    EXPECT_EQ(drawn[0].x, 300.0f - 6.0f * static_cast<float>(c.text.size()));
    EXPECT_EQ(drawn[0].y, 53.0f - 6.0f);
  }

  // The pair formatter: both values, or the second value through its own
  // format.
  ctx.r3 = kRow;
  ctx.r4 = 10;
  ctx.r5 = 3;
  ctx.r6 = 4;
  ctx.r9 = static_cast<uint64_t>(-1);
  ctx.r10 = 0;
  ctx.f1 = 1.0;
  sub_824C9800(ctx, base);
  ctx.r3 = kRow;
  ctx.r4 = 10;
  ctx.r5 = 3;
  ctx.r6 = 4;
  ctx.r9 = 8;
  ctx.r10 = 1;
  ctx.f1 = 1.0;
  sub_824C9800(ctx, base);
  const auto drawn = take_texts();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, u"3/4");
  EXPECT_EQ(drawn[1].text, u"8~");
  EXPECT_EQ(drawn[1].colour, 0xFFFFFF00u);
}

TEST_F(MenuRowTextTest, TweenWaitsItsDelayThenStepsAndClamps) {
  put_f32(0x823EB9E8, 0.5f);
  put_f32(kTween + 0, -1.0f);
  put_f32(kTween + 4, 10.0f);
  put_f32(kTween + 8, 2.0f);
  put_f32(kTween + 12, 0.25f);
  put_f32(kTween + 16, 0.5f);
  put_u16(kTween + 32, 3);
  auto step = [&] {
    ctx.r3 = kTween;
    sub_824C9170(ctx, base);
  };
  step();
  step();
  EXPECT_EQ(static_cast<int16_t>(u16(kTween + 32)), 1);
  EXPECT_EQ(f32(kTween + 0), -1.0f);
  step();  // 2 + 8 x 0.5; t 0.75, step 0.125
  EXPECT_EQ(f32(kTween + 0), 6.0f);
  EXPECT_EQ(f32(kTween + 16), 0.75f);
  EXPECT_EQ(f32(kTween + 12), 0.125f);
  put_f32(kTween + 12, 2.0f);
  step();  // t reaches the clamp: the decay factor is stored
  EXPECT_EQ(static_cast<int16_t>(u16(kTween + 32)), -1);
  EXPECT_EQ(f32(kTween + 0), 8.0f);
  EXPECT_EQ(f32(kTween + 16), 0.5f);
  EXPECT_EQ(f32(kTween + 12), 1.0f);
  put_f32(kTween + 16, 1.0f);
  step();
  EXPECT_EQ(f32(kTween + 16), 1.0f);
}

TEST_F(MenuRowTextTest, BarStretchesItsMiddleOrShrinksItsEnds) {
  constexpr uint32_t kElements = 0x83E26300;
  constexpr uint32_t kGlyphs = 0x83E26400;
  put_u32(0x82C089E0, kElements);
  for (uint32_t k = 0; k < 4; ++k) put_u32(kElements + 4 * k, 0x83E26500 + 0x40 * k);
  const uint32_t e0 = 0x83E26500, e1 = e0 + 0x40, e2 = e0 + 0x80, e3 = e0 + 0xC0;
  put_u32(0x82C04090 + 4 * 2, kGlyphs);  // sheet 2
  auto glyph = [&](uint32_t index, int16_t l, int16_t t, int16_t r, int16_t bottom) {
    put_u16(kGlyphs + 12 * index + 0, static_cast<uint16_t>(l));
    put_u16(kGlyphs + 12 * index + 2, static_cast<uint16_t>(t));
    put_u16(kGlyphs + 12 * index + 4, static_cast<uint16_t>(r));
    put_u16(kGlyphs + 12 * index + 6, static_cast<uint16_t>(bottom));
  };
  glyph(1, 5, 0, 15, 0);  // left end: 10 wide
  glyph(2, 0, 4, 1, 24);  // middle: 20 high
  glyph(3, 0, 0, 30, 0);  // right end: 30 wide
  put_u32(e1 + 4, 0x00020001);
  put_u32(e2 + 4, 0x00020002);
  put_u32(e3 + 4, 0x00020003);
  put_f32(0x823EC990, 5.0f);
  put_f32(0x820BD90C, 0.5f);
  // The bar is drawn by the layout walk of tree 0x00120000: its root e0 is
  // made an enterable container whose one child (element 4 of the group) is
  // a callback element, so each walk of that tree fires the callback once.
  constexpr uint32_t kRefs = 0x83E26600, e4 = 0x83E26700, kCallback = 0x82500640;
  put_u32(kElements + 16, e4);
  put_u16(e0 + 2, 0x200);
  put_u8(e0 + 26, 1);
  put_u8(e0 + 27, 0x20);
  put_u32(e0 + 36, kRefs);
  put_u32(kRefs, 0x00120004);
  put_u16(e4 + 2, 0x401);
  put_u32(e4 + 4, kCallback);
  put_u32(e4 + 8, 0x00120000);
  fake(kCallback, [this](PPCContext& c, uint8_t*) { trees.push_back(guest::r32(c.r3)); });
  struct Case {
    float width, middle, ends, total;
  } cases[] = {{100.0f, 0.0f, 2.5f, 100.0f}, {30.0f, -10.0f, 1.0f, 30.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    trees.clear();
    put_f32(0x823EC994, c.width);
    ctx.f1 = 200.0;
    ctx.f2 = 300.0;
    sub_824C9640(ctx, base);
    EXPECT_EQ(f32(e2 + 24), c.middle);
    EXPECT_EQ(f32(e1 + 24), c.ends);
    EXPECT_EQ(f32(e3 + 24), c.ends);
    EXPECT_EQ(f32(e3 + 12), c.total);
    EXPECT_EQ(f32(e0 + 4), 195.0f);
    EXPECT_EQ(f32(e0 + 8), 290.0f);
    EXPECT_EQ(u8(e0 + 20), 1);
    EXPECT_EQ(trees, std::vector<uint32_t>{0x00120000});
  }
}

}  // namespace
}  // namespace velra::test
