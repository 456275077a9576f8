// One row of the shop window: which pieces it draws in which order and on
// which layer, where each piece stands under the unselected and the selected
// constants, the eased text size of the selected row, the blink of the
// special sprite and the sold mark, the opacity bytes and the skip bit.
#include <cstdio>
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "records_fixture.h"
#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_menus/picture_widgets.h"
#include "vacation/vacation_records/shop_rows.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;
using game::vacation::kShopRows;
using game::vacation::ShopRowRecord;

constexpr uint32_t kRow = kShopRows + 260 * 2;
constexpr uint32_t kPlate = kRow, kName = kRow + 40, kPrice = kRow + 76, kLabel = kRow + 112;
constexpr uint32_t kSpecial = kRow + 148, kSold = kRow + 188;
constexpr uint32_t kPlateImage = 0x0019007D, kSpecialImage = 0x00170021, kSoldImage = 0x00190080;
constexpr uint32_t kNameText = 0x83E40000, kPriceText = 0x83E40100, kLabelText = 0x83E40200;
constexpr uint32_t kFrameWord = 0x834A3250, kCursorRest = 0x83972BEC;
constexpr uint32_t kIconHook = 0x826B74C8;

class VacShopRowTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x82C04090 + 4 * 0x17, kDrawnFontBank);
    put_u32(0x82C04090 + 4 * 0x19, kDrawnFontBank);
    put_u32(d2::kDisplayWidth, 1280);
    put_u32(d2::kDisplayHeight, 720);
    put_f32(d2::kByteFactor, 1.0f / 128.0f);  // the icon's alpha factor
    // Unselected and selected layout constants.
    const std::pair<uint32_t, float> constants[] = {
        {0x82194774, 10.0f},  {0x8219477C, 12.0f},   // name x
        {0x82194778, 2.0f},   {0x82194780, 3.0f},    // name y
        {0x821CE354, 20.0f},  {0x8228BD50, 24.0f},   // name edge
        {0x82194784, 150.0f}, {0x8219478C, 160.0f},  // price x
        {0x821CE4C8, 4.0f},   {0x821CE4CC, 5.0f},    // price y
        {0x82194798, 40.0f},  {0x8219479C, 44.0f},   // label x
        {0x823BD028, 30.0f},  {0x821947A4, 34.0f},   // special sprite x
        {0x820BD90C, 0.5f},   {0x82064468, 0.75f},   // plate opacity
        {0x821947E4, 300.0f}, {0x82E53FC4, 20.0f},   // name column
        {0x82E71F4C, 100.0f}, {0x821E30F4, 170.0f},  // sold column, special price x
        {0x821CD814, 1.25f},  {0x821CD4D0, 0.75f},   // blink, unselected text size
        {0x821947AC, 32.0f},  {0x821947B0, 24.0f},   // icon box
    };
    for (const auto& [address, value] : constants) put_f32(address, value);
    put_wide(kNameText, u"Shell");
    put_wide(kPriceText, u"120");
    put_wide(kLabelText, u"G");
    // The row's icon: position 2 of list 0, page 0.
    put_u32(0x83DCBC00, 2);
    put_u8(0x82E54049, 0);
    put_u8(0x82E5404C, 0);
    put_u16(0x83420F18 + 16 * 2, 77);
  }
  // The row as its builder and the window's step leave it.
  void set_up_row(float opacity = 200.0f) {
    guest::fill_guest(base, kRow, 0, 260);
    d2::write_sprite_element(base, kPlate, {.image = kPlateImage, .colour = 0xFFFFFFFF});
    d2::write_sprite_element(base, kSpecial, {.image = kSpecialImage, .colour = 0xFFFFFFFF});
    d2::write_sprite_element(base, kSold, {.image = kSoldImage, .colour = 0xFFFFFFFF});
    // Distinct colours tell the texts apart; the limit bit (0x02) is set.
    const std::pair<uint32_t, uint32_t> texts[] = {
        {kName, kNameText}, {kPrice, kPriceText}, {kLabel, kLabelText}};
    uint32_t colour = 0xFF112233;
    for (const auto& [element, text] : texts) {
      d2::write_text_element(base, element,
                             {.text = text, .colour = colour, .style = 0x02, .flags = 0x10});
      colour += 0x00111111;
    }
    auto& row = guest::at<ShopRowRecord>(base, kRow);
    row.x = 50.0f;
    row.y = 100.0f;
    row.scale_x = 1.25f;
    row.scale_y = 1.5f;
    row.opacity = opacity;
    row.slide = 8.0f;
  }
  void draw(bool selected, bool sold, bool price, bool special) {
    ctx.r3 = kRow;
    ctx.r4 = 0x83DCBC00;
    ctx.r5 = selected ? 0x101 : 0x100;  // only the low bytes count
    ctx.r6 = sold ? 0x201 : 0x200;
    ctx.r7 = price ? 0x301 : 0x300;
    ctx.r8 = special ? 0x401 : 0x400;
    sub_826C9DD8(ctx, base);
  }
  // What reached the draw list, in order: sprites by image, texts by their
  // glyphs (one token per text, told apart by colour) and the icon command.
  std::vector<std::string> drawn() const {
    std::vector<std::string> out;
    uint32_t last_colour = 0;
    for (const Drawn2D& d : drawn_2d(base)) {
      const std::string layer = "@" + std::to_string(d.layer);
      if (d.kind == 3) {
        out.push_back(u32(d.at + 4) == kIconHook && u32(d.at + 8) == game::vacation::icon_widget(2)
                          ? "icon" + layer
                          : "callback" + layer);
        last_colour = 0;
      } else if (d.frame >= 0x10000) {
        char name[16];
        std::snprintf(name, sizeof name, "%08X", d.frame);
        out.push_back(name + layer);
        last_colour = 0;
      } else if ((d.colour & 0xFFFFFF) == last_colour) {
        out.back().insert(out.back().find('@'), 1, static_cast<char>(d.frame));
      } else {
        out.push_back(std::string(1, static_cast<char>(d.frame)) + layer);
        last_colour = d.colour & 0xFFFFFF;
      }
    }
    return out;
  }
  struct Placed {
    float x, y, sx, sy;
    uint8_t layer, alpha;
  };
  Placed sprite(uint32_t e) const {
    return {f32(e + 12), f32(e + 16), f32(e + 24), f32(e + 28), u8(e + 20), u8(e + 36)};
  }
  Placed text(uint32_t e) const {
    return {f32(e + 8), f32(e + 12), f32(e + 28), f32(e + 32), u8(e + 21), u8(e + 16)};
  }
  static void expect_placed(const Placed& got, const Placed& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.sx, want.sx);
    EXPECT_EQ(got.sy, want.sy);
    EXPECT_EQ(got.layer, want.layer);
    EXPECT_EQ(got.alpha, want.alpha);
  }
};

// Row at x 50 + slide 8, y 100, scales 1.25 and 1.5, opacity 200, the
// blink off (odd frame). The selected row takes its own constants, layer 4
// (sold mark 3) and the text size eased over four frames from 0.75 to 1:
// step 0 gives 0.75, not the row's own 1.25.
TEST_F(VacShopRowTest, RegularRowPlacesEveryPieceWithItsSetsConstants) {
  struct Case {
    bool selected;
    uint32_t rest;
    float size;
    uint8_t layer, plate_alpha;
    float name_x, name_y, name_width, label_x, price_x, price_y;
  } cases[] = {
      {false, 0, 1.25f, 6, 100, 68.0f, 102.0f, 240.0f, 248.0f, 208.0f, 104.0f},
      {true, 0, 0.75f, 4, 150, 70.0f, 103.0f, 282.0f, 262.0f, 218.0f, 105.0f},
      {true, 2, 0.96875f, 4, 150, 70.0f, 103.0f, 282.0f, 262.0f, 218.0f, 105.0f},
      {true, 4, 1.0f, 4, 150, 70.0f, 103.0f, 282.0f, 262.0f, 218.0f, 105.0f},
      {true, 9, 1.0f, 4, 150, 70.0f, 103.0f, 282.0f, 262.0f, 218.0f, 105.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " rest " << c.rest);
    set_up_item_quad_probe_list(base);
    set_up_row();
    put_u32(kFrameWord, 7);
    put_u32(kCursorRest, c.rest);
    draw(c.selected, true, true, false);
    const std::string l = "@" + std::to_string(c.layer);
    const std::string l1 = "@" + std::to_string(c.layer - 1);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"0019007D" + l, "Shell" + l, "G" + l, "120" + l,
                                                 "icon" + l, "00190080" + l1}));
    expect_placed(sprite(kPlate), {58.0f, 100.0f, 1.25f, 1.5f, c.layer, c.plate_alpha}, "plate");
    expect_placed(text(kName), {c.name_x, c.name_y, c.size, c.size, c.layer, 200}, "name");
    EXPECT_EQ(f32(kName + 24), c.name_width);
    EXPECT_EQ(u8(kName + 22), 0) << "the limit bit is cleared";
    expect_placed(text(kLabel), {c.label_x, c.price_y, c.size, c.size, c.layer, 200}, "label");
    expect_placed(text(kPrice), {c.price_x, c.price_y, c.size, c.size, c.layer, 200}, "price");
    // The sold mark stands in its column: the slide, not the row's x.
    expect_placed(sprite(kSold), {128.0f, 100.0f, 1.25f, 1.5f, uint8_t(c.layer - 1), 200}, "sold");
    EXPECT_EQ(u8(kSpecial + 20), 0) << "the special sprite is left alone";
  }
}

// The special list shows its sprite instead of the label, one layer down,
// and moves the price by its own x; on even frames the special sprite and
// the sold mark stretch vertically.
TEST_F(VacShopRowTest, SpecialListSwapsTheLabelForTheBlinkingSprite) {
  struct Case {
    uint32_t frame_word;
    float special_sy, sold_sy;
  } cases[] = {{0x10, 1.5625f, 1.875f}, {0x11, 1.25f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame_word);
    set_up_item_quad_probe_list(base);
    set_up_row();
    put_u32(kFrameWord, c.frame_word);
    draw(false, true, true, true);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"0019007D@6", "Shell@6", "00170021@5", "120@6",
                                                 "icon@6", "00190080@5"}));
    expect_placed(sprite(kSpecial), {258.0f, 104.0f, 1.25f, c.special_sy, 5, 200}, "special");
    expect_placed(text(kPrice), {228.0f, 104.0f, 1.25f, 1.25f, 6, 200}, "price");
    EXPECT_EQ(f32(kSold + 28), c.sold_sy);
    EXPECT_EQ(f32(kPlate + 28), 1.5f) << "the plate does not blink";
    EXPECT_EQ(u8(kLabel + 21), 0) << "the label is left alone";
  }
}

// Without the price neither label, special sprite nor price is drawn; an
// unsold row has no sold mark. The icon's box stays in the presentation
// block when nothing comes after it.
TEST_F(VacShopRowTest, PriceAndSoldFlagsLeaveTheirPiecesOut) {
  struct Case {
    bool price, special, sold;
    std::vector<std::string> drawn;
  } cases[] = {
      {false, false, true, {"0019007D@6", "Shell@6", "icon@6", "00190080@5"}},
      {false, true, true, {"0019007D@6", "Shell@6", "icon@6", "00190080@5"}},
      {true, false, false, {"0019007D@6", "Shell@6", "G@6", "120@6", "icon@6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.price << c.special << c.sold);
    set_up_item_quad_probe_list(base);
    set_up_row();
    put_u32(kFrameWord, 1);
    draw(false, c.sold, c.price, c.special);
    EXPECT_EQ(drawn(), c.drawn);
    if (!c.price) {
      EXPECT_EQ(u8(kPrice + 21), 0);
      EXPECT_EQ(u8(kPrice + 16), 0xFF);
    }
  }
  const d2::UiPresentationBlock& block = d2::layout_frame(base);
  EXPECT_EQ(block.x.get(), 58.0f);
  EXPECT_EQ(block.y.get(), 100.0f);
  EXPECT_EQ(block.width.get(), 32.0f);
  EXPECT_EQ(block.height.get(), 24.0f);
  EXPECT_EQ(block.right.get(), 90.0f);
  EXPECT_EQ(block.bottom.get(), 124.0f);
  EXPECT_EQ(block.scale_x.get(), 1.25f);
  EXPECT_EQ(block.scale_y.get(), 1.25f);
  EXPECT_EQ(block.alpha_factor.get(), 200.0f / 128.0f);
  EXPECT_EQ(block.anchor, 80);
  EXPECT_EQ(block.layer, 6);
}

// Opacity 0 from the list's edge fade reaches every piece, the plate
// included; 255.9 truncates to 255; a skipped sprite stays out of the list
// while the rest of the row is drawn.
TEST_F(VacShopRowTest, OpacityBytesAndSkippedSprites) {
  set_up_row(0.0f);
  draw(true, true, true, true);
  for (uint32_t colour : {kPlate + 36, kName + 16, kSpecial + 36, kPrice + 16, kSold + 36})
    EXPECT_EQ(u8(colour), 0) << std::hex << colour;
  EXPECT_EQ(d2::layout_frame(base).alpha_factor.get(), 1.0f) << "reset for the sold mark";

  set_up_row(255.9f);
  draw(false, true, true, false);
  EXPECT_EQ(u8(kName + 16), 255);
  EXPECT_EQ(u8(kPlate + 36), 127) << "255.9 x 0.5, truncated";

  set_up_item_quad_probe_list(base);
  set_up_row();
  put_u8(kPlate + 23, 0x1C);
  put_u8(kSpecial + 23, 0x1C);
  put_u32(kFrameWord, 1);
  draw(false, true, true, true);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Shell@6", "120@6", "icon@6", "00190080@5"}));
  EXPECT_EQ(u8(kPlate + 36), 100) << "a skipped sprite is still placed";
  EXPECT_EQ(f32(kSpecial + 12), 258.0f);
}

}  // namespace
}  // namespace velra::test
