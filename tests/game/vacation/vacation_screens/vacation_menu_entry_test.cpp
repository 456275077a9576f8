// The vacation menu's state entry: the record's state words, the menu window
// and two-name list of the main menu, the layers closed when the main menu
// is left, the latched screen-4 button, the pop-ups and the return-state
// flags of message sequence 0.
#include "ui/text_messages/dialogue.h"
#include "vacation_menu_entry_fixture.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
namespace s = game::screens;

constexpr uint32_t kCloseCallback = 0x82A79300;  // test code address
// Two tables of ten words, one word per girl number. The tests fill both with different values, so
// a queued name shows which table and which girl it came from.
constexpr uint32_t kListNames = 0x82C0AB58, kListNamesOther = 0x82C0AB80;
constexpr uint32_t kHighlight = 0x82200B40, kDim = 0x823ECA00;

class VacMenuEntryTest : public VacMenuTest {
 protected:
  void SetUp() override {
    VacMenuTest::SetUp();
    // Stores r3 of each call, which is the guest address of the transition record being closed, so
    // the tests can check which layers were closed and in what order.
    fake(kCloseCallback, [this](PPCContext& c, uint8_t*) { closed.push_back(guest::r32(c.r3)); });
    put_u32(game::ui::kLayerCallbacks + 8, kCloseCallback);
    for (uint32_t g = 0; g < 10; ++g) {
      put_u32(kListNames + 4 * g, 0x82F10000 + g);
      put_u32(kListNamesOther + 4 * g, 0x82F20000 + g);
    }
    // The values 0.75 and 0.5 have exact float forms, 0x3F400000 and 0x3F000000, so the tests can
    // compare the springs as raw words.
    put_f32(kHighlight, 0.75f);
    put_f32(kDim, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    set_partner(kPartner);
  }
  std::vector<uint32_t> queued(uint32_t k) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < layer(k).queued; ++i) out.push_back(layer(k).items[i]);
    return out;
  }
  // Filled in call order and not emptied by enter(), so a test that checks a second entry has to
  // clear it first.
  std::vector<uint32_t> closed;
};

// The limit is inclusive: 80 shows the list and 79 does not. Partner 254 stands for no partner,
// and then even a relation of 100 towards girl 5 shows nothing.
TEST_F(VacMenuEntryTest, RelationOfEightyShowsTheTwoNameList) {
  struct Case {
    uint8_t partner, relation;
    bool shown;
  };
  for (const Case c :
       {Case{kPartner, 80, true}, Case{kPartner, 79, false}, Case{254, 100, false}}) {
    SCOPED_TRACE(testing::Message() << int{c.partner} << " " << int{c.relation});
    set_partner(c.partner);
    set_relation(kGirl, kPartner, c.relation);  // the current girl's towards her partner
    // The opposite direction gets the complement, 20 against 80 in the first case, so reading the
    // relation the wrong way round would hide the list there.
    set_relation(kPartner, kGirl, 100 - c.relation);
    layer(1).queued = 0;
    layer(1).box_style = 0;
    // 9.0 (0x41100000) marks a spring that the entry did not write.
    for (uint32_t k = 0; k < 2; ++k) put_f32(game::ui::kScreenSprings + 16 * k + 8, 9.0f);
    record().state = 0x108;
    record().name_cursor = 7;
    enter(v::kMenuMainMenu);
    EXPECT_EQ(record().name_cursor, c.shown ? 0 : 0xFF);
    EXPECT_EQ(layer(1).box_style.get(), c.shown ? 1 : 0);
    // The current girl comes first, then her partner: 0x82F10003 and 0x82F10005, both from the
    // first name table.
    const std::vector<uint32_t> names{0x82F10000 + kGirl, 0x82F10000 + kPartner};
    EXPECT_EQ(queued(1), c.shown ? names : std::vector<uint32_t>{});
    // The line presets need a partner, not the list.
    const bool preset = c.partner != 254;
    EXPECT_EQ(u32(game::ui::kScreenSprings + 8), preset ? 0x3F400000u : 0x41100000u);
    EXPECT_EQ(u32(game::ui::kScreenSprings + 16 + 8), preset ? 0x3F000000u : 0x41100000u);
  }
}

TEST_F(VacMenuEntryTest, EnteringRecordsTheStatesAndClearsTheCounters) {
  record().state = 0x10A;
  record().return_state = 0x10D;
  record().counter = 44;
  record().state_frames = 55;
  enter(0x10F);
  EXPECT_EQ(record().state.get(), 0x10Fu);
  EXPECT_EQ(record().previous_state.get(), 0x10Au);
  EXPECT_EQ(record().return_state.get(), v::kMenuNoState);
  EXPECT_EQ(record().counter.get(), 0u);
  EXPECT_EQ(record().state_frames.get(), 0u);
}

TEST_F(VacMenuEntryTest, LeavingTheMainMenuClosesItsLayersOnce) {
  auto& t0 = layer(0).transition;
  auto& t1 = layer(1).transition;
  // The transition record lies 160 bytes into its layer; this is the address the close callback
  // receives.
  const uint32_t a0 = game::ui::layer_address(0) + 160, a1 = game::ui::layer_address(1) + 160;

  t0.state = game::ui::kWindowOpen;
  t1.state = game::ui::kWindowOpen;
  record().state = v::kMenuMainMenu;
  enter(0x107);  // the pop-up over the open menu
  EXPECT_EQ(t0.state.get(), game::ui::kWindowOpen);
  EXPECT_TRUE(closed.empty());

  // The entry before this one moved the state to 0x107, and the layers close only on leaving the
  // main menu, so the state has to be put back.
  record().state = v::kMenuMainMenu;
  enter(0x108);
  EXPECT_EQ(t0.state.get(), game::ui::kWindowClosing);
  EXPECT_EQ(t0.frames.get(), 8);
  EXPECT_EQ(t1.state.get(), game::ui::kWindowClosing);
  EXPECT_EQ(closed, (std::vector<uint32_t>{a0, a1}));
  EXPECT_EQ(u32(game::ui::kCurrentLayer), 1u);

  // A layer closing or closed already is left alone.
  closed.clear();
  t0.state = game::ui::kWindowClosed;
  t1.state = game::ui::kWindowCloseDelay;
  record().state = v::kMenuMainMenu;
  enter(0x104);
  EXPECT_EQ(t0.state.get(), game::ui::kWindowClosed);
  EXPECT_EQ(t1.state.get(), game::ui::kWindowCloseDelay);
  // Only the shared pop-up closes: the item screen's opening ends it.
  EXPECT_EQ(closed, std::vector<uint32_t>{0x833B972C});
  EXPECT_EQ(game::vacation::inventory_screen(base).state.get(), 1u) << "the item screen opened";
  EXPECT_EQ(game::vacation::inventory_screen(base).mode, 4) << "inventory mode 4";
}

TEST_F(VacMenuEntryTest, TheReturnFromThePopupKeepsTheWindowAndRebuildsTheList) {
  // Slot 55 is 4 * 13 + 3, the last slot of the fourteenth day. Slot and money are set before the
  // entry because the command list is built during it.
  set_slot(55);
  put_u32(kMoney + 4 * kGirl, 150);
  layer(0).transition.state = game::ui::kWindowOpen;
  // Three differs from the five commands of the rebuilt list, so queuing the texts again would
  // change the count.
  layer(0).queued = 3;
  record().state = 0x107;
  // A stale count: the new list must replace the old commands, not follow them.
  record().command_count = 2;
  enter(v::kMenuMainMenu);
  EXPECT_EQ(commands(), (std::vector<uint32_t>{6, 15, 4, 8, 7}));
  EXPECT_EQ(layer(0).transition.state.get(), game::ui::kWindowOpen);
  EXPECT_EQ(layer(0).queued.get(), 3u) << "no texts queued again";

  // From another state the window opens with one text per command.
  record().state = 0x108;
  layer(0).transition.state = game::ui::kWindowClosed;
  layer(0).queued = 0;
  enter(v::kMenuMainMenu);
  EXPECT_EQ(layer(0).transition.state.get(), game::ui::kWindowOpening);
  EXPECT_EQ(layer(0).queued.get(), 5u);
}

TEST_F(VacMenuEntryTest, TheLatchedScreenFourButtonLeavesWithoutTheMenu) {
  record().state = 0x10D;
  record().button_latch = 1;
  record().command_count = 0;
  // The third argument tells the entry that it comes after a message. Only then is the latch used
  // up and the change to screen 4 started.
  enter(v::kMenuMainMenu, 1);
  EXPECT_EQ(record().button_latch, 0);
  EXPECT_EQ(manager().state.get(), s::kStateChanging);
  EXPECT_EQ(manager().next, 4);
  EXPECT_EQ(record().command_count, 0) << "the menu is not built";

  // Without the message's return the latch is kept and the menu is built.
  manager().state = s::kStateIdle;
  record().button_latch = 1;
  enter(v::kMenuMainMenu, 0);
  EXPECT_EQ(record().button_latch, 1);
  EXPECT_EQ(manager().state.get(), s::kStateIdle);
  EXPECT_EQ(record().command_count, 3);
}

TEST_F(VacMenuEntryTest, PopupsStartOnYesExceptForTheLeaveQuestions) {
  struct Case {
    uint32_t state, selected;
    int16_t x, y;
    uint8_t cursor;
  };
  // The selected code matters only in state 0x107, where 7 and 9 start the cursor at 0. The same
  // codes in 0x10E and 0x203 start it at 1.
  for (const Case c :
       {Case{0x107, 4, 853, 530, 1}, Case{0x107, 7, 853, 530, 0}, Case{0x107, 9, 853, 530, 0},
        Case{0x10E, 7, 842, 534, 1}, Case{0x203, 9, 853, 530, 1}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.state << " " << c.selected);
    record().state = 0x108;
    record().selected_code = c.selected;
    // Overwrites the cursor byte with 0xEE, so a result of 0 or 1 must have been written by this
    // entry.
    put_u16(0x833B938C + 4, 0xEEEE);
    enter(c.state);
    EXPECT_EQ(static_cast<int16_t>(u16(0x833B938C)), c.x);
    EXPECT_EQ(static_cast<int16_t>(u16(0x833B938C + 2)), c.y);
    EXPECT_EQ(u8(0x833B938C + 4), c.cursor);
  }
}

TEST_F(VacMenuEntryTest, ReturnStatesSetTheFlagsOfMessageSequenceZero) {
  auto& e = s::screen_state_entry(base, 0);
  struct Case {
    uint32_t state;
    int8_t slot;
    uint8_t wait_mode;
    int32_t spare;
  };
  // State 0x10D sets the spare word to -1 in slot 7 (4 * 1 + 3, the last of its day) but not in
  // slot 6. Slot -1 must not count as a last slot, although its low two bits are also 3. The
  // unlisted state 0x999 leaves the wait mode and the spare word alone, yet is still stored as
  // return state and keeps the window.
  for (const Case c : {Case{0x107, 0, 0, 77}, Case{0x201, 0, 1, -1}, Case{0x10D, 7, 1, -1},
                       Case{0x10D, 6, 1, 77}, Case{0x10D, -1, 1, 77}, Case{0x999, 3, 1, 77}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.state << " " << int{c.slot});
    set_slot(c.slot);
    e.wait_mode = 1;
    e.keep_window = 0;
    // 77 marks the spare word as untouched.
    e.spare = 77;
    call(sub_826DD4A8, kRecord, c.state);
    EXPECT_EQ(record().return_state.get(), c.state);
    EXPECT_EQ(e.wait_mode, c.wait_mode);
    EXPECT_EQ(e.keep_window, 1);
    EXPECT_EQ(e.spare.get(), c.spare);
  }
}

TEST_F(VacMenuEntryTest, TheLanguageMessageReturnsToTheMenuAfterThirtyFrames) {
  // The word here points to a record whose byte 4 is the language. With language 1 the message is
  // read from the second word of the table, hence the + 4 below.
  put_u32(0x82E95C64, 0x83E60000);
  put_u8(0x83E60000 + 4, 1);
  put_u32(0x82E5E178 + 4, 0x82F30001);
  call(sub_826DD520, kRecord);
  const auto& e = s::screen_state_entry(base, 0);
  EXPECT_EQ(u32(0x83DC8FD0), 0x82F30001u);
  EXPECT_EQ(e.state.get(), 1);
  EXPECT_EQ(record().return_state.get(), v::kMenuMainMenu);
  EXPECT_EQ(e.wait_mode, 0);
  EXPECT_EQ(e.line_frames.get(), 30);
}

}  // namespace
}  // namespace velra::test
