// The blackjack table's frame, start and end routines, its resets and the
// loading and placing states.
#include <cstring>
#include <vector>

#include "current_girl_money.h"
#include "minigames/volleyball/random_draws.h"
#include "sound/sound_manager/sound_records.h"
#include "table_message_probe.h"
#include "table_run_fixture.h"
#include "minigames/casino_games/table_prompt.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

// Entry addresses of the handlers for states two to six. They are matched against the recorded
// trace, which holds only the calls the observer reports, so the tests also recognise a handler by
// what it changes in the table.
constexpr uint32_t kBetting = 0x82433138, kDeal = 0x82433598, kInsurance = 0x82433740;
constexpr uint32_t kTurns = 0x82433CD0, kDealerTurn = 0x82435280;
// While this byte is non-zero the placing state holds, and so does the replacement state when a
// seat departs.
constexpr uint32_t kStreaming = 0x839472D8;
// The window state word lies inside the dialogue record, at 0x8D8 (0x833BBB78 + 0x8D8 =
// 0x833BC450), so filling the record from 0x800 to 0x82F does not touch it.
constexpr uint32_t kDialogue = 0x833BBB78, kWindowState = 0x833BC450;
constexpr uint32_t kMoneyWord = 0x83986DA0;
constexpr uint32_t kPanelTextWord = kMessagePanel + kPanelText;

// Drives the table through its guest entry points. A test writes the table, panel and presentation
// records in guest memory, runs a routine and reads the same records back. The accessors return
// references into that memory, so a reference taken before the call shows what the routine left.
class TableStateTest : public TableRunTest {
 protected:
  void SetUp() override {
    TableRunTest::SetUp();
    // No comment is pending: the draw entry would start one and hold the wait.
    table().pending_comment = kNoComment;
  }
  // Returns the frame's r3: 1 asks to leave the table, 0 goes on. The draw entry counts the wait
  // down before the state handler looks at it, so a wait of 1 lets the handler act in this same
  // frame, while a wait of 2 still holds it.
  uint32_t frame() {
    ctx.r3 = kTable;
    sub_82432A58(ctx, base);
    return guest::r32(ctx.r3);
  }
  MoneyPanel& money_counter() { return guest::at<MoneyPanel>(base, kMoneyPanel); }
  TablePresentation& presentation() { return guest::at<TablePresentation>(base, kPresentation); }
  game::captions::CaptionSlot& caption(uint32_t i) {
    return guest::at<game::captions::CaptionSlot>(base, game::captions::slot_address(i));
  }
  // Puts a caption straight into the running state, so that a later stop shows as the change to
  // kCaptionStopping.
  void run_caption(uint32_t i, uint32_t id) {
    caption(i).state = game::captions::kCaptionRunning;
    caption(i).request.id = id;
  }
};

TEST_F(TableStateTest, StateAboveTenRunsNoHandlerButTheFrameGoesOn) {
  // -1 would pass a signed upper bound test alone, and 0x40000000 times 4 wraps to 0 in 32 bits,
  // so an unchecked index into a table of words would reach its first entry.
  for (const int32_t state : {11, -1, 0x40000000}) {
    calls.clear();
    table().state = state;
    table().wait = 0;
    table().prompt_waiting = 0;
    // The snapshot is taken with the wait and the prompt flag at 0, and both are then set to 1.
    // Equality after the frame therefore needs the frame to clear these two and to leave the rest
    // of the record as it was.
    const std::vector<uint8_t> before = bytes(kTable, sizeof(CasinoTableState));
    // The draw entry counts the wait down to 0, so any state handler would act.
    table().wait = 1;
    table().prompt_waiting = 1;
    put_u32(kPanelTextWord, 0x5A5A5A5A);
    presentation().state_copy = 77;
    // A rolling table amount: the money panel's frame step moves it on.
    money_counter().first.target = 90;
    // One step takes 30 to 50, still short of the target of 90, so the check sees a single plain
    // step and no stop at the target.
    money_counter().first.current = 30;
    money_counter().first.step = 20;
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(bytes(kTable, sizeof(CasinoTableState)), before) << state;
    EXPECT_EQ(u32(kPanelTextWord), kEmptyPromptText) << "the prompt line ran";
    EXPECT_TRUE(order_of({kBetting, kDeal, kInsurance, kTurns, kDealerTurn}).empty()) << state;
    EXPECT_EQ(money_counter().first.current.get(), 50) << state;
    EXPECT_EQ(presentation().state_copy.get(), state);
  }
}

TEST_F(TableStateTest, StatesTwoToSixRunTheirHandlerBetweenDrawEntryAndPromptLine) {
  // Each handler shows itself by its first step on an empty table: betting
  // asks for the bet (the prompt line then shows the first-bet prompt), the
  // deal, insurance and the seats' turns pass the empty position 0, the
  // dealer turns the hole card. All but betting act only once the draw entry
  // has counted the wait of 1 down.
  struct Case {
    int32_t state;
    // These are the values expected after the frame. The loop sets up the same table for each case
    // apart from the state.
    int32_t prompt_waiting, position, hole_card_hidden;
    uint32_t dealer_display, panel;
  };
  const Case cases[] = {
      {kTableBetting, 1, 0, 1, 0, kFirstBetPrompt.address},
      {kTableDeal, 0, 1, 1, 0, kEmptyPromptText},
      {kTableInsurance, 0, 1, 1, 0, kEmptyPromptText},
      {kTableSeatTurns, 0, 1, 1, 0, kEmptyPromptText},
      {kTableDealerTurn, 0, 0, 0, 0x40000000, kEmptyPromptText},
  };
  kPlayedWithoutMoney(base) = 1;  // every bet is affordable
  for (const Case& c : cases) {
    // All five positions are empty, yet one frame passes only the first: position goes from 0 to
    // 1, not on to 5. The fields are put back for each case because the cases share one table.
    for (uint32_t i = 0; i < kPositionCount; ++i) table().positions[i] = kEmptyPosition;
    table().state = c.state;
    table().wait = 1;
    table().position = 0;
    table().bet_units = 0;
    table().prompt_waiting = 1;
    table().hole_card_hidden = 1;
    table().dealer.display = 0;
    // A marker that differs from both expected panel values, so even the empty prompt has to be
    // written in this frame.
    put_u32(kPanelTextWord, 0x5A5A5A5A);
    frame();
    EXPECT_EQ(table().prompt_waiting.get(), c.prompt_waiting) << c.state;
    EXPECT_EQ(table().position.get(), c.position) << c.state;
    EXPECT_EQ(table().hole_card_hidden.get(), c.hole_card_hidden) << c.state;
    EXPECT_EQ(table().dealer.display.get(), c.dealer_display) << c.state;
    EXPECT_EQ(u32(kPanelTextWord), c.panel) << c.state;
    EXPECT_EQ(table().state.get(), c.state);
  }
}

TEST_F(TableStateTest, LeaveResultOnlyWhenTheBettingStateAsks) {
  constexpr uint32_t kPadPressed = 0x839848D8 + 8;  // pad record of slot 0
  constexpr uint32_t kLeaveButton = 0x20;
  // Positions 0 to 4 seat 2, nobody, the player, 1 and 3.
  const int32_t positions[] = {2, kEmptyPosition, 0, 1, 3};
  // Gives the portraits values that a layout would not leave: 200 is neither a seated character
  // nor the 254 of an empty position. It has to run before each frame, because a leaving frame
  // overwrites the marks.
  auto mark_presentation = [&] {
    for (int i = 0; i < 5; ++i) table().positions[i] = positions[i];
    for (int s = 0; s < 4; ++s) table().seats[s].character = 3 + s;  // 3, 4, 5, 6
    for (AnimatedPicture& v : presentation().values) {
      v.id = 200;
      v.tick = 9;
      v.visible = 0;
      v.mode = 4;  // the frame's portrait step only counts the tick
    }
    presentation().collect_count = 6;
    presentation().collecting = 0;
  };
  // Every routine not yet translated answers r3 = 1; only the betting
  // state's result is the leave request.
  answer = [&](uint32_t, PPCContext& c, uint8_t*) { c.r3 = 1; };
  mark_presentation();
  put_u32(kPadPressed, kLeaveButton);
  table().state = kTableBetting;
  table().bet_units = 0;
  EXPECT_EQ(frame(), 1u);
  // The portraits are laid out again from the seats and positions, then all
  // shown; the collect count ends.
  const int32_t characters[] = {5, 254, 3, 4, 6};
  // Position 0 holds seat 2, whose character is 3 + 2 = 5; positions 2, 3 and 4 hold seats 0, 1
  // and 3, giving 3, 4 and 6. The empty position 1 shows 254 but is made visible like the others.
  for (uint32_t i = 0; i < 5; ++i) {
    const AnimatedPicture& v = presentation().values[i];
    EXPECT_EQ(v.id.get(), characters[i]) << i;
    EXPECT_EQ(v.tick.get(), 0) << i;
    EXPECT_EQ(v.visible, 1) << i;
  }
  EXPECT_EQ(presentation().collect_count.get(), 0);
  EXPECT_EQ(presentation().state_copy.get(), kTableBetting) << "copied after the resets";

  struct Case {
    int32_t state, bet_units;
    uint32_t pressed;
  };
  // A placed bet keeps the player at the table; other states never leave.
  const Case stays[] = {{kTableBetting, 1, kLeaveButton},
                        {kTableBetting, 0, 0},
                        {kTableDeal, 0, kLeaveButton},
                        {kTableSeatTurns, 0, kLeaveButton},
                        {12, 0, kLeaveButton}};
  // The answer of r3 = 1 is still in force here, so a result left over from an inner call would
  // show up as a leave request.
  for (const Case& c : stays) {
    mark_presentation();
    put_u32(kPadPressed, c.pressed);
    table().state = c.state;
    table().bet_units = c.bet_units;
    // The draw entry leaves 4, which holds the deal and the seats' turns. Betting acts despite the
    // wait, so its two rows are decided by the bet and the button.
    table().wait = 5;
    EXPECT_EQ(frame(), 0u) << c.state << " " << c.bet_units;
    EXPECT_EQ(presentation().values[0].id.get(), 200) << c.state << " " << c.bet_units;
    // The tick went from 9 to 10, which is the portrait step alone; a new layout would have set it
    // to 0.
    EXPECT_EQ(presentation().values[0].tick.get(), 10) << c.state << " " << c.bet_units;
  }
}

TEST_F(TableStateTest, CollectMovesAPositiveTableAmountToTheMoneyDisplay) {
  struct Case {
    // The amount is written to both target and current, so the table display is at rest before the
    // frame. The two rolls are the targets and steps expected afterwards.
    int32_t shown;
    CounterRoll table, money;
  };
  // A positive amount goes to the money display; the table display is
  // emptied in every case, each roll in five frames from what is shown.
  const Case cases[] = {
      {650, {0, -650 / 5}, {9650, 650 / 5}},
      {0, {0, 0}, {9000, 0}},
      {-30, {0, 30 / 5}, {9000, 0}},
  };
  // With 650 the table display rolls down by 130 a frame while the money goes from 9000 to 9650 by
  // 130. With -30 the table display climbs back by 6 a frame and the money keeps its 9000: a
  // negative amount is not subtracted.
  for (const Case& c : cases) {
    calls.clear();
    table().state = kTableCollect;
    table().wait = 0;
    table().departing_seat = 3;
    // Clears the steps left by the previous case, which would otherwise be read as a roll of the
    // money display in the cases that expect none.
    guest::fill_guest(base, kMoneyPanel, 0, sizeof(MoneyPanel));
    money_counter().first.target = c.shown;
    money_counter().first.current = c.shown;
    money_counter().second.target = 9000;
    money_counter().second.current = 9000;
    money_counter().label = 1;
    presentation().collect_count = 6;
    presentation().collecting = 0;
    frame();
    EXPECT_EQ(table_roll(money_counter()), c.table) << c.shown;
    EXPECT_EQ(money_roll(money_counter()), c.money) << c.shown;
    // Then the departures are chosen: nobody of the empty table leaves and
    // the money counter takes the departure mode.
    EXPECT_EQ(table().departing_seat.get(), kNobodyLeaves);
    EXPECT_EQ(money_counter().label.get(), 4);
    EXPECT_EQ(table().wait.get(), 10);
    EXPECT_EQ(presentation().collect_count.get(), 0);
    EXPECT_EQ(presentation().collecting, 1);
    // The copy is made after the handler has moved the state on, so it already names the next
    // state.
    EXPECT_EQ(presentation().state_copy.get(), kTableDeparture);
  }
  calls.clear();
  table().state = kTableCollect;
  // The draw entry leaves 1, so collecting is held: the amounts, the departing seat and the state
  // must all stay as set.
  table().wait = 2;
  table().departing_seat = 3;
  money_counter().first.target = 650;
  money_counter().second.target = 9000;
  frame();
  EXPECT_EQ(money_counter().first.target.get(), 650);
  EXPECT_EQ(money_counter().second.target.get(), 9000);
  EXPECT_EQ(table().departing_seat.get(), 3);
  EXPECT_EQ(table().state.get(), kTableCollect);
}

TEST_F(TableStateTest, DepartureAndNextDealWaitForTheCounter) {
  // The departure requests the newcomer's assets: group 3 has records 0 to 2.
  put_bytes(0x82B2151C + 3 * 3, {0, 3, 1});
  put_u8(0x82BE4B74 + 5, 0x47);  // asset byte of character 5
  auto& banks = guest::at<game::sound_manager::AssetStreamManager>(
                    base, game::sound_manager::kAssetStreamManager)
                    .sound_banks;
  struct Case {
    int32_t state, wait, next;
  };
  // The draw entry counts the wait down first: a wait of 1 ends in this frame.
  const Case cases[] = {
      {kTableDeparture, 1, kTableReplacement},
      {kTableDeparture, 2, kTableDeparture},
      {kTableNextDeal, 1, kTableBetting},
      {kTableNextDeal, 5, kTableNextDeal},
  };
  for (const Case& c : cases) {
    // Without this the 0x47 requested in the first case would still be there in the later ones,
    // which expect no request.
    banks[1].requested_id = 0;
    table().state = c.state;
    table().wait = c.wait;
    // Seat 2 leaves and character 5 comes. That character's asset byte is 0x47, and entry 1 of a
    // group starting at record 0 is record 1.
    table().positions[3] = 2;
    table().departing_seat = 2;
    table().replacement = 5;
    table().bet_units = 6;
    table().option = 3;
    frame();
    EXPECT_EQ(table().state.get(), c.next) << c.state << " wait " << c.wait;
    const bool departs = c.state == kTableDeparture && c.wait == 1;
    // Seat 2's character slot is entry 1 of the group.
    EXPECT_EQ(banks[1].requested_id.get(), departs ? 0x47 : 0) << c.state << " wait " << c.wait;
    // Bet units and option are cleared by the new-deal reset, which runs when the next-deal wait
    // ends. The departure leaves them alone.
    const bool reset = c.state == kTableNextDeal && c.wait == 1;
    EXPECT_EQ(table().bet_units.get(), reset ? 0 : 6) << c.state << " wait " << c.wait;
    EXPECT_EQ(table().option.get(), reset ? 0 : 3);
  }
}

TEST_F(TableStateTest, ReplacementWaitsForTheLoadingOfADepartingSeat) {
  struct Case {
    uint8_t loading;
    int32_t departing, wait;
    bool caption_stopped;
    int32_t next;
  };
  // The loading check comes first and counts only when a seat departs: row 1 is held before the
  // caption is touched, row 2 ignores the loading byte. Past that check the caption is stopped
  // even while the wait runs, as in row 4, where 3 becomes 2 and the state stays.
  const Case cases[] = {
      {1, 2, 0, false, kTableReplacement},
      {1, kNobodyLeaves, 0, true, kTableNextDeal},
      {0, 2, 0, true, kTableNextDeal},
      {0, 2, 3, true, kTableReplacement},
  };
  for (const Case& c : cases) {
    // Both captions are started again for each case, since an earlier case may have stopped the
    // first.
    run_caption(0, 0);
    run_caption(1, 0x100);  // only display entry 0 stops
    put_u8(kStreaming, c.loading);
    table().departing_seat = c.departing;
    table().replacement = 6;
    table().seats[2].character = 3;
    table().wait = c.wait;
    table().state = kTableReplacement;
    frame();
    EXPECT_EQ(caption(0).state == game::captions::kCaptionStopping, c.caption_stopped)
        << int(c.loading) << " " << c.departing << " " << c.wait;
    EXPECT_EQ(caption(1).state, game::captions::kCaptionRunning);
    EXPECT_EQ(table().state.get(), c.next);
    // The newcomer takes the departing seat once the state moves on.
    const bool swapped = c.next == kTableNextDeal && c.departing == 2;
    EXPECT_EQ(table().seats[2].character.get(), swapped ? 6 : 3)
        << int(c.loading) << " " << c.departing << " " << c.wait;
  }
}

TEST_F(TableStateTest, StartClearsTheTableAndLaysOutTheDialogueBox) {
  put_f32(kRandomScale, std::ldexp(1.0f, -32));
  set_engine_draws(base, {engine_draw_of(1, 3)});
  velra::test::make_money_girl(base, 1);
  put_u32(kMoneyWord, 123456);
  put_u16(kDialogue + 0x814, 120);
  put_u32(0x833BE2D8, 7);
  put_f32(0x82BF6D94, 2.7f);  // 7 x 2.7 = 18.9: the integer part is 18
  CasinoTableState& t = table();
  // Leftovers of an earlier round that the start has to clear or replace. The exception is
  // split_deals, which must still be 2 afterwards.
  t.state = 6, t.deal_word = 5, t.wait = 9, t.position = 3, t.hand = 2, t.option = 4;
  t.bet_units = 7, t.pad_slot = 2, t.pending_comment = 8, t.split_deals = 2;
  const int32_t positions[] = {kEmptyPosition, 1, 0, kEmptyPosition, 2};
  for (int i = 0; i < 5; ++i) t.positions[i] = positions[i];
  for (int s = 0; s < 4; ++s) t.seats[s].character = 4 + s;  // 4, 5, 6, 7
  for (AnimatedPicture& v : presentation().values) v.id = 100, v.tick = 9;
  MoneyPanel& m = money_counter();
  m.label = 3, m.first.target = 40, m.first.current = 41, m.first.step = 42, m.second.step = 43;
  m.rolling = 1, m.visible = 0;
  ctx.r3 = kTable;
  sub_824328B8(ctx, base);
  EXPECT_EQ(t.state.get(), kTableLoading);
  for (const int32_t w : {t.deal_word.get(), t.wait.get(), t.position.get(), t.hand.get(),
                          t.option.get(), t.bet_units.get(), t.pad_slot.get()})
    EXPECT_EQ(w, 0);
  EXPECT_EQ(t.pending_comment.get(), kNoComment);
  EXPECT_EQ(t.split_deals.get(), 2);
  EXPECT_EQ(t.card_table[103].back.get(), 3) << "the card table is built";
  EXPECT_EQ(u8(kDialogue + 0x805), 1);
  EXPECT_EQ(u16(kDialogue + 0x810), 99);
  EXPECT_EQ(u16(kDialogue + 0x812), 640);
  EXPECT_EQ(u16(kDialogue + 0x824), 120);
  // 219 is 99 + 120, the value written at 0x810 plus the one the test put at 0x814.
  EXPECT_EQ(u16(kDialogue + 0x81E), 219);
  EXPECT_EQ(u16(kDialogue + 0x822), 640);
  EXPECT_EQ(u16(kDialogue + 0x818), 21);
  // The start sets this byte and the end routine clears it.
  EXPECT_EQ(u8(0x832BDF04), 1);
  EXPECT_EQ(m.label.get(), 0);
  // The OR is 0 only if each of the four words is 0.
  EXPECT_EQ(m.first.target.get() | m.first.current.get() | m.first.step.get() | m.second.step.get(),
            0);
  // Target and current both take the money word and the step is 0, so the amount stands at once
  // instead of rolling up from an old figure.
  EXPECT_EQ(m.second.target.get(), 123456);
  EXPECT_EQ(m.second.current.get(), 123456);
  EXPECT_EQ(m.visible, 1);
  EXPECT_EQ(m.rolling, 0);
  // The portraits are laid out from the table's seats and positions.
  const int32_t characters[] = {254, 5, 4, 254, 6};
  // Seat s has character 4 + s, so positions 1, 2 and 4 with seats 1, 0 and 2 show 5, 4 and 6.
  // Seat 3's character 7 appears nowhere because no position holds that seat.
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(presentation().values[i].id.get(), characters[i]) << i;
    EXPECT_EQ(presentation().values[i].tick.get(), 0) << i;
  }
}

TEST_F(TableStateTest, StartLeavesAnOpenDialogueWindowAlone) {
  // In either window state the start skips the box layout that the test above sees written between
  // 0x805 and 0x824.
  for (const uint32_t window : {1u, 2u}) {
    for (uint32_t a = kDialogue + 0x800; a < kDialogue + 0x830; ++a) put_u8(a, 0x5A);
    put_u32(kWindowState, window);
    const std::vector<uint8_t> before = bytes(kDialogue + 0x800, 0x30);
    ctx.r3 = kTable;
    sub_824328B8(ctx, base);
    EXPECT_EQ(bytes(kDialogue + 0x800, 0x30), before) << window;
  }
}

TEST_F(TableStateTest, EndClosesAnOpenDialogueAndSwitchesTheTableOff) {
  constexpr uint32_t kCallback = 0x82500000;
  std::vector<uint32_t> callback_args;
  // Puts a host function at the guest address that the dialogue record names below, to show that
  // closing the window calls it and with which arguments: the address of the window state word in
  // r3 and the word at 0x8F8 in r4.
  fake(kCallback, [&](PPCContext& c, uint8_t*) {
    callback_args = {guest::r32(c.r3), guest::r32(c.r4)};
  });
  put_u32(kWindowState, 2);
  put_u16(kDialogue + 0x8E4, 5);
  put_u32(kDialogue + 0x8F4, kCallback);
  put_u32(kDialogue + 0x8F8, 0xA4);
  put_u8(0x832BDF04, 1);
  MoneyPanel& m = money_counter();
  // The second target must survive. The end empties the table amount and hides the panel but keeps
  // the money amount.
  m.label = 1, m.first.target = 40, m.first.current = 41, m.first.step = 42, m.second.target = 9;
  m.visible = 1;
  run_caption(3, 0x312);
  ctx.r3 = kTable;
  sub_82432C58(ctx, base);
  EXPECT_EQ(u32(kWindowState), 4u);
  EXPECT_EQ(u16(kDialogue + 0x8E4), 0);
  EXPECT_EQ(callback_args, (std::vector<uint32_t>{kWindowState, 0xA4}));
  EXPECT_EQ(u16(kDialogue + 0x8E6), 8);
  EXPECT_EQ(u32(kDialogue + 0x8E0), 1u);
  EXPECT_EQ(u8(0x832BDF04), 0);
  EXPECT_EQ(m.label.get(), 4);
  EXPECT_EQ(m.first.target.get() | m.first.current.get() | m.first.step.get(), 0);
  EXPECT_EQ(m.second.target.get(), 9);
  EXPECT_EQ(m.visible, 0);
  EXPECT_EQ(caption(3).state, game::captions::kCaptionStopping) << "every display entry stops";

  callback_args.clear();
  // State 3 is not closed again: the callback stays silent, the state is kept, and the word at
  // 0x8E0, zeroed here first, is not set back to 1.
  put_u32(kWindowState, 3);
  put_u32(kDialogue + 0x8E0, 0);
  sub_82432C58(ctx, base);
  EXPECT_TRUE(callback_args.empty());
  EXPECT_EQ(u32(kWindowState), 3u);
  EXPECT_EQ(u32(kDialogue + 0x8E0), 0u);
}

// Adds a full table: the player in seat 0 with character 8, and seats 1 to 3 with 7, 6 and 5.
// Positions, seats and characters run in different orders, so code that mixes up two of these
// indexes gives wrong results here.
class TableLoadingTest : public TableStateTest {
 protected:
  void SetUp() override {
    TableStateTest::SetUp();
    // Positions 0 to 4 seat 1, the player, nobody, 3 and 2.
    const int32_t positions[] = {1, 0, kEmptyPosition, 3, 2};
    for (int i = 0; i < 5; ++i) table().positions[i] = positions[i];
    for (int s = 0; s < 4; ++s) table().seats[s].character = 8 - s;  // 8, 7, 6, 5
    table().seats_in_use = 4;
    table().state = kTableLoading;
  }
};

TEST_F(TableLoadingTest, LoadingTakesTheStakeAndRequestsComputerCharacters) {
  constexpr uint32_t kBankConfig = 0x82B2151C;
  put_bytes(kBankConfig + 3 * 3, {0, 3, 1});  // group 3: records 0 to 2
  put_bytes(kBankConfig + 3 * 4, {4, 3, 1});  // group 4: records 4 to 6
  // Each character gets its own byte, 0x40 plus its number, so a requested id tells whose assets
  // were asked for.
  for (uint32_t c = 0; c < 9; ++c) put_u8(0x82BE4B74 + c, 0x40 + c);
  // The stake is found through a chain of lookups. Kind 1 selects the row word at 0x82E22558 + 4 x
  // 1, which is 2, and the list pointer at 0x82D711F0 + 4 x 1. Word 2 of that list is 5, and word
  // 5 of the table at 0x82D711A0 (offset 20) is the stake, 250.
  put_u32(0x82E2254C, 1);               // table kind 1
  put_u32(0x82E22558 + 4, 2);           // its row 2
  put_u32(0x82D711F0 + 4, 0x82D71300);  // kind 1's stake numbers
  put_u32(0x82D71300 + 8, 5);           // row 2: stake number 5
  put_u32(0x82D711A0 + 20, 250);
  put_u32(0x8228A5C8 + 4, 1300);  // table message 1: the title banner
  put_message(base, 1300, u"title");
  // The first frame therefore shows no banner and stays in loading; the second brings the wait to
  // 0 and does the whole step.
  table().wait = 2;  // the draw entry leaves 1
  frame();
  EXPECT_EQ(shown_message_key(base), 0u);
  EXPECT_EQ(table().state.get(), kTableLoading);
  frame();
  EXPECT_EQ(table().unit_stake.get(), 250);
  EXPECT_EQ(shown_message_key(base), 264u);  // the message by index
  EXPECT_EQ(shown_message_text(base), u"title");
  EXPECT_EQ(table().wait.get(), 80);
  EXPECT_EQ(table().state.get(), kTablePlacing);
  const auto& banks = guest::at<game::sound_manager::AssetStreamManager>(
                          base, game::sound_manager::kAssetStreamManager)
                          .sound_banks;
  // Seat t asks for entry t - 1 of both groups with its character's asset byte.
  struct Request {
    uint32_t record;
    uint8_t group;
    uint16_t id, second;
  };
  const Request requests[] = {{0, 3, 0x47, 1}, {1, 3, 0x46, 1}, {2, 3, 0x45, 1},
                              {4, 4, 0x47, 7}, {5, 4, 0x46, 7}, {6, 4, 0x45, 7}};
  // Seat 1 has character 7, hence 0x47 in the first record of both groups, 0 and 4. Seats 2 and 3
  // follow with 0x46 and 0x45.
  for (const Request& r : requests) {
    EXPECT_EQ(banks[r.record].requested_group, r.group) << r.record;
    EXPECT_EQ(banks[r.record].requested_id.get(), r.id) << r.record;
    EXPECT_EQ(banks[r.record].requested_second_id.get(), r.second) << r.record;
  }
  // The player's character 8 has the byte 0x48, which must not turn up in any record, those
  // outside the two groups included.
  for (const auto& bank : banks) EXPECT_NE(bank.requested_id.get(), 0x48) << "the player's";
}

TEST_F(TableLoadingTest, PlacingWaitsThenFadesInEveryOccupiedPosition) {
  put_f32(0x823E9434, 0.25f);
  put_f32(0x82063DE0, 1.5f);
  // Occupied positions must replace these marks, while the empty one has to keep its mode and
  // tick.
  for (AnimatedPicture& v : presentation().values) {
    v.id = 254;
    v.mode = 4;
    v.tick = 9;
  }
  table().state = kTablePlacing;
  table().bet_units = 3;
  // Three frames separate the two conditions. In the first the wait still has 1 left; in the
  // second the wait is over but the loading byte holds the state; in the third both are met and
  // the state moves on.
  table().wait = 2;
  frame();
  put_u8(kStreaming, 1);
  table().wait = 0;
  frame();
  EXPECT_EQ(table().state.get(), kTablePlacing);
  EXPECT_EQ(table().bet_units.get(), 3);
  put_u8(kStreaming, 0);
  frame();
  EXPECT_EQ(table().state.get(), kTableBetting);
  EXPECT_EQ(table().bet_units.get(), 0) << "the new-deal reset ran";
  const int32_t characters[] = {7, 8, 254, 5, 6};
  // Positions 0, 1, 3 and 4 hold seats 1, 0, 3 and 2, and seat s has character 8 - s, which gives
  // 7, 8, 5 and 6.
  for (uint32_t i = 0; i < 5; ++i) {
    const AnimatedPicture& v = presentation().values[i];
    EXPECT_EQ(v.id.get(), characters[i]) << i;
    EXPECT_EQ(v.mode.get(), i == 2 ? 4 : 1) << i;
    EXPECT_EQ(v.tick.get(), i == 2 ? 9 : 0) << i;
    EXPECT_EQ(v.visible, i == 2 ? 0 : 1) << i;
  }
  // The springs are indexed by character, 16 bytes each, not by seat or position.
  for (const uint32_t c : {5u, 6u, 7u, 8u}) {
    const uint32_t spring = velra::game::ui::kScreenSprings + 16 * c;
    EXPECT_EQ(f32(spring), 0.25f);
    EXPECT_EQ(f32(spring + 4), 0.25f);
    EXPECT_EQ(f32(spring + 8), 0.25f);
    EXPECT_EQ(f32(spring + 12), 1.5f) << c;
  }
  // Character 4 is not at this table, so its spring is left alone.
  EXPECT_EQ(f32(velra::game::ui::kScreenSprings + 16 * 4 + 12), 0.0f);
}

TEST_F(TableStateTest, SeatResetKeepsTheSeatsOwnWords) {
  const uint32_t seat = seat_address(kTable, 2);
  // A seat is three hands of 332 bytes followed by the words 996 to 1036; a hand is 15 cards of 20
  // bytes followed by the words 300 to 328. Each word is filled with a non-zero value that depends
  // on its offset, so a kept word is told from a cleared or a misplaced one.
  for (uint32_t a = seat; a < seat + 1040; a += 4) put_u32(a, 0xABABAB00 + (a - seat));
  ctx.r3 = seat;
  sub_82432798(ctx, base);
  for (uint32_t h = 0; h < 3; ++h) {
    const uint32_t hand = seat + 332 * h;
    for (uint32_t k = 0; k < 15; ++k) {
      const uint32_t card = hand + 20 * k;
      EXPECT_EQ(u32(card) | u32(card + 4) | u32(card + 16), 0u) << h << " " << k;
      EXPECT_EQ(u32(card + 8), 0xABABAB00 + (card + 8 - seat));
      EXPECT_EQ(u32(card + 12), 0xABABAB00 + (card + 12 - seat));
    }
    for (uint32_t w = 300; w <= 328; w += 4) EXPECT_EQ(u32(hand + w), 0u) << h << " +" << w;
  }
  // These offsets and the kept ones below together cover all eleven words after the hands.
  for (const uint32_t w : {996u, 1000u, 1012u, 1016u, 1028u, 1036u}) EXPECT_EQ(u32(seat + w), 0u);
  for (const uint32_t w : {1004u, 1008u, 1020u, 1024u, 1032u})
    EXPECT_EQ(u32(seat + w), 0xABABAB00 + w) << w;
}

TEST_F(TableStateTest, NewDealResetsTheSeatsInUseOnly) {
  // A count of 9 is more than the four seats and must reset just those four; a loop trusting it
  // would write into the words after them.
  for (const uint32_t in_use : {2u, 9u}) {
    for (uint32_t a = kTable; a < kTable + sizeof(CasinoTableState); a += 4) put_u32(a, 0x11111111);
    // Has to follow the fill, which overwrites the count as well.
    table().seats_in_use = in_use;
    money_counter().second.target = 500;
    money_counter().first.target = 60;
    money_counter().label = 1;
    const std::vector<uint8_t> after_seats = bytes(kTable + 4172, 24);
    ctx.r3 = kTable;
    sub_82433068(ctx, base);
    const CasinoTableState& t = table();
    for (uint32_t s = 0; s < 4; ++s) {
      const bool reset = s < in_use;
      EXPECT_EQ(t.seats[s].hands[1].card_count.get(), reset ? 0 : 0x11111111) << in_use << s;
      EXPECT_EQ(t.seats[s].chips.get(), 0x11111111);
    }
    EXPECT_EQ(bytes(kTable + 4172, 24), after_seats) << "nothing past the four seats";
    EXPECT_EQ(t.dealer.card_count.get(), 0);
    // Checking the last of the 15 cards shows that the reset covers the dealer's whole hand. Its
    // suit keeps the old value, as the reset clears only part of a card.
    EXPECT_EQ(t.dealer.cards[14].display.get(), 0u);
    EXPECT_EQ(t.dealer.cards[14].suit.get(), 0x11111111);
    for (const int32_t w : {t.deal_word.get(), t.wait.get(), t.position.get(), t.hand.get(),
                            t.option.get(), t.bet_units.get()})
      EXPECT_EQ(w, 0);
    // Unlike the start of the table, a new deal keeps the pad slot.
    EXPECT_EQ(t.pad_slot.get(), 0x11111111);
    EXPECT_EQ(t.pending_comment.get(), kNoComment);
    EXPECT_EQ(money_counter().label.get() | money_counter().first.target.get(), 0);
    // The money amount outlives the deal; only the table amount and the label go back to 0.
    EXPECT_EQ(money_counter().second.target.get(), 500);
  }
}

}  // namespace
}  // namespace velra::test
