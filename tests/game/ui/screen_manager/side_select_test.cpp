// The side selection screen: its panel tweens, the player step (picks,
// refusals, backing out, undo), the time-out completion and the update's
// input gate on the countdowns.
#include <vector>

#include "game_test.h"
#include "sound_probe.h"
#include "support/load_queue_world.h"
#include "support/task_frames.h"
#include "ppc/unbuilt_routine.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select.h"

namespace velra::test {
namespace {

using namespace game::side_select;
namespace screens = game::screens;

constexpr uint32_t kSoundTable = 0x83E40000;
constexpr uint32_t kPads = 0x834A3508;  // 44-byte pad records; slot k uses record k
constexpr uint32_t kMotion = 0x83E40100;
constexpr uint32_t kSessionLeft = 0x83E40200;
constexpr uint32_t kClosingEntries = 0x83E40400;  // 24-byte entries
constexpr uint32_t kModeItems = 0x83E40300;       // one 28-byte title menu entry

constexpr uint32_t sound(uint32_t offset) { return 0x7000 + offset; }

class SideSelectTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(screens::kFadeLow, 0.0f);
    put_f32(screens::kFadeHigh, 1.0f);
    screens::kMenuSoundTable(base) = kSoundTable;
    std::vector<uint32_t> events;
    for (uint32_t k = 0; k <= 100; k += 4) {
      put_u32(kSoundTable + k, sound(k));
      events.push_back(sound(k));
    }
    // The menu sounds play through a ready sound manager.
    probe.ready(events);
    for (uint32_t i = 0; i < 9; ++i) {
      put_u8(kSelector + 40 * i + 4, static_cast<uint8_t>(10 + i));
      put_u8(kSelectorCodes + i, static_cast<uint8_t>(10 + i));
    }
    // Side 0 fills positions 0 then 2, side 1 positions 1 then 3.
    put_bytes(kFillOrder, {0, 2, 0, 2, 1, 3, 1, 3});
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kJoinedSlots + 4 * k, 0);
      put_u32(kCastIndices + 4 * k, k);
      put_u8(screens::menu_input_user(k), static_cast<uint8_t>(k));
      put_u32(kPads + 44 * k + 8, 0);
    }
    fill(kSideSelectState, 0, sizeof(SideSelectState));
    for (uint32_t n = 0; n < 4; ++n) {
      SideSelectPosition& r = state(base).positions[n];
      r.list_ptr = position_address(n) + 52;
      r.item_row = kSideSelectState + 864 + 28 * (n % 2);
      for (UiMotion& m : r.motions) m.state = kMotionAtRest;
    }
    set_mode(1);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t*) { calls.push_back(address); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void fill(uint32_t address, uint8_t value, uint32_t size) {
    guest::fill_guest(base, address, value, size);
  }
  void join(uint32_t k) { put_u32(kJoinedSlots + 4 * k, 1); }
  void press(uint32_t k, uint32_t buttons) { put_u32(kPads + 44 * k + 8, buttons); }
  SideSelectPlayer& player(uint32_t k) { return state(base).players[k]; }
  SideSelectPosition& position(uint32_t n) { return state(base).positions[n]; }
  int32_t step(uint32_t k) {
    ctx.r3 = kSideSelectState;
    ctx.r4 = player_address(k);
    ctx.r5 = screens::menu_input_user(k);
    sub_82595F20(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // Player k on side k % 2 choosing with `highlighted` after `filled` picks.
  void choosing(uint32_t k, uint8_t highlighted, uint8_t filled, uint8_t to_fill = 2) {
    join(k);
    SideSelectPlayer& p = player(k);
    p.highlighted = highlighted;
    p.filled = filled;
    p.to_fill = to_fill;
    p.side_key = static_cast<uint8_t>(k);
    p.position = guest::load_u8(base, kFillOrder + 4 * (k % 2) + filled);
    p.state = kPlayerChooseCharacter;
  }
  // The selection mode is the kind of the title menu's selected entry.
  void set_mode(uint32_t mode) {
    put_u32(0x834BCF24, kModeItems);
    put_u32(0x834BCF28, 1);
    put_u32(kModeItems, mode);
    put_u32(kModeItems + 24, 3);
  }
  size_t count(uint32_t address) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), address));
  }

  // The sounds played, in order.
  SoundProbe probe{ctx, base};
  std::vector<uint32_t> calls;
};

TEST_F(SideSelectTest, MotionsRunTheirFramesAndRestOnceFinished) {
  put_f32(0x821CD7CC, 1.0f);
  put_f32(0x821CE7D4, -1.0f);
  put_f32(0x821CE610, 0.0f);
  put_f32(0x82194838, 1.0f);
  UiMotion& m = guest::at<UiMotion>(base, kMotion);
  m = UiMotion{};
  m.current = 0.5f;
  m.state = kMotionAtRest;
  m.speed = 8;
  ctx.r3 = kMotion;
  sub_82594B08(ctx, base);
  EXPECT_EQ(m.state, kMotionAtRest);  // a motion at rest stays put
  EXPECT_EQ(float{m.start}, 0.0f);

  // A finished motion goes back: n = trunc(-(8 x 0.5)) = -4, duration 5.
  m.state = kMotionFinished;
  m.frame = 9;
  ctx.r3 = kMotion;
  sub_82594B08(ctx, base);
  EXPECT_EQ(m.state, kMotionSecondCurve);
  EXPECT_EQ(float{m.start}, 0.5f);
  EXPECT_EQ(float{m.end}, 0.0f);
  EXPECT_EQ(m.frame, 0);
  EXPECT_EQ(m.duration, 5);

  // Duration 0 evaluates frame 0 once (a zero duration gives the curve's
  // end) and comes to rest on the next step.
  m.duration = 0;
  m.end = 0.25f;
  std::vector<float> values;
  for (int i = 0; i < 3; ++i) {
    ctx.r3 = kMotion;
    sub_82594B98(ctx, base);
    values.push_back(static_cast<float>(ctx.f1));
  }
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(m.state, kMotionAtRest);
  EXPECT_EQ(m.frame, 1);
}

TEST_F(SideSelectTest, SecondPickRepeatingTheSidesFirstIsRefused) {
  // Player 0 has placed code 12 on position 0; position 2 shows code 12 too.
  choosing(0, 2, 1);
  position(0).character = 12;
  position(2).character = 12;
  press(0, 0x0010);
  EXPECT_EQ(step(0), kStepNothing);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(8)}));
  EXPECT_EQ(player(0).filled, 1);
  EXPECT_EQ(player(0).state, kPlayerChooseCharacter);
  EXPECT_EQ(state(base).taken[2], 0);

  // Another character on position 2 completes the player.
  probe.forget();
  player(0).highlighted = 4;
  position(2).character = 14;
  EXPECT_EQ(step(0), kStepDone);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(16)}));
  EXPECT_EQ(player(0).state, kPlayerDone);
  EXPECT_EQ(state(base).taken[4], 1);
  EXPECT_EQ(position(2).character, 14);
}

TEST_F(SideSelectTest, ConfirmMovesOnAndBackUndoesInTheFillOrder) {
  // A first pick moves player 1 to position 3 and the highlight off the
  // taken entry: right below entry 5, left from entry 5 on.
  for (const auto& [from, to] : {std::pair<uint8_t, uint8_t>{4, 5}, {5, 4}, {8, 7}}) {
    choosing(1, from, 0);
    press(1, 0x0010);
    EXPECT_EQ(step(1), kStepChanged);
    EXPECT_EQ(player(1).filled, 1);
    EXPECT_EQ(player(1).position, 3);
    EXPECT_EQ(player(1).highlighted, to);
    EXPECT_EQ(position(1).character, 10 + from);
    EXPECT_EQ(position(3).character, 10 + to);
  }

  // Back returns to position 1 on the character placed there and frees it.
  press(1, 0x0020);
  EXPECT_EQ(step(1), kStepChanged);
  EXPECT_EQ(player(1).filled, 0);
  EXPECT_EQ(player(1).position, 1);
  EXPECT_EQ(player(1).highlighted, 8);
  EXPECT_EQ(state(base).taken[8], 0);
  // Back again on the first pick backs out of the screen.
  probe.forget();
  EXPECT_EQ(step(1), kStepBackedOut);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(8)}));

  // In the one-position mode back does nothing while choosing.
  set_mode(2);
  EXPECT_EQ(step(1), kStepNothing);

  // Undo when done reopens the last pick, not the first.
  set_mode(1);
  choosing(1, 6, 1);
  player(1).state = kPlayerDone;
  state(base).taken[6] = 1;
  EXPECT_EQ(step(1), kStepNothing);
  EXPECT_EQ(player(1).state, kPlayerChooseCharacter);
  EXPECT_EQ(player(1).filled, 1);
  EXPECT_EQ(player(1).position, 3);
  EXPECT_EQ(state(base).taken[6], 0);
}

TEST_F(SideSelectTest, UnjoinedPlayerDoesNothingAndDrawsNothing) {
  choosing(2, 0, 0);
  put_u32(kJoinedSlots + 8, 0);
  press(2, 0x0010);
  EXPECT_EQ(step(2), kStepNothing);
  EXPECT_EQ(count(0x8259CD50), 0u);
  EXPECT_EQ(player(2).filled, 0);
}

TEST_F(SideSelectTest, TimeOutConfirmsTheHighlightedCharacters) {
  struct Case {
    uint8_t highlighted, filled, first_code;
    uint8_t expected_first, expected_second;
  };
  const Case cases[] = {
      // Nothing placed: the highlight and then its neighbour are confirmed.
      {2, 0, 0, 12, 13},
      // The second pick repeats the side's first: moved one entry (left from 5).
      {2, 1, 12, 12, 13},
      {6, 1, 16, 16, 15},
  };
  for (const Case& c : cases) {
    fill(kSideSelectState, 0, 943);
    for (uint32_t n = 0; n < 4; ++n) position(n).list_ptr = position_address(n) + 52;
    choosing(0, c.highlighted, c.filled);
    if (c.filled) position(0).character = c.first_code;
    ctx.r3 = kSideSelectState;
    sub_825959D0(ctx, base);
    EXPECT_EQ(player(0).state, kPlayerDone) << int{c.highlighted};
    EXPECT_EQ(position(0).character, c.expected_first) << int{c.highlighted};
    EXPECT_EQ(position(2).character, c.expected_second) << int{c.highlighted};
    EXPECT_EQ(state(base).taken[c.expected_second - 10], 1);
  }
}

TEST_F(SideSelectTest, CountdownRunsOnlyWhileInputIsOpen) {
  put_u32(0x82E27BD8, kSessionLeft);
  put_u64(kSessionLeft + 7320, 0);
  screens::kOnlineFlag(base) = 0;
  put_u8(0x833B9369, 0xFF);  // slot 17 has no window: phase 0 passes at once
  choosing(0, 0, 0);
  state(base).countdown = 100;
  struct Case {
    int32_t manager_state;
    uint32_t phase_after;
    int32_t countdown_after;
  };
  const Case cases[] = {{screens::kStateChanging, 0, 100},
                        {screens::kStateIdle, 1, 100},
                        {screens::kStateIdle, 1, 99}};
  uint32_t frames = 0;
  for (const Case& c : cases) {
    screens::manager(base).state = c.manager_state;
    ctx.r3 = screens::kScreenManager;
    ctx.r4 = kSideSelectState;
    sub_82595378(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(state(base).frames, ++frames);
    EXPECT_EQ(state(base).phase, c.phase_after);
    EXPECT_EQ(state(base).countdown, c.countdown_after);
  }
  EXPECT_EQ(state(base).previous_phase, 0u);

  // An expired countdown completes the picks and starts the closing phase.
  state(base).countdown = 0;
  probe.forget();
  sub_82595378(ctx, base);
  EXPECT_EQ(state(base).phase, 2u);
  EXPECT_EQ(state(base).previous_phase, 1u);
  EXPECT_EQ(state(base).countdown, 600);
  EXPECT_EQ(player(0).state, kPlayerDone);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(100)}));
}

TEST_F(SideSelectTest, ClosingMenuKicksTheRowSpringAndConfirmLeaves) {
  put_f32(0x82064468, 0.75f);
  put_u32(kClosingWidget + 40, 7);
  put_u32(kClosingWidget + 48, 5);
  put_u16(kClosingWidget + 52, 10);
  auto closing_step = [&] {
    ctx.r3 = kSideSelectState;
    ctx.r4 = player_address(1);
    ctx.r5 = screens::menu_input_user(1);
    sub_82596AF0(ctx, base);
  };
  // Ten plain closing entries (kind 3).
  put_u32(0x834A9DB8, kClosingEntries);
  put_u32(0x834A9DB8 + 4, 10);
  for (uint32_t e = 0; e < 10; ++e) put_u32(kClosingEntries + 24 * e + 20, 3);
  join(1);
  press(1, 0x0002);  // down: the cursor moved
  closing_step();
  // The spring of the row the list now selects: (first + highlight) mod 10.
  const uint32_t first = u32(kClosingWidget + 40), highlight = u32(kClosingWidget + 48);
  ASSERT_FALSE(first == 7 && highlight == 5) << "the list moved";
  const uint32_t spring = 0x83C0ED30 + 16 * ((first + highlight) % 10);
  EXPECT_EQ(guest::load_f32(base, spring + 8), 0.75f);
  EXPECT_EQ(guest::load_f32(base, spring + 12), 1.0f);
  EXPECT_EQ(screens::manager(base).state.get(), 0);

  press(1, 0x0010);  // confirmed: on to the match
  closing_step();
  EXPECT_EQ(screens::manager(base).redirect_argument.get(), 32);
  EXPECT_EQ(screens::manager(base).history_mode.get(), 4);
  EXPECT_EQ(screens::manager(base).next, 255);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(100)}));
}

TEST_F(SideSelectTest, ItemWidgetShowsAtMostThreeRows) {
  // Widget 2 bound to character 5 counts the present entries of block (2, 5).
  const uint32_t block = 0x834AA418 + 2016 * (9 * 2 + 5);
  const uint32_t widget = kItemWidgets + 84 * 2;
  for (const auto& [present, rows] :
       {std::pair<uint32_t, uint8_t>{0, 0}, {1, 1}, {2, 2}, {3, 3}, {40, 3}}) {
    fill(block, 0, 2016);
    for (uint32_t i = 0; i < present; ++i) put_u32(block + 32 * (62 - i) + 28, 1);
    ctx.r3 = 2;
    ctx.r4 = 5;
    sub_825966D8(ctx, base);
    EXPECT_EQ(u32(kItemDescriptors + 16), block);
    EXPECT_EQ(u32(kItemDescriptors + 20), 63u);
    EXPECT_EQ(u16(widget + 52), present);
    EXPECT_EQ(u8(widget + 20), rows) << present;
    EXPECT_EQ(u32(widget), 1u);
  }
}

TEST_F(SideSelectTest, PlayerPreparationSharesTheCastIndexOnlyWithinTheSides) {
  put_u32(kCastIndices + 0, 0x05000000);
  put_u32(kCastIndices + 8, 0x07000000);
  for (uint32_t n = 0; n < 4; ++n) position(n).cast_index = 0xEE;
  // The item row after the positions must not see player 2's cast index.
  for (uint32_t i = 0; i < 9; ++i) state(base).rows[0].items[i] = 0x1111;
  player(0).highlighted = 3;
  player(2).highlighted = 1;
  for (uint32_t k : {0u, 2u}) {
    ctx.r4 = 0x100 + k;  // only the low two bits count
    sub_82595DD8(ctx, base);
  }
  EXPECT_EQ(position(0).cast_index, 5);
  EXPECT_EQ(position(2).cast_index, 7);
  EXPECT_EQ(position(1).cast_index, 0xEE);
  EXPECT_EQ(player(0).cast_top, 5);
  EXPECT_EQ(player(0).to_fill, 2);
  EXPECT_EQ(position(0).character, 13);
  EXPECT_EQ(position(2).character, 11);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(state(base).rows[0].items[i].get(), 0x1111) << i;
}

TEST_F(SideSelectTest, NoticeIsDroppedWhileAFramedMessageIsUp) {
  constexpr uint32_t kKind = 0x82C09CD8;
  for (const uint32_t kind : {1u, 3u}) {
    put_u32(kKind, kind);
    put_u32(0x83984154, 0);
    sub_82595CA8(ctx, base);
    EXPECT_EQ(u32(kKind), kind);
    EXPECT_EQ(u32(0x83984154), 0u);
  }
  // A message shown in an open window off rest keeps its window.
  const uint8_t id = 4;
  put_u8(0x833B9358 + 9, id);
  put_u32(0x833B8E08 + 20 * id, 2);  // open
  put_u32(kKind, 0);
  put_u32(0x83984154, 1);
  put_f32(0x8398414C, 0.5f);
  put_u16(0x83984160, 'x');
  sub_82595CA8(ctx, base);
  EXPECT_EQ(u32(0x83984154), 1u);
  EXPECT_EQ(u16(0x83984160), 0);
  EXPECT_EQ(u16(0x82C09CD0), 1);
  EXPECT_EQ(u16(0x82C09CD4), 0xFFFF);
  EXPECT_EQ(u32(0x833B8E08 + 20 * id), 2u);
}

// The enter lays out the closing menu from the mode 1 templates in mode 1
// and from the list after them otherwise; its first entry is made a plain
// one. The layout, the slot group and the pack it waits for are all ready
// (no layout for the screen, no group slot, the pack loads at the first
// frame it is waited for).
TEST_F(SideSelectTest, EnterPicksTheClosingMenuTemplatesOfItsMode) {
  constexpr uint32_t kDescriptor = 0x834A9DB8, kModeOne = 0x82B84C80, kModeTwo = 0x82B84D70;
  for (uint32_t row = 0; row < 2; ++row) put_u8(0x82B83DC4 + 12 * row, 0x7F);
  for (uint32_t k = 0; k < 9; ++k) put_u32(0x8221860C + 4 * k, 0xFFFFFFFF);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [this] { complete_queued_loads(ctx, base); });
  struct Case {
    uint32_t mode, templates, other;
  };
  for (const Case& c : {Case{1, kModeOne, kModeTwo}, Case{2, kModeTwo, kModeOne}}) {
    set_up_free_load_queue(base);
    set_mode(c.mode);
    put_u32(kModeOne + 20, 0x55);
    put_u32(kModeTwo + 20, 0x55);
    ctx.r3 = screens::kScreenManager;
    sub_82594C50(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u) << c.mode;
    EXPECT_EQ(u32(kDescriptor), c.templates) << c.mode;
    EXPECT_EQ(u32(kDescriptor + 4), 10u) << c.mode;
    EXPECT_EQ(u32(c.templates + 20), 3u) << c.mode;
    EXPECT_EQ(u32(c.other + 20), 0x55u) << c.mode;
  }
}

}  // namespace
}  // namespace velra::test
