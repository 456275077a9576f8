// The vacation menu's states after the main menu: the inventory screen, the
// yes/no question of an activity, the cancelable choice, the activity's
// time-slot advance with the move to screen 10, the present lines, the
// event-text loop, the pairing, the next time slot and the announcement.
#include <random>
#include <string>

#include "vacation/vacation_screens/vacation_menu_states.h"
#include "vacation_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGirl = 3;
constexpr uint32_t kPortraitWait = 0x8259BFE0;
constexpr uint32_t kBackSound = VacationMenuTest::sound_at(0x8);
constexpr uint16_t kTimedItem = 30;
constexpr uint32_t kFixedLineTexts = 0x82C0ACD8;  // 36 bytes per line and column
constexpr uint32_t kActivityLines[] = {0x99, 0x9B, 0x9C, 0xA5, 0xA6};

class VacationMenuStatesTest : public VacationMenuTest {
 protected:
  void SetUp() override {
    VacationMenuTest::SetUp();
    set_current(kGirl);
    set_day(3, 1);
    manager().state = game::screens::kStateIdle;
    manager().history_mode = 7;
    record().button_latch = 1;
    for (uint32_t line : kActivityLines)
      for (uint32_t g : {0u, kGirl})
        put_u32(kFixedLineTexts + 36 * (10 * line + g) + 4 * kLanguage, text(line_name(line, g)));
  }
  void step(uint32_t state) {
    record().state = state;
    record().previous_state = 0;
    stepped_ = state;
    game::vacation::menu_activity_states(ctx, base, kRecord, state);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  // The state that the last step entered (0: none), and whether as the end
  // of a message: only then does the main menu's entry spend the screen-4
  // button latch that SetUp sets, leaving for screen 4.
  struct Entered {
    uint32_t state;
    bool after_message;
    bool operator==(const Entered&) const = default;
  };
  Entered entered() {
    if (record().previous_state.get() != stepped_) return {0, false};
    return {record().state.get(), record().button_latch == 0};
  }
  static constexpr Entered kMainMenu{game::vacation::kMenuMainMenu, false};
  static constexpr Entered kNone{0, false};
  // The text of fixed line `line` in girl g's column.
  static std::u16string line_name(uint32_t line, uint32_t g) {
    const std::string s = "line " + std::to_string(line) + " of girl " + std::to_string(g);
    return {s.begin(), s.end()};
  }
  // The fixed line of the current girl started on message sequence 0 with
  // return state 0x109, by its text; empty when none was started.
  std::u16string activity_line() {
    if (sequence().state.get() != 1 || record().return_state.get() != 0x109) return u"";
    EXPECT_EQ(dialogue().entries[0].speaker, game::items::current_girl(base));
    return wide(dialogue().entries[0].text.get());
  }
  // The message started on sequence 0: its text and its return state.
  std::pair<uint32_t, uint32_t> started_message() {
    if (sequence().state.get() != 1) return {0, 0};
    return {dialogue().entries[0].text.get(), record().return_state.get()};
  }
  // The parity of the generator's next word after seeding.
  static bool first_word_odd() {
    std::mt19937 reference(kSeed);
    return (reference() & 1) != 0;
  }
  bool changed_to(uint8_t screen) {
    return manager().state.get() == game::screens::kStateChanging && manager().next == screen;
  }
  bool returning() { return manager().state.get() == game::screens::kStateReturning; }
  void reset_manager() {
    manager().state = game::screens::kStateIdle;
    manager().next = 0;
    manager().history_mode = 7;
    manager().redirect_argument = -1;
    manager().wait_count = 0;
  }
  // Answers the yes/no pop-up this frame: 1 yes, 0 no, -1 none.
  void popup(int32_t answer) {
    put_u8(kPopupAnswer, answer == 1 ? 1 : 0);
    press(answer == -1 ? 0 : kConfirm);
  }
  uint32_t stepped_ = 0;
};

// Both inventory states wait for the inventory screen's message step; then the dialogue window is
// laid out again for three lines in the current screen's style, the browse returns to the main menu
// and the item choice leaves for screen 22 with a chosen item.
TEST_F(VacationMenuStatesTest, InventoryStatesWaitForTheInventoryScreen) {
  manager().current = 1;  // a screen with the framed style
  struct Case {
    uint32_t state;
    bool finished;
    uint32_t chosen;
    Entered entry;
    bool screen22;
  };
  const Case cases[] = {
      {0x106, false, 0xFFFF, kNone, false},
      {0x106, true, 0xFFFF, kMainMenu, false},
      {0x104, true, 0xFFFF, kMainMenu, false},
      {0x104, true, 77, kNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.finished << " " << c.chosen);
    calls.clear();
    arm_pack_probe(base);
    reset_manager();
    if (c.finished)
      finish_item_screen(base, c.chosen, 0);
    else
      keep_item_screen_open(base);
    dialogue().max_lines = 0;
    dialogue().style = 0;
    step(c.state);
    EXPECT_EQ(entered(), c.entry);
    EXPECT_EQ(dialogue().max_lines, c.finished ? 3 : 0);
    EXPECT_EQ(dialogue().style, c.finished ? 1 : 0);
    EXPECT_EQ(changed_to(22), c.screen22);
    if (c.screen22) {
      EXPECT_EQ(manager().history_mode.get(), 0);
    }
  }
}

// The question's answer by the selected command: the activity line (the last
// day's line from day 14 on, else one of two by the generator), the rest line
// at the end of a day before day 14, screen 7 with the name-list cursor.
TEST_F(VacationMenuStatesTest, QuestionAnswersByTheSelectedCommand) {
  const uint32_t outing = first_word_odd() ? 0x99 : 0x9B;
  const uint32_t rest_first = first_word_odd() ? 0xA6 : 0xA5;
  struct Case {
    uint32_t code;
    int32_t answer;
    int32_t day, slot;
    uint32_t girl;
    uint8_t cursor;
    Entered entry;
    uint32_t line;  // 0: none
    uint8_t at_once;
    int32_t screen7;  // MapScreenState +84 after a change to screen 7, -1 none
  };
  const Case cases[] = {
      {8, -1, 3, 1, kGirl, 0xFF, kNone, 0, 9, -1},
      {8, 0, 3, 1, kGirl, 0xFF, kMainMenu, 0, 9, -1},
      {8, 1, 14, 0, kGirl, 0xFF, kNone, 0x9C, 0, -1},
      {13, 1, 3, 1, kGirl, 0xFF, kNone, outing, 0, -1},
      {9, 1, 3, 1, kGirl, 0xFF, kNone, 0x9C, 0, -1},
      {7, 1, 13, 3, kGirl, 0xFF, kNone, 0xA5, 1, -1},
      {7, 1, 13, 3, 0, 0xFF, kNone, rest_first, 1, -1},
      {2, 1, 3, 1, kGirl, 1, kNone, 0, 9, 1},
      {2, 1, 3, 1, kGirl, 0, kNone, 0, 9, 0},
      {2, 1, 3, 1, kGirl, 0xFF, kNone, 0, 9, 0},
      {5, 1, 3, 1, kGirl, 0xFF, kNone, 0, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " answer " << c.answer << " day " << c.day
                                    << " slot " << c.slot << " girl " << c.girl);
    reset_manager();
    idle_messages();
    seed(kSeed);
    set_current(c.girl);
    set_day(c.day, c.slot);
    select(c.code);
    record().name_cursor = c.cursor;
    record().return_at_once = 9;
    game::vacation::menu_window(base).screen7_mode = 9;
    popup(c.answer);
    step(0x107);
    EXPECT_EQ(entered(), c.entry);
    EXPECT_EQ(activity_line(), c.line != 0 ? line_name(c.line, c.girl) : u"");
    EXPECT_EQ(record().return_at_once, c.at_once);
    EXPECT_EQ(changed_to(7), c.screen7 != -1);
    if (c.screen7 != -1) {
      EXPECT_EQ(game::vacation::menu_window(base).screen7_mode, c.screen7);
    }
  }
}

// Command 7 outside the last slot of a day, or from day 14 on, only commits
// the play time and returns over a long transition, waiting for the portrait.
TEST_F(VacationMenuStatesTest, RestOutsideTheEndOfADayOnlyCommitsThePlayTime) {
  for (auto [day, slot] : {std::pair{13, 2}, std::pair{14, 3}}) {
    SCOPED_TRACE(day * 10 + slot);
    calls.clear();
    arm_pack_probe(base);
    reset_manager();
    set_day(day, slot);
    select(7);
    record().return_at_once = 9;
    popup(1);
    step(0x107);
    EXPECT_EQ(activity_line(), u"");
    EXPECT_EQ(record().return_at_once, 0);
    EXPECT_TRUE(tables_packed(base));
    EXPECT_TRUE(returning());
    EXPECT_EQ(manager().history_mode.get(), 4);
    EXPECT_EQ(manager().redirect_argument.get(), 16);
    EXPECT_EQ(wait_handlers(), (std::vector<uint32_t>{kPortraitWait}));
  }
}

// The activity chosen without a question can be cancelled while its frame
// count is below 30; from 30 on the activity starts and cancel is not read.
TEST_F(VacationMenuStatesTest, ChosenActivityIsCancelableForThirtyFrames) {
  struct Case {
    uint32_t frames, buttons, code;
    uint8_t index;
    uint32_t partner;
    Entered entry;
    std::vector<uint32_t> sounds;
    bool line;
    uint8_t owed, greeting;
  };
  const Case cases[] = {
      {29, kCancel, 8, 3, 254, kMainMenu, {kBackSound}, false, 9, 9},
      {29, 0, 8, 3, 254, kNone, {}, false, 9, 9},
      {30, kCancel, 8, 3, 254, kNone, {}, true, 0, 0},
      {30, 0, 13, 3, 254, kNone, {}, true, 1, 255},
      {30, 0, 13, 3, 6, kNone, {}, true, 1, 7},
      {30, 0, 4, 3, 254, kMainMenu, {}, false, 9, 9},
      {30, 0, 8, 200, 254, kMainMenu, {}, false, 9, 9},
  };
  set_day(14, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " " << c.buttons << " " << c.code << " "
                                    << int{c.index} << " " << c.partner);
    sound.forget();
    idle_messages();
    select(c.code);
    record().command_index = c.index;
    record().state_frames = c.frames;
    record().advance_owed = 9;
    set_partner(static_cast<uint8_t>(c.partner));
    game::vacation::menu_window(base).greeting2 = 9;
    press(c.buttons);
    step(0x108);
    EXPECT_EQ(entered(), c.entry);
    EXPECT_EQ(sound.take_cues(), c.sounds);
    EXPECT_EQ(activity_line(), c.line ? line_name(0x9C, kGirl) : u"");
    EXPECT_EQ(record().advance_owed, c.owed);
    EXPECT_EQ(game::vacation::menu_window(base).greeting2, c.greeting);
  }
}

// After the activity line the time slot advances: the timed items count down
// only before day 14 (and not for command 9), the play time is committed
// except for command 9; past day 14, and for command 9, the screen changes
// to screen 10, else the presents follow (none here: back one screen).
TEST_F(VacationMenuStatesTest, ActivityAdvancesTheSlotAndEndsTheVacationAfterDay14) {
  struct Case {
    int32_t day, slot;
    uint32_t code;
    uint8_t at_once;
    bool screen10, back, counted, committed;
  };
  const Case cases[] = {
      {14, 2, 8, 0, false, true, false, true},   {14, 3, 8, 0, true, false, false, false},
      {13, 2, 8, 0, false, true, true, true},    {13, 2, 9, 0, true, false, false, false},
      {14, 3, 13, 1, false, true, false, false},
  };
  set_item(kTimedItem, 3, 0xFFFF, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.day << " " << c.slot << " " << c.code << " " << int{c.at_once});
    calls.clear();
    arm_pack_probe(base);
    reset_manager();
    seed(kSeed);
    set_entry(kGirl, 0, kTimedItem, 1);
    game::items::entry(base, kGirl, 0).count = 5;
    set_day(c.day, c.slot);
    const int32_t t = 4 * (c.day - 1) + c.slot;
    select(c.code);
    record().return_at_once = c.at_once;
    step(0x109);
    EXPECT_EQ(static_cast<int8_t>(u8(0x83989EA7)), t + 1);
    EXPECT_EQ(changed_to(10), c.screen10);
    EXPECT_EQ(returning(), c.back);
    if (c.at_once != 0) {
      EXPECT_EQ(manager().history_mode.get(), 4);
      EXPECT_EQ(manager().redirect_argument.get(), 16);
    }
    EXPECT_EQ(game::items::entry(base, kGirl, 0).count.get(), c.counted ? 4 : 5);
    EXPECT_EQ(tables_packed(base), c.committed);
  }
}

TEST_F(VacationMenuStatesTest, ActivityWaitsWhileTextChannelZeroIsBusy) {
  set_day(13, 2);
  select(8);
  put_u32(0x833BC7B0, 1);
  put_u8(0x833BC72C, 2);
  step(0x109);
  EXPECT_EQ(u8(0x83989EA7), 50);
  put_u32(0x833BC7B0, 2);  // line shown: no longer busy
  step(0x109);
  EXPECT_EQ(u8(0x83989EA7), 51);
}

// The first present line waits 120 frames, later ones none; the last one is
// followed by the owed second advance and the return.
TEST_F(VacationMenuStatesTest, PresentLinesFollowTheAdvance) {
  put_wide(0x823E7874, u"%s: %s");
  girl(5).pending[3].item = 41;
  girl(5).pending[4].item = 42;
  girl(5).pending_second = 2;
  set_day(3, 1);
  select(13);
  record().advance_owed = 1;
  step(0x109);
  EXPECT_EQ(u8(0x83989EA7), 10);
  EXPECT_EQ(sequence().queued, 2);
  EXPECT_EQ(sequence().queue[0].get(), 0);
  EXPECT_EQ(sequence().queue[1].get(), 1);
  EXPECT_EQ(sequence().minimum_frames.get(), 120);
  EXPECT_EQ(sequence().line_frames.get(), 30);
  EXPECT_EQ(sequence().wait_mode, 0);
  EXPECT_EQ(sequence().keep_window, 1);
  EXPECT_EQ(dialogue().entries[0].text.get(), kBuffer);
  EXPECT_EQ(dialogue().entries[0].voice.get(), 51);
  EXPECT_EQ(record().return_state.get(), 0x10Au);
  EXPECT_EQ(record().received_lines, 1);

  record().return_state = game::vacation::kMenuNoState;  // as the dispatcher leaves it
  step(0x10A);
  EXPECT_EQ(sequence().minimum_frames.get(), 0);
  EXPECT_EQ(sequence().line_frames.get(), 30);
  EXPECT_EQ(record().return_state.get(), 0x10Au);
  EXPECT_EQ(record().received_lines, 2);
  EXPECT_FALSE(returning());

  step(0x10A);
  EXPECT_EQ(record().advance_owed, 0);
  EXPECT_EQ(u8(0x83989EA7), 11) << "the owed advance";
  EXPECT_TRUE(returning());
}

// An event text comes back to the loop after a wait for the idle text
// channels, spoken in the dialogue stack's style.
TEST_F(VacationMenuStatesTest, EventTextLoopShowsEachText) {
  put_language_text(0x82E5EB50, u"Opening");
  girl(kGirl).byte273 = 1;  // an opening message first
  dialogue().speaker = 6;
  step(0x10D);
  EXPECT_EQ(wide(kBuffer), u"Opening");
  EXPECT_EQ(record().return_state.get(), 0x10Du);
  EXPECT_EQ(sequence().queued, 2);
  EXPECT_EQ(sequence().queue[0].get(), 0);
  EXPECT_EQ(sequence().queue[1].get(), 1);
  ASSERT_EQ(sequence().conditions, 1);
  EXPECT_EQ(sequence().condition[0].get(), 0x826E4450u);
  EXPECT_EQ(dialogue().entries[0].text.get(), kBuffer);
  EXPECT_EQ(dialogue().entries[0].speaker, 6);
  EXPECT_EQ(sequence().wait_mode, 1);
  EXPECT_EQ(sequence().keep_window, 1);
}

TEST_F(VacationMenuStatesTest, EventTextLoopEndsInTheHandOverOrTheMainMenu) {
  set_current(255);  // no girl: no event text
  for (uint8_t to_hand_over : {1, 0}) {
    SCOPED_TRACE(int{to_hand_over});
    reset_manager();
    record().button_latch = 1;
    record().text_loop_to_201 = to_hand_over;
    step(0x10D);
    EXPECT_EQ(entered(), (to_hand_over != 0 ? Entered{0x201, false} : Entered{0x101, true}));
    EXPECT_EQ(changed_to(4), to_hand_over == 0);
  }
}

// The pairing answer, then the pairing (current girl with girl 6) and its
// message naming the partner (none reads name 0).
TEST_F(VacationMenuStatesTest, PairingQuestionPairsAndNamesThePartner) {
  put_language_text(0x82E5DD88, u"With %s");
  for (int32_t answer : {1, 0}) {
    SCOPED_TRACE(answer);
    set_partner(254);
    girl(6).partner = 254;
    idle_messages();
    popup(answer);
    step(0x10E);
    EXPECT_EQ(record().pairing_answer, answer == 1 ? 1 : 0);
    EXPECT_EQ(u8(0x83975789), answer == 1 ? 0 : 1);
    EXPECT_EQ(entered(), (Entered{0x10F, false}));
    step(0x10F);
    EXPECT_EQ(girl(kGirl).partner, answer == 1 ? 6 : 254);
    EXPECT_EQ(wide(kBuffer), answer == 1 ? u"With Name6" : u"With Name0");
    EXPECT_EQ(started_message(), (std::pair{kBuffer, 0x110u}));
  }
}

// Without a partner the events whose slot has come are marked reached; then
// the play time is committed and the screen changes to screen 1 with style 1.
TEST_F(VacationMenuStatesTest, NextSlotMarksReachedEventsWithoutAPartner) {
  for (uint32_t partner : {254u, 6u}) {
    SCOPED_TRACE(partner);
    calls.clear();
    arm_pack_probe(base);
    reset_manager();
    set_events({{1, 5, 0}, {2, 6, 0}, {3, -1, 0}});
    set_slot(5);
    set_partner(static_cast<uint8_t>(partner));
    step(0x110);
    const auto& done = game::records::game_state(base).event_done;
    EXPECT_EQ(done[0], partner == 254 ? 1 : 0);
    EXPECT_EQ(done[1], 0);
    EXPECT_EQ(done[2], partner == 254 ? 1 : 0);
    EXPECT_TRUE(tables_packed(base));
    EXPECT_EQ(manager().history_mode.get(), 1);
    EXPECT_TRUE(changed_to(1));
  }
}

// The announcement: its sound by the slot's activity code, the dialogue
// window laid out for four lines in the current screen's style and its line
// after 90 frames, the name line after 20, two dialogue-window steps and the
// closing text once the window has shown it for 30 frames.
TEST_F(VacationMenuStatesTest, AnnouncementRunsItsFiveSteps) {
  manager().current = 1;  // a screen with the framed style
  put_u8(0x82AB106C + 20 * 11 + 4 + 1, 31);
  const uint32_t announced = text(u"Announced");
  put_u32(0x82E6011C + 4 * kLanguage, announced);
  put_language_text(0x82E60140, u"Hello %s");
  const uint32_t window_text = text(u"Window");
  put_u32(0x82E60164 + 4 * kLanguage, window_text);
  const uint32_t closing = text(u"Bye");
  put_u32(0x82E60188 + 4 * kLanguage, closing);

  step(0x111);
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{sound_at(0xE8)}));
  EXPECT_EQ(dialogue().max_lines, 4);
  EXPECT_EQ(dialogue().style, 1);
  EXPECT_EQ(sequence().queued, 2);
  EXPECT_EQ(sequence().minimum_frames.get(), 90);
  EXPECT_EQ(sequence().wait_mode, 1);
  EXPECT_EQ(dialogue().entries[0].text.get(), announced);
  EXPECT_EQ(dialogue().entries[0].speaker, 0xFE);
  EXPECT_EQ(record().return_state.get(), 0x112u);

  step(0x112);
  EXPECT_EQ(sequence().minimum_frames.get(), 20);
  EXPECT_EQ(sequence().wait_mode, 0);
  EXPECT_EQ(wide(kBuffer), u"Hello Name3");
  EXPECT_EQ(record().return_state.get(), 0x113u);

  dialogue().state = 3;
  step(0x113);
  EXPECT_EQ(entered(), kNone) << "waits for the dialogue stack";
  dialogue().state = 7;
  dialogue().revealed = 5;
  step(0x113);
  EXPECT_EQ(dialogue().erase_lines.get(), 2) << "language 2";
  EXPECT_EQ(dialogue().erase_countdown.get(), 5);
  EXPECT_EQ(dialogue().state.get(), 8);
  EXPECT_EQ(entered(), (Entered{0x114, false}));

  dialogue().state = 7;
  dialogue().depth = 4;
  step(0x114);
  EXPECT_EQ(dialogue().state.get(), 3);
  EXPECT_EQ(dialogue().depth, 1);
  EXPECT_EQ(dialogue().source.get(), window_text);
  EXPECT_EQ(entered(), (Entered{0x115, false}));

  idle_messages();
  dialogue().state = 7;
  dialogue().frame = 29;
  step(0x115);
  EXPECT_EQ(started_message(), (std::pair{0u, 0u}));
  dialogue().frame = 30;
  step(0x115);
  EXPECT_EQ(started_message(), (std::pair{closing, 0x101u}));
  EXPECT_EQ(sequence().line_frames.get(), 90);
  EXPECT_EQ(sequence().wait_mode, 0);
}

TEST_F(VacationMenuStatesTest, StatesWithoutAStepDoNothing) {
  record().state_frames = 7;  // the album starts from frame 8 on
  for (uint32_t state : {0x103u, 0x105u, 0x10Bu, 0x10Cu, 0x116u, 0x117u, 0x119u, 0x201u}) {
    SCOPED_TRACE(state);
    calls.clear();
    arm_pack_probe(base);
    step(state);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager().state.get(), game::screens::kStateIdle);
  }
}

}  // namespace
}  // namespace velra::test
