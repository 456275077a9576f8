// The lobby status panel: the presentation block survives the drawing, the
// list rows follow the entry count, the mode text its table, and the first
// icon moves with the title's width.
#include "drawn_2d_reader.h"
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x82E238E4;
constexpr uint32_t kSprite = ItemSubmitProbe::kItemSubmit;

class LobbyStatusPanelTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    const std::pair<uint32_t, float> consts[] = {
        {0x820BD90C, 0.5f}, {0x821CE554, 0.25f}, {0x821CB16C, 2.0f},   {0x821E2778, 8.0f},
        {0x821E277C, 6.0f}, {0x82063E7C, 20.0f}, {0x82194E68, 3.0f},   {0x822006C8, 5.0f},
        {0x82063DE0, 1.0f}, {0x823E9434, 0.0f},  {0x82289470, 255.0f}, {0x822A77C4, 10.0f},
    };
    for (auto [address, value] : consts) put_f32(address, value);
    const float bar[4] = {100, 300, 400, 150};
    for (int i = 0; i < 4; ++i) put_f32(0x833BB268 + 4 * i, bar[i]);
    // The title measures 100: its format (no conversions) is ten
    // fixed-advance characters of 10 units.
    for (uint32_t i = 0; i < 10; ++i) put_u16(0x823BCEBC + 2 * i, 0x4E00);
    put_u16(0x823BCEBC + 20, 0);
    put_f32(0x823BD028, 10.0f);
    put_f32(0x82BF6D90, 1.0f);
    set_up_drawn_2d_world(base);
    put_f32(0x821CE4A4, 1.0f);
    set_up_drawn_box_styles(base);
    put_f32(0x82003290, 1.0f / 255);  // factor bytes 255: the colours as they are
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    for (uint32_t i = 0; i < 48; ++i) put_u8(0x8340F320 + i, static_cast<uint8_t>(0xA0 + i));
  }
  void draw(float fade) {
    calls.clear();
    set_up_item_quad_probe_list(base);
    // A presentation block of the caller, which the panel must restore.
    for (uint32_t i = 0; i < 48; ++i) put_u8(0x8340F320 + i, static_cast<uint8_t>(0xA0 + i));
    ctx.f1 = fade;
    sub_824CEBE0(ctx, base);
    drain_items();
  }
};

TEST_F(LobbyStatusPanelTest, PresentationBlockCarriesTheFadeAndIsRestored) {
  // The boxes are drawn through the presentation block, which carries the
  // fade: the framed boxes' body colour 0x50 grey at fade 1 is scaled to a
  // quarter at fade 0.25.
  for (auto [fade, colour] : {std::pair{1.0f, 0xB4505050u}, std::pair{0.25f, 0xB4131313u}}) {
    SCOPED_TRACE(fade);
    draw(fade);
    const auto boxes = drawn_boxes(base);
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].colour, colour);
    for (uint32_t i = 0; i < 48; ++i) {
      EXPECT_EQ(guest::load_u8(base, 0x8340F320 + i), 0xA0 + i) << i;
    }
  }
}

TEST_F(LobbyStatusPanelTest, ListRowsFollowTheEntryCount) {
  for (int8_t count : {int8_t{0}, int8_t{-3}, int8_t{3}}) {
    SCOPED_TRACE(count);
    put_u8(kRecord + 108, static_cast<uint8_t>(count));
    draw(1.0f);
    const int rows = count > 0 ? count : 0;
    // The framed boxes: the backdrop, the title box, one per row, then the
    // two boxes under the list.
    const auto boxes = drawn_boxes(base);
    ASSERT_EQ(boxes.size(), 4u + rows);
    // Hn = 150 - 20 - 10 = 120; pitch (120 - 50) / 4 = 17; rows of height 7
    // centred at Y + 17 n + 8 + 5.
    for (int n = 0; n < rows; ++n) EXPECT_EQ(boxes[2 + n].y, 313.0f + 17.0f * n - 3.5f);
  }
}

TEST_F(LobbyStatusPanelTest, FirstIconStandsLeftOfTheMeasuredTitle) {
  // Icon code 0 names frame 0 of group 1: 12 wide, 6 high.
  constexpr uint32_t kIconBank = 0x83EEB000;
  put_u32(0x82200B98, 0x00010000);
  put_u32(0x82C04094, kIconBank);
  put_u32(kIconBank, 0);
  put_u16(kIconBank + 4, 12);
  put_u16(kIconBank + 6, 6);
  put_u32(kIconBank + 8, 0x00010000);
  draw(1.0f);
  // The item quads: the panel's mark, then the two icons.
  // (The box pieces and glyphs, frames 1-435 of group 0 here, left aside;
  // the second icon takes frame 0 of group 0.)
  std::vector<LobbyDrawCall> sprites;
  for (const auto& c : calls_to(kSprite))
    if (c.u32(4) == 0 || c.u32(4) >= 0x10000) sprites.push_back(c);
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[0].u32(4), 0x001200EBu);
  EXPECT_EQ(sprites[1].u32(4), 0x00010000u);
  // The icon's right edge stands 8 left of the title, which is measured by
  // the real layout (to within rounding); it is centred on Y + 8.
  EXPECT_NEAR(sprites[1].f32(12), 100.0f + 200.0f - 50.0f - 8.0f - 12.0f, 0.01f);
  EXPECT_EQ(sprites[1].f32(16), 300.0f + 8.0f - 3.0f);
  EXPECT_EQ(sprites[1].u32(36) >> 24, 0xFFu);
}

TEST_F(LobbyStatusPanelTest, ModeTextOnlyForModesOneToThreeWithATableEntry) {
  // The current virtual size, which the text draw restores when it ends.
  put_u32(0x82BF6D78, 1280);
  put_u32(0x82BF6D7C, 720);
  put_u32(0x82200DDC + 4, 0x83E00400);  // mode 2's text: one letter
  put_u16(0x83E00400, u'M');
  put_u16(0x83E00402, 0);
  struct Case {
    int8_t mode;
    bool shown;
  } cases[] = {{2, true}, {1, false}, {0, false}, {4, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    put_u8(kRecord + 116, static_cast<uint8_t>(c.mode));
    draw(1.0f);
    int shown = 0;
    for (const DrawnText& t : drawn_texts(base)) {
      if (t.text != u"M") continue;
      ++shown;
      // Placed at (100 + 400 - 6, 300 + 120 + 3), the 16-high glyph centred
      // on that y.
      EXPECT_EQ(t.x, 494.0f);
      EXPECT_EQ(t.y, 423.0f - 8.0f);
    }
    EXPECT_EQ(shown, c.shown ? 1 : 0);
  }
}

}  // namespace
}  // namespace velra::test
