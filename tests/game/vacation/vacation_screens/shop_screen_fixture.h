// For the tests of the shop screen: the vacation records fixture with a shop
// list whose cursor sits on position 3, a current girl with 5,000 money, the
// shop's texts at known addresses and helpers that place an offer and its
// price and run the shop's routines.
#pragma once

#include "core/items/items.h"
#include "core/shops/shops.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/records_fixture.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/item_screen_fixture.h"

namespace velra::test {

namespace v = game::vacation;
namespace s = game::screens;

constexpr uint32_t kList = 0x83E30000;
constexpr uint32_t kShopLine = 0x83DC939C;
constexpr uint32_t kScreenTable = 0x83E40000;  // empty entries: no routines
constexpr uint32_t kTexts = 0x82F00000;        // the text of message m: + 4 m
constexpr uint32_t kGirl = 3;
constexpr int32_t kCursor = 3;  // first visible row 1 + cursor row 2

class VacShopTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    for (int32_t m : {963, 965, 968, 972}) put_u32(0x82E55B08 + 36 * m, kTexts + 4 * m);
    auto& l = guest::at<game::ui::UiList>(base, kList);
    l.count = 12;
    l.position = 2;
    l.first = 1;
    visit().shop_list_record = kList;
    visit().place = 8;
    auto& m = s::manager(base);
    m.table = kScreenTable;
    m.state = s::kStateIdle;
    set_current(kGirl);
    put_u32(kMoney + 4 * kGirl, 5000);
  }

  v::VacationVisitState& visit() { return v::visit_state(base); }
  void set_shop(int8_t kind, uint8_t page) {
    visit().shop_list = kind;
    visit().shop_page = page;
  }
  void set_offer(uint16_t id) {
    const uint32_t slot = game::shops::slot_address(static_cast<uint8_t>(visit().shop_list),
                                                    visit().shop_page, kCursor);
    put_u16(slot, id);
    put_u8(slot + 4, 0);
    put_u32(slot + 8, kItemRecords + 32 * id);
  }
  void set_price(uint16_t id, uint32_t price) { put_u32(kItemRecords + 32 * id + 8, price); }
  void enter(int32_t state) { call(sub_826D8B08, 0, static_cast<uint32_t>(state)); }
  // One shop step; the item screen has finished with chosen_item at slot
  // chosen_index.
  void step() {
    finish_item_screen(base, chosen_item, chosen_index);
    ASSERT_EQ(call(sub_826D8148, s::kScreenManager, v::kVisitState), 1);
  }
  void update() { ASSERT_EQ(call(sub_826D7F18, s::kScreenManager, v::kVisitState), 1); }
  int32_t state() { return static_cast<int32_t>(visit().shop_mode.get()); }
  uint32_t money() { return u32(kMoney + 4 * kGirl); }
  uint32_t marks() {
    return u16(game::items::kBundleItemBits + game::items::kProfileStride * kGirl);
  }

  uint32_t chosen_item = 0xFFFF, chosen_index = 0;
};

}  // namespace velra::test
