// The picture album: the dispatcher's device-loss signal and exits, the
// opening and closing fades, listing and paging, the thumbnail loader's
// damaged files, grid moves and page flips, the header tabs, the delete
// dialog's choices, the slideshow and the vacation-mode step.
#include <string>
#include <vector>

#include "game_test.h"
#include "loaded_2d_slots.h"
#include "sound_probe.h"
#include "task_frames.h"
#include "ui/flow_screens/picture_album.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

using namespace game::album;

constexpr uint32_t kOps = 0x83E20000;
constexpr uint32_t kSetState = 0x82500000;
constexpr uint32_t kSoundTable = 0x83E20100;
constexpr uint32_t kPad = 0x834A3508;  // cast slot 0 uses record 0
constexpr float kStep = 0.125f;

constexpr uint32_t sound(uint32_t offset) { return 0x7000 + offset; }

class PictureAlbumTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kAlbum, kOps);
    put_u32(kOps + 4, kSetState);
    fake(kSetState, [this](PPCContext& c, uint8_t*) {
      put_u32(guest::r32(c.r3) + 8, guest::r32(c.r4));
      states.push_back(static_cast<int32_t>(guest::r32(c.r4)));
    });
    put_f32(kFadeStep, kStep);
    put_f32(game::screens::kFadeHigh, 1.0f);
    put_f32(kCloseThreshold, 0.5f);
    game::screens::kMenuSoundTable(base) = kSoundTable;
    for (uint32_t k = 0; k <= 100; k += 4) put_u32(kSoundTable + k, sound(k));
    put_u32(kCastSlotActive, 1);
    put_u32(kStorage + 632, kStorageIdle);
    put_u32(kStorage + 20, 1);  // a device is selected
    // The menu sounds play through a ready sound manager.
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k <= 100; k += 4) ids.push_back(sound(k));
    probe.ready(ids);
  }

  PictureAlbum& a() { return the_album(base); }
  void press(uint32_t pressed, uint32_t held = 0, uint32_t directions = 0) {
    put_u32(kPad, held);
    put_u32(kPad + 8, pressed);
    put_u32(kPad + 16, directions);
  }
  void run(PPCFunc* fn, uint64_t r3 = kAlbum) {
    ctx.r3 = r3;
    fn(ctx, base);
  }
  // A browsing album of `items` items on page 0, thumbnails shown.
  void browse(int32_t items) {
    a().state = kBrowsing;
    a().item_count = items;
    a().page_count = page_count_of(items);
    a().current_list = kAlbumAllItems;
    run(sub_82593B88);
    for (uint32_t i = 0; i < kSlots; ++i) {
      a().slot_tried[i] = 1;
      a().slot_age[i] = a().slot_item[i] >= 0 ? 5 : -1;
    }
  }

  std::vector<int32_t> states;
  // The sounds played, in order.
  SoundProbe probe{ctx, base};
};

// The vacation-mode open waits for the album's 2D slot (27, in sub-area 4);
// with the queue full its load is refused and asked for again each frame
// until the queue takes it (here after the first frame), then the album
// opens once it has arrived.
TEST_F(PictureAlbumTest, TheOpenAsksAgainForASlotLoadTheQueueRefused) {
  constexpr uint32_t kSubArea4 = 0x40400000, kIds = 0x83E2A000;
  put_u32(game::drawing_2d::kResource2DArea + 8 * 4, kSubArea4);
  set_up_free_load_queue(base);
  place_2d_slot(base, 27, kIds, 0x31B, kSubArea4);
  fill_load_queue(base);
  std::vector<std::vector<std::string>> queued;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        drain_then_complete_loads(ctx, base, queued));
    run(sub_825947F8);
    EXPECT_EQ(task.frames, 2);
  }
  EXPECT_EQ(queued, (std::vector<std::vector<std::string>>{{}, {"queue 31B 40400000 5"}}));
  EXPECT_EQ(u32(kAlbumFromVacation.address), 1u);
}

TEST_F(PictureAlbumTest, DeviceLossPulsesOnceAndLeavesAtOnceWhileListing) {
  a().state = 99;  // no state routine
  put_u32(kStorage + 20, 0);
  std::vector<uint32_t> pulses;
  for (int i = 0; i < 3; ++i) {
    run(sub_82591F50);
    pulses.push_back(kAlbumExitPulse(base));
  }
  EXPECT_EQ(pulses, (std::vector<uint32_t>{1, 0, 0}));
  EXPECT_EQ(kAlbumExitLatch(base).get(), 1u);

  // The initialise clears the latch: the next loss signals again.
  run(sub_82591EA8);
  EXPECT_EQ(kAlbumExitLatch(base).get(), 0u);
  a().state = 99;
  run(sub_82591F50);
  EXPECT_EQ(kAlbumExitPulse(base).get(), 1u);
}

TEST_F(PictureAlbumTest, BrowsingSkipsTheHeaderOnceAStateChangeTookPlace) {
  browse(3);
  a().filter = 3;
  a().saved_filter = 0;
  press(kButtonConfirm);  // opens the picture view of item 0
  run(sub_82591F50);
  EXPECT_EQ(states, (std::vector<int32_t>{kPictureView}));
  EXPECT_EQ(a().saved_filter, 0) << "the header did not run";
  a().state = kBrowsing;
  press(0);
  run(sub_82591F50);
  EXPECT_EQ(a().saved_filter, 3) << "the header opens with the tab in use";
}

TEST_F(PictureAlbumTest, OpeningCountsTenFramesAndClosingTen) {
  put_u32(kAlbumTextures + 4 * 7, 0x1234);
  put_u32(kAlbumTextures + 4 * 511, 0x1234);
  put_u32(kAlbumTextures + 4 * 512, 0x5A5A);  // past the 512 words
  std::vector<uint32_t> pulse_a;
  for (int i = 0; i < 11; ++i) {
    run(sub_82592180);
    pulse_a.push_back(a().pulse_a);
  }
  EXPECT_EQ(u32(kAlbumTextures + 4 * 7), 0u);
  EXPECT_EQ(u32(kAlbumTextures + 4 * 511), 0u);
  EXPECT_EQ(u32(kAlbumTextures + 4 * 512), 0x5A5Au);
  EXPECT_EQ(pulse_a, (std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(states, (std::vector<int32_t>{kBrowsing}));
  EXPECT_FLOAT_EQ(a().grid_fade[0], 10 * kStep);

  a().state = kClosing;
  int frames_with_b = 0;
  for (int i = 0; i < 10; ++i) {
    run(sub_82591F50);
    frames_with_b += a().pulse_b != 0;
  }
  EXPECT_EQ(a().fade_counter, 0);
  EXPECT_EQ(frames_with_b, 1);
  EXPECT_FLOAT_EQ(a().grid_fade[1], 0.0f);
}

// Content records with file names; names carrying "ALB" belong to the album.
class PictureAlbumListingTest : public PictureAlbumTest {
 protected:
  void SetUp() override {
    PictureAlbumTest::SetUp();
    put_string(0x822A3530, "ALB");
    put_string(0x822A3528, "%s");
  }
  void content(uint32_t n, const std::string& name) {
    put_string(kContentRecords + kContentRecordSize * n + 264, name);
  }
  // `count` album items, newest (largest date) last on the device: dates of
  // 2026 (so the name starts with '2'), then the digit of the first
  // character at position 12 and '9' at 13.
  void list(uint32_t count, char tab_digit = '9') {
    for (uint32_t n = 0; n < count; ++n) {
      char name[40];
      std::snprintf(name, sizeof name, "%012llu%c9ALB", 260101000100ull + n, tab_digit);
      content(n, name);
    }
    put_u32(0x82E1CF94, count);
  }
};

TEST_F(PictureAlbumListingTest, ItemsSortNewestFirstAndMakePagesOfTwelve) {
  struct Case {
    uint32_t items;
    int32_t pages;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{12, 1}, Case{13, 2}, Case{25, 3}}) {
    list(c.items);
    run(sub_82593898);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(a().item_count, static_cast<int32_t>(c.items)) << c.items;
    EXPECT_EQ(a().page_count, c.pages) << c.items;
    EXPECT_EQ(a().current_list.get(), kAlbumAllItems);
  }
  // The last listed (largest number) comes first.
  EXPECT_EQ(a().all_items[0].get(), kContentRecords + kContentRecordSize * 24);
  EXPECT_EQ(a().all_items[24].get(), kContentRecords);

  // A record without the pattern is left out; a busy operation waits.
  list(3);
  content(1, "000000000200_9OTHER");
  run(sub_82593898);
  EXPECT_EQ(a().item_count, 2);
  EXPECT_EQ(a().total_count, 2);
  put_u32(kStorage + 632, 6);
  run(sub_82593898);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

TEST_F(PictureAlbumListingTest, FilterTabKeepsItsItemsAndTheTotal) {
  list(13, '0');  // character code 5 of tab 1 is written as "0"
  // One item shows the character second: its digit at position 13.
  content(4, "26010100010490ALB");
  a().filter = 1;
  run(sub_82593898);
  EXPECT_EQ(a().item_count, 13);
  EXPECT_EQ(a().page_count, 2);
  EXPECT_EQ(a().current_list.get(), kAlbumFiltered);
  // Tab 2 ("8") matches nothing; tab 4 ("2") would match the year's digit at
  // position 0, which is no character.
  for (int32_t tab : {2, 4}) {
    a().filter = tab;
    run(sub_82593898);
    EXPECT_EQ(a().item_count, 0) << tab;
    EXPECT_EQ(a().page_count, 0) << tab;
    EXPECT_EQ(a().total_count, 13) << tab;
  }
}

TEST_F(PictureAlbumTest, DamagedThumbnailIsMarkedAndConfirmRefusesIt) {
  browse(3);
  for (auto& t : a().slot_tried) t = 0;
  a().loader_slot = 1;
  a().slot_age[0] = 0;  // its thumbnail came in last frame
  put_u32(kStorage + 124, 0x80070570);
  run(sub_82593C48);
  EXPECT_EQ(a().slot_tried[1].get(), 1u);
  EXPECT_EQ(a().slot_damaged[1].get(), 1u);
  EXPECT_EQ(a().loader_slot, kLoaderPickNext);
  // Every shown thumbnail ages, one of age 0 as well; an empty slot does not.
  EXPECT_EQ(a().slot_age[0], 1);
  EXPECT_EQ(a().slot_age[2], 6);
  EXPECT_EQ(a().slot_age[3], -1);

  a().cursor = 1;  // position 1 shows slot 1
  a().selected_slot = 1;
  a().selected_item = 1;
  press(kButtonConfirm);
  run(sub_82594630);
  EXPECT_TRUE(states.empty());
  // A selected slot past the twelve opens nothing, whatever the words after
  // the damaged flags and the ages hold (the cursor 0 and slot 0's item 5).
  a().cursor = 0;
  a().selected_slot = 12;
  a().slot_item[0] = 5;
  run(sub_82594630);
  EXPECT_TRUE(states.empty());
  a().cursor = 1;
  a().selected_slot = 1;
  a().slot_item[0] = 0;
  a().slot_damaged[1] = 0;
  run(sub_82594630);
  EXPECT_EQ(states, (std::vector<int32_t>{kPictureView}));
  EXPECT_EQ(a().slideshow.get(), 0u);
}

TEST_F(PictureAlbumTest, SlideshowNeedsTwoMarkedItemsIncludingTheSelected) {
  struct Case {
    int32_t item;
    int32_t marked_count;
    bool selected_marked;
    uint32_t slideshow;
  };
  // Item 512 lies past the 512 mark flags: the word after them (the first
  // delete-list word) is not read as its flag.
  for (const Case c : {Case{0, 1, true, 0}, Case{0, 2, false, 0}, Case{0, 2, true, 1},
                       Case{0, 3, true, 1}, Case{512, 2, true, 0}}) {
    browse(4);
    a().cursor = 0;
    a().selected_slot = 0;
    a().selected_item = c.item;
    a().marked_count = c.marked_count;
    a().marked[0] = c.selected_marked ? 1 : 0;
    a().delete_list[0] = c.selected_marked ? 1 : 0;
    press(kButtonConfirm2);
    run(sub_82594630);
    EXPECT_EQ(a().slideshow.get(), c.slideshow) << c.item << c.marked_count << c.selected_marked;
  }
}

TEST_F(PictureAlbumTest, SlideshowStepsWrapOverTheMarkedItems) {
  struct Case {
    int32_t from;
    uint32_t key;
    uint32_t held;
    int32_t to;
    int32_t sub_state;
  };
  // Items 1 and 4 of 6 are marked.
  const Case cases[] = {
      {4, kButtonNext, 0, 1, 3},                // wraps forward past the end
      {1, kButtonPrevious, 0, 4, 3},            // wraps back past 0
      {1, kButtonNext, 0, 4, 3},                // skips the unmarked items
      {1, kButtonNext, kButtonPrevious, 1, 2},  // the other key held: nothing
  };
  for (const Case& c : cases) {
    browse(6);
    a().state = kPictureView;
    a().marked[1] = 1;
    a().marked[4] = 1;
    a().marked_count = 2;
    a().slideshow = 1;
    a().viewed_item = c.from;
    a().sub_state = 2;
    a().sub_counter = 10;
    a().next_pending = 0;
    press(c.key, c.held);
    run(sub_825928C0);
    EXPECT_EQ(a().viewed_item, c.to) << c.from;
    EXPECT_EQ(a().sub_state, c.sub_state) << c.from;
    EXPECT_EQ(a().next_pending.get(), c.sub_state == 3 ? 1u : 0u);
  }
}

TEST_F(PictureAlbumTest, FailedPictureIsNeverShown) {
  browse(2);
  a().state = kPictureView;
  a().sub_state = 1;
  a().sub_counter = 1;
  put_u32(0x83296D98 + 24, 8);  // the load failed
  run(sub_825928C0);
  run(sub_825928C0);
  EXPECT_EQ(a().header_valid.get(), 0u);
  EXPECT_EQ(a().sub_state, 4);
  EXPECT_EQ(a().picture_shown.get(), 0u);
  EXPECT_EQ(u32(0x83296D98 + 24), 0u);
}

TEST_F(PictureAlbumTest, GridMovesSkipEmptyPositionsAndFlipPages) {
  browse(14);  // page 0 full, page 1 holds items 12 and 13
  a().cursor = 3;
  press(0, 0, 0x8);  // right from column 3: next page, column 0
  run(sub_82593EE0);
  EXPECT_EQ(a().page, 1);
  EXPECT_EQ(a().cursor, 0);
  EXPECT_EQ(a().slot_item[0], 12);
  EXPECT_EQ(a().slot_item[2], -1);
  EXPECT_EQ(a().loader_slot, kLoaderWaitStorage);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(76)}));

  // Right from column 3 of row 1 lands on position 4 of page 1, which shows
  // slot 2: empty there, so the cursor goes to 0.
  a().page = 0;
  run(sub_82593B88);
  a().cursor = 7;
  press(0, 0, 0x8);
  run(sub_82593EE0);
  EXPECT_EQ(a().page, 1);
  EXPECT_EQ(a().cursor, 0);
  EXPECT_EQ(a().selected_item, 12);

  // Position 2 shows slot 6, empty on this page: the move is undone silently.
  for (auto& age : a().slot_age) age = 5;
  probe.forget();
  a().cursor = 1;
  a().slot_item[1] = 13;
  press(0, 0, 0x8);
  run(sub_82593EE0);
  EXPECT_EQ(a().cursor, 1);
  EXPECT_TRUE(probe.cues().empty());

  // Up from row 0 remembers the column, down returns to it; right at the
  // last page changes nothing.
  press(0, 0, 0x1);
  run(sub_82593EE0);
  EXPECT_EQ(a().cursor, static_cast<int32_t>(kHeaderCursor));
  EXPECT_EQ(a().header_column, 1);
  press(0, 0x00010000, 0x00020000);  // second layout
  run(sub_82593EE0);
  EXPECT_EQ(a().cursor, 1);
  EXPECT_EQ(a().selected_slot, 1);
  EXPECT_EQ(a().selected_item, 13);
}

TEST_F(PictureAlbumTest, HeaderTabsWrapAtBothEnds) {
  struct Case {
    int32_t from;
    uint32_t direction;
    int32_t to;
  };
  for (const Case c : {Case{0, 0x4, 9}, Case{9, 0x8, 0}, Case{4, 0x4, 3}, Case{4, 0x8, 5}}) {
    a().state = kBrowsing;
    a().cursor = kHeaderCursor;
    a().sub_state = 1;
    a().filter = c.from;
    probe.forget();
    press(0, 0, c.direction);
    run(sub_825930D0);
    EXPECT_EQ(a().filter, c.to) << c.from;
    EXPECT_EQ(a().header_changed.get(), 1u);
    EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(56)}));
  }
}

TEST_F(PictureAlbumTest, HeaderDeviceChangeBeatsConfirmAndArrivalMarksAChange) {
  a().state = kBrowsing;
  a().sub_state = 1;
  a().cursor = 0;
  press(0);
  run(sub_825930D0);  // remembers cursor 0
  a().cursor = kHeaderCursor;
  run(sub_825930D0);
  EXPECT_EQ(a().header_changed.get(), 1u) << "the cursor came onto the header";
  run(sub_825930D0);
  EXPECT_EQ(a().header_changed.get(), 0u);

  press(kButtonConfirm | kButtonMark);
  run(sub_825930D0);
  EXPECT_EQ(a().sub_state, 2);
  EXPECT_EQ(a().sub_counter, 0);
  // While the operation is busy the device change does nothing.
  a().sub_state = 1;
  put_u32(kStorage + 632, 1);
  press(kButtonMark);
  run(sub_825930D0);
  EXPECT_EQ(a().sub_state, 1);
}

TEST_F(PictureAlbumTest, ConfirmingTheSameTabOnlyReturnsToBrowsing) {
  browse(5);
  a().total_count = 5;
  a().filter = 3;
  a().saved_filter = 3;
  a().marked[2] = 1;
  a().sub_state = 5;
  for (int i = 0; i <= 13; ++i) run(sub_825930D0);
  EXPECT_EQ(states, (std::vector<int32_t>{kBrowsing}));
  EXPECT_EQ(a().item_count, 5);
  EXPECT_EQ(a().marked[2].get(), 1u);
  // Browsing restarts the header at its opening with counter 0, so the tab
  // in use is remembered again.
  EXPECT_EQ(a().sub_counter, 0);
  a().filter = 0;
  run(sub_825930D0);
  EXPECT_EQ(a().saved_filter, 0);
}

TEST_F(PictureAlbumTest, DeleteDialogChoosesTheMarkedOrTheUnmarkedItems) {
  struct Case {
    uint32_t first_answer;
    std::vector<uint32_t> deleted;
  };
  // Items 0 to 3, item 2 marked. Confirm takes the marked ones, cancel (even
  // together with confirm) the unmarked ones.
  const Case cases[] = {
      {kButtonConfirm, {0, 0, 1, 0}},
      {kButtonCancel, {1, 1, 0, 1}},
      {kButtonConfirm | kButtonCancel, {1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    browse(4);
    for (auto& item : a().slot_item) item = -1;  // the loader stays idle
    a().state = kDeleteDialog;
    a().marked[2] = 1;
    a().marked_count = 1;
    states.clear();
    press(c.first_answer);
    run(sub_82592258);
    press(0);
    while (a().sub_state != 1) run(sub_82592258);
    press(kButtonConfirm);
    run(sub_82592258);
    EXPECT_EQ(a().sub_state, 3);
    press(0);
    for (int i = 0; i < 20 && states.empty(); ++i) run(sub_82592258);
    EXPECT_EQ(states, (std::vector<int32_t>{kDeleting}));
    std::vector<uint32_t> deleted;
    for (uint32_t i = 0; i < 4; ++i) deleted.push_back(a().delete_list[i]);
    EXPECT_EQ(deleted, c.deleted) << c.first_answer;
    EXPECT_EQ(a().delete_choice.get(), c.deleted[2]);
  }
}

TEST_F(PictureAlbumTest, NothingMarkedDeletesTheSelectedItemAfterOneQuestion) {
  browse(4);
  for (auto& item : a().slot_item) item = -1;
  a().state = kDeleteDialog;
  a().selected_item = 3;
  press(0);
  run(sub_82592258);
  EXPECT_EQ(a().sub_state, 1);
  press(kButtonConfirm | kButtonCancel);  // both: delete
  run(sub_82592258);
  EXPECT_EQ(a().sub_state, 3);
  const auto played = probe.cues();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back(), sound(64));
  press(0);
  for (int i = 0; i < 20 && states.empty(); ++i) run(sub_82592258);
  EXPECT_EQ(a().delete_count, 1);
  EXPECT_EQ(a().delete_list[3].get(), 1u);
}

TEST_F(PictureAlbumTest, VacationStepClosesOnCancelAndEndsBelowTheThreshold) {
  browse(2);
  for (auto& item : a().slot_item) item = -1;
  press(kButtonCancel);
  ctx.r3 = 1;  // no input: the album only runs
  sub_82594890(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(a().state, kBrowsing);

  ctx.r3 = 0;
  a().fade_counter = 10;
  a().grid_fade[0] = 1.0f;
  sub_82594890(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(a().state, kClosing);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(8)}));
  std::vector<uint32_t> done;
  for (int i = 0; i < 8; ++i) {
    ctx.r3 = 0;
    sub_82594890(ctx, base);
    done.push_back(guest::r32(ctx.r3));
  }
  // The grid fade falls from 1.25 by 0.125 a frame; 0.5 itself is not below
  // the threshold.
  EXPECT_EQ(done, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(PictureAlbumTest, ScreenUpdateIgnoresInputInTransitionsAndAfterTheSkipByte) {
  using game::screens::kStateChanging;
  browse(2);
  for (auto& item : a().slot_item) item = -1;
  game::screens::manager(base).state = 1;
  game::screens::manager(base).depth = 2;
  for (uint32_t k = 0; k < 2; ++k) {
    put_u32(kCastSlotActive + 4 * k, 1);
    put_u32(kCastSlotIndex + 4 * k, k);
    put_u8(game::screens::menu_input_user(k), static_cast<uint8_t>(k));
    put_u32(kPad + 44 * k + 8, kButtonCancel);
  }
  a().input_skip = 1;
  run(sub_82591CB8, game::screens::kScreenManager);
  EXPECT_EQ(a().input_skip, 0);
  EXPECT_EQ(game::screens::manager(base).state, 1);
  game::screens::manager(base).state = kStateChanging;
  run(sub_82591CB8, game::screens::kScreenManager);
  EXPECT_EQ(game::screens::manager(base).return_steps, 0);
  game::screens::manager(base).state = 1;
  run(sub_82591CB8, game::screens::kScreenManager);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(game::screens::manager(base).state, game::screens::kStateReturning);
}

}  // namespace
}  // namespace velra::test
