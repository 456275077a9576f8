// The shop screen's entry and leave: shop kind and pages by facility, the
// list rectangle cut to whole numbers, the special facility's place byte,
// the block left waiting for the first message; the leave's reached flags of
// a pending event and the dialogue window's close.
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_screens/shop_screen_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTableRecord = 0x83E50000, kRectangle = 0x83E50100;
constexpr uint32_t kPlaceByte = 0x833B745F;
constexpr uint32_t kFirstPageCount = 0x82BF5D00;

class VacShopEntryTest : public VacShopTest {
 protected:
  void SetUp() override {
    VacShopTest::SetUp();
    s::manager(base).current = 60;  // no layout entry for this screen: nothing to load
    put_u8(0x834BC968, 0xFF);       // no message of entry 2 to wait for
    put_u32(0x82C089F4, kTableRecord);
    put_u32(kTableRecord + 0x30, kRectangle);
    put_u32(kFirstPageCount, 9);
    girl(kGirl).collection = 0x05;
  }
  void entry() { ASSERT_EQ(call(sub_826D7AA0, s::kScreenManager, v::kVisitState), 1); }
  void leave() { ASSERT_EQ(call(sub_826D7FC0, s::kScreenManager, v::kVisitState), 1); }
};

TEST_F(VacShopEntryTest, FacilityGivesKindPagesAndRows) {
  struct Case {
    int8_t facility, kind;
    uint8_t pages;
    int16_t rows;  // -1: the first page's count word
  };
  for (const Case c : {Case{6, 1, 2, 12}, Case{7, 0, 3, 12}, Case{8, 2, 2, 12}, Case{9, 3, 1, -1},
                       Case{10, 0, 1, -1}, Case{11, 3, 1, -1}, Case{5, 0, 1, -1}}) {
    SCOPED_TRACE(int{c.facility});
    put_u32(kFirstPageCount, 9);
    visit().place = c.facility;
    visit().shop_page = 2;
    visit().shop_mode = 4;
    visit().purchases = 3;
    visit().paid = 1;
    visit().greeted = 1;
    entry();
    EXPECT_EQ(visit().shop_list, c.kind);
    EXPECT_EQ(visit().page_count, c.pages);
    // The special facility's rebuilt shop may set the count word anew.
    EXPECT_EQ(guest::at<game::ui::UiList>(base, kList).count.get(),
              c.rows != -1 ? c.rows : static_cast<int16_t>(u32(kFirstPageCount)));
    EXPECT_EQ(visit().shop_page, 0);
    EXPECT_EQ(state(), 17);
    EXPECT_EQ(visit().previous_state.get(), 17);
    EXPECT_EQ(visit().pending_state.get(), 0);
    EXPECT_EQ(visit().variant_asset.get(), 0xFFFF);
    EXPECT_EQ(visit().purchases, 0);
    EXPECT_EQ(visit().paid, 0);
    EXPECT_EQ(visit().greeted, 0);
    EXPECT_EQ(visit().collection_at_entry, 0x05);
    EXPECT_EQ(s::screen_state_entry(base, 0).condition[0].get(), 0x826B76F0u);
  }
}

TEST_F(VacShopEntryTest, ListRectangleIsCutTowardsZero) {
  const float values[4] = {12.75f, -3.5f, 3.0e9f, -0.75f};
  const float cut[4] = {12.0f, -3.0f, 2147483647.0f, 0.0f};
  for (uint32_t k = 0; k < 4; ++k) put_f32(kRectangle + 4 + 4 * k, values[k]);
  entry();
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(visit().preview_rect[k].get(), cut[k]) << k;
}

// The special facility moves the place to the layer's place in the vacation
// mode and to none otherwise.
TEST_F(VacShopEntryTest, SpecialFacilitySetsThePlaceByte) {
  put_u8(0x8397579D, 6);
  for (const uint32_t mode : {4u, 3u}) {
    SCOPED_TRACE(mode);
    put_u32(0x833B84C8, mode);
    put_u8(kPlaceByte, 2);
    visit().place = 11;
    entry();
    EXPECT_EQ(u8(kPlaceByte), mode == 4 ? 6 : 0xFF);
    EXPECT_EQ(u8(0x833B8514), 1);
    EXPECT_EQ(u32(0x82E2DD28), 1u);
  }
  put_u8(kPlaceByte, 2);
  visit().place = 10;
  entry();
  EXPECT_EQ(u8(kPlaceByte), 2);
}

// An event pending for the slot marks the entries of the time-slot table
// reached up to and including its own; without one nothing is marked.
TEST_F(VacShopEntryTest, LeaveMarksTheEventsUpToThePendingOne) {
  set_slot(5);
  for (const bool pending : {true, false}) {
    SCOPED_TRACE(pending);
    set_events({{20, 7, 1}, {21, 7, 1}, {22, pending ? int8_t{5} : int8_t{7}, 1}, {23, 5, 2}});
    auto& dialogue = game::ui_text::dialogue_stack(base).window;
    dialogue.state = 2;  // open
    leave();
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(u8(0x83989EAE + k), pending && k < 3 ? 1 : 0) << k;
    EXPECT_EQ(dialogue.state.get(), 4u);
    EXPECT_EQ(dialogue.frames.get(), 15);
    EXPECT_EQ(u8(0x833BC3A3), 0xFF);
  }
}

}  // namespace
}  // namespace velra::test
