// The shop window's callbacks: what the open callback builds and how it
// resets the list, and what the per-frame callback draws through the row
// drawer and the panels (positions, prices, names, sold and selected rows, the
// seen marker and picture of the selected item), by window mode, list and
// page, with the cursor-rest counter over several frames. The drawn rows are
// read back from the 2D draw list.
#include <string>
#include <vector>

#include "core/shops/shops.h"
#include "drawn_2d_reader.h"
#include "ui/drawing_2d/layout_walk_probe.h"
#include "loaded_2d_slots.h"
#include "records_fixture.h"
#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/photo_mode/item_status_display.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_menus/picture_widgets.h"
#include "vacation/vacation_records/indicator_images.h"
#include "vacation/vacation_records/shop_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
namespace d2 = game::drawing_2d;
using game::ui::UiList;

constexpr uint32_t kWindow = 0x833B8F3C;
constexpr uint32_t kList = 0x83E30000;
constexpr uint32_t kLayoutEntries = 0x83E31000, kEntry0 = 0x83E31100, kEntry4 = 0x83E31200;
constexpr uint32_t kSheetContent = 0x40400000;
constexpr uint32_t kOne = 0x82063DE0, kUnselected = 0x821CD4D0, kSpacing = 0x821944FC;
constexpr uint32_t kRowsX = 0x83DA3B74, kRowsY = 0x83DA3B78;
constexpr uint32_t kNameTexts = 0x82F00000;  // the name text of position p: + 2 p
constexpr char16_t kNames[] = u"ABCDEFGHIJKLMNOP";
constexpr uint32_t kLabelText = 0x82F00100;

// What the row records, the bar and the panels are built with: one plate
// image per row record, so that the draw list tells the records apart.
constexpr uint32_t kPlateImage = 0x00190070;  // + the record's index
constexpr uint32_t kSpecialImage = 0x00170021, kSoldImage = 0x00190080;
constexpr uint32_t kSeenImage = 0x0017001F, kSpecialPanelImage = 0x00170030;
constexpr uint32_t kIconHook = 0x826B74C8, kPreviewHook = 0x826B88E8;
// The picture element draws the cells of its row 1 up to word 0 of the
// picture record; the fixture gives record i the word i.
constexpr uint32_t kPicture = 0x8341FA90, kPictureTemplate = 0x83E34000;
constexpr uint32_t kFilledCells = 0x83E34100, kFilledCell = 0x00170040;
constexpr uint32_t kPictureRecords = 0x82B5EDA0;

constexpr uint32_t kRowDrawer = 0x826C9DD8;
// The list-and-page panel's title for list 0 and for the special list 3.
constexpr uint32_t kList0Title = 0x0019006F, kList3Title = 0x0019007D;

// A call of an unbuilt routine with what the window had set up for it.
struct ShopWindowCall {
  uint32_t address;
  uint32_t r3, r4, r5;
  uint32_t info_colour;  // the info panel's colour word: written by its builder
  uint32_t bar_image;    // the cursor bar's first image: written by its builder
};

// One row as the draw list shows it: the pieces between its plate and the
// next command that is not one of a row's.
struct ShopDrawnRow {
  uint32_t record;                    // index of the row record whose plate was drawn
  bool selected;                      // on the selected row's layer (4, not 6)
  bool after_bar;                     // the cursor bar's last piece came just before it
  uint32_t position;                  // the item position of its icon (99: none)
  std::vector<std::u16string> texts;  // name, label (regular lists), price
  bool special, sold;
};

class VacShopWindowTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    more = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      seen.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                      guest::load_u32(b, v::kShopInfoPanel + 16),
                      guest::load_u32(b, v::kShopCursorBar + 4)});
    };
    // Sprite sheet 23 loaded where its resource word says.
    set_up_free_load_queue(base);
    put_u32(0x82BFC8C0, kSheetContent);
    put_u32(game::drawing_2d::kResource2DRefTables + 4 * 23, 0x83E32000);
    put_u32(0x83E32000, 0x1111);
    put_loaded_2d_slot(base, 23, 0x83E33000, 0x417, kSheetContent, 0x1000);
    // Slide pairs: entry 0 {-300, 40}, entry 4 {500, 12}; the window is open.
    put_u32(0x82C08E24, kLayoutEntries);
    put_u32(kLayoutEntries, kEntry0);
    put_u32(kLayoutEntries + 16, kEntry4);
    put_u16(kEntry0 + 8, static_cast<uint16_t>(-300));
    put_u16(kEntry0 + 10, 40);
    put_u16(kEntry4 + 8, 500);
    put_u16(kEntry4 + 10, 12);
    window().state = game::ui::kWindowOpen;
    // The draw list and its font world; sprite images of groups 0x17 and
    // 0x19 are frames of the font bank.
    set_up_drawn_2d_world(base);
    put_u32(0x82C04090 + 4 * 0x17, kDrawnFontBank);
    put_u32(0x82C04090 + 4 * 0x19, kDrawnFontBank);
    put_u32(d2::kDisplayWidth, 1280);
    put_u32(d2::kDisplayHeight, 720);
    put_f32(d2::kByteFactor, 1.0f / 128.0f);
    put_f32(0x821947AC, 32.0f);  // the icon's box
    put_f32(0x821947B0, 24.0f);
    put_f32(0x821CE4C8, 4.0f);  // the price line below the name, unselected and selected
    put_f32(0x821CE4CC, 5.0f);
    put_f32(0x821947E4, 1000.0f);  // the name column's edge: no name is cut
    put_f32(0x82064468, 0.75f);    // the selected row's plate opacity
    put_f32(0x82AB09C8, 2.0f);     // the bar's middle width
    put_f32(0x82200B40, 1.0f);     // the seen marker's scale
    put_f32(0x821CD814, 1.25f);    // the blink's stretch
    put_wide(kNameTexts, kNames);
    put_wide(kLabelText, u"G");
    put_f32(kOne, 1.0f);
    put_f32(kUnselected, 0.75f);
    put_f32(kSpacing, 48.5f);
    put_f32(kRowsX, 100.0f);
    put_f32(kRowsY, 200.0f);
    put_wide(0x822A362C, u"%d");
    put_u8(0x8397137D, 1);
    v::visit_state(base).shop_list_record = kList;
    set_shop(0, 0, 2);
    set_list(5, 0, 0, 4);
    list().offset_x = 7;
    list().offset_y = -3;
    set_current(3);
    build_records(false);
    watch_layout(base, kList0Title, 0);
    watch_layout(base, kList3Title, 1);
    // The shops' entries: position p of every page of lists 0 to 2 and page
    // 1 of list 3 holds an item priced 1000 + p and named by text
    // kNameTexts + 2 p.
    put_u8(0x82E5404D, 4);  // the shop's page count
    for (uint32_t p = 0; p < 15; ++p) {
      for (uint32_t shop = 0; shop < 3; ++shop)
        for (uint32_t page = 0; page < 4; ++page)
          set_slot(shop, page, p, static_cast<uint16_t>(100 + p), 0);
      set_slot(3, 1, p, static_cast<uint16_t>(100 + p), 0);
    }
  }

  UiList& list() { return guest::at<UiList>(base, kList); }
  game::ui::UiWindow& window() { return guest::at<game::ui::UiWindow>(base, kWindow); }
  void set_shop(int8_t shop, uint8_t page, uint32_t mode) {
    v::visit_state(base).shop_list = shop;
    v::visit_state(base).shop_page = page;
    put_u8(0x82E5404C, page);
    v::visit_state(base).shop_mode = mode;
  }
  void set_list(int16_t count, int16_t first, int16_t cursor, uint8_t rows) {
    list().count = count;
    list().first = first;
    list().position = cursor;
    list().visible_copy = rows;
  }
  // Position p of a page holds item id, which takes the price and name of
  // the position.
  void set_slot(uint32_t shop, uint32_t page, uint32_t p, uint16_t id, uint8_t sold) {
    const uint32_t s = game::shops::slot_address(shop, page, p);
    put_u16(s, id);
    put_u8(s + 4, sold);
    if (id >= 794) return;
    put_u32(kItemRecords + 32 * id + 8, 1000 + p);
    put_u32(kItemRecords + 32 * id + 28, 2000 + p);
    put_u32(0x82E55B08 + 4 * 9 * (2000 + p), kNameTexts + 2 * p);
  }
  uint32_t row(uint32_t k) const { return v::kShopRowRecords + v::kShopRowRecordSize * k; }
  // The records as the window's open step leaves them: the rows (their
  // texts as the label's until the window sets them), the cursor bar of the
  // list kind, the seen marker, the special panel's sprites and a picture
  // element whose row 1 shows the picture record's word 0.
  void build_records(bool special) {
    for (uint32_t k = 0; k < v::kShopRowCount; ++k) {
      const uint32_t r = row(k);
      guest::fill_guest(base, r, 0, v::kShopRowRecordSize);
      d2::write_sprite_element(base, r, {.image = kPlateImage + k, .colour = 0xFFFFFFFF});
      d2::write_sprite_element(base, r + 148, {.image = kSpecialImage, .colour = 0xFFFFFFFF});
      d2::write_sprite_element(base, r + 188, {.image = kSoldImage, .colour = 0xFFFFFFFF});
      for (uint32_t text : {40u, 76u, 112u})
        d2::write_text_element(
            base, r + text,
            {.text = kLabelText, .colour = 0xFFFFFFFF, .style = 0x02, .flags = 0x10});
    }
    ctx.r4 = special ? 1 : 0;
    sub_826CA230(ctx, base);
    d2::write_sprite_element(base, v::kShopInfoPanel + 72,
                             {.image = kSeenImage, .colour = 0xFFFFFFFF});
    for (uint32_t i = 0; i < 4; ++i)
      d2::write_sprite_element(base, v::kShopSpecialPanel + 40 * i,
                               {.image = kSpecialPanelImage + i,
                                .x = 100.0f,
                                .y = 60.0f,
                                .scale_x = 1.0f,
                                .scale_y = 1.0f,
                                .colour = 0xFFFFFFFF});
    put_u32(v::kShopInfoPanel + 112, kPicture);
    auto& picture = guest::at<game::photo_mode::ItemStatusDisplay>(base, kPicture);
    picture.template_index = game::photo_mode::kStatusTemplateNoBackground;
    picture.template_address = kPictureTemplate;
    put_u32(kPictureTemplate + 100 + 32, kFilledCells);
    for (uint32_t k = 0; k < 10; ++k) put_u32(kFilledCells + 4 * k, kFilledCell);
    for (uint32_t i = 0; i < 12; ++i) put_u32(kPictureRecords + 44 * i, i);
  }
  int32_t frame() {
    seen.clear();
    set_up_item_quad_probe_list(base);
    for (uint32_t k = 0; k < 10; ++k) put_u32(picture_cell(k) + 4, 0);
    return call(sub_826C9148, kWindow, v::kVisitState);
  }
  static uint32_t picture_cell(uint32_t k) { return kPicture + 0xCC + 40 * (11 + k); }
  std::vector<ShopWindowCall> seen_of(uint32_t address) const {
    std::vector<ShopWindowCall> out;
    for (const ShopWindowCall& s : seen)
      if (s.address == address) out.push_back(s);
    return out;
  }
  // The panel titles the list-and-page record was drawn with.
  std::vector<uint32_t> titles_drawn() const {
    std::vector<uint32_t> out;
    for (const ShopWindowCall& s : seen_of(kLayoutWalk)) out.push_back(s.r3);
    return out;
  }
  std::vector<uint32_t> order() const {
    std::vector<uint32_t> out;
    for (const ShopWindowCall& s : seen)
      if (s.address != 0x826E3CE8 && s.address != 0x826E3C58 && s.address != kLayoutWalk)
        out.push_back(s.address);
    return out;
  }

  static bool is_sprite(const Drawn2D& d) { return d.kind == 16 || d.kind == 17; }
  static bool is_bar_piece(const Drawn2D& d) {
    return is_sprite(d) &&
           ((d.frame >= 0x0017001C && d.frame <= 0x0017001E) || d.frame == 0x00170022);
  }
  std::vector<ShopDrawnRow> drawn_rows() const {
    std::vector<ShopDrawnRow> out;
    bool in_row = false, after_bar = false;
    float last_x = 0, line = 0;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (is_sprite(d) && d.frame >= kPlateImage && d.frame < kPlateImage + v::kShopRowCount) {
        out.push_back({d.frame - kPlateImage, d.layer == 4, after_bar, 99, {}, false, false});
        in_row = true;
        after_bar = false;
        continue;
      }
      after_bar = is_bar_piece(d);
      if (!in_row) continue;
      ShopDrawnRow& r = out.back();
      if (is_sprite(d) && d.frame == kSpecialImage) {
        r.special = true;
      } else if (is_sprite(d) && d.frame == kSoldImage) {
        r.sold = true;
      } else if (d.kind == 3 && u32(d.at + 4) == kIconHook) {
        r.position = (u32(d.at + 8) - game::vacation::icon_widget(0)) / 36;
      } else if (is_sprite(d) && d.frame > 0 && d.frame < 384) {
        // A text's glyphs go left to right on one line.
        if (r.texts.empty() || d.y != line || d.x <= last_x) r.texts.emplace_back();
        r.texts.back() += static_cast<char16_t>(d.frame);
        line = d.y;
        last_x = d.x;
      } else {
        in_row = false;
      }
    }
    return out;
  }
  size_t bar_pieces_drawn() const {
    size_t n = 0;
    for (const Drawn2D& d : drawn_2d(base)) n += is_bar_piece(d) ? 1 : 0;
    return n;
  }
  bool sprite_drawn(uint32_t image) const {
    for (const Drawn2D& d : drawn_2d(base))
      if (is_sprite(d) && d.frame == image) return true;
    return false;
  }
  // The info panel's draw queues the item preview callback.
  bool info_drawn() const {
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 3 && u32(d.at + 4) == kPreviewHook) return true;
    return false;
  }
  // The picture record the info panel drew (its index), -1 for none.
  int32_t picture_drawn() const {
    if (u32(picture_cell(0) + 4) == 0) return -1;
    int32_t n = 0;
    for (uint32_t k = 0; k < 10; ++k) n += u32(picture_cell(k) + 4) == kFilledCell ? 1 : 0;
    return n;
  }
  static std::u16string name(uint32_t p) { return std::u16string(kNames + p); }
  // Whether the indicator was drawn this frame: the drawer places its image
  // at base + offset, which the test set apart from the stored x.
  bool indicator_drawn(uint32_t record) { return f32(record + 12) == 33.0f; }
  void arm_indicators() {
    for (uint32_t r : {v::kShopPreviousPage, v::kShopNextPage}) {
      auto& image = guest::at<v::IndicatorImage>(base, r);
      image.base[0] = 30.0f;
      image.offset_x = 3.0f;
      put_f32(r + 12, -1.0f);
    }
  }

  std::vector<ShopWindowCall> seen;
};

TEST_F(VacShopWindowTest, ModesDecideWhatIsDrawn) {
  struct Case {
    uint32_t mode;
    bool panels, rows, indicators;
  } cases[] = {{2, true, true, true},   {0, true, true, false}, {6, true, true, false},
               {7, true, false, false}, {8, true, true, true},  {10, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    set_shop(0, 0, c.mode);
    arm_indicators();
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(info_drawn(), c.panels);
    EXPECT_EQ(titles_drawn(),
              c.panels ? std::vector<uint32_t>{kList0Title} : std::vector<uint32_t>{});
    EXPECT_EQ(drawn_rows().size(), c.rows ? 4u : 0u);
    EXPECT_EQ(bar_pieces_drawn(), c.rows ? 3u : 0u);
    EXPECT_EQ(indicator_drawn(v::kShopPreviousPage), c.indicators);
    EXPECT_EQ(indicator_drawn(v::kShopNextPage), c.indicators);
  }
}

TEST_F(VacShopWindowTest, NothingIsDrawnBeforeTheSpriteSheetIsLoaded) {
  put_u32(0x82BFC8C0, kSheetContent + 0x1000);  // the slot holds another resource
  arm_indicators();
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(order().empty());
  EXPECT_TRUE(drawn_2d(base).empty());
  EXPECT_FALSE(indicator_drawn(v::kShopNextPage));
}

TEST_F(VacShopWindowTest, RowsWrapAroundTheListAndAtMostSixAreDrawn) {
  set_list(5, 3, 1, 4);
  set_slot(0, 0, 0, 12, 1);  // position 0 sold
  frame();
  const std::vector<ShopDrawnRow> rows = drawn_rows();
  ASSERT_EQ(rows.size(), 4u);
  const uint32_t positions[4] = {3, 4, 0, 1};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint32_t p = positions[k];
    EXPECT_EQ(rows[k].record, k);
    EXPECT_EQ(rows[k].position, p);
    // Name, label and the price of the position, formatted for this row.
    EXPECT_EQ(rows[k].texts,
              (std::vector<std::u16string>{name(p), u"G", u"100" + std::u16string(1, u'0' + p)}));
    EXPECT_EQ(u32(row(k) + v::kRowNameText), kNameTexts + 2 * p);
    EXPECT_EQ(u32(row(k) + v::kRowPriceText), v::kShopPriceText);
    EXPECT_EQ(rows[k].selected, k == 1) << "cursor row 1";
    EXPECT_EQ(rows[k].sold, p == 0);
    EXPECT_FALSE(rows[k].special);
    EXPECT_EQ(f32(row(k) + v::kRowX), 107.0f);
    EXPECT_EQ(f32(row(k) + v::kRowY), 200.0f + (48.5f * static_cast<float>(k) - 3.0f));
    EXPECT_EQ(f32(row(k) + v::kRowScaleX), k == 1 ? 1.0f : 0.75f);
    EXPECT_EQ(f32(row(k) + v::kRowScaleY), k == 1 ? 1.0f : 0.75f);
    EXPECT_EQ(f32(row(k) + v::kRowOpacity), 255.0f);
    EXPECT_EQ(f32(row(k) + v::kRowSlide), 12.0f) << "open value of entry 4";
    // The cursor bar is drawn just before the selected row, at its y.
    EXPECT_EQ(rows[k].after_bar, k == 1);
  }
  EXPECT_EQ(f32(v::kShopCursorBar + v::kBarY), f32(row(1) + v::kRowY));
  EXPECT_EQ(f32(v::kShopCursorBar + v::kBarSlide), 12.0f);
  // The info panel takes the selected row's name.
  EXPECT_EQ(u32(v::kShopInfoPanel + v::kInfoNameText), kNameTexts + 2 * 4);

  set_list(9, 0, 0, 8);  // more rows asked for than the window has records
  frame();
  EXPECT_EQ(drawn_rows().size(), 6u);
  set_list(0, 2, 0, 3);  // an empty list: every row shows position 0
  frame();
  ASSERT_EQ(drawn_rows().size(), 3u);
  for (const ShopDrawnRow& r : drawn_rows()) EXPECT_EQ(r.position, 0u);
}

TEST_F(VacShopWindowTest, EdgeRowsTakeTheScrollFade) {
  set_list(5, 0, 2, 4);
  list().word4 = 2;  // scrolling
  list().scroll_from = 0.5f;
  list().scroll_to = 0.25f;
  put_f32(0x82289470, 255.0f);
  frame();
  const float expected[4] = {127.0f, 255.0f, 255.0f, 63.0f};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(row(k) + v::kRowOpacity), expected[k]) << k;
}

TEST_F(VacShopWindowTest, PricesShownByListAndPage) {
  struct Case {
    int8_t shop;
    uint8_t page;
    bool shown;
  } cases[] = {{2, 1, false}, {2, 0, true}, {1, 1, true}, {0, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.shop} << " page " << int{c.page});
    set_shop(c.shop, c.page, 2);
    frame();
    const std::vector<ShopDrawnRow> rows = drawn_rows();
    ASSERT_EQ(rows.size(), 4u);
    for (const ShopDrawnRow& r : rows) EXPECT_EQ(r.texts.size(), c.shown ? 3u : 1u);
  }
}

TEST_F(VacShopWindowTest, SpecialListTakesTheGirlsPricesAndItsPanel) {
  set_shop(3, 1, 2);
  build_records(true);
  set_list(3, 0, 0, 3);
  set_slot(3, 1, 0, 55, 0);
  set_slot(3, 1, 1, 56, 1);
  set_slot(3, 1, 2, 57, 0);
  // Girl 3's block names item 56 at entries 1 and 4 and item 55 not at all;
  // girl 2's block names item 55.
  const uint32_t block3 = 0x82AAD358 + 360 * 3;
  for (uint32_t k = 0; k < 15; ++k) put_u32(block3 + 24 * k + 16, 900);
  put_u32(block3 + 24 * 1 + 16, 56);
  put_u32(block3 + 24 * 1, 777);
  put_u32(block3 + 24 * 4 + 16, 56);
  put_u32(block3 + 24 * 4, 111);
  put_u32(block3 + 24 * 2 + 16, 57);
  put_u32(block3 + 24 * 2, 42);
  put_u32(0x82AAD358 + 360 * 2 + 16, 55);
  put_u32(0x82AAD358 + 360 * 2, 5);
  // The list-and-page panel's drawer places it at the panel offset plus its
  // slide (12) and its y: 11, 12.
  put_f32(0x82E53F9C, -1.0f);
  put_f32(0x82E53FA0, 10.0f);
  put_f32(v::kShopListPageRecord + 40, 2.0f);
  // The info panel's frame: its drawer puts it at x 13 + the slide 40, y 14.
  put_f32(0x821947EC, 13.0f);
  put_f32(0x821947F0, 14.0f);
  put_f32(v::kShopNumberPanel + v::kPanelSlide, -8.0f);
  frame();
  const std::vector<ShopDrawnRow> rows = drawn_rows();
  ASSERT_EQ(rows.size(), 3u);
  const std::u16string prices[3] = {u"0", u"777", u"42"};
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // The special sprite in place of the label.
    EXPECT_EQ(rows[k].texts, (std::vector<std::u16string>{name(k), prices[k]}));
    EXPECT_TRUE(rows[k].special);
    EXPECT_EQ(rows[k].sold, k == 1) << "sold on page 1 of the special list";
  }
  EXPECT_EQ(bar_pieces_drawn(), 1u) << "the special list's bar";
  EXPECT_EQ(seen_of(0x826E3CE8).size(), 0u) << "regular price look-up not used";
  EXPECT_TRUE(sprite_drawn(kSpecialPanelImage + 3));
  EXPECT_EQ(f32(v::kShopSpecialPanel + 12), 11.0f);
  EXPECT_EQ(f32(v::kShopSpecialPanel + 16), 12.0f);
  EXPECT_EQ(f32(v::kShopSpecialPanel + 92), 53.0f);
  EXPECT_EQ(f32(v::kShopSpecialPanel + 96), 14.0f);
  EXPECT_EQ(f32(v::kShopNumberPanel + v::kPanelSlide), -8.0f) << "no number panel";
  EXPECT_EQ(titles_drawn(), std::vector<uint32_t>{kList3Title}) << "the special list's panel";

  set_current(255);  // no current girl: no price block
  frame();
  ASSERT_EQ(drawn_rows().size(), 3u);
  for (const ShopDrawnRow& r : drawn_rows()) EXPECT_EQ(r.texts.back(), u"0");
}

TEST_F(VacShopWindowTest, SelectedItemGivesTheSeenMarkerAndPicture) {
  struct Case {
    uint16_t item;
    uint32_t bits;  // girl 3's state bits
    uint8_t details;
    bool seen;
    int32_t picture;  // index of the picture record, 3 a + b of the item's split
  } cases[] = {
      {640, 1, 1, true, 1},
      {690, 2, 1, false, 8},  // owned only is not seen
      {627, 1, 1, true, -1},
      {640, 1, 0, false, -1},  // no item details: not looked up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    set_slot(0, 0, 2, c.item, 0);
    put_u32(kStateWords + 4 * c.item, 0);
    set_state(c.item, 3, c.bits);
    put_u8(0x8397137D, c.details);
    set_list(5, 1, 1, 4);
    frame();
    EXPECT_TRUE(info_drawn());
    EXPECT_EQ(sprite_drawn(kSeenImage), c.seen);
    EXPECT_EQ(picture_drawn(), c.picture);
  }
  // An id past the item-state table counts as unseen, whatever lies behind it.
  set_slot(0, 0, 2, 800, 0);
  put_u32(kStateWords + 4 * 800, 0xFFFFFFFF);
  put_u8(0x8397137D, 1);
  frame();
  EXPECT_FALSE(sprite_drawn(kSeenImage));
  // Mode 7 does not look the item up.
  set_slot(0, 0, 2, 640, 0);
  set_shop(0, 0, 7);
  frame();
  EXPECT_TRUE(info_drawn());
  EXPECT_FALSE(sprite_drawn(kSeenImage));
  EXPECT_EQ(picture_drawn(), -1);
}

TEST_F(VacShopWindowTest, RestCounterRestartsWhenTheCursorMoves) {
  list().visible = 4;
  call(sub_826C8FB0, kWindow, v::kVisitState);
  EXPECT_EQ(u32(v::kShopRestCounter), 4u);
  build_records(false);  // rows told apart by their plates again
  std::vector<uint32_t> counters;
  const int16_t cursor[] = {0, 1, 1, 1, 1, 1, 1};
  for (int16_t c : cursor) {
    list().position = c;
    frame();
    ASSERT_EQ(drawn_rows().size(), 4u);
    counters.push_back(u32(v::kShopRestCounter));
  }
  EXPECT_EQ(counters, (std::vector<uint32_t>{4, 0, 1, 2, 3, 4, 4}));
  EXPECT_EQ(u16(v::kShopLastPosition), 1u);
  // Mode 8 holds it at 4 even on the frame the position changes.
  set_shop(0, 0, 8);
  list().position = 3;
  frame();
  EXPECT_EQ(u32(v::kShopRestCounter), 4u);
  EXPECT_EQ(u16(v::kShopLastPosition), 3u);
}

TEST_F(VacShopWindowTest, PanelsFollowTheWindowsSlide) {
  frame();
  EXPECT_EQ(f32(v::kShopInfoPanel + v::kInfoSlide), 40.0f);
  EXPECT_EQ(f32(v::kShopNumberPanel + v::kPanelSlide), 40.0f);
  EXPECT_EQ(f32(v::kShopListPageRecord + v::kPanelSlide), 12.0f);
  // Close scheduled: the window layer writes neither value; both stand at 0.
  window().state = game::ui::kWindowCloseDelay;
  frame();
  EXPECT_EQ(f32(v::kShopInfoPanel + v::kInfoSlide), 0.0f);
  EXPECT_EQ(f32(row(0) + v::kRowSlide), 0.0f);
}

TEST_F(VacShopWindowTest, OpenBuildsTheRecordsAndResetsTheList) {
  put_f32(0x82194804, 64.0f);
  put_f32(0x82194808, 65.0f);
  put_f32(0x8219480C, 66.0f);
  struct Case {
    int8_t shop;
    uint32_t kind, start;
    uint8_t requested;
    int16_t cursor;
  } cases[] = {{0, 1, 3, 5, 2}, {0, 1, 3, 0xFF, 0x7F}, {3, 0, 0x00050003, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.shop});
    seen.clear();
    guest::fill_guest(base, v::kShopSpecialPanel, 0, 164);
    guest::fill_guest(base, v::kShopInfoPanel, 0, 128);
    guest::fill_guest(base, v::kShopCursorBar, 0, 144);
    set_shop(c.shop, 0, 2);
    list().mode = c.kind;
    list().row = static_cast<int32_t>(c.start);
    list().visible = c.requested;
    list().visible_copy = 0;
    list().word4 = 3;
    list().first = 4;
    list().count = 7;
    put_u32(v::kShopRestCounter, 1);
    EXPECT_EQ(call(sub_826C8FB0, kWindow, v::kVisitState), 1);
    EXPECT_EQ(list().position, c.cursor);
    EXPECT_EQ(list().visible_copy, c.requested);
    EXPECT_EQ(list().word4, 0u);
    EXPECT_EQ(list().scroll_from, 1.0f);
    EXPECT_EQ(list().scroll_to, 1.0f);
    EXPECT_EQ(u16(v::kShopLastPosition), static_cast<uint32_t>((4 + c.cursor) % 7));
    EXPECT_EQ(u32(v::kShopRestCounter), 4u);
    // The six rows and the list-and-page record, laid out as a framed panel box.
    for (uint32_t k = 0; k < 6; ++k) {
      EXPECT_EQ(u16(row(k)), 0x28) << k;
      EXPECT_EQ(u32(row(k) + 4), 0x0019007Du) << "the plate of row " << k;
      EXPECT_EQ(u32(row(k) + 44), 0x822A761Cu) << "the name of row " << k;
      EXPECT_EQ(u32(row(k) + 116), 0x822A776Cu) << "the label of row " << k;
    }
    EXPECT_EQ(u32(v::kShopListPageRecord + 16), 0xB4505050u);
    EXPECT_EQ(u8(v::kShopListPageRecord + 28), 8u);
    EXPECT_EQ(u8(v::kShopListPageRecord + 29), 1u);
    EXPECT_EQ(u32(v::kShopInfoPanel + 112), kPicture) << "info panel's picture element";
    EXPECT_EQ(u8(v::kShopCursorBar + 128), c.shop == 3 ? 1u : 0u);
    EXPECT_EQ(u32(v::kShopCursorBar + 4), c.shop == 3 ? 0x00170022u : 0x0017001Cu);
    EXPECT_EQ(u32(v::kShopSpecialPanel + 4), c.shop == 3 ? 0x00170024u : 0u) << "special panel";
    EXPECT_EQ(u32(v::kShopPreviousPage + 40), 2u);
    EXPECT_EQ(u32(v::kShopPreviousPage + 4), 331u);
    EXPECT_EQ(f32(v::kShopPreviousPage + 12), 64.0f);
    EXPECT_EQ(f32(v::kShopPreviousPage + 16), 65.0f);
    EXPECT_EQ(u32(v::kShopNextPage + 40), 3u);
    EXPECT_EQ(f32(v::kShopNextPage + 16), 66.0f);
    EXPECT_EQ(u8(v::kShopNumberPanel + 28), 6u) << "number panel built";
  }
}

}  // namespace
}  // namespace velra::test
