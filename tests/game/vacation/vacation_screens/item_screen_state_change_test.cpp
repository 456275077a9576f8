// The item screen's state change: what every change resets, the dialogue
// line kept when browsing resumes after a spoken line, the command index
// kept after a declined confirmation, opening an item, the pop-up window
// closed once only and the confirmation's command code by mode.
#include "item_state_fixture.h"

namespace velra::test {
namespace {

class ItemStateChangeTest : public ItemScreenTest {
 protected:
  static constexpr uint32_t kPopUpWindow = 0x833B9474, kPopUpCallback = 0x833B977C;
  static constexpr uint32_t kCloseRoutine = 0x82410100;

  void SetUp() override {
    ItemScreenTest::SetUp();
    fake(kCloseRoutine, [this](PPCContext& c, uint8_t*) {
      closed.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    put_u32(kPopUpCallback, kCloseRoutine);
    put_u32(kPopUpCallback + 4, 0x1234);
  }
  void set_commands(std::initializer_list<uint16_t> codes, uint16_t selected) {
    uint32_t n = 0;
    for (uint16_t code : codes) put_u16(kRecord + 16 + 4 * n++ + 2, code);
    screen().command = selected;
  }
  struct Closed {
    uint32_t window, argument;
  };
  std::vector<Closed> closed;
};

TEST_F(ItemStateChangeTest, EveryChangeClearsThePendingStateAndTheFrameCount) {
  screen().state = 7;
  screen().next_state = 18;
  screen().state_frames = 40;
  enter(8);
  EXPECT_EQ(screen().state.get(), 8u);
  EXPECT_EQ(screen().next_state.get(), 0u);
  EXPECT_EQ(screen().state_frames.get(), 0u);
}

// Browsing resumes with the dialogue reset, except after a reaction (27) or
// after the two commands that speak a line (0x0106, 0x010A).
TEST_F(ItemStateChangeTest, BrowsingKeepsTheLineOfASpokenCommand) {
  struct Case {
    uint32_t from;
    uint16_t code;
    bool kept;
  };
  for (const Case c : {Case{27, 0x0105, true}, Case{17, 0x0106, true}, Case{17, 0x010A, true},
                       Case{17, 0x0105, false}, Case{26, 0x0106 + 1, false}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " code " << c.code);
    set_commands({0x0200, c.code}, 1);
    screen().state = c.from;
    game::ui_text::dialogue_stack(base).depth = 2;
    put_u8(0x834BCAD9, 3);
    enter(4);
    EXPECT_EQ(dialogue_depth(), c.kept ? 2 : 0);
    EXPECT_EQ(u8(0x834BCAD9), 254);
  }
}

// Coming back to the command pop-up from itself or from its confirmation
// keeps the selected command; from anywhere else it starts on the first.
TEST_F(ItemStateChangeTest, CommandPopUpKeepsItsIndexAfterAConfirmation) {
  for (const uint32_t from : {17u, 18u, 4u, 6u}) {
    SCOPED_TRACE(from);
    screen().state = from;
    screen().command = 2;
    enter(17);
    EXPECT_EQ(screen().command.get(), from == 17 || from == 18 ? 2 : 0);
  }
}

// Leaving the command pop-up remembers the code of the selected command.
TEST_F(ItemStateChangeTest, LeavingThePopUpTakesTheSelectedCode) {
  set_commands({0x0200, 0x0400, 0x0107}, 2);
  screen().state = 17;
  enter(18);
  EXPECT_EQ(screen().command_code.get(), 0x0107);
}

// The confirmation asks about a present or a choice in modes 1 and 2, a
// purchase in mode 5 and the selected command otherwise; the pop-up's
// option byte is 0 only for discarding.
TEST_F(ItemStateChangeTest, ConfirmationCodeByMode) {
  struct Case {
    uint8_t mode;
    uint16_t selected;
    uint16_t code;
    uint8_t option;
  };
  for (const Case c :
       {Case{1, 0x0400, 0x0800, 1}, Case{2, 0x0400, 0x0800, 1}, Case{5, 0x0400, 0x8000, 1},
        Case{0, 0x0400, 0x0400, 0}, Case{3, 0x0200, 0x0200, 1}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.mode});
    screen().mode = c.mode;
    set_commands({0x0101, c.selected}, 1);
    screen().state = 6;
    put_u32(kPopUpWindow, 2);
    put_u8(0x833B938C + 4, 0xEE);
    enter(18);
    EXPECT_EQ(screen().command_code.get(), c.code);
    EXPECT_EQ(u16(0x833B938C), 836);  // the request as the pop-up builder keeps it
    EXPECT_EQ(u16(0x833B938C + 2), 500);
    EXPECT_EQ(u8(0x833B938C + 4), c.option);
  }
}

// The pop-up window is closed with its callback only when it is not
// closing or closed already (states 3 to 6).
TEST_F(ItemStateChangeTest, PopUpClosesOnceOnly) {
  for (uint32_t window = 0; window <= 6; ++window) {
    SCOPED_TRACE(window);
    closed.clear();
    put_u32(kPopUpWindow, window);
    put_u16(kPopUpWindow + 14, 0);
    put_u32(0x833B93D0, 7);
    screen().state = 6;
    enter(7);
    EXPECT_EQ(u32(0x833B93D0), 0u);
    if (window >= 3) {
      EXPECT_TRUE(closed.empty());
      EXPECT_EQ(u32(kPopUpWindow), window);
    } else {
      ASSERT_EQ(closed.size(), 1u);
      EXPECT_EQ(closed[0].window, kPopUpWindow);
      EXPECT_EQ(closed[0].argument, 0x1234u);
      EXPECT_EQ(u32(kPopUpWindow), 4u);
      EXPECT_EQ(u16(kPopUpWindow + 14), 8);
    }
  }
}

// Opening an item: a new one (kind 7 to 19) becomes an ordinary item and
// its picture is requested; a position past the list's end reads slot 48,
// never the first slot of the list.
TEST_F(ItemStateChangeTest, OpeningAnItemReadsTheSlotOfTheSelection) {
  set_lists({{6, 7}});
  give(6, 40, 9, 2);
  item(6).use_value = 720;
  give(7, 41, 3, 2);
  item(7).use_value = 720;
  struct Case {
    uint16_t pos;
    uint32_t slot;
    uint8_t kind;
    uint16_t picture;
  };
  for (const Case c : {Case{0, 6, 0, 720}, Case{1, 7, 3, 720}, Case{2, 48, 0, 0xFFFF}}) {
    SCOPED_TRACE(c.pos);
    point_at(0, c.pos);
    screen().state = 9;
    sounds();
    enter(10);
    if (c.slot < 48) {
      EXPECT_EQ(item(c.slot).state, c.kind);
    }
    EXPECT_EQ(screen().picture_id.get(), c.picture);
    EXPECT_EQ(u16(0x839715EC), c.picture);
    EXPECT_EQ(u32(0x83971630), 30u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{256});
  }
  EXPECT_EQ(item(6).state, 0);  // opened
  EXPECT_EQ(item(48).id.get(), 0xFFFF);
  // A picture id outside 706..755 is not shown.
  item(7).use_value = 705;
  point_at(0, 1);
  enter(10);
  EXPECT_EQ(screen().picture_id.get(), 0xFFFF);
}

// The girl's reaction line: her cell's message id of the reaction row,
// spoken with voice 257; none for a zero id or a row outside the table.
TEST_F(ItemStateChangeTest, ReactionLineOfTheCurrentGirl) {
  constexpr uint32_t kRow = 30;
  const uint32_t cell = 0x82AAA3E0 + 112 * kRow + 4 + 12 * kGirl;
  put_u16(cell, 77);
  put_u32(0x82E55B08 + 36 * 77, put_text(u"Lovely"));
  struct Case {
    int8_t row;
    bool spoken;
  };
  for (const Case c : {Case{kRow, true}, Case{kRow + 1, false}, Case{-1, false}}) {
    SCOPED_TRACE(int{c.row});
    put_u32(0x83DCA190, 0);
    screen().reaction_row = c.row;
    screen().state = 26;
    enter(27);
    if (c.spoken) {
      EXPECT_EQ(wide(u32(0x83DCA190)), u"Lovely");
      EXPECT_EQ(u32(0x83DCA190 + 4), 257u);
      EXPECT_EQ(u8(0x83DCA190 + 8), 254);
    } else {
      EXPECT_EQ(u32(0x83DCA190), 0u);
    }
  }
}

// Switching lists takes the list asked for with its page and page count
// and puts the cursor on the rows it has: in the multi-list modes the girl's
// free slots are rows too.
TEST_F(ItemStateChangeTest, ListSwitchTakesTheRequestedList) {
  put_u8(kGridElement + 21, 4);  // four columns, three rows a page
  put_u8(kGridElement + 22, 3);
  put_u8(kGridElement + 23, 12);
  set_lists({{1, 2}, {3}, {4, 5, 6}});
  screen().page_counts[2] = 3;
  screen().byte156 = 40;
  struct Case {
    uint8_t mode;
    uint16_t cursor;  // rows 3 + 48 - 40 = 11 in mode 0, 3 in mode 5
  };
  for (const Case c : {Case{0, 10}, Case{5, 2}}) {
    SCOPED_TRACE(int{c.mode});
    screen().mode = c.mode;
    screen().cursor.list_requested = 2;
    screen().cursor.position = 11;
    screen().state = 15;
    enter(16);
    EXPECT_EQ(screen().list_index, 2);
    EXPECT_EQ(screen().page, 0);
    EXPECT_EQ(screen().pages, 3);
    EXPECT_EQ(screen().cursor.position.get(), c.cursor);
  }
}

// Leaving over the storage screen in mode 0 runs the vacation's decision
// for event 4 (it writes the participants' bytes), except in the day's last
// slot, in another mode or over another screen.
TEST_F(ItemStateChangeTest, LeavingRunsTheDecisionBeforeTheLastSlotOnly) {
  constexpr uint32_t kParticipantPoints = 0x833B8520 + 8;
  put_u32(0x82E2D88C, 1);  // the vacation menu state is set up
  struct Case {
    uint8_t below;
    uint8_t mode;
    int8_t slot_counter;
    bool decided;
  };
  for (const Case c : {Case{5, 0, 6, true}, Case{5, 0, -1, true}, Case{5, 0, 7, false},
                       Case{5, 1, 6, false}, Case{4, 0, 6, false}}) {
    SCOPED_TRACE(testing::Message() << "below " << int{c.below} << " mode " << int{c.mode}
                                    << " slot " << int{c.slot_counter});
    put_u8(0x834BCFE1, c.below);
    screen().mode = c.mode;
    set_slot(c.slot_counter);
    put_u8(kParticipantPoints, 0xEE);
    screen().state = 20;
    enter(21);
    EXPECT_EQ(u8(kParticipantPoints) != 0xEE, c.decided);
  }
}

}  // namespace
}  // namespace velra::test
