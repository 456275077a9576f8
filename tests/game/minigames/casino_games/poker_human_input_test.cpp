// The human player's pad at the poker table: the draw cursor and holds, the
// raise steps, call and drop, the money panel and the sounds.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSoundIds = 0x52000000;
constexpr uint32_t kCursorSound = 0x16C, kReleaseSound = 0x174, kHoldSound = 0x178;
constexpr uint32_t kFinishSound = 0x17C, kRaiseSound = 0x13C, kCallSound = 0x184;

class PokerHumanInputTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    put_u32(0x839866A0, kSoundIds);
    std::vector<uint32_t> events;
    for (uint32_t offset :
         {kCursorSound, kReleaseSound, kHoldSound, kFinishSound, kRaiseSound, kCallSound}) {
      put_u32(kSoundIds + offset, event_of(offset));
      events.push_back(event_of(offset));
    }
    probe.ready(events);
    seat_players({0, 1, 4, 4});
    table().current_seat = 1;  // slot 1: seat 1 is the one in the draw
    table().bet_unit = 10;
    table().current_bet = 11;
    table().bet_cap = 14;
    seat(0).round_bet = 10;
    put_u32(kMoneyWord, 1000);
    panel().first.target = 100;
    panel().second.target = 1000;
  }
  static uint32_t event_of(uint32_t offset) { return 0x9000 + offset; }
  // One frame of input with the given layout, button and direction words;
  // r4 names seat 0, the betting seat.
  uint32_t input(uint32_t buttons, uint32_t directions = 0, uint32_t layout = 0) {
    put_u32(kPadRecord + 0, layout);
    put_u32(kPadRecord + 8, buttons);
    put_u32(kPadRecord + 16, directions);
    probe.forget();
    ctx.r3 = kTable;
    ctx.r4 = 0;
    sub_82459D38(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<uint32_t> sounds() { return probe.cues(); }
  std::vector<uint32_t> holds(uint32_t s) {
    std::vector<uint32_t> out;
    for (const auto& card : seat(s).hand) out.push_back(card.hold.get());
    return out;
  }
};

// Left from 0 wraps to 4 and right from 4 to 0; the cursor 5 the seat reset
// leaves goes to 4 on left and wraps to 0 on right, never past the cards.
// The alternate layout moves on its own bits only.
TEST_F(PokerHumanInputTest, TheCursorWrapsAndStaysOnTheFiveCards) {
  struct Case {
    uint32_t from, directions, layout, to;
  };
  const Case cases[] = {
      {0, 0x4, 0, 4},           {4, 0x8, 0, 0},           {2, 0x4, 0, 1}, {2, 0x8, 0, 3},
      {5, 0x4, 0, 4},           {5, 0x8, 0, 0},           {1, 0xC, 0, 1},  // left, then right
      {2, 0x40000, 0x10000, 1}, {2, 0x80000, 0x80000, 3},                  // alternate layout
      {2, 0x4, 0x20000, 2},     {2, 0x40000, 0, 2},  // the other layout's bits
  };
  table().phase = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " dirs " << std::hex << c.directions);
    seat(1).card_cursor = c.from;
    EXPECT_EQ(input(0, c.directions, c.layout), 0u);
    EXPECT_EQ(seat(1).card_cursor.get(), c.to);
    const size_t moves = c.directions == 0xC ? 2 : c.from == c.to ? 0 : 1;
    EXPECT_EQ(sounds(), std::vector<uint32_t>(moves, event_of(kCursorSound)));
    EXPECT_EQ(table().deal_wait.get(), 1u);
  }
  EXPECT_EQ(seat(0).card_cursor.get(), 0u) << "the draw moves the slot's seat";
}

// A hold press flips the card under the cursor (either button), with the
// hold or release sound; finish gives 1. Moves, hold and finish act in that
// order in one frame. With the cursor left at 5 a hold flips nothing: the
// word after the fifth card (the seat's handle) keeps its value.
TEST_F(PokerHumanInputTest, HoldFlipsTheCardUnderTheCursorAndFinishEndsTheDraw) {
  table().phase = 1;
  seat(1).card_cursor = 3;
  EXPECT_EQ(input(0x10), 0u);
  EXPECT_EQ(holds(1), (std::vector<uint32_t>{0, 0, 0, 1, 0}));
  EXPECT_EQ(sounds(), std::vector<uint32_t>{event_of(kHoldSound)});
  EXPECT_EQ(input(0x100), 0u);
  EXPECT_EQ(holds(1), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(sounds(), std::vector<uint32_t>{event_of(kReleaseSound)});

  EXPECT_EQ(input(0x10 | 0x40, 0x8), 1u);
  EXPECT_EQ(seat(1).card_cursor.get(), 4u);
  EXPECT_EQ(holds(1), (std::vector<uint32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{event_of(kCursorSound), event_of(kHoldSound),
                                             event_of(kFinishSound)}));

  seat(1).card_cursor = 5;
  seat(1).fold_marker = 0x14000001;  // +120 + 16: where card 5's hold mark would be
  seat(1).card_count = 5;
  EXPECT_EQ(input(0x10), 0u);
  EXPECT_EQ(seat(1).fold_marker.get(), 0x14000001u);
  EXPECT_EQ(seat(1).card_count.get(), 5u);
  EXPECT_EQ(holds(1), (std::vector<uint32_t>{0, 0, 0, 0, 1}));
  EXPECT_TRUE(sounds().empty());
}

// Raise steps (one a frame) stop at cap - level (14 - 11 = 3) and the panel's
// table side always shows stake unit x (steps + level) after a step; a step
// alone decides nothing and clears the idle-talk counter.
TEST_F(PokerHumanInputTest, RaiseStepsStopAtTheCapAndShowTheStake) {
  table().phase = 2;
  for (uint32_t step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    table().chatter_counter = 7;
    panel().label = 3;
    EXPECT_EQ(input(0, 0x80), 0u);
    const uint32_t steps = std::min(step, 3u);
    EXPECT_EQ(table().raise_amount.get(), steps);
    EXPECT_EQ(panel().first.target.get(), static_cast<int32_t>(10 * (steps + 11)));
    EXPECT_EQ(panel().second.target.get(), static_cast<int32_t>(1000 - 10 * (steps + 11) + 100));
    EXPECT_EQ(table().chatter_counter.get(), step <= 3 ? 0u : 7u);
    EXPECT_EQ(panel().label.get(), step <= 3 ? 0 : 3);
  }
  // With steps chosen, drop and call do nothing; a confirm raises.
  EXPECT_EQ(input(0x20), 0u);
  EXPECT_EQ(input(0x40 | 0x20, 0), 3u);
  EXPECT_EQ(table().user_action_word.get(), 3);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{event_of(kRaiseSound)});
  EXPECT_EQ(input(0x100), 3u);
}

// The human seat may step only while her money covers level + steps - her
// stake + 1 units: with 29 she can pay 2 units (one step), not 3.
TEST_F(PokerHumanInputTest, RaiseStepsStopWhenTheGirlCannotPay) {
  table().phase = 3;
  struct Case {
    uint32_t money, steps;
  };
  for (const Case& c : {Case{29, 1}, Case{30, 2}, Case{19, 0}}) {
    put_u32(kMoneyWord, c.money);
    table().raise_amount = 0;
    for (int k = 0; k < 3; ++k) input(0, 0x80);
    EXPECT_EQ(table().raise_amount.get(), c.steps) << c.money;
  }
  // In free play nothing is refused.
  put_u32(kOverride, 1);
  put_u32(kMoneyWord, 0);
  table().raise_amount = 0;
  input(0, 0x80);
  EXPECT_EQ(table().raise_amount.get(), 1u);
}

// Without steps: drop gives 4; call gives 2 when she can pay the 1 unit
// missing, and wins over a drop pressed with it; the call shows the stake.
// One seat left in the hand calls at once.
TEST_F(PokerHumanInputTest, CallWinsOverADropPressedWithIt) {
  table().phase = 2;
  struct Case {
    uint32_t buttons, money, decision;
    std::vector<uint32_t> sounds;
  };
  const Case cases[] = {
      {0x20, 1000, 4, {}},
      {0x200, 1000, 4, {}},
      {0x40, 1000, 2, {event_of(kCallSound)}},
      {0x40 | 0x20, 1000, 2, {event_of(kCallSound)}},
      {0x40 | 0x20, 9, 4, {}},  // cannot pay the call: the drop stands
      {0x40, 10, 2, {event_of(kCallSound)}},
      {0x10, 1000, 0, {}},  // a confirm without steps does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.buttons << std::dec << " " << c.money);
    put_u32(kMoneyWord, c.money);
    table().user_action_word = 5;
    panel().first.target = 100;
    EXPECT_EQ(input(c.buttons), c.decision);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(table().user_action_word.get(), c.decision == 0 ? 5 : 0);
    EXPECT_EQ(panel().first.target.get(), c.decision == 2 ? 110 : 100);
    EXPECT_EQ(u32(kMoneyWord), c.money) << "the turn routine pays, not the input";
  }
  table().fold_count = 1;
  table().deal_wait = 0;
  EXPECT_EQ(input(0), 2u);
  EXPECT_EQ(table().deal_wait.get(), 0u) << "returned before anything";
  table().fold_count = 0;
  table().phase = 0;
  EXPECT_EQ(input(0x40, 0x80), 0u);
  EXPECT_EQ(table().raise_amount.get(), 0u);
}

}  // namespace
}  // namespace velra::test
