// The lobby's choice menu record (item rule, fade and countdown step) and the
// lobby flow's steps around it: opening, choice, closing, the timed wait with
// the menu, the plain Enters and the button wait.
#include <limits>
#include <vector>

#include "lobby_menu_fixture.h"
#include "online/lobby_scene/lobby_choice_menu.h"
#include "online/lobby_scene/lobby_flow.h"

namespace velra::test {
namespace {

namespace on = game::online;

// Runs the guest routines of the menu record at kMenu and of a flow step at kStep. Both work on
// shared guest memory, the flag bytes at kFlags, the status word and the session state, so a test
// sets these up before each call and reads them back afterwards.
class LobbyChoiceStepsTest : public LobbyMenuFixture {
 protected:
  static constexpr uint32_t kMenu = on::kLobbyMenu;
  static constexpr uint32_t kStep = 0x83E08000;
  static constexpr uint32_t kFlags = on::kLobbyFlowFlags;
  static constexpr uint32_t kStatus = 0x83C29A6C;

  void SetUp() override {
    LobbyMenuFixture::SetUp();
    // With session word 0 the item rule asks for three items, which is what the record holds
    // below. If they differed, the rule would zero the cursor and could restart the fade in tests
    // about other things.
    put_u32(kSessionState + 272, 0);
    // The menu lists what the session asks for, so that the item rule
    // changes nothing unless a test wants it to.
    put_u32(kMenu + 28, on::kChoiceItemsThree);
    put_u32(kMenu + 32, 3);
    // Status 1 leaves the choice step waiting, while 0 and 2 end it before the request bytes
    // count.
    put_u32(kStatus, 1);
  }
  // Passes the step in r3 and the frame time in f1 and returns r3, the routine's result. For the
  // Enter routines the tests ignore that result and look at memory.
  uint32_t update(void (*routine)(PPCContext&, uint8_t*), double frame_step = 1.0) {
    ctx.r3 = kStep;
    ctx.f1 = frame_step;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Bytes used here: 0 the choice, 2 request3, 3 request2, 4 request1, 5 the signal that opening
  // is done, 6 the signal that closing is done.
  uint8_t flag(uint32_t offset) const { return u8(kFlags + offset); }
  void set_flag(uint32_t offset, uint8_t v) { put_u8(kFlags + offset, v); }
  // Counts the calls of the faked pad routine. Its parity decides which pad is named next.
  uint32_t asked = 0;
};

// ---- the menu record ----

TEST_F(LobbyChoiceStepsTest, ItemRuleTakesFourItemsOnlyForWord1AndRestartsOnlyAnOpening) {
  // A change of list or count sends the cursor back to 0. The fade restarts as well if the show
  // step is not 0 and the hide step is 0.
  struct Case {
    const char* what;
    uint32_t word, old_items;
    int32_t old_count;
    float show_step, hide_step;
    uint32_t items;
    int32_t count;
    bool changed, restarted;
  } cases[] = {
      {"word 1: four items, opening restarts", 1, on::kChoiceItemsThree, 3, 0.5f, 0.0f,
       on::kChoiceItemsFour, 4, true, true},
      {"word 2: three items", 2, on::kChoiceItemsFour, 4, 0.5f, 0.0f, on::kChoiceItemsThree, 3,
       true, true},
      {"unchanged: nothing else", 0, on::kChoiceItemsThree, 3, 0.5f, 0.0f, on::kChoiceItemsThree, 3,
       false, false},
      {"only the count differs", 0, on::kChoiceItemsThree, 4, 0.5f, 0.0f, on::kChoiceItemsThree, 3,
       true, true},
      {"closing: cursor only", 1, on::kChoiceItemsThree, 3, 0.5f, 0.25f, on::kChoiceItemsFour, 4,
       true, false},
      {"no opening step: cursor only", 1, on::kChoiceItemsThree, 3, 0.0f, 0.0f,
       on::kChoiceItemsFour, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kSessionState + 272, c.word);
    put_u32(kMenu + 28, c.old_items);
    put_u32(kMenu + 32, static_cast<uint32_t>(c.old_count));
    window(kMenu, 0.75f, c.show_step, 0.5f, c.hide_step, 8.0f);
    // Cursor 2 and countdown 5 are marks: the cursor must fall to 0 on a change, the countdown
    // must survive in both outcomes.
    put_u32(kMenu + 24, 2);
    put_u32(kMenu + 36, 5);
    ctx.r3 = kMenu;
    sub_82589B38(ctx, base);
    EXPECT_EQ(u32(kMenu + 28), c.items);
    EXPECT_EQ(static_cast<int32_t>(u32(kMenu + 32)), c.count);
    EXPECT_EQ(u32(kMenu + 24), c.changed ? 0u : 2u);
    EXPECT_EQ(u32(kMenu + 36), 5u);
    EXPECT_EQ(f32(kMenu + 0), c.restarted ? 0.0f : 0.75f);
    // A restart works the show step out anew from the length 8 given to window: 1 / 8 = 0.125
    // replaces 0.5.
    EXPECT_EQ(f32(kMenu + 4), c.restarted ? 0.125f : c.show_step);
    EXPECT_EQ(f32(kMenu + 12), c.restarted ? 0.0f : 0.5f);
    EXPECT_EQ(f32(kMenu + 16), c.hide_step);
  }
  // Without a session state the menu lists three items.
  put_u32(0x82E27BD8, 0);
  // The last case left four items in the record and word 1 in the session, so three items can come
  // only from the missing session.
  ctx.r3 = kMenu;
  sub_82589B38(ctx, base);
  EXPECT_EQ(u32(kMenu + 28), on::kChoiceItemsThree);
}

TEST_F(LobbyChoiceStepsTest, FadeStepClampsHidesAndCountsTheHighlightDown) {
  // A low value other than 0 tells the clamp from the rest value 0 that shown takes once hidden is
  // full. Hidden 0 stays 0 in the cases, so 0.03125 is what the clamp writes, not the limit it
  // tests.
  put_f64(on::kFadeLow, 0.03125);  // clamp values apart from the rest and full values
  put_f64(on::kFadeHigh, 1.0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // For example 0.25 + 0.5 gives 0.75, and 0.25 - 0.5 = -0.25 becomes 0.03125. A NaN fails ordered
  // comparisons and ends at the low value too. The countdown stops at 0, also when it starts at
  // -3.
  struct Case {
    const char* what;
    float shown, show_step, hidden, hide_step;
    int32_t countdown;
    float want_shown, want_hidden;
    int32_t want_countdown;
  } cases[] = {
      {"opening", 0.25f, 0.5f, 0.0f, 0.0f, 8, 0.75f, 0.0f, 7},
      {"hidden full: shown at rest though still opening", 0.25f, 0.5f, 0.75f, 0.25f, 1, 0.0f, 1.0f,
       0},
      {"below 0: the low clamp", 0.25f, -0.5f, 0.0f, 0.0f, 0, 0.03125f, 0.0f, 0},
      {"unordered: the low clamp", nan, 0.5f, nan, 0.0f, -3, 0.03125f, 0.03125f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window(kMenu, c.shown, c.show_step, c.hidden, c.hide_step);
    put_u32(kMenu + 36, static_cast<uint32_t>(c.countdown));
    ctx.r3 = kMenu;
    sub_82589C08(ctx, base);
    EXPECT_EQ(f32(kMenu + 0), c.want_shown);
    EXPECT_EQ(f32(kMenu + 12), c.want_hidden);
    EXPECT_EQ(static_cast<int32_t>(u32(kMenu + 36)), c.want_countdown);
  }
}

// ---- the steps ----

TEST_F(LobbyChoiceStepsTest, OpeningEnterStartsTheMenuWithTheSessionsItems) {
  put_u32(kSessionState + 272, 1);
  // Starts from a menu fully hidden and still closing, so the Enter has to clear both hidden and
  // its step. Length 4 makes the new show step 1 / 4 = 0.25.
  window(kMenu, 0.5f, 0.0f, 1.0f, 0.25f, 4.0f);
  put_u32(kMenu + 24, 2);
  put_u32(kStep + 8, 3);
  put_f32(kStep + on::kStepTimer, 9.0f);
  set_flag(0, 1);
  set_flag(5, 1);
  update(sub_825875C8);
  EXPECT_EQ(static_cast<int32_t>(u32(kStep + 8)), -1) << "the reset";
  EXPECT_EQ(f32(kStep + on::kStepTimer), 0.0f);
  EXPECT_EQ(f32(kMenu + 0), 0.0f);
  EXPECT_EQ(f32(kMenu + 4), 0.25f);
  EXPECT_EQ(f32(kMenu + 12), 0.0f);
  EXPECT_EQ(f32(kMenu + 16), 0.0f);
  EXPECT_EQ(u32(kMenu + 24), 0u);
  EXPECT_EQ(u32(kMenu + 28), on::kChoiceItemsFour);
  EXPECT_EQ(u32(kMenu + 32), 4u);
  EXPECT_EQ(flag(0), 0);
  EXPECT_EQ(flag(5), 0);
}

TEST_F(LobbyChoiceStepsTest, OpeningAndClosingUpdatesWatchTheMenuFade) {
  // The result 2 comes in the same call that completes the fade: 0.75 + 0.25 is full. A closing
  // menu that was never shown is finished at once, while an opening one that is full but has a
  // hide step is not finished.
  struct Case {
    const char* what;
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t signal;
    float shown, show_step, hidden, hide_step;
    uint32_t want;
  } cases[] = {
      {"opening: reaches full exactly", sub_825876A8, 5, 0.75f, 0.25f, 0.0f, 0.0f, 2},
      {"opening: full and no closing step", sub_825876A8, 5, 1.0f, 0.0f, 0.0f, 0.0f, 2},
      {"opening: still fading in", sub_825876A8, 5, 0.5f, 0.25f, 0.0f, 0.0f, 0},
      {"opening: full but closing", sub_825876A8, 5, 1.0f, 0.0f, 0.0f, 0.25f, 0},
      {"closing: never opened", sub_82587858, 6, 0.0f, 0.0f, 0.0f, 0.0f, 2},
      {"closing: hidden reaches full", sub_82587858, 6, 1.0f, 0.0f, 0.75f, 0.25f, 2},
      {"closing: under way", sub_82587858, 6, 1.0f, 0.0f, 0.25f, 0.25f, 0},
      {"closing: open", sub_82587858, 6, 1.0f, 0.0f, 0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window(kMenu, c.shown, c.show_step, c.hidden, c.hide_step);
    set_flag(5, 0);
    set_flag(6, 0);
    EXPECT_EQ(update(c.routine), c.want);
    EXPECT_EQ(flag(c.signal), c.want == 2 ? 1 : 0);
    // Each update may raise its own signal only; the other byte has to stay 0.
    EXPECT_EQ(flag(c.signal == 5 ? 6 : 5), 0);
  }
}

TEST_F(LobbyChoiceStepsTest, ChoiceEndsByStatusFirstThenRequestsWhichStaySet) {
  struct Case {
    const char* what;
    uint32_t status;
    uint8_t request2, request3;
    uint32_t want;
    bool closes;
  } cases[] = {
      {"status 0 wins over both requests", 0, 1, 1, 1, true},
      {"status 2", 2, 0, 1, 2, true},
      {"request2 wins over request3", 1, 1, 1, 2, true},
      {"request3: the menu stays open", 1, 0, 1, 3, false},
      {"no request", 1, 0, 0, 0, false},
      {"another status, no request", 3, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window(kMenu, 1.0f, 0.0f, 0.0f, 0.0f, 4.0f);
    put_u32(kStatus, c.status);
    set_flag(0, 1);
    // The bytes are in the opposite order to the names: request3 is byte 2 and request2 is byte 3.
    set_flag(2, c.request3);
    set_flag(3, c.request2);
    set_flag(4, 1);  // request1 is not this step's
    EXPECT_EQ(update(sub_82587738), c.want);
    // Closing means that the hide step becomes 1 / 4 = 0.25 from the length 4; result 3 leaves it
    // at 0.
    EXPECT_EQ(f32(kMenu + 16), c.closes ? 0.25f : 0.0f);
    // Any end of the step clears the choice byte, also the one that keeps the menu open; a step
    // still waiting leaves it at 1.
    EXPECT_EQ(flag(0), c.want == 0 ? 1 : 0);
    EXPECT_EQ(flag(2), c.request3);
    EXPECT_EQ(flag(3), c.request2);
    EXPECT_EQ(flag(4), 1);
    EXPECT_EQ(flag(5) | flag(6), 0);
  }
}

TEST_F(LobbyChoiceStepsTest, TimedWaitRunsTheMenuUntilItsTime) {
  put_f32(0x821CE354, 0.5f);
  window(kMenu, 0.0f, 0.25f, 0.0f, 0.0f, 4.0f);
  put_f32(kStep + on::kStepTimer, 0.0f);
  // The timer goes 0 to 0.25, still below 0.5, and then to 0.5, which already ends the wait. These
  // sums are exact in binary, so equality can be tested.
  EXPECT_EQ(update(sub_82587958, 0.25), 0u);
  EXPECT_EQ(f32(kMenu + 0), 0.25f) << "the menu steps meanwhile";
  EXPECT_EQ(update(sub_82587958, 0.25), 2u) << "the time reached exactly";
  EXPECT_EQ(f32(kStep + on::kStepTimer), 0.5f);
  EXPECT_EQ(flag(5) | flag(6), 0);
}

TEST_F(LobbyChoiceStepsTest, PlainEntersResetAndSetTheirBytes) {
  // A rest value that is neither 0 nor the old 9 shows which Enters load the timer from here.
  put_f32(on::kFlowRest, 0.125f);
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    bool sets_timer;
    uint8_t choice;  // after a choice byte of 2
  } cases[] = {
      {sub_82587AF0, true, 0},
      {sub_82587E50, false, 0},
      {sub_82587F78, true, 2},
      {sub_825883E8, false, 1},
  };
  for (const Case& c : cases) {
    put_u32(kStep + 8, 3);
    put_u32(kStep + 12, 4);
    put_u32(kStep + 16, 0x83E08100);  // a child without a class: only unlinked
    put_f32(kStep + on::kStepTimer, 9.0f);
    // Starting at 2 tells the three outcomes apart: cleared to 0, set to 1 or left alone.
    set_flag(0, 2);
    set_flag(5, 1);
    set_flag(6, 1);
    update(c.routine);
    EXPECT_EQ(static_cast<int32_t>(u32(kStep + 8)), -1);
    EXPECT_EQ(static_cast<int32_t>(u32(kStep + 12)), -1);
    EXPECT_EQ(u32(kStep + 16), 0u);
    EXPECT_EQ(f32(kStep + on::kStepTimer), c.sets_timer ? 0.125f : 9.0f);
    EXPECT_EQ(flag(0), c.choice);
    EXPECT_EQ(flag(5), 0);
    // Byte 6 keeps its 1, so these Enters clear the opening signal without touching the closing
    // one.
    EXPECT_EQ(flag(6), 1);
  }
}

TEST_F(LobbyChoiceStepsTest, ButtonWaitAsksThePlayerAgainForTheSecondButton) {
  // The menu player routine names pad 1, then pad 2.
  fake(kPadRoutine, [this](PPCContext& c, uint8_t*) { c.r3 = 1 + (asked++ % 2); });
  // The word at +8 in entry 2 of a table of 44-byte pad entries.
  constexpr uint32_t kPad2 = 0x834A3508 + 2 * 44 + 8;
  // 0x100 counts on the pad named first and 0x10 on the pad named second. The same bits on the
  // other pad give 0, which would fail if the routine asked once and used that pad for both.
  struct Case {
    uint32_t pad1, pad2, want;
  } cases[] = {{0x100, 0, 2}, {0x10, 0, 0}, {0, 0x10, 2}, {0, 0x100, 0}, {0x20, 0x200, 0}};
  for (const Case& c : cases) {
    // Each case must begin with pad 1 again, however many times the previous one asked.
    asked = 0;
    press(c.pad1);
    put_u32(kPad2, c.pad2);
    EXPECT_EQ(update(sub_82587D30), c.want) << std::hex << c.pad1 << " " << c.pad2;
  }
}

}  // namespace
}  // namespace velra::test
