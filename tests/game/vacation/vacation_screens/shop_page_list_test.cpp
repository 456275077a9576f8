// The shop page list set-up: the entry count by facility and page, the list
// layout it fixes, the wait for the page's assets on message sequence 0 and
// the preview of the entry under the reset cursor.
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_menus/preview_requests.h"
#include "vacation/vacation_records/records_fixture.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

namespace v = game::vacation;

constexpr uint32_t kList = 0x83E30000, kLayout = 0x83E30100;
constexpr uint32_t kFirstPageCount = 0x82BF5D00;

class VacShopPageListTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    list().element = kLayout;
    put_f32(0x821CE7D4, 2.5f);
    put_f32(0x821944FC, 40.0f);
    put_f32(0x82063DE0, 1.0f);
    put_u32(0x833B8D98, 1);  // no asset slot to stop
  }
  game::ui::UiList& list() { return guest::at<game::ui::UiList>(base, kList); }
  void set_up(int8_t facility, uint8_t page) {
    v::visit_state(base).place = facility;
    v::visit_state(base).shop_page = page;
    v::visit_state(base).variant_asset = 77;
    call(sub_826D7860, kList, v::kVisitState);
  }
};

TEST_F(VacShopPageListTest, EntriesByFacilityAndPage) {
  struct Case {
    int8_t facility;
    uint8_t page;
    int16_t entries;
  };
  put_u32(kFirstPageCount, 7);
  for (const Case c :
       {Case{6, 3, 12}, Case{7, 0, 12}, Case{8, 1, 10}, Case{8, 0, 12}, Case{8, 2, 12},
        Case{9, 0, 7}, Case{9, 1, 4}, Case{10, 2, 4}, Case{11, 0, 7}}) {
    SCOPED_TRACE(testing::Message() << int{c.facility} << "/" << int{c.page});
    set_up(c.facility, c.page);
    EXPECT_EQ(list().count.get(), c.entries);
    EXPECT_EQ(list().flag28, 0);
    EXPECT_EQ(v::visit_state(base).variant_asset.get(), 0xFFFF);
    EXPECT_EQ(list().timing64.get(), 10);
    EXPECT_EQ(list().timing66.get(), 3);
    EXPECT_EQ(list().timing68.get(), 7);
  }
}

TEST_F(VacShopPageListTest, LayoutAndTheWaitForThePageAssets) {
  set_up(6, 0);
  EXPECT_EQ(f32(kLayout + 4), 2.5f);
  EXPECT_EQ(f32(kLayout + 8), 1.0f);
  EXPECT_EQ(f32(kLayout + 12), 2.5f);
  EXPECT_EQ(f32(kLayout + 16), 40.0f);
  EXPECT_EQ(u32(kLayout + 20), 0x00010505u);
  const auto& e = game::screens::screen_state_entry(base, 0);
  EXPECT_EQ(e.state.get(), 0);
  ASSERT_EQ(e.conditions, 1);
  EXPECT_EQ(e.condition[0].get(), 0x826B76F0u);
  EXPECT_EQ(e.argument[0].get(), 0u);
}

// The reset cursor of a scrolling list sits on its middle visible row (2 of
// five); a page without entries previews position 0 without dividing.
TEST_F(VacShopPageListTest, PreviewTakesTheCursorPosition) {
  struct Case {
    uint32_t first_page;
    uint16_t parameter;  // position + 1
  };
  for (const Case c : {Case{12, 3}, Case{0, 1}}) {
    SCOPED_TRACE(c.first_page);
    put_u32(kFirstPageCount, c.first_page);
    set_up(9, 0);
    EXPECT_EQ(v::preview_track(base, v::kPreviewTrackA).parameter.get(), c.parameter);
  }
}

}  // namespace
}  // namespace velra::test
