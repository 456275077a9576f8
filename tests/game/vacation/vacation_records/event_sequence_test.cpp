// The closing sequence of a vacation: the fixed line, the day decision, the
// waits on the storage step and the two text objects, the movie and its
// shortcut from the second vacation on, and the closing question.
#include <random>

#include "location_screen_fixture.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kManager = 0x834BCFE0, kRecord = 0x83900000;
constexpr uint32_t kObjectA = 0x82E53F1C, kObjectB = 0x82E53F04;
constexpr uint32_t kTableA = 0x83A20000, kTableB = 0x83A20100;
constexpr uint32_t kStepA = 0x82A79200, kReadyB = 0x82A79210;
constexpr uint32_t kMovieHandle = 0x83D9F930, kMovieStatus = 0x829BD948;
constexpr uint32_t kPadRecord = 0x839848D8;  // the pad record of an unbound slot
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kMovieEnded = 0x82B85498;  // 1 once the restore has ended the movie
constexpr uint32_t kLeft = 9;

class VacEventSequenceTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    seed(7);
    put_u32(kObjectA, kTableA);
    put_u32(kTableA + 12, kStepA);
    put_u32(kObjectB, kTableB);
    put_u32(kTableB + 4, kReadyB);
    fake(kStepA, [this](PPCContext& c, uint8_t*) {
      ++a_calls;
      c.r3 = a_answer;
    });
    fake(kReadyB, [this](PPCContext& c, uint8_t*) {
      ++b_calls;
      c.r3 = b_answer;
    });
    open_movie();
    fake(kMovieStatus, [this](PPCContext& c, uint8_t*) { c.r3 = movie_playing ? 2 : 4; });
    mark_lines(151, 152);
  }
  void set_record(uint32_t state, uint32_t frames = 0) {
    put_u32(kRecord, state);
    put_u32(kRecord + 4, 99);
    put_u32(kRecord + 8, 98);
    put_u32(kRecord + 12, frames);
  }
  uint32_t state() const { return u32(kRecord); }
  // A player open on the movie client; ending the movie closes it (handle 0).
  void open_movie() {
    put_u32(kMovieHandle, 0x83A30000);
    put_u32(kMovieEnded, 0);
  }
  bool movie_ended() const { return u32(kMovieHandle) == 0 && u32(kMovieEnded) == 1; }
  void step() {
    ctx.r3 = 0;  // not read
    ctx.r4 = kRecord;
    sub_826D05C0(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  void second_vacation(bool yes) { game::records::game_state(base).repeat_count = yes ? 3 : 0; }
  void button(bool down) { put_u32(kPadRecord + 8, down ? 0x100 : 0); }
  bool left_screen() {
    const auto& m = game::screens::manager(base);
    return state() == kLeft && m.redirect_argument.get() == 16 && m.history_mode.get() == 4;
  }
  void reset_manager() {
    auto& m = game::screens::manager(base);
    m.redirect_argument = -1;
    m.history_mode = 0;
  }

  uint64_t a_answer = 1, b_answer = 1;
  int a_calls = 0, b_calls = 0;
  bool movie_playing = true;
};

TEST_F(VacEventSequenceTest, TheLineIsTheCurrentGirlsAndGirlFiveDrawsHerGroup) {
  std::mt19937 twin(7);
  struct Case {
    uint32_t girl;
    bool drawn;
  };
  // No current girl (255) is kept as the speaker byte and draws nothing; the
  // line table has no text for her, so the line is pushed without one.
  for (uint32_t group : {151u, 152u})
    put_u32(kLineTexts + 36 * (10 * group + 255), kMarked | group << 8 | 255);
  for (const Case& c : {Case{3, false}, Case{5, true}, Case{5, true}, Case{255, false},
                        Case{5, true}, Case{5, true}, Case{0, false}}) {
    SCOPED_TRACE(c.girl);
    set_current(c.girl);
    set_record(0);
    auto& stack = game::ui_text::dialogue_stack(base);
    stack.depth = 0;
    const uint32_t group = c.drawn ? 152 - (twin() & 1) : 151;
    step();
    const QueuedLine line = c.girl == 255 ? QueuedLine{0xFFFFFFFF, 255} : QueuedLine{group, c.girl};
    EXPECT_EQ(queued(), (std::vector<QueuedLine>{line}));
    EXPECT_EQ(u32(kRecord + 4), 1u) << "the line leads to state 1";
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(entry0().state.get(), 1);
    EXPECT_EQ(entry0().previous.get(), 1) << "entry 0 was set to state 1 twice";
  }
}

TEST_F(VacEventSequenceTest, AfterTheLineItWaitsForTheFadeWithTheElementShown) {
  set_record(1);
  auto& e = entry0();
  e.state = 2;
  e.previous = 0;
  e.conditions = 0;
  step();
  EXPECT_EQ(e.state.get(), 0);
  EXPECT_EQ(e.previous.get(), 2);
  EXPECT_EQ(e.condition[0].get(), 0x8259BFE0u);
  EXPECT_EQ(e.argument[0].get(), 0u);
  EXPECT_EQ(e.conditions, 1);
  EXPECT_EQ(u32(kRecord + 4), 2u);
  EXPECT_EQ(state(), 1u);
}

// The screen is reached once an activity has taken the day past 14, or
// earlier through the menu's early-end command (offered from the second
// vacation on, days 2 to 13). On day 14 or less the sequence leaves at once,
// without the storage step and the movie; the leave enters state 9, whose
// entry work starts the next vacation: the vacation counter counts one more,
// the clock goes back to -1, the girl is recorded and the play time is
// committed. From day 15 on the ending goes on to state 3 and nothing is
// started yet.
TEST_F(VacEventSequenceTest, TheDayNumberDecidesOnceTheDialogueWindowIsClosed) {
  struct Case {
    uint32_t window;
    int8_t counter;
    uint32_t storage_done;
    uint32_t next;  // 9: left to the earlier screen
  };
  const Case cases[] = {
      {2, 56, 1, 2},     {4, 56, 1, 2},      // still open or closing: wait
      {5, 52, 1, kLeft}, {6, 55, 0, kLeft},  // ended early on day 14
      {5, 8, 0, kLeft},                      // ended early on day 3
      {5, 56, 1, 3},     {6, 56, 1, 3},      // day 15: the ending goes on
      {5, 56, 0, 2},                         // storage step not done yet
  };
  set_current(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window << " " << int{c.counter} << " " << c.storage_done);
    reset_manager();
    set_record(2);
    put_u32(kDialogueWindow, c.window);
    set_slot(c.counter);
    auto& block = game::records::game_state(base);
    block.repeat_count = 2;
    put_u8(0x83989EAA, 0xEE);
    put_u8(0x83989EC6, 0x33);
    put_u32(0x8397251C, c.storage_done);
    step();
    EXPECT_EQ(state(), c.next);
    EXPECT_EQ(left_screen(), c.next == kLeft);
    const bool started = c.next == kLeft;
    EXPECT_EQ(block.repeat_count.get(), started ? 3 : 2);
    EXPECT_EQ(block.time_slot, started ? -1 : c.counter);
    EXPECT_EQ(u8(0x83989EAA), started ? 4 : 0xEE) << "the girl of the next vacation";
    EXPECT_EQ(u8(0x83989EC6), started ? 0xFF : 0x33) << "the play time committed";
  }
}

TEST_F(VacEventSequenceTest, ObjectBIsAskedOnlyWhenReadyAndTheFlagsDecide) {
  constexpr uint32_t kReady1 = 0x83DA34E0, kReady2 = 0x83DA34E4;
  struct Case {
    uint32_t ready1, ready2;
    uint64_t b;
    uint32_t flags, alt_flag, alt_word;
    bool asked, next;
  };
  const Case cases[] = {
      {1, 1, 1, 0x4, 0, 0, true, true},   {1, 1, 1, 0x0, 1, 5, true, true},
      {1, 1, 1, 0xFB, 1, 0, true, false}, {1, 1, 1, 0x0, 2, 5, true, false},
      {1, 1, 0, 0x4, 1, 5, true, false},  {0, 1, 1, 0x4, 1, 5, false, false},
      {1, 0, 1, 0x4, 1, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ready1 << c.ready2 << c.b << " " << c.flags << " "
                                    << c.alt_flag << c.alt_word);
    set_record(3);
    put_u32(kReady1, c.ready1);
    put_u32(kReady2, c.ready2);
    b_answer = c.b;
    put_u32(0x82E53F00, c.flags);
    put_u32(0x82E53EF0, c.alt_flag);
    put_u32(0x82E53EF4, c.alt_word);
    a_calls = b_calls = 0;
    step();
    EXPECT_EQ(a_calls, 1);
    EXPECT_EQ(b_calls, c.asked ? 1 : 0);
    EXPECT_EQ(state(), c.next ? 4u : 3u);
  }
}

TEST_F(VacEventSequenceTest, StateFourHoldsWhileItsCounterIsBelowTwentyOne) {
  for (uint32_t frames : {0u, 20u, 21u, 40u}) {
    set_record(4, frames);
    a_calls = 0;
    step();
    EXPECT_EQ(a_calls, 1);
    EXPECT_EQ(state(), frames >= 21 ? 5u : 4u) << frames;
  }
}

TEST_F(VacEventSequenceTest, TheMovieEndsOrIsCutShortOnlyFromTheSecondVacationOn) {
  struct Case {
    uint32_t from;
    bool playing;
    uint64_t a;
    bool second, pressed;
    uint32_t next;
    bool restored;
  };
  const Case cases[] = {
      {5, false, 1, false, false, 6, true},     {5, true, 1, true, true, 7, true},
      {5, true, 1, false, true, 5, false},      {5, true, 1, true, false, 5, false},
      {6, true, 0, false, false, 8, false},     {6, true, 0x100, false, false, 8, false},
      {6, true, 1, true, true, 7, false},       {6, true, 1, false, true, 6, false},
      {7, true, 1, true, true, 7, false},       {7, true, 0, false, false, kLeft, false},
      {8, false, 1, false, false, kLeft, true}, {8, true, 1, true, true, kLeft, true},
      {8, true, 1, false, true, 8, false},      {8, true, 1, true, false, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.from << " " << c.playing << " " << c.a << " " << c.second << c.pressed);
    reset_manager();
    open_movie();
    set_record(c.from);
    movie_playing = c.playing;
    a_answer = c.a;
    second_vacation(c.second);
    button(c.pressed);
    a_calls = 0;
    step();
    EXPECT_EQ(state(), c.next);
    EXPECT_EQ(movie_ended(), c.restored);
    EXPECT_EQ(a_calls, c.from == 8 ? 0 : 1);
    EXPECT_EQ(left_screen(), c.next == kLeft);
  }
}

TEST_F(VacEventSequenceTest, TheClosingQuestionStartsANewVacationOnlyOnYes) {
  constexpr uint32_t kAnswer = 0x833B9390;
  struct Case {
    uint32_t buttons;
    uint8_t highlighted;
    bool answered, renewed;
  };
  const Case cases[] = {
      {0, 1, false, false},    // still open
      {0x10, 1, true, true},   // yes
      {0x10, 0, true, false},  // no
      {0x20, 1, true, false},  // back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buttons << " " << int{c.highlighted});
    set_current(3);
    set_slot(30);
    reset_manager();
    auto& block = game::records::game_state(base);
    block.repeat_count = 2;
    set_record(11);
    put_u32(kDialogueWindow, game::ui::kWindowOpen);
    put_u32(kPadRecord + 8, c.buttons);
    put_u8(kAnswer, c.highlighted);
    step();
    EXPECT_EQ(state(), c.answered ? 12u : 11u);
    const auto& m = game::screens::manager(base);
    EXPECT_EQ(m.redirect_argument.get(), c.answered ? 16 : -1);
    EXPECT_EQ(m.history_mode.get(), c.answered ? 4 : 0);
    EXPECT_EQ(block.repeat_count.get(), c.renewed ? 3 : 2);
    EXPECT_EQ(block.time_slot, c.renewed ? -1 : 30);
    EXPECT_EQ(u32(kDialogueWindow),
              c.answered ? uint32_t{game::ui::kWindowClosing} : uint32_t{game::ui::kWindowOpen});
  }
}

TEST_F(VacEventSequenceTest, WaitingAndUnknownStatesDoNothing) {
  for (uint32_t s : {9u, 10u, 12u, 200u}) {
    set_record(s);
    a_calls = 0;
    calls.clear();
    step();
    EXPECT_EQ(state(), s);
    EXPECT_EQ(u32(kRecord + 4), 99u);
    EXPECT_EQ(a_calls, 0);
    EXPECT_TRUE(calls.empty());
  }
}

}  // namespace
}  // namespace velra::test
