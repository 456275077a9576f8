// The list cursor: reset from the display element, and the cursor steps that
// move inside the visible rows, scroll or wrap.
#include "game_test.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kList = 0x83E10000;
constexpr uint32_t kElement = 0x83E10100;
constexpr uint32_t kChangeFn = 0x82500040;

class UiListCursorTest : public GameTest {
 protected:
  int changes = 0;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    fake(kChangeFn, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(static_cast<uint32_t>(c.r3), kList);
      EXPECT_EQ(static_cast<uint32_t>(c.r4), 0x83E10200u);
      ++changes;
    });
  }
  // A reset list of count items over rows rows.
  UiList& make(int16_t count, uint8_t rows, uint32_t mode = 0) {
    auto& list = guest::at<UiList>(base, kList);
    put_u32(kList, mode);
    put_u32(kList + 8, kElement);
    put_u16(kList + 46, static_cast<uint16_t>(count));
    put_u8(kElement + 23, rows);
    put_f32(kElement + 12, 7.9f);
    put_f32(kElement + 16, 0.5f);
    ctx.r3 = kList;
    sub_824C6AF0(ctx, base);
    list.change = kChangeFn;
    list.owner = 0x83E10200;
    return list;
  }
  uint64_t down() {
    ctx.r3 = kList;
    sub_824C6CE0(ctx, base);
    return ctx.r3;
  }
  uint64_t up(uint32_t notify) {
    ctx.r3 = kList;
    ctx.r4 = notify;
    sub_824C6BF0(ctx, base);
    return ctx.r3;
  }
};

TEST_F(UiListCursorTest, ResetFitsTheRowsToTheItems) {
  UiList& list = make(3, 5, 1);
  EXPECT_EQ(uint32_t{list.mode}, 0u);
  EXPECT_EQ(list.visible, 3);
  EXPECT_EQ(list.visible_copy, 3);
  EXPECT_EQ(uint16_t{list.value}, 7);  // float +16 truncates to 0: +12 is used
  EXPECT_EQ(int16_t{list.position}, 0);
  EXPECT_EQ(uint16_t{list.timing64}, 10);
  EXPECT_EQ(list.byte33, 1);
  list.row = 2;
  EXPECT_EQ(down(), 0u);
  EXPECT_EQ(int32_t{list.row}, 0);
  EXPECT_EQ(up(0), 0u);
  EXPECT_EQ(int32_t{list.row}, 2);  // wraps to the bottom

  UiList& middle = make(9, 5, 1);
  EXPECT_EQ(uint32_t{middle.mode}, 1u);
  EXPECT_EQ(int16_t{middle.position}, 2);
  middle.row = 2;
  EXPECT_EQ(down(), 1u);  // mode 1 scrolls at every step
  EXPECT_EQ(up(1), 1u);
  EXPECT_EQ(int16_t{middle.first}, 8);
}

TEST_F(UiListCursorTest, EightItemsInFourRowsScroll) {
  UiList& list = make(8, 4);
  list.row = 3;
  EXPECT_EQ(down(), 1u);
  EXPECT_EQ(list.direction, 1);
  EXPECT_EQ(int16_t{list.position}, 4);
  EXPECT_EQ(int32_t{list.row}, 3);
  EXPECT_EQ(float{list.scroll_from}, 0.0f);
  EXPECT_EQ(float{list.scroll_to}, 1.0f);

  list.row = 0;
  EXPECT_EQ(up(1), 1u);
  EXPECT_EQ(int16_t{list.first}, 7);
  EXPECT_EQ(list.direction, 0xFF);
  EXPECT_EQ(int32_t{list.row}, 0);
  EXPECT_EQ(int16_t{list.position}, 0);
  EXPECT_EQ(float{list.scroll_from}, 1.0f);
  EXPECT_EQ(changes, 0);  // the row did not change
}

TEST_F(UiListCursorTest, UpCallsTheChangeCallbackOnlyWhenAsked) {
  UiList& list = make(3, 4);
  list.row = 1;
  EXPECT_EQ(up(0), 0u);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(up(1), 0u);  // row 0 wraps to row 2
  EXPECT_EQ(int32_t{list.row}, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(down(), 0u);
  EXPECT_EQ(changes, 1);  // down never notifies
}

}  // namespace
}  // namespace velra::test
