// The item screen's opening (first list by mode, the dialogue window's close
// by the delay, the fields it starts from), the girl menu of mode 1, the
// message step on a screen that does not run, the present test and count and
// the picture code of an item.
#include <iterator>

#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/records_fixture.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
constexpr uint32_t kGirl = 4;
// SetUp stores this address at 0x82C089FC, and the opening takes the grid, cells and menu pointers
// from offsets 136, 156 and 196 behind it. The tests then check fields inside those three
// elements.
constexpr uint32_t kTable = 0x83E20000;  // the UI element table entry
constexpr uint32_t kGrid = 0x83E21000, kCells = 0x83E22000, kMenu = 0x83E23000;
constexpr uint32_t kDialogue = 0x833BC450;
constexpr uint32_t kHalf = 0x83E24000;
constexpr uint32_t kGirlMenu = 0x834BC970;

// Prepares what the opening reads: a current girl, the element table, the girl order of the menu
// and one item type for each of lists 0 to 2. The items are only defined here; a test must put
// them into the girl's row itself.
class ItemScreenOpeningTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_current(kGirl);
    put_u32(0x82C089FC, kTable);
    put_u32(kTable + 136, kGrid);
    put_u32(kTable + 156, kCells);
    put_u32(kTable + 196, kMenu);
    // The menu order runs backwards, so position and girl number differ for everyone but girl 4,
    // and a mix-up of the two shows in the menu test.
    for (uint32_t k = 0; k < 9; ++k) put_u8(0x82B8421C + k, static_cast<uint8_t>(8 - k));
    set_item(10, 2, 0xFFFF, 0);  // list 0
    set_item(11, 5, 0xFFFF, 0);  // list 1
    set_item(12, 9, 0xFFFF, 0);  // list 2
  }
  v::InventoryScreenRecord& screen() { return v::inventory_screen(base); }
  // The delay is signed and travels as its 32-bit pattern. The last argument is the address of a
  // halfword, with 0 meaning none.
  void open(uint32_t mode, int32_t delay, uint32_t half = 0) {
    call(sub_826E5330, mode, static_cast<uint32_t>(delay), half);
  }
};

// Only mode 5 lets the girl's items decide: with item 11 (type 5) in slot 0 it starts on list 1
// with three choices, with nothing it falls back to list 0 with one. The other modes hold the
// type-9 item of list 2 and still start on their fixed list.
TEST_F(ItemScreenOpeningTest, TheModeChoosesTheFirstListAndHowManyListsItStepsThrough) {
  struct Case {
    const char* what;
    uint8_t mode;
    uint16_t item;  // held in slot 0, 0xFFFF none
    int8_t list;
    uint8_t lists;
  } const cases[] = {
      {"mode 0", 0, 12, 0, 4},
      {"mode 3", 3, 12, 0, 4},
      {"mode 1", 1, 12, 3, 1},
      {"mode 2", 2, 12, 3, 1},
      {"mode 4", 4, 12, 4, 1},
      {"mode 5, nothing in lists 0 to 2", 5, 0xFFFF, 0, 1},
      {"mode 5, list 1 first with an item", 5, 11, 1, 3},
      {"mode 6", 6, 12, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_entry(kGirl, 0, c.item, 0);
    // Mode 5 lists an item only if half its price is within the girl's money, so a small sum here
    // could leave the lists empty and change the first list.
    put_u32(game::records::kGameStateBlock + 4 + 4 * kGirl, 1000000);  // money for mode 5
    open(c.mode, 8);
    EXPECT_EQ(screen().list_index, c.list);
    EXPECT_EQ(screen().cursor.list_choices, c.lists);
    EXPECT_EQ(screen().cursor.list_requested, static_cast<uint8_t>(c.list));
    EXPECT_EQ(screen().pages, screen().page_counts[static_cast<uint32_t>(c.list)]);
  }
}

TEST_F(ItemScreenOpeningTest, OpeningStartsTheScreenFromKnownFields) {
  put_u16(kHalf, 0x0101);
  put_u32(0x839BC4B8, 3);
  // Three different words, so that each check below shows which source a target was copied from;
  // the third one fills two targets.
  put_u32(0x823EC9FC, 0x3F800000);
  put_u32(0x82200240, 0x40000000);
  put_u32(0x823EC5C0, 0x40400000);
  auto& r = screen();
  // From here on the fields get leftovers of an earlier run, so that the checks prove a reset and
  // not just untouched memory.
  r.state = 31;
  r.chosen_id = 5;
  r.list_pages[2] = 3;
  r.cell_offsets[11] = 9;
  game::screens::screen_state_entry(base, 1).state = 1;
  game::screens::screen_state_entry(base, 1).queued = 2;
  open(3, 8, kHalf);
  EXPECT_EQ(r.state.get(), 1u);
  EXPECT_EQ(r.mode, 3);
  EXPECT_EQ(r.wait_frames.get(), 8u);
  EXPECT_EQ(r.chosen_id.get(), 0xFFFF);
  EXPECT_EQ(r.opening_half.get(), 0x0101);
  EXPECT_EQ(r.camera_slot.get(), 3u);
  EXPECT_EQ(r.reaction_row, -1);
  EXPECT_EQ(r.reaction_sound.get(), -1);
  EXPECT_EQ(r.list_pages[2], 0);
  EXPECT_EQ(r.cell_offsets[11].get(), 0);
  EXPECT_EQ(r.grid_element.get(), kGrid);
  EXPECT_EQ(r.menu_element.get(), kMenu);
  EXPECT_EQ(r.cursor.element.get(), kGrid);
  EXPECT_EQ(u8(kGrid + 23), 12);
  EXPECT_EQ(u8(kMenu + 23), 5);
  EXPECT_EQ(u32(kCells + 4), 0x826B7420u) << "the cells' drawing callback";
  EXPECT_EQ(u32(0x82E54024), 0x3F800000u);
  EXPECT_EQ(u32(0x82E54028), 0x40000000u);
  EXPECT_EQ(u32(0x82E5402C), 0x40400000u);
  EXPECT_EQ(u32(0x82E54030), 0x40400000u);
  // Message entry 1 is idle.
  const auto& e = game::screens::screen_state_entry(base, 1);
  EXPECT_EQ(e.state.get(), 2);
  EXPECT_EQ(e.queue[2].get(), 2);
  EXPECT_EQ(e.queued, 0);
  EXPECT_EQ(e.wait_mode, 1);
  EXPECT_EQ(e.spare.get(), -1);
  // Without a halfword the opening keeps 0.
  open(3, 8, 0);
  // The first opening left 0x0101 here, so a zero address must clear the field and not merely skip
  // the copy.
  EXPECT_EQ(r.opening_half.get(), 0);
}

// Only an open window reacts. A positive delay starts the closing, zero or less closes it at once,
// and the frame field takes the delay's low 16 bits either way, so -3 reads 0xFFFD. In the other
// states the 77 set beforehand must survive.
TEST_F(ItemScreenOpeningTest, TheDialogueWindowClosesOverTheDelayOrAtOnce) {
  struct Case {
    uint32_t before;
    int32_t delay;
    uint32_t after;
    uint16_t frames;
  } const cases[] = {
      {game::ui::kWindowOpen, 8, game::ui::kWindowClosing, 8},
      {game::ui::kWindowOpen, 0, game::ui::kWindowClosed, 0},
      {game::ui::kWindowOpen, -3, game::ui::kWindowClosed, 0xFFFD},
      {game::ui::kWindowCloseDelay, 8, game::ui::kWindowCloseDelay, 77},
      {game::ui::kWindowAbsent, 8, game::ui::kWindowAbsent, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.delay);
    auto& w = guest::at<game::ui::UiWindow>(base, kDialogue);
    w.state = c.before;
    w.frames = 77;
    open(0, c.delay);
    EXPECT_EQ(w.state.get(), c.after);
    EXPECT_EQ(w.frames.get(), c.frames);
  }
}

TEST_F(ItemScreenOpeningTest, TheGirlMenuClosesTheCurrentGirlAndTheGirlsThatCannotTakeAPresent) {
  // Menu position k shows girl 8 - k.
  game::records::girl_profile(base, 2).flags = 0x20;  // has received a present
  game::records::girl_profile(base, 6).status = 4;
  game::records::girl_profile(base, 7).status = 3;
  // 0xDF is every bit except 0x20, which shows that this single bit closes an entry.
  game::records::girl_profile(base, 1).flags = 0xDF;  // every other bit
  // Entries start at 1, a value the menu step never leaves, so both results, 0 for open and 2 for
  // closed, must really be written.
  for (uint32_t k = 0; k < 9; ++k) put_u32(kGirlMenu + 40 * k, 1);
  put_u32(kGirlMenu + 372, 0x1234);
  call(sub_826E5790);
  for (uint32_t g = 0; g < 9; ++g) {
    SCOPED_TRACE(g);
    const bool closed = g == kGirl || g == 2 || g == 6;
    EXPECT_EQ(u32(kGirlMenu + 40 * (8 - g)), closed ? 2u : 0u);
  }
  // The word at 372 is copied down to 368, behind the nine 40-byte entries, which end at 360.
  EXPECT_EQ(u32(kGirlMenu + 368), 0x1234u);
}

// In states 0 and 31 the step answers 1 before it touches the message entry, which is why the
// entry's state 3 has to remain.
TEST_F(ItemScreenOpeningTest, TheMessageStepOfAScreenThatDoesNotRunAnswersOne) {
  auto& e = game::screens::screen_state_entry(base, 1);
  for (uint32_t state : {0u, 31u}) {
    SCOPED_TRACE(state);
    screen().state = state;
    e.state = 3;  // would finish at once if it ran
    EXPECT_EQ(call(sub_826E5928, 1), 1);
    EXPECT_EQ(e.state.get(), 3);
  }
}

// Kind, type and id all count. Type 2 passes as kind 18 but not as kind 19, and at the same kind 7
// id 610 passes while 611 does not.
TEST_F(ItemScreenOpeningTest, PresentTestAndCount) {
  set_item(300, 2, 0xFFFF, 0);
  set_item(301, 10, 0xFFFF, 0);
  set_item(302, 12, 0xFFFF, 0);
  set_item(303, 5, 0xFFFF, 0);
  struct Case {
    uint16_t id;
    uint8_t kind;
    uint32_t present;
  } const cases[] = {
      {303, 7, 1},  {303, 18, 1}, {303, 19, 1}, {300, 19, 0}, {301, 19, 0},
      {302, 19, 0}, {300, 18, 1}, {303, 6, 0},  {303, 20, 0}, {611, 7, 0},
      {619, 12, 0}, {624, 18, 0}, {610, 7, 1},
  };
  uint32_t expected = 0;
  for (uint32_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(testing::Message() << c.id << " " << int{c.kind});
    EXPECT_EQ(static_cast<uint32_t>(call(sub_826E52A0, c.id, c.kind)), c.present);
    // Each case also fills slot k of the girl's row, so the count runs over the same items. Five
    // cases are presents, and slot 47 makes the expected count 6.
    set_entry(kGirl, k, c.id, c.kind);
    expected += c.present;
  }
  set_entry(kGirl, 47, 303, 7);  // the last listed slot counts
  set_entry(kGirl, 48, 303, 7);  // entry 48 is not listed
  EXPECT_EQ(call(sub_826E59E0), static_cast<int32_t>(expected + 1));
  set_current(255);
  EXPECT_EQ(call(sub_826E59E0), 0) << "no current girl: no row";
}

// Ids 625 and 691 to 694 have codes of their own, and their neighbours here get 7. Only the low 16
// bits of the id count: 0x10271 is read as 0x0271, which is 625, and gives 8.
TEST_F(ItemScreenOpeningTest, PictureCodeOfAnItem) {
  struct Case {
    uint32_t id, code;
  } const cases[] = {{625, 8}, {691, 6}, {692, 3}, {693, 5}, {694, 4},
                     {624, 7}, {626, 7}, {690, 7}, {695, 7}, {0x10271, 8}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<uint32_t>(call(sub_826E5D58, c.id)), c.code) << c.id;
}

}  // namespace
}  // namespace velra::test
