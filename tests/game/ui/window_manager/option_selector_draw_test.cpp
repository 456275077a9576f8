// The option selector draw: rows that show nothing, the renderer hand-off and
// the cells drawn here with their highlight or gauge colours.
#include "drawn_2d_reader.h"
#include "lobby_menu_fixture.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {
namespace {

constexpr uint32_t kItem = 0x83E00000, kDesc = 0x83E00200, kStyle = 0x83E00300, kTable = 0x83E00400;

class OptionSelectorDrawTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CD814, 0.5f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82289470, 255.0f);
    put_u32(kItem + 0x64, kDesc);
    put_u32(kItem + 0x8C, 1);
    put_f32(kItem + 0x6C, 1.0f);
    put_u16(kItem + 0x0C, 300);  // drawn width
    put_u16(kItem + 0x68, 40);   // selector width
    put_u32(kDesc + 0x60, kStyle);
    put_u32(kDesc + 0x64, kTable);
    put_u16(kDesc + 0x0A, 0x02);  // sprite cells
    put_u8(kDesc + 0x0C, 3);
    for (uint8_t i = 0; i < 8; ++i) {
      put_u8(kDesc + 0x0E + i, i);
      put_u8(kDesc + 0x36 + i, i);
      put_u32(kTable + 4 * i, 0x500 + i);
    }
    put_u8(kStyle, 1);
  }
  void draw(uint32_t value) {
    calls.clear();
    ctx.r3 = kItem;
    ctx.r4 = value;
    ctx.r5 = 400;
    ctx.r6 = 200;
    ctx.r7 = 3;
    ctx.r10 = 0;
    ctx.f1 = 1.0;
    ctx.f2 = 1.0;
    sub_824CA7D0(ctx, base);
  }
};

TEST_F(OptionSelectorDrawTest, DisabledRowsAndRowsWithoutPlainDescriptorShowNothing) {
  put_u32(kItem + 0x8C, 2);
  draw(1);
  EXPECT_TRUE(calls.empty());
  put_u32(kItem + 0x8C, 1);
  put_u32(kDesc + 0x00, 0x82400000);  // a callback descriptor draws itself
  draw(1);
  EXPECT_TRUE(calls.empty());
  put_u32(kItem + 0x64, 0);
  draw(1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(OptionSelectorDrawTest, HighlightOrGaugeColoursTheCells) {
  struct Case {
    const char* what;
    uint8_t single;
    uint32_t colours[3];
  } cases[] = {
      {"single highlight", 1, {0xFF404040, 0xFFFFFFFF, 0xFF404040}},
      {"gauge", 0, {0xFFFFFFFF, 0xFFFFFFFF, 0xFF404040}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u8(kStyle + 2, c.single);
    draw(1);
    const auto cells = calls_to(0x824DF090);
    ASSERT_EQ(cells.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(cells[k].f32(12), 300.0f + 100.0f * k);  // centred on x = 400
      EXPECT_EQ(cells[k].u32(4), 0x500u + k);
      EXPECT_EQ(cells[k].u32(36), c.colours[k]) << k;
    }
  }
}

TEST_F(OptionSelectorDrawTest, OneColumnUsesHalfTheDrawnWidthAsPitch) {
  put_u8(kDesc + 0x0C, 1);
  put_u8(kDesc + 0x0D, 1);  // the visible position starts at 1
  draw(1);
  const auto cells = calls_to(0x824DF090);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].f32(12), 400.0f + 150.0f);
  EXPECT_EQ(cells[0].u32(4), 0x501u);
}

TEST_F(OptionSelectorDrawTest, TextCellsTakeTheEntryAsTextOrAsMessageId) {
  set_up_drawn_2d_world(base);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t text = 0x83E00700 + 8 * i;
    put_u16(text, static_cast<uint16_t>('A' + i));
    put_u16(text + 2, 0);
    put_u32(game::ui_text::kTextTable + 4 * 9 * (0x600 + i), text);
  }
  // Flag 0x08: the entry is the text itself; no flag: a message id.
  struct Case {
    uint16_t flags;
    uint32_t entry0;
  } cases[] = {{0x08, 0x83E00700}, {0x00, 0x600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    put_u16(kDesc + 0x0A, c.flags);
    for (uint32_t i = 0; i < 3; ++i)
      put_u32(kTable + 4 * i, c.entry0 + (c.flags == 0x08 ? 8 : 1) * i);
    set_up_item_quad_probe_list(base);
    draw(1);
    std::vector<std::u16string> texts;
    for (const DrawnText& t : drawn_texts(base)) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"A", u"B", u"C"}));
  }
}

TEST_F(OptionSelectorDrawTest, RendererStylesGetTheEmbeddedSelector) {
  put_u8(kStyle, 0);
  put_u16(kDesc + 0x0A, 0x08);
  put_f32(kItem + 0x6C, 0.5f);
  // One cell of the embedded selector, 100 wide, one cell right of the
  // middle of a three-cell box, at list position 2 of eight.
  const uint32_t widget = kItem + 0x10;
  put_u8(widget + 20, 3);
  put_u8(widget + 21, 1);
  put_f32(widget + 28, 100.0f);
  put_u32(widget + 48, 2);
  put_u16(widget + 52, 8);
  put_u32(game::ui_text::kTextTable + 4 * 9 * 0x502, 0x83E00700);
  set_up_drawn_2d_world(base);
  put_u16(0x83E00700, 'S');
  draw(1);
  // Message 0x502 of the option table, centred on the row's left x (360)
  // and y 200, at the grey floor 0.5 x the row scale 0.5.
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"S");
  EXPECT_EQ(texts[0].scale, 0.25f);
  EXPECT_EQ(texts[0].x + 8 * 0.25f / 2, 360.0f);
  EXPECT_EQ(texts[0].y + 16 * 0.25f / 2, 200.0f);
}

}  // namespace
}  // namespace velra::test
