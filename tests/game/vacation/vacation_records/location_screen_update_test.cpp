// The location screen's frame and its leave routines: the partner-speaks
// flag, when screen-state entry 0 steps, the hand-over of finished lines to
// the follow-up state, the menu step otherwise, the main window by the next
// screen, the closed transitions and the girl of the visit.
#include "location_screen_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kManager = 0x834BCFE0, kVisit = 0x82E54008;
constexpr uint32_t kBlinkClock = 0x83986CBC;  // stepped by the place panel
constexpr uint32_t kPad = 0x839848D8;         // the pad record of an unbound slot
constexpr uint32_t kBack = 0x20;
constexpr uint32_t kKeepsWindow = 0x826E3E18;
constexpr uint32_t kChannels = 0x833BC7B0;
constexpr uint32_t kWindowSlots = 0x833B9358, kWindows = 0x833B8E08;

class VacLocationUpdateTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    set_current(2);
    for (uint32_t k = 0; k < 4; ++k) put_u32(kChannels + 28 * k, 4);
    put_u32(0x834BC8E8, 2);  // entry 0 idle
    extra = [this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kKeepsWindow) c.r3 = keeps_window;
    };
  }
  void frame() {
    ctx.r3 = kManager;
    ctx.r4 = kVisit;
    sub_826D2FC8(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  void leave_window(uint8_t next) {
    put_u8(kManager + 2, next);
    ctx.r3 = kManager;
    sub_826D3178(ctx, base);
  }
  void leave(uint8_t next) {
    put_u8(kManager + 2, next);
    ctx.r3 = kManager;
    ctx.r4 = kVisit;
    sub_826D3270(ctx, base);
  }
  uint32_t keeps_window = 0;
};

TEST_F(VacLocationUpdateTest, PartnerSpeaksWhileTheDialogueOpensWithHerLine) {
  struct {
    uint32_t window_state;
    uint8_t speaker;
    uint32_t partner;
    uint8_t speaks;
  } const cases[] = {{1, 3, 3, 1}, {2, 3, 3, 1},     {3, 3, 3, 0},
                     {0, 3, 3, 0}, {1, 254, 254, 0}, {2, 3, 4, 0}};
  uint8_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window_state << " " << int{c.speaker} << " " << c.partner);
    put_u32(0x833BC450, c.window_state);
    put_u8(0x833BC478, c.speaker);
    set_partner(static_cast<uint8_t>(c.partner));
    frame();
    EXPECT_EQ(window().partner_speaks, c.speaks);
    EXPECT_EQ(window().partner_spoke, before);
    before = c.speaks;
  }
}

TEST_F(VacLocationUpdateTest, EntryZeroStepsUnlessAnEarlierChannelIsBusyWithTheLastIdle) {
  struct {
    uint32_t channels[4];
    int32_t mode;
    bool steps;
  } const cases[] = {
      {{4, 4, 4, 4}, 0, true}, {{0, 4, 4, 4}, 0, false}, {{4, 4, 1, 4}, 0, false},
      {{0, 0, 0, 4}, 2, true}, {{0, 0, 0, 4}, 3, false}, {{4, 4, 4, 0}, 0, true},
      {{0, 4, 4, 0}, 0, true},
  };
  // The menu step shows itself by its back press in the place-4 list: a
  // change to menu state 1 without the end-of-message flag.
  window().menu_state = 10;
  put_u32(kPad + 8, kBack);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels[0] << c.channels[1] << c.channels[2]
                                    << c.channels[3] << " mode " << c.mode);
    calls.clear();
    for (uint32_t k = 0; k < 4; ++k) put_u32(kChannels + 28 * k, c.channels[k]);
    put_u32(kManager + 40, static_cast<uint32_t>(c.mode));
    visit().cursor_frames = 10;
    window().state_frames = 20;
    window().menu_state = 10;
    arm_mode_switch();
    put_u32(kBlinkClock, 7);
    frame();
    EXPECT_EQ(visit().cursor_frames.get(), c.steps ? 11u : 10u);
    // The idle entry hands the frame to the menu step (which waits while a
    // screen change runs); its change of state starts the state's frames
    // over.
    const bool changed = c.steps && c.mode != 2;
    EXPECT_EQ(mode_entered(), changed ? 1 : -1);
    EXPECT_EQ(window().state_frames.get(), changed ? 0u : c.steps ? 21u : 20u);
    EXPECT_EQ(u32(kBlinkClock), 8u) << "the place panel ran once, after the step";
  }
}

TEST_F(VacLocationUpdateTest, FinishedLinesChangeToTheFollowUpStateAtTheMessageEnd) {
  for (uint32_t leave_bit : {0x40u, 0u}) {
    SCOPED_TRACE(leave_bit);
    calls.clear();
    // A voiced line shown for 30 frames: the entry's line state finishes.
    put_u32(0x834BC8E8, 1);
    put_u8(0x834BC8E8 + 49, 0);
    put_u32(0x833BBB78, 7);
    game::ui_text::dialogue_stack(base).entries[0].voice = 12;
    put_u32(0x833BBB78 + 0x80C, 30);
    put_u32(0x839848D8 + 8, leave_bit | 0x100 | kBack);
    window().menu_state = 10;  // the menu step would add a change of its own
    window().follow_up_state = 0;
    game::screens::manager(base).next = 0xFF;
    arm_mode_switch();
    frame();
    // Follow-up 1 for none, entered at the end of the message: with the leave
    // button latched that returns to screen 4 and takes the latch back.
    EXPECT_EQ(mode_entered(), 1);
    EXPECT_EQ(window().previous_state, 10);
    EXPECT_EQ(window().leave, 0);
    EXPECT_EQ(game::screens::manager(base).next, leave_bit != 0 ? 4 : 0xFF);
  }
}

TEST_F(VacLocationUpdateTest, TheMainWindowByTheNextScreen) {
  for (uint8_t next : {2, 7, 11}) {
    SCOPED_TRACE(int{next});
    calls.clear();
    put_u32(kChannels, 1);
    window().menu_state = 9;
    arm_mode_switch();
    leave_window(next);
    EXPECT_EQ(u32(kChannels), 4u);
    EXPECT_EQ(mode_entered(), 9);
    EXPECT_EQ(window().previous_state, 9);
  }
  // The window's transition mode tells the openers apart: 0 after the
  // opening at once, 3 after the restart towards the rest rectangle.
  calls.clear();
  window().menu_state = 7;
  window().pulse_value = 4;
  window().pulse_steps = 0;
  window().transition_mode = 9;
  arm_mode_switch();
  leave_window(4);
  EXPECT_EQ(mode_entered(), 1);
  EXPECT_EQ(window().pulse_steps.get(), 8u);
  EXPECT_EQ(window().pulse_value, 255);
  EXPECT_EQ(window().transition_mode, 0) << "opened at once";
  calls.clear();
  window().menu_state = 3;
  window().transition_mode = 9;
  arm_mode_switch();
  leave_window(4);
  EXPECT_EQ(mode_entered(), -1);
  EXPECT_EQ(window().transition_mode, 0) << "opened at once";
  calls.clear();
  window().transition_mode = 9;
  leave_window(5);
  EXPECT_EQ(window().transition_mode, 3) << "restarted towards rest, not opened";
}

TEST_F(VacLocationUpdateTest, LeavingClosesBothTransitionsOnce) {
  put_u32(0x833B9474, 2);
  put_u32(0x833B955C, 5);  // closed already
  put_u32(0x8397406C, 7);
  leave(6);
  EXPECT_EQ(u32(0x833B9474), 4u);
  EXPECT_EQ(u16(0x833B9474 + 12), 0);
  EXPECT_EQ(u16(0x833B9474 + 14), 8);
  EXPECT_EQ(u32(0x833B9474 + 8), 1u);
  EXPECT_EQ(u32(0x833B955C), 5u);
  EXPECT_EQ(u32(0x833B93D0), 1u);
  EXPECT_EQ(u32(0x8397406C), 0u);
}

TEST_F(VacLocationUpdateTest, TheGirlOfTheVisitIsNeverAboveEight) {
  struct {
    uint8_t others, highlight;
    std::array<uint8_t, 4> girls;
    uint8_t want;
  } const cases[] = {
      {0, 0, {5, 7, 0, 0}, 2},  {1, 1, {5, 7, 0, 0}, 5}, {2, 1, {5, 7, 0, 0}, 7},
      {3, 2, {5, 7, 8, 0}, 8},  {1, 0, {9, 7, 0, 0}, 2}, {2, 0, {254, 7, 0, 0}, 2},
      {2, 40, {5, 7, 0, 0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.others} << " " << int{c.highlight});
    window().others_at_place = c.others;
    window().second_highlight = c.highlight;
    for (size_t k = 0; k < 4; ++k) window().visit_girls[k] = c.girls[k];
    put_u32(0x833BC450, 2);
    leave(7);
    EXPECT_EQ(visit().visit_girl, c.want);
    EXPECT_EQ(u32(0x833BC450), 4u);  // the dialogue closes
  }
}

TEST_F(VacLocationUpdateTest, WindowEighteenOpensOrClosesByTheNextScreen) {
  put_u8(kWindowSlots + 18, 3);
  const uint32_t state = kWindows + 20 * 3;
  struct {
    uint8_t next;
    uint32_t keeps, before, after;
  } const cases[] = {{23, 0, 5, 1}, {9, 1, 5, 1}, {4, 0, 2, 4}, {8, 0, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.next});
    keeps_window = c.keeps;
    put_u32(state, c.before);
    leave(c.next);
    EXPECT_EQ(u32(state), c.after);
  }
}

}  // namespace
}  // namespace velra::test
