// The vacation menu screen's set-up: the first state and line by the screen
// that was left and the slot of the day, the place byte's flip, the record's
// start values and the start of a vacation from screen 0.
#include <set>

#include "core/main_loop/main_loop.h"
#include "load_queue_world.h"
#include "task_frames.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/text_messages/display_items.h"
#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_screens/vacation_screen_record.h"

namespace velra::test {
namespace {

using game::vacation::VacationScreenRecord;

constexpr uint32_t kRecord = 0x83E50000;
constexpr uint32_t kFillWord = 0xEEEEEEEE;  // the record's fill before each set-up
constexpr uint32_t kPlaceByte = 0x833B745F, kLayerByte = 0x8397579D, kEventMode = 0x839757FC;
constexpr uint32_t kSpecialScreen = 0x82AA60DF;
constexpr uint32_t kPlayer = 0x839BC0F0;
// Fixed line l of speaker c: 360-byte blocks per line, 36-byte rows per
// speaker, language 0 first; its text word here is kLineText + 16 * l + c.
constexpr uint32_t kLineTable = 0x82C0ACD8, kLineText = 0x84000000;

class VacMenuSetUpTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    seed(5489);
    set_current(0);
    put_u32(kPlayer + 928, 0x83800000);
    put_u32(kPlayer + 968, 0xFFFFFFFF);
    guest::fill_guest(base, kRecord, 0xEE, sizeof(VacationScreenRecord));
    put_u8(0x833B851C, 0xFF);  // no sound bank
    put_u8(kLayerByte, 0xFF);  // the place byte matches no layer: it stays
    for (uint32_t k = 0; k < 9; ++k) put_u32(0x8221860C + 4 * k, 0xFFFFFFFF);  // no image slots
  }
  VacationScreenRecord& record() { return guest::at<VacationScreenRecord>(base, kRecord); }
  game::screens::ScreenManager& m() { return game::screens::manager(base); }
  // Runs the set-up as the vacation task; the display items finish their
  // fades in every frame it waits.
  void run(uint8_t previous) {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] {
          for (auto& item : game::ui_text::display_item_set(base).items)
            item.phase = game::ui_text::kItemIdle;
        });
    set_up(previous);
  }
  // The set-up itself, inside a running task.
  void set_up(uint8_t previous) {
    calls.clear();
    m().previous = previous;
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = kRecord;
    sub_826DAD48(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  // Texts for the fixed lines 155 to 161 of every speaker; the dialogue
  // stack's first entry is cleared.
  void set_line_texts() {
    for (uint32_t l = 155; l <= 161; ++l)
      for (uint32_t c = 0; c < 9; ++c)
        put_u32(kLineTable + 360 * l + 36 * c, kLineText + 16 * l + c);
    game::ui_text::dialogue_stack(base).entries[0].text = 0;
  }
  // The fixed line the set-up pushed first for the current character, -1
  // when the first entry holds no line of hers.
  int32_t shown_line() {
    const uint32_t text = game::ui_text::dialogue_stack(base).entries[0].text;
    const uint32_t l = (text - kLineText) / 16;
    if (text < kLineText || l > 161 || text != kLineText + 16 * l + game::items::current_girl(base))
      return -1;
    return static_cast<int32_t>(l);
  }
  // The state entry leaves the return state at 0x207, over the 0x101 the
  // set-up's start values give it; a started line sets it to its own.
  bool entered_main_menu() {
    return record().state.get() == 0x101 && record().return_state.get() == 0x207 &&
           record().previous_state.get() == 0x101;
  }
  // Only the set-up's own command list (cursor on the first command) moves
  // the selected code off the fill; the main menu's entry keeps it.
  bool menu_built_by_set_up() {
    return record().command_count > 0 && record().selected_code.get() != kFillWord &&
           record().selected_code.get() == record().commands[0].get();
  }
};

// The last slot of a day: a return from screens 16 or 7 (outside event modes
// 4 and 5) or 1 opens with a line whose return state is 0x10D; event mode 4
// after screen 7 and screen 8 build the menu and enter 0x101; screen 4 enters
// 0x101 without the menu.
TEST_F(VacMenuSetUpTest, FirstStateInTheLastSlotByThePreviousScreen) {
  struct Case {
    uint8_t previous, event_mode;
    bool menu;
    std::vector<int32_t> states;
    int32_t line_return;  // -1: no line
  } const cases[] = {
      {16, 0, true, {}, 0x10D},   {7, 0, true, {}, 0x10D},     {1, 0, true, {}, 0x10D},
      {7, 4, true, {0x101}, -1},  {7, 5, true, {0x101}, -1},   {8, 0, true, {0x101}, -1},
      {4, 0, false, {0x101}, -1}, {22, 0, false, {0x101}, -1},
  };
  set_slot(7);  // day 2, slot 3
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.previous} << " mode " << int{c.event_mode});
    put_u8(kEventMode, c.event_mode);
    put_u8(kSpecialScreen, 0);
    guest::fill_guest(base, kRecord, 0xEE, sizeof(VacationScreenRecord));
    set_line_texts();
    run(c.previous);
    EXPECT_EQ(menu_built_by_set_up(), c.menu);
    EXPECT_EQ(entered_main_menu(), !c.states.empty());
    if (c.line_return >= 0) {
      EXPECT_EQ(record().state.get(), 0x101u) << "no state entered";
      EXPECT_EQ(record().return_state.get(), static_cast<uint32_t>(c.line_return));
      EXPECT_EQ(record().text_loop_to_201, 1);
      const int32_t line = shown_line();
      EXPECT_TRUE(line == 157 || line == 158) << "character 0's opening line, not " << line;
    } else {
      EXPECT_EQ(shown_line(), -1);
      EXPECT_EQ(record().text_loop_to_201, 0);
    }
    EXPECT_EQ(u8(kSpecialScreen), 0xFE);
  }
}

// Characters 1 to 3 open the night with lines 157 to 159, the others with
// 157 or 158.
TEST_F(VacMenuSetUpTest, OpeningLinesByCharacter) {
  set_slot(3);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [this] {
        for (auto& item : game::ui_text::display_item_set(base).items)
          item.phase = game::ui_text::kItemIdle;
      });
  for (uint32_t girl : {2u, 5u}) {
    SCOPED_TRACE(girl);
    set_current(girl);
    std::set<int32_t> seen;
    for (uint32_t s = 1; s <= 40; ++s) {
      seed(s);
      set_line_texts();
      set_up(16);
      const int32_t line = shown_line();
      ASSERT_NE(line, -1) << "no line of the current character";
      seen.insert(line);
    }
    const std::set<int32_t> lines =
        girl == 2 ? std::set<int32_t>{157, 158, 159} : std::set<int32_t>{157, 158};
    EXPECT_EQ(seen, lines);
  }
}

// Outside the last slot, back from screen 4 with an event scheduled: the
// special screen is the current character, character slot 0 is marked, the
// motion task is created and the menu starts in 0x101. The record takes its
// start values and message sequence 0 its finished state.
TEST_F(VacMenuSetUpTest, ReturnFromScreenFourOutsideTheLastSlot) {
  set_slot(5);
  set_current(2);
  for (int8_t current : {int8_t{3}, int8_t{24}}) {
    SCOPED_TRACE(int{current});
    m().current = current;
    put_u8(0x833B852A, 0);
    game::task(base, 9).flags = 0;
    guest::fill_guest(base, kRecord, 0xEE, sizeof(VacationScreenRecord));
    run(4);
    EXPECT_EQ(u8(kSpecialScreen), 2);
    EXPECT_EQ(u8(0x833B852A), 1);
    EXPECT_EQ(game::task(base, 9).flags.get() & game::kTaskInUse, game::kTaskInUse);
    EXPECT_EQ(game::task(base, 9).entry.get(), 0x82511BB8u);
    EXPECT_TRUE(entered_main_menu());
    EXPECT_FALSE(menu_built_by_set_up());
    const VacationScreenRecord& r = record();
    EXPECT_EQ(r.state.get(), 0x101u);
    EXPECT_EQ(r.previous_state.get(), 0x101u) << "the start state, before the entry";
    EXPECT_EQ(r.word12.get(), 0x207u);
    EXPECT_EQ(r.word16.get(), 0x207u);
    EXPECT_EQ(r.state_frames.get(), 0u);
    EXPECT_EQ(r.counter.get(), 0u);
    EXPECT_EQ(r.handed_over + r.received_lines + r.pairing_answer + r.return_at_once +
                  r.advance_owed + r.button_latch + r.text_loop_to_201,
              0);
    EXPECT_EQ(r.item_id.get(), 0xFFFF);
    EXPECT_EQ(r.item_asset.get(), 0xFFFF);
    EXPECT_EQ(r.previous_asset.get(), 0xFFFF);
    EXPECT_EQ(r.fixed_menu.get(), current == 24 ? 1u : 0u);
    // The main menu's entry reads the fixed-menu word the start values set.
    const std::vector<uint32_t> commands(r.commands, r.commands + r.command_count);
    if (current == 24)
      EXPECT_EQ(commands, (std::vector<uint32_t>{0, 2, 5, 12, 11}));
    else
      EXPECT_EQ(commands.back(), 7u) << "the going-out list ends with command 7";
    EXPECT_EQ(u32(0x834BC8E8), 2u);
    EXPECT_EQ(u32(0x834BC8E8 + 16), 2u);
    EXPECT_EQ(u32(0x834BC8E8 + 20), 0u);
    EXPECT_EQ(u8(0x834BC8E8 + 50), 1);
    EXPECT_EQ(u32(0x834BC8E8 + 56), 0xFFFFFFFFu);
  }
}

// With the opening entry of the slot due (event 0), the special screen is
// the stand-by character and the 2-D set of slot 25 is loaded into the
// screen buffer, the loading counter raised and lowered in pairs.
TEST_F(VacMenuSetUpTest, DueOpeningReloadsTheScreensTwoDimensionalSet) {
  constexpr uint32_t kBuffer = 0x83D00000, kIds = 0x83E60000;
  set_slot(5);
  m().current = 3;
  set_events({{0, 5, 3}});
  set_up_free_load_queue(base);
  put_u32(0x82BFC8B8, kBuffer);
  put_u32(0x82C095CC, kIds);
  put_u16(0x82C095C4, 1);
  put_u32(kIds + 4, 0x00050123);
  put_u32(0x82BFC984, 0x83E61000);  // the slot's position records
  put_u32(0x83E61000, 0x11111111);
  put_u16(0x82C09950, 1);
  put_u32(0x83D9F90C, 2);  // two other loads outstanding
  put_u32(0x83CAF8A4, 1);
  {
    // The load pump finishes the queued read in the next frame.
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] {
          PPCContext pump = ctx;
          pump.r1 = ctx.r1 - 0x2000;
          complete_queued_loads(pump, base, 64);
          for (auto& item : game::ui_text::display_item_set(base).items)
            item.phase = game::ui_text::kItemIdle;
        });
    set_up(4);
    EXPECT_GE(task.frames, 1) << "the load was waited for";
  }
  EXPECT_EQ(u8(kSpecialScreen), 6) << "the stand-by character of a current character 0";
  EXPECT_EQ(u32(0x82C09954), kBuffer);
  EXPECT_EQ(u32(0x83D9F90C), 1u) << "raised and lowered, then lowered once more: no positions";
  EXPECT_EQ(u32(0x83CAF8A4), 1u);
  EXPECT_TRUE(entered_main_menu());
}

// Back from screens 3 or 8 in vacation mode 4, the place byte flips bit 0
// when it equals the layer byte taken as signed.
TEST_F(VacMenuSetUpTest, PlaceByteFlipsAtTheLayersPlace) {
  struct Case {
    uint32_t mode;
    uint8_t previous, place, layer, after;
  } const cases[] = {
      {4, 3, 5, 5, 4},          {4, 8, 4, 4, 5}, {4, 3, 5, 6, 5},
      {3, 3, 5, 5, 5},          {4, 7, 5, 5, 5},  // another screen
      {4, 3, 0x85, 0x85, 0x85},                   // a layer byte from 0x80 is negative
  };
  set_slot(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << int{c.previous} << " " << int{c.place});
    put_u32(0x833B84C8, c.mode);
    put_u8(kPlaceByte, c.place);
    put_u8(kLayerByte, c.layer);
    put_u8(0x833B851C + c.place, 0xFF);
    run(c.previous);
    EXPECT_EQ(u8(kPlaceByte), c.after);
  }
}

// From screen 0 with nothing scheduled the screen changes to screen 1 and
// the set-up ends without a state.
TEST_F(VacMenuSetUpTest, VacationStartChangesToScreenOne) {
  set_slot(3);
  m().history_mode = 0;
  run(0);
  EXPECT_EQ(m().history_mode.get(), 1);
  EXPECT_EQ(m().next, 1);
  EXPECT_EQ(record().state.get(), 0x101u);
  EXPECT_EQ(record().return_state.get(), 0x101u) << "no state entered, no line started";
}

}  // namespace
}  // namespace velra::test
