// The vacation menu's main menu: the idle count and the fade it starts, the
// confirm lock after the received items, the actions of the command codes,
// and the idle fade with its return to the menu.
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation_menu_entry_fixture.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
namespace s = game::screens;

// Steps the vacation menu frame by frame in its main menu and idle states and checks the state it
// moves to. The fixture starts in the main menu with no name list; select() sets a command, a held
// button confirms it, and frame() runs the menu once. Results show up in the menu record, the
// screen manager, the map window and layer 0. The tests write states and counters directly to get
// close to a limit, so values left from an earlier step must be reset before the next one.
constexpr uint32_t kConfirm = 0x10, kAnyButton = 0x1000;
constexpr uint32_t kSceneVariant = 0x8397578C;
constexpr uint32_t kFadeRamp = 0x82BF6DE8, kReturnRamp = 0x82BF6DE0;

class VacMainMenuTest : public VacMenuTest {
 protected:
  void SetUp() override {
    VacMenuTest::SetUp();
    record().state = v::kMenuMainMenu;
    record().name_cursor = v::kNoNameList;
  }
  // Keeps the list entry, its index and the selected code in agreement, so the menu finds the same
  // command whichever of them it reads.
  void select(uint32_t code) {
    record().commands[2] = code;
    record().command_index = 2;
    record().selected_code = code;
  }
};

TEST_F(VacMainMenuTest, TheHundredAndFiftiethIdleFrameStartsTheFade) {
  // Stops one frame short of the limit, with the count at 149, so that the next frame alone has to
  // make the change.
  for (int i = 1; i < 150; ++i) frame();
  EXPECT_EQ(record().state.get(), v::kMenuMainMenu);
  EXPECT_EQ(record().counter.get(), 149u);
  frame();
  EXPECT_EQ(record().state.get(), v::kMenuIdleFade) << "in the 150th frame";
  EXPECT_EQ(record().counter.get(), 0u);
  EXPECT_EQ(record().previous_state.get(), 0u) << "set directly, not entered";

  // Pad activity restarts the count at 1; a busy text channel holds it.
  record().state = v::kMenuMainMenu;
  record().counter = 120;
  put_u32(pad(), 1);
  frame();
  EXPECT_EQ(record().counter.get(), 1u);
  put_u32(pad(), 0);
  // The state word of text channel 2, as channels lie 28 bytes apart. State 1 is busy and holds
  // the count; 4 is idle, and is put back below so that only the slot can stop the next count.
  put_u32(0x833BC7B0 + 28 * 2, 1);
  frame();
  EXPECT_EQ(record().counter.get(), 1u);
  put_u32(0x833BC7B0 + 28 * 2, 4);

  // The last slot of a day has no idle fade.
  set_slot(7);
  // One short of the limit: if the count still ran, the first of the three frames would start the
  // fade.
  record().counter = 149;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(record().state.get(), v::kMenuMainMenu);
  EXPECT_EQ(record().counter.get(), 149u);
}

TEST_F(VacMainMenuTest, ConfirmIsIgnoredForThirtyFramesAfterTheReceivedItems) {
  select(4);  // change to screen 6
  press(kConfirm);
  record().previous_state = v::kMenuReceivedFirst;
  // Frame 29 is the last one locked and frame 30 the first that accepts. Confirm stays pressed
  // throughout, so the frame count alone decides.
  record().state_frames = 29;
  frame();
  EXPECT_EQ(manager().state.get(), s::kStateIdle);
  record().state_frames = 30;
  frame();
  EXPECT_EQ(manager().state.get(), s::kStateChanging);
  EXPECT_EQ(manager().next, 6);

  // After any other state confirm works at once.
  manager().state = s::kStateIdle;
  // With a different previous state the lock does not apply, even at frame count 0.
  record().previous_state = 0x108;
  record().state_frames = 0;
  frame();
  EXPECT_EQ(manager().state.get(), s::kStateChanging);
}

TEST_F(VacMainMenuTest, CommandCodesRunTheirActions) {
  set_slot(3);  // the last slot: no idle count, names list or cancel in the way
  struct Case {
    uint32_t code;
    uint8_t name_cursor;
    int32_t manager_state;  // screen manager state after the frame
    uint8_t next;           // screen asked for (changes)
    uint32_t state;         // the menu record's state after the frame
    int32_t variant;        // scene variant word, -1 = unchanged
    uint8_t place_mode;     // MapScreenState +84
    uint8_t pulse;          // MapScreenState +41
  };
  // Codes 7 and 9 are left out because they start a message, which the next test covers. Code 2
  // hands the name cursor on as the place mode, with 0xFF (no list) giving 0. Codes 5, 11 and 12
  // share screen 16 and differ only in the scene variant.
  const Case cases[] = {
      {0, 0xFF, s::kStateReturning, 255, 0x101, -1, 9, 9},  // back past an empty history
      {1, 0xFF, s::kStateIdle, 0, 0x106, -1, 9, 9},
      {2, 0xFF, s::kStateChanging, 7, 0x101, -1, 0, 9},
      {2, 0, s::kStateChanging, 7, 0x101, -1, 0, 9},
      {2, 1, s::kStateChanging, 7, 0x101, -1, 1, 9},
      {3, 0xFF, s::kStateIdle, 0, 0x104, -1, 9, 9},
      {4, 0xFF, s::kStateChanging, 6, 0x101, -1, 9, 9},
      {5, 0xFF, s::kStateChanging, 16, 0x101, 0, 9, 9},
      {6, 0xFF, s::kStateChanging, 8, 0x101, -1, 9, 0},
      {8, 0xFF, s::kStateIdle, 0, 0x108, -1, 9, 9},
      {10, 0xFF, s::kStateChanging, 4, 0x101, -1, 9, 9},
      {11, 0xFF, s::kStateChanging, 16, 0x101, 1, 9, 9},
      {12, 0xFF, s::kStateChanging, 16, 0x101, 2, 9, 9},
      {13, 0xFF, s::kStateIdle, 0, 0x108, -1, 9, 9},
      {14, 0xFF, s::kStateChanging, 3, 0x101, -1, 9, 0},
      {15, 0xFF, s::kStateIdle, 0, 0x117, -1, 9, 9},
      {16, 0xFF, s::kStateChanging, 7, 0x101, -1, 3, 9},
      {17, 0xFF, s::kStateIdle, 0, 0x101, -1, 9, 9},
  };
  press(kConfirm);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << int{c.name_cursor});
    // Every case starts from the same markers (7, 0xAA and 9), which no action writes, so a field
    // that was left alone can be told from one that was set. Without this reset a case would
    // inherit the screen change of the one before.
    manager().state = s::kStateIdle;
    manager().next = 0;
    manager().history_mode = 7;
    record().state = v::kMenuMainMenu;
    record().name_cursor = c.name_cursor;
    put_u32(kSceneVariant, 0xAA);
    auto& map = v::menu_window(base);
    map.screen7_mode = 9;
    map.pulse_value = 9;
    // The window has to be open beforehand for code 15 to show that it starts closing it.
    layer(0).transition.state = game::ui::kWindowOpen;
    select(c.code);
    frame();
    EXPECT_EQ(manager().state.get(), c.manager_state);
    EXPECT_EQ(manager().next, c.next);
    if (c.manager_state == s::kStateChanging) {
      EXPECT_EQ(manager().history_mode.get(), 0) << "transition style";
    }
    EXPECT_EQ(record().state.get(), c.state);
    EXPECT_EQ(u32(kSceneVariant), c.variant < 0 ? 0xAAu : static_cast<uint32_t>(c.variant));
    EXPECT_EQ(map.screen7_mode, c.place_mode);
    EXPECT_EQ(map.pulse_value, c.pulse);
    if (c.code == 15) {
      EXPECT_EQ(layer(0).transition.state.get(), game::ui::kWindowClosing);
    }
  }
}

TEST_F(VacMainMenuTest, TheLeaveQuestionsAreMessagesReturningToThePopup) {
  set_slot(3);
  press(kConfirm);
  put_u32(0x82E95C64, 0x83E60000);  // save data with language 2
  put_u8(0x83E60000 + 4, 2);
  for (const uint32_t code : {7u, 9u}) {
    SCOPED_TRACE(code);
    const uint32_t table = code == 7 ? 0x82E5DFC8 : 0x82E5E1C0;
    // The tables hold one text pointer of 4 bytes per language, so language 2 is at offset 8. The
    // planted address carries the code, which shows that the right table was read.
    put_u32(table + 8, 0x82F00000 + code);
    record().state = v::kMenuMainMenu;
    // Cleared for each code, so that the 0x107 found afterwards was written in this pass.
    record().return_state = v::kMenuNoState;
    select(code);
    frame();
    EXPECT_EQ(record().return_state.get(), 0x107u);
    EXPECT_EQ(u32(0x83DC8FD0), 0x82F00000 + code) << "the language's text";
    EXPECT_EQ(s::screen_state_entry(base, 0).state.get(), 1);
  }
}

TEST_F(VacMainMenuTest, IdleFadeRampsUntilAButtonAndTheReturnReentersTheMenu) {
  // The fade runs from 1.0 to 0.25 over 60 frames, so after 30 it is 1.0 - 0.75 * 30 / 60 = 0.625.
  put_f32(kFadeRamp, 1.0f);
  put_f32(kFadeRamp + 4, 0.25f);
  put_f32(kReturnRamp, 0.5f);
  put_f32(kReturnRamp + 4, 1.0f);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  record().state = v::kMenuIdleFade;
  record().counter = 0;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FLOAT_EQ(record().fade, 0.625f) << "halfway over 60 frames";
  EXPECT_FLOAT_EQ(layer(0).presentation_fade, 0.625f);
  layer(0).transition.state = game::ui::kWindowOpen;
  press(kAnyButton);
  frame();
  EXPECT_EQ(record().state.get(), v::kMenuIdleReturn);
  EXPECT_EQ(record().counter.get(), 0u);
  EXPECT_EQ(layer(0).transition.state.get(), game::ui::kWindowClosed) << "hidden at once";
  EXPECT_EQ(layer(0).transition.frames.get(), 0);

  // The button is released so that the return runs on its frame count alone.
  press(0);
  for (int i = 1; i < 4; ++i) {
    frame();
    EXPECT_EQ(record().state.get(), v::kMenuIdleReturn);
  }
  // Three frames into the return ramp from 0.5 to 1.0 the fade is 0.525. The menu is entered in
  // the next frame, long before the 60-frame ramp would end.
  EXPECT_FLOAT_EQ(record().fade, 0.5f + 0.5f * 3.0f / 60.0f);
  frame();
  EXPECT_EQ(record().state.get(), v::kMenuMainMenu) << "entered again in the 4th frame";
  // Unlike the start of the idle fade, this change goes through a state entry, which records the
  // previous state and opens the hidden window again.
  EXPECT_EQ(record().previous_state.get(), v::kMenuIdleReturn);
  EXPECT_EQ(layer(0).transition.state.get(), game::ui::kWindowOpening) << "window re-opened";
}

}  // namespace
}  // namespace velra::test
