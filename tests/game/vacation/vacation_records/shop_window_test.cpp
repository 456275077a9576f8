// The shop window's callbacks: what the open callback builds and how it
// resets the list, and what the per-frame callback hands to the row drawer
// and the panels (positions, prices, names, sold and selected rows, the seen
// marker and picture of the selected item), by window mode, list and page,
// with the cursor-rest counter over several frames.
#include <string>
#include <vector>

#include "core/shops/shops.h"
#include "loaded_2d_slots.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/indicator_images.h"
#include "records_fixture.h"
#include "vacation/vacation_records/shop_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
using game::ui::UiList;

constexpr uint32_t kWindow = 0x833B8F3C;
constexpr uint32_t kList = 0x83E30000;
constexpr uint32_t kLayoutEntries = 0x83E31000, kEntry0 = 0x83E31100, kEntry4 = 0x83E31200;
constexpr uint32_t kSheetContent = 0x40400000;
constexpr uint32_t kOne = 0x82063DE0, kUnselected = 0x821CD4D0, kSpacing = 0x821944FC;
constexpr uint32_t kRowsX = 0x83DA3B74, kRowsY = 0x83DA3B78;
constexpr uint32_t kNameTexts = 0x82F00000;  // the name text of position p: + 2 p

constexpr uint32_t kRowDrawer = 0x826C9DD8, kInfoDrawer = 0x826C99D0, kBarDrawer = 0x826CA400;
constexpr uint32_t kSpecialDrawer = 0x826CA6F0, kTabDrawer = 0x826C8348;

// A call of an unbuilt routine with what the window had set up for it.
struct Seen {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7, r8;
  uint32_t position;     // 0x83DCBC00
  uint32_t rest;         // the cursor-rest counter
  std::u16string price;  // the price text
};

class VacShopWindowTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    more = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      seen.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                      guest::r32(c.r6), guest::r32(c.r7), guest::r32(c.r8),
                      guest::load_u32(b, v::kShopRowPosition),
                      guest::load_u32(b, v::kShopRestCounter), wide(v::kShopPriceText)});
      if (address == 0x826E3CE8) c.r3 = 1000 + guest::r32(c.r3);
      if (address == 0x826E3C58) c.r3 = kNameTexts + 2 * guest::r32(c.r3);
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
  void set_slot(uint32_t shop, uint32_t page, uint32_t p, uint16_t id, uint8_t sold) {
    const uint32_t s = game::shops::slot_address(shop, page, p);
    put_u16(s, id);
    put_u8(s + 4, sold);
  }
  uint32_t row(uint32_t k) const { return v::kShopRowRecords + v::kShopRowRecordSize * k; }
  int32_t frame() {
    seen.clear();
    return call(sub_826C9148, kWindow, v::kVisitState);
  }
  std::vector<Seen> seen_of(uint32_t address) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.address == address) out.push_back(s);
    return out;
  }
  std::vector<uint32_t> order() const {
    std::vector<uint32_t> out;
    for (const Seen& s : seen)
      if (s.address != 0x826E3CE8 && s.address != 0x826E3C58) out.push_back(s.address);
    return out;
  }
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

  std::vector<Seen> seen;
};

TEST_F(VacShopWindowTest, ModesDecideWhatIsDrawn) {
  struct Case {
    uint32_t mode;
    bool panels, rows, indicators;
  } cases[] = {{2, true, true, true},   {0, true, true, false}, {6, true, true, false},
               {7, true, false, false}, {8, true, true, true},  {10, false, false, false}};
  for (const Case& c : cases) {
    set_shop(0, 0, c.mode);
    arm_indicators();
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(seen_of(kInfoDrawer).size(), c.panels ? 1u : 0u) << c.mode;
    EXPECT_EQ(seen_of(kTabDrawer).size(), c.panels ? 1u : 0u) << c.mode;
    EXPECT_EQ(seen_of(kRowDrawer).size(), c.rows ? 4u : 0u) << c.mode;
    EXPECT_EQ(seen_of(kBarDrawer).size(), c.rows ? 1u : 0u) << c.mode;
    EXPECT_EQ(indicator_drawn(v::kShopPreviousPage), c.indicators) << c.mode;
    EXPECT_EQ(indicator_drawn(v::kShopNextPage), c.indicators) << c.mode;
  }
}

TEST_F(VacShopWindowTest, NothingIsDrawnBeforeTheSpriteSheetIsLoaded) {
  put_u32(0x82BFC8C0, kSheetContent + 0x1000);  // the slot holds another resource
  arm_indicators();
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(order().empty());
  EXPECT_FALSE(indicator_drawn(v::kShopNextPage));
}

TEST_F(VacShopWindowTest, RowsWrapAroundTheListAndAtMostSixAreDrawn) {
  set_list(5, 3, 1, 4);
  set_slot(0, 0, 0, 12, 1);  // position 0 sold
  frame();
  std::vector<Seen> rows = seen_of(kRowDrawer);
  ASSERT_EQ(rows.size(), 4u);
  const uint32_t positions[4] = {3, 4, 0, 1};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(rows[k].r3, row(k));
    EXPECT_EQ(rows[k].r4, v::kShopRowPosition);
    EXPECT_EQ(rows[k].position, positions[k]);
    EXPECT_EQ(rows[k].price, std::u16string(u"100") + static_cast<char16_t>(u'0' + positions[k]));
    EXPECT_EQ(u32(row(k) + v::kRowNameText), kNameTexts + 2 * positions[k]);
    EXPECT_EQ(u32(row(k) + v::kRowPriceText), v::kShopPriceText);
    EXPECT_EQ(rows[k].r5, k == 1 ? 1u : 0u) << "cursor row 1";
    EXPECT_EQ(rows[k].r6, positions[k] == 0 ? 1u : 0u) << "sold";
    EXPECT_EQ(rows[k].r7, 1u);
    EXPECT_EQ(rows[k].r8, 0u);
    EXPECT_EQ(f32(row(k) + v::kRowX), 107.0f);
    EXPECT_EQ(f32(row(k) + v::kRowY), 200.0f + (48.5f * static_cast<float>(k) - 3.0f));
    EXPECT_EQ(f32(row(k) + v::kRowScaleX), k == 1 ? 1.0f : 0.75f);
    EXPECT_EQ(f32(row(k) + v::kRowScaleY), k == 1 ? 1.0f : 0.75f);
    EXPECT_EQ(f32(row(k) + v::kRowOpacity), 255.0f);
    EXPECT_EQ(f32(row(k) + v::kRowSlide), 12.0f) << "open value of entry 4";
  }
  // The cursor bar is drawn just before the selected row, at its y, and the
  // info panel takes the selected row's name.
  const std::vector<uint32_t> calls = order();
  std::vector<uint32_t> tail(calls.end() - 5, calls.end());
  EXPECT_EQ(tail,
            (std::vector<uint32_t>{kRowDrawer, kBarDrawer, kRowDrawer, kRowDrawer, kRowDrawer}));
  EXPECT_EQ(f32(v::kShopCursorBar + v::kBarY), f32(row(1) + v::kRowY));
  EXPECT_EQ(f32(v::kShopCursorBar + v::kBarSlide), 12.0f);
  EXPECT_EQ(u32(v::kShopInfoPanel + v::kInfoNameText), kNameTexts + 2 * 4);

  set_list(9, 0, 0, 8);  // more rows asked for than the window has records
  frame();
  EXPECT_EQ(seen_of(kRowDrawer).size(), 6u);
  set_list(0, 2, 0, 3);  // an empty list: every row shows position 0
  frame();
  for (const Seen& s : seen_of(kRowDrawer)) EXPECT_EQ(s.position, 0u);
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
    uint32_t shown;
  } cases[] = {{2, 1, 0}, {2, 0, 1}, {1, 1, 1}, {0, 3, 1}};
  for (const Case& c : cases) {
    set_shop(c.shop, c.page, 2);
    frame();
    for (const Seen& s : seen_of(kRowDrawer)) EXPECT_EQ(s.r7, c.shown) << int{c.shop};
  }
}

TEST_F(VacShopWindowTest, SpecialListTakesTheGirlsPricesAndItsPanel) {
  set_shop(3, 1, 2);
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
  put_f32(v::kShopListPageRecord, 11.0f);
  put_f32(v::kShopListPageRecord + 4, 12.0f);
  put_f32(v::kShopInfoPanel, 13.0f);
  put_f32(v::kShopInfoPanel + 4, 14.0f);
  put_f32(v::kShopNumberPanel + v::kPanelSlide, -8.0f);
  frame();
  std::vector<Seen> rows = seen_of(kRowDrawer);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].price, u"0");
  EXPECT_EQ(rows[1].price, u"777");
  EXPECT_EQ(rows[2].price, u"42");
  EXPECT_EQ(rows[1].r6, 1u) << "sold on page 1 of the special list";
  EXPECT_EQ(rows[0].r6, 0u);
  for (const Seen& s : rows) EXPECT_EQ(s.r8, 1u);
  EXPECT_EQ(seen_of(0x826E3CE8).size(), 0u) << "regular price look-up not used";
  ASSERT_EQ(seen_of(kSpecialDrawer).size(), 1u);
  EXPECT_EQ(f32(v::kShopSpecialPanel + 12), 11.0f);
  EXPECT_EQ(f32(v::kShopSpecialPanel + 16), 12.0f);
  EXPECT_EQ(f32(v::kShopSpecialPanel + 92), 13.0f);
  EXPECT_EQ(f32(v::kShopSpecialPanel + 96), 14.0f);
  EXPECT_EQ(f32(v::kShopNumberPanel + v::kPanelSlide), -8.0f) << "no number panel";
  const Seen tabs = seen_of(kTabDrawer).at(0);
  EXPECT_EQ(tabs.r4, 3u);
  EXPECT_EQ(tabs.r5, 1u);

  set_current(255);  // no current girl: no price block
  frame();
  for (const Seen& s : seen_of(kRowDrawer)) EXPECT_EQ(s.price, u"0");
}

TEST_F(VacShopWindowTest, SelectedItemGivesTheSeenMarkerAndPicture) {
  struct Case {
    uint16_t item;
    uint32_t bits;  // girl 3's state bits
    uint8_t details;
    uint32_t seen, picture, b, a;
  } cases[] = {
      {640, 1, 1, 1, 0x82B5EDA0 + 44, 1, 0},
      {690, 2, 1, 0, 0x82B5EDA0 + 44 * 8, 2, 2},  // owned only is not seen
      {627, 1, 1, 1, 0, 0, 0},
      {640, 1, 0, 0, 0, 0, 0},  // no item details: not looked up
  };
  for (const Case& c : cases) {
    set_slot(0, 0, 2, c.item, 0);
    put_u32(kStateWords + 4 * c.item, 0);
    set_state(c.item, 3, c.bits);
    put_u8(0x8397137D, c.details);
    set_list(5, 1, 1, 4);
    frame();
    const Seen info = seen_of(kInfoDrawer).at(0);
    EXPECT_EQ(info.r3, v::kShopInfoPanel);
    EXPECT_EQ(info.r4, c.seen) << c.item;
    EXPECT_EQ(info.r5, c.picture) << c.item;
    EXPECT_EQ(info.r6, c.b) << c.item;
    EXPECT_EQ(info.r7, c.a) << c.item;
  }
  // An id past the item-state table counts as unseen, whatever lies behind it.
  set_slot(0, 0, 2, 800, 0);
  put_u32(kStateWords + 4 * 800, 0xFFFFFFFF);
  put_u8(0x8397137D, 1);
  frame();
  EXPECT_EQ(seen_of(kInfoDrawer).at(0).r4, 0u);
  // Mode 7 does not look the item up.
  set_slot(0, 0, 2, 640, 0);
  set_shop(0, 0, 7);
  frame();
  EXPECT_EQ(seen_of(kInfoDrawer).at(0).r4, 0u);
  EXPECT_EQ(seen_of(kInfoDrawer).at(0).r5, 0u);
}

TEST_F(VacShopWindowTest, RestCounterRestartsWhenTheCursorMoves) {
  list().visible = 4;
  call(sub_826C8FB0, kWindow, v::kVisitState);
  EXPECT_EQ(u32(v::kShopRestCounter), 4u);
  std::vector<uint32_t> counters;
  const int16_t cursor[] = {0, 1, 1, 1, 1, 1, 1};
  for (int16_t c : cursor) {
    list().position = c;
    frame();
    counters.push_back(seen_of(kRowDrawer).at(0).rest);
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
    seen.clear();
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
    std::vector<uint32_t> expected = {0x826C9808, 0x826C82B0};
    for (uint32_t k = 0; k < 6; ++k) expected.push_back(0x826C9BA0);
    expected.push_back(0x826CA230);
    if (c.shop == 3) expected.push_back(0x826CA558);
    EXPECT_EQ(order(), expected);
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(seen_of(0x826C9BA0).at(k).r3, row(k));
    EXPECT_EQ(seen_of(0x826CA230).at(0).r4, c.shop == 3 ? 1u : 0u);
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
