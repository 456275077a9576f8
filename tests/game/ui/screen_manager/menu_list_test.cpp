// The scrolling lists: the menu list's window and cursor moves, motions that
// start, chain and reverse, the timings of first presses and repeats, and the
// UI list twin with its change callback.
#include "menu_widget_fixture.h"
#include "ui/screen_manager/menu_list.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kList = 0x83E20000;
constexpr uint32_t kUiList = 0x83E20100;
constexpr uint32_t kUp = 0x01, kDown = 0x02;

class MenuListWidgetTest : public MenuWidgetFixture {
 protected:
  MenuList& list() { return menu_list(base, kList); }
  // A menu list of `count` entries in `rows` rows, initialised on `selected`.
  void make(int32_t mode, uint8_t rows, int16_t count, int32_t selected = 0) {
    list().mode = mode;
    list().rows = rows;
    list().count = count;
    ctx.r3 = kList;
    ctx.r4 = 0;
    ctx.r5 = guest::sign_extend(selected);
    ctx.f1 = 10.0;
    sub_8259C100(ctx, base);
  }
  // Puts the free cursor on `row` with `first` shown on row 0.
  void place(int32_t first, int32_t row) {
    list().first = first;
    list().cursor_row = row;
    list().highlight_row = row;
  }
  uint32_t step() {
    ctx.r3 = kList;
    ctx.r4 = kUser0;
    sub_8259C438(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Animation frames until the list rests; the number of frames it took.
  int animate_to_rest() {
    int frames = 0;
    while (list().state.get() != kListIdle && frames < 100) {
      ctx.r3 = kList;
      sub_8259C220(ctx, base);
      ++frames;
    }
    return frames;
  }
  int32_t selected() { return menu_list_selected(list()); }
};

TEST_F(MenuListWidgetTest, InitialisationPlacesTheSelectedEntryOnTheHighlightRow) {
  make(kListFreeCursor, 4, 10, 7);
  EXPECT_EQ(list().first.get(), 7);
  EXPECT_EQ(list().highlight_row.get(), 0);
  EXPECT_EQ(list().cursor_row.get(), 0);
  EXPECT_EQ(list().wraps, 1);
  EXPECT_EQ(list().repeat_delay.get(), 4);
  EXPECT_EQ(list().sound_mask.get(), 0xFFFFFF0Bu);
  EXPECT_EQ(list().highlight_frames.get(), 3u);

  make(kListCentredCursor, 5, 10, 1);  // middle row 2: entry 9 shows on row 0
  EXPECT_EQ(list().highlight_row.get(), 2);
  EXPECT_EQ(list().first.get(), 9);
  EXPECT_EQ(selected(), 1);
}

TEST_F(MenuListWidgetTest, MovesInsideTheWindowWrapAndScrollAtTheEdge) {
  struct Case {
    const char* what;
    int32_t mode;
    uint8_t rows;
    int16_t count;
    int32_t first, row;
    uint32_t pad;
    uint32_t result;
    int32_t state, highlight, cursor, first_after;
    int8_t last_change;
  };
  const Case cases[] = {
      {"one entry never moves", 0, 1, 1, 0, 0, kDown, 0, 0, 0, 0, 0, 0},
      {"next on the last row of a full window wraps", 0, 5, 5, 0, 4, kDown, 1, 0, 0, 0, 0, 1},
      {"previous on row 0 of a full window", 0, 5, 5, 0, 0, kUp, 1, 0, 4, 4, 0, -1},
      {"next inside the window", 0, 4, 10, 3, 1, kDown, 1, 0, 2, 2, 3, 1},
      {"next on the edge scrolls", 0, 4, 10, 3, 3, kDown, 1, 1, 4, 3, 3, 1},
      {"previous on row 0 scrolls back", 0, 4, 10, 0, 0, kUp, 1, 1, 0, 0, 9, -1},
      {"centred cursor always scrolls", 1, 3, 7, 0, 1, kUp, 1, 1, 1, 1, 6, -1},
  };
  for (const Case& c : cases) {
    make(c.mode, c.rows, c.count);
    place(c.first, c.row);
    list().last_change = 5;
    press(c.pad);
    EXPECT_EQ(step(), c.result) << c.what;
    EXPECT_EQ(list().state.get(), c.state) << c.what;
    EXPECT_EQ(list().highlight_row.get(), c.highlight) << c.what;
    EXPECT_EQ(list().cursor_row.get(), c.cursor) << c.what;
    EXPECT_EQ(list().first.get(), c.first_after) << c.what;
    EXPECT_EQ(list().last_change, c.last_change) << c.what;
  }
}

TEST_F(MenuListWidgetTest, ScrollingMotionMovesTheFirstEntryAtItsEnd) {
  // 10 entries in 4 rows, cursor on row 3: down starts a motion towards row 4.
  make(kListFreeCursor, 4, 10);
  place(2, 3);
  list().press_frames = 5;
  press(kDown);
  ASSERT_EQ(step(), 1u);
  EXPECT_EQ(list().rows_drawn, 5);
  EXPECT_EQ(list().direction, 1);
  EXPECT_EQ(list().curve.get(), kMenuListEased);
  EXPECT_EQ(list().duration.get(), 5);
  EXPECT_EQ(list().elapsed.get(), 1);  // the start runs one animation step
  EXPECT_EQ(list().highlight_frames.get(), 0u);
  EXPECT_FLOAT_EQ(list().highlight_level.get(), 0.0f);
  EXPECT_EQ(selected(), 6);  // the new entry is selected from the first frame

  release();
  EXPECT_EQ(step(), 0u);  // idle frames change nothing
  EXPECT_EQ(animate_to_rest(), 5);
  EXPECT_EQ(list().first.get(), 3);
  EXPECT_EQ(list().highlight_row.get(), 3);
  EXPECT_EQ(list().rows_drawn, 4);
  EXPECT_EQ(list().highlight_frames.get(), 5u);
  EXPECT_EQ(list().direction, 0);
  EXPECT_EQ(selected(), 6);
  EXPECT_FLOAT_EQ(list().highlight_level.get(), 1.0f);
}

TEST_F(MenuListWidgetTest, HeldRepeatsUseTheLinearCurveOverTheRepeatLength) {
  make(kListCentredCursor, 3, 8);
  list().press_frames = 9;
  list().repeat_frames = 6;
  // Held up for 10 frames: past the delay of 4 and on a repeat of 6.
  pad(0, kUp, kUp, 10);
  ASSERT_EQ(step(), 1u);
  EXPECT_EQ(list().curve.get(), 0);
  EXPECT_EQ(list().duration.get(), 6);
  EXPECT_EQ(list().first.get(), 6);
  EXPECT_EQ(selected(), 7);
}

TEST_F(MenuListWidgetTest, SamePressDuringAMotionChainsAThirdAsLong) {
  make(kListCentredCursor, 3, 8);
  list().press_frames = 9;
  press(kDown);
  ASSERT_EQ(step(), 1u);
  EXPECT_EQ(selected(), 1);
  ASSERT_EQ(list().state.get(), kListMoving);
  ASSERT_EQ(list().first.get(), 7);

  const float before = list().offset.get();
  press(kDown);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(list().state.get(), kListChained);
  EXPECT_EQ(list().duration.get(), 3);
  EXPECT_EQ(list().curve.get(), 0);
  EXPECT_EQ(list().first.get(), 0);  // the running motion's entry is taken now
  EXPECT_FLOAT_EQ(list().chain_offset.get(), before + 10.0f);
  // The linear curve's frame 0 starts at the chain offset.
  EXPECT_FLOAT_EQ(list().offset.get(), list().chain_offset.get());
  EXPECT_EQ(selected(), 2);

  release();
  animate_to_rest();
  EXPECT_EQ(list().first.get(), 1);
  EXPECT_EQ(selected(), 2);
}

TEST_F(MenuListWidgetTest, WithoutWrapTheEndsStay) {
  make(kListFreeCursor, 4, 6);
  list().wraps = 0;
  press(kUp);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(list().first.get(), 0);
  place(2, 3);  // entry 5, the last
  press(kDown);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(list().state.get(), kListIdle);
  EXPECT_EQ(selected(), 5);
  press(kUp);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(selected(), 4);
}

class UiListWidgetTest : public MenuWidgetFixture {
 protected:
  static constexpr uint32_t kCallback = 0x82500800;
  game::ui::UiList& list() { return guest::at<game::ui::UiList>(base, kUiList); }
  void SetUp() override {
    MenuWidgetFixture::SetUp();
    auto& l = list();
    l.visible = 4;
    l.visible_copy = 4;
    l.count = 10;
    l.value = 20;  // pitch
    l.timing64 = 4;
    l.timing66 = 2;
    l.timing68 = 5;
    l.byte33 = 1;
    l.row = 3;
    l.position = 3;
    fake(kCallback, [this](PPCContext& c, uint8_t*) {
      calls.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  uint32_t step() {
    ctx.r3 = kUiList;
    ctx.r4 = kUser0;
    sub_8259CF40(ctx, base);
    return guest::r32(ctx.r3);
  }
  void animate(int frames) {
    for (int i = 0; i < frames; ++i) {
      ctx.r3 = kUiList;
      sub_8259CD50(ctx, base);
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

TEST_F(UiListWidgetTest, ChangesCallTheCallbackOnceWithTheRecordAndItsWord) {
  press(kDown);
  EXPECT_EQ(step(), 1u);  // no callback word: nothing is called
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(list().word20.get(), 3u);  // first press: the eased curves over +64
  EXPECT_EQ(list().word50.get(), 4);
  animate(4);
  ASSERT_EQ(list().word4.get(), 0u);
  EXPECT_EQ(list().first.get(), 1);

  list().change = kCallback;
  list().owner = 0x1234;
  release();
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(calls.empty());
  pad(0, kDown, kDown, 11);  // a held repeat: the linear curves over +66
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(list().word20.get(), 0u);
  EXPECT_EQ(list().word50.get(), 2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(kUiList, 0x1234u));
}

TEST_F(UiListWidgetTest, ReversingANextMotionLeavesTheFirstEntry) {
  list().timing64 = 8;
  press(kDown);
  ASSERT_EQ(step(), 1u);
  animate(3);  // halfway along the eased curve
  const int16_t offset = list().offset_y;
  EXPECT_LT(offset, 0);
  EXPECT_GT(offset, -20);

  press(kUp);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(list().word4.get(), static_cast<uint32_t>(kListReversing));
  EXPECT_EQ(static_cast<int8_t>(list().direction), -1);
  EXPECT_EQ(list().word48.get(), static_cast<uint16_t>(8.0f * (20 + offset) / 20.0f));
  EXPECT_EQ(list().position.get(), 3);
  release();
  animate(20);
  EXPECT_EQ(list().word4.get(), 0u);
  EXPECT_EQ(list().first.get(), 0);
  EXPECT_EQ(list().offset_y.get(), 0);
  EXPECT_EQ(list().visible_copy, 4);
}

}  // namespace
}  // namespace velra::test
