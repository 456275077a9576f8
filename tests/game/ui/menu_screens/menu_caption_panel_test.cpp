// The caption panel of the selection screens: the text of its kind in the
// player's language, right-aligned at its x, drawn with its dark copy in
// layer 2 and once more without it in layer 1 (whose glyphs the 2D layer
// does not link into the list, so the tests read that draw from the item).
#include "menu_panels_fixture.h"
#include "ui/menu_screens/menu_panel_records.h"

namespace velra::test {
namespace {

constexpr uint32_t kCaption = 0x83E01000;
constexpr uint32_t kSave = 0x83E01100;
constexpr uint32_t kTexts = 0x83E02000;  // "<kind letter><language digit>"
constexpr uint32_t kTables[4] = {0x82E5C96C, 0x82E5CBAC, 0x82E5DE3C, 0x82E5DE18};

class MenuCaptionPanelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_menu_text_world(base);
    put_f32(0x821CD7A4, 1.0f);     // caption scale
    put_f32(0x821947E4, 1000.0f);  // maximum widths
    put_f32(0x821CE340, 1000.0f);
    put_f32(0x82289470, 255.0f);
    for (uint32_t k = 0; k < 4; ++k) {
      for (uint32_t l = 0; l < 9; ++l) {
        const uint32_t text = kTexts + 16 * (9 * k + l);
        put_u16(text, static_cast<uint16_t>('a' + k));
        put_u16(text + 2, static_cast<uint16_t>('0' + l));
        put_u16(text + 4, 0);
        put_u32(kTables[k] + 4 * l, text);
      }
    }
    put_u32(0x82E95C64, kSave);
    put_f32(kCaption + 76, 0.5f);
  }
  std::vector<DrawnText> draw(int32_t kind) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kCaption;
    ctx.r4 = guest::sign_extend(kind);
    sub_824E9F60(ctx, base);
    return drawn_texts(base, true);
  }
};

TEST_F(MenuCaptionPanelTest, DrawsWithTheDarkCopyInLayerTwoThenPlainInLayerOne) {
  put_u8(kSave + 4, 3);
  // Every frame alike: the plain second draw of one frame leaves the next
  // frame's first draw its dark copy.
  for (int frame = 0; frame < 2; ++frame) {
    const auto texts = draw(0);
    ASSERT_EQ(texts.size(), 2u) << frame;
    EXPECT_EQ(texts[0].layer, 2u);
    EXPECT_EQ(texts[0].colour, 0x7F303030u);
    EXPECT_EQ(texts[1].layer, 2u);
    EXPECT_EQ(texts[1].colour, 0x7FFFFFFFu);
    for (const auto& t : texts) EXPECT_EQ(t.text, u"a3");
    // Right-aligned on x 1191, bottom on y 94.
    EXPECT_EQ(texts[1].x + 2 * kDrawnGlyphWidth, 1191.0f);
    EXPECT_EQ(texts[1].y + 16, 94.0f);
    // The second draw: layer 1 without the dark copy (bit 3 of +22).
    EXPECT_EQ(u8(kCaption + 40 + 21), 1u);
    EXPECT_EQ(u8(kCaption + 40 + 22), 0x48u);  // font 4; bit 0 clear, as the caption passes it
    EXPECT_EQ(u8(kCaption + 40 + 20), 0xA0);
    EXPECT_EQ(u32(kCaption + 80), 0u);
  }
}

TEST_F(MenuCaptionPanelTest, LanguagesAndKindsPickTheirTextAndPlace) {
  const struct {
    int language;  // -1: no save data
    int32_t kind;
    const char16_t* text;
    float right;
  } cases[] = {
      {-1, 1, u"b1", 1191}, {0, 1, u"b1", 1191}, {6, 3, u"d1", 1191}, {7, 3, u"d1", 1191},
      {9, 3, u"d1", 1191},  {8, 3, u"d8", 1191}, {5, 2, u"c5", 1177}, {2, 0, u"a2", 1191},
      {12, 1, u"b0", 1191},  // past the tables: the first column
  };
  for (const auto& c : cases) {
    put_u32(0x82E95C64, c.language < 0 ? 0 : kSave);
    put_u8(kSave + 4, static_cast<uint8_t>(c.language));
    const auto texts = draw(c.kind);
    ASSERT_EQ(texts.size(), 2u) << c.language;
    EXPECT_EQ(texts[1].text, c.text) << c.language;
    EXPECT_EQ(texts[1].x + 2 * kDrawnGlyphWidth, c.right) << c.language;
  }
}

TEST_F(MenuCaptionPanelTest, AKindAboveThreeKeepsTheKindAndDrawsNothing) {
  put_u8(kSave + 4, 1);
  EXPECT_TRUE(draw(4).empty());
  EXPECT_EQ(u32(kCaption + 80), 4u);
  EXPECT_TRUE(draw(-1).empty());
  EXPECT_EQ(u32(kCaption + 80), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
