// The card table's 2D overlay: the switch, the start prompt, the exchange
// and betting prompts with their money tests, the seats' amounts, hand names
// and status labels by state, and the raise summary. Prompts are read from
// their buffers, what was drawn from the 2D layer's commands.
#include <string>
#include <vector>

#include "current_girl_money.h"
#include "card_overlay_fixture.h"
#include "minigames/casino_games/poker_table.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kTable = cg::kPokerTable;
constexpr uint32_t kSwitch = 0x83323BAC, kFrames = 0x83323BB4, kOverride = 0x833B7458;
constexpr uint32_t kMoneyGirl = 5;
constexpr uint32_t kMoney = velra::test::money_word_of(kMoneyGirl);
constexpr uint32_t kStartPrompt = 0x83DCA580, kTurnPrompt = 0x83DC88C0, kSummary = 0x83DCA500;
constexpr uint32_t kCounters = 0x83358514;
constexpr uint32_t kDialogueState = 0x833BBB78;  // 7 once the dialogue system is reset

class CardTableOverlayTest : public CardOverlayTest {
 protected:
  void SetUp() override {
    CardOverlayTest::SetUp();
    velra::test::make_money_girl(base, kMoneyGirl);
    put_u8(kSwitch, 1);
    put_wide(0x822A7740, u"1:%s");
    put_wide(0x822A77E8, u"%s+%s");
    put_wide(0x822A7804, u"[R%s]");
    put_wide(0x822A7814, u"[r%s]");
    put_wide(0x822A7828, u"[%s|%s]");
    put_wide(0x822A7844, u"[f%s]");
    put_wide(0x822A7854, u"<%s>");
    put_wide(0x822A7864, u"(%s)");
    set_message(1101, u"Deal");
    set_message(1103, u"Swap");
    set_message(1104, u"Some");
    set_message(1105, u"All");
    set_message(1106, u"Quit");
    set_message(1107, u"Call");
    set_message(1108, u"Up");
    set_message(1109, u"Raising");
    set_message(1110, u"Fold");
    set_message(1132, u"Wait");
    set_message(1133, u"Out");
    set_message(1136, u"%d of %d");
    put_u32(0x82D6320C + 4 * 2, 1202);
    set_message(1202, u"Pair");
    // Players 0-3 at seats 0-3; player 0 is the human at the current seat.
    for (uint32_t s = 0; s < 4; ++s) table().seat_players[s] = s;
    table().seats[0].user_flag = 1;
    table().current_seat = 0;
    table().deal_wait = 1;
    table().bet_unit = 100;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    CardOverlayTest::TearDown();
  }
  cg::PokerTable& table() { return guest::at<cg::PokerTable>(base, kTable); }
  void draw(int32_t state) {
    table().state = state;
    ctx.r3 = kTable;
    sub_82460590(ctx, base);
  }
  void redraw(int32_t state) {
    set_up_item_quad_probe_list(base);
    put_u16(kTurnPrompt, 0);
    draw(state);
  }
};

TEST_F(CardTableOverlayTest, WithTheSwitchOffNothingIsDrawnOrReset) {
  put_u8(kSwitch, 0);
  put_u32(kMoney, 5000);
  for (int32_t state : {2, 4, 5, 9, 10}) {
    put_u32(kDialogueState, 3);
    table().wait = 1;
    redraw(state);
    EXPECT_EQ(u32(kDialogueState), 3u) << state;
  }
  EXPECT_EQ(u32(kFrames), 0u);
  EXPECT_TRUE(drawn_2d(base).empty());
  EXPECT_EQ(u32(kCounters), 0u);
}

// Both start texts from exactly ten stake units on (or with the override
// word), the deal text alone below.
TEST_F(CardTableOverlayTest, StartPromptOffersLeavingFromTenStakeUnits) {
  struct Case {
    uint32_t override_word, money;
    std::u16string prompt;
  } cases[] = {
      {0, 1000, u"Quit+Deal"},
      {0, 999, u"1:Deal"},
      {0, 0xFFFFFFFF, u"Quit+Deal"},  // unsigned
      {1, 0, u"Quit+Deal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    put_u32(kOverride, c.override_word);
    put_u32(kMoney, c.money);
    redraw(2);
    EXPECT_EQ(wide(kStartPrompt), c.prompt);
    EXPECT_EQ(drawn_strings(base), std::vector<std::u16string>{c.prompt});
  }
  EXPECT_EQ(u32(kFrames), 4u) << "one overlay frame each";
}

// The betting prompt of the human at bet 3, ceiling 10, 1 unit put in: the
// raise offer needs raise + bet - own + 1 units, the call bet - own.
TEST_F(CardTableOverlayTest, BettingPromptFollowsTheRaiseAndTheMoney) {
  struct Case {
    uint32_t raise, money, override_word;
    std::u16string prompt;
  } cases[] = {
      {6, 900, 0, u"[RUp][rRaising]"},  {6, 899, 0, u"[rRaising]"},
      {7, 100000, 0, u"[rRaising]"},  // the raise is at ceiling minus bet
      {0, 300, 0, u"[RUp][Call|Fold]"}, {0, 250, 0, u"[Call|Fold]"},
      {0, 150, 0, u"[fFold]"},          {0, 0, 1, u"[RUp][Call|Fold]"},
  };
  table().current_bet = 3;
  table().bet_cap = 10;
  table().seats[0].round_bet = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raise << " " << c.money);
    table().raise_amount = c.raise;
    put_u32(kMoney, c.money);
    put_u32(kOverride, c.override_word);
    for (int32_t state : {4, 6}) {
      redraw(state);
      EXPECT_EQ(wide(kTurnPrompt), c.prompt) << state;
      EXPECT_EQ(drawn_strings(base).front(), c.prompt);
    }
  }
}

TEST_F(CardTableOverlayTest, ExchangePromptCountsTheMarkedCards) {
  struct Case {
    const char* name;
    uint32_t count;
    std::vector<uint32_t> marks;
    uint32_t lock, cursor;
    std::u16string prompt;
  } cases[] = {
      {"all marked", 5, {1, 1, 1, 1, 1}, 0, 0, u"<Swap>(All)"},
      {"one unmarked", 5, {1, 1, 0, 1, 1}, 0, 4, u"<Swap>(Some)"},
      {"none held", 0, {0, 0, 0, 0, 0}, 0, 0, u"<Swap>(All)"},
      {"only held cards count", 3, {1, 1, 1, 0, 0}, 0, 2, u"<Swap>(All)"},
      {"at most five cards", 9, {1, 1, 1, 1, 1}, 0, 2, u"<Swap>(All)"},
      {"cursor off the cards", 5, {0, 0, 0, 0, 0}, 0, 5, u""},
      {"exchange locked", 5, {0, 0, 0, 0, 0}, 1, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& h = table().seats[0];
    h.card_count = c.count;
    for (uint32_t j = 0; j < 5; ++j) h.hand[j].hold = c.marks[j];
    h.draw_done = c.lock;
    h.card_cursor = c.cursor;
    redraw(5);
    EXPECT_EQ(wide(kTurnPrompt), c.prompt);
    const auto drawn = drawn_strings(base);
    if (c.prompt.empty())
      EXPECT_EQ(drawn.size(), 3u) << "only the amounts";
    else
      EXPECT_EQ(drawn.front(), c.prompt);
  }
}

// The turn prompt is only for the human's close view, while player 0 is in
// the hand and the rules enabled the prompts; the raise summary does not look
// at player 0's fold.
TEST_F(CardTableOverlayTest, TurnPromptNeedsTheHumansTurnAndThePromptWord) {
  table().current_bet = 1;
  table().bet_cap = 10;
  table().raise_amount = 2;
  put_u32(kMoney, 100000);
  struct Case {
    const char* name;
    uint32_t seat, folded, deal_wait;
    std::u16string prompt, summary;
  } cases[] = {
      {"the human's turn", 0, 0, 1, u"[RUp][rRaising]", u"2 of 9"},
      {"another player's turn", 1, 0, 1, u"old", u"kept"},
      {"player 0 folded", 0, 1, 1, u"old", u"2 of 9"},
      {"prompts off", 0, 0, 0, u"old", u"kept"},
      {"past the last seat", 4, 0, 1, u"old", u"kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_wide(kTurnPrompt, u"old");
    put_wide(kSummary, u"kept");
    table().current_seat = c.seat;
    table().seats[0].folded = c.folded;
    table().deal_wait = c.deal_wait;
    draw(4);
    EXPECT_EQ(wide(kTurnPrompt), c.prompt);
    EXPECT_EQ(wide(kSummary), c.summary);
  }
  // The summary belongs to both betting rounds and to no other state.
  table().current_seat = 0;
  table().seats[0].folded = 0;
  table().deal_wait = 1;
  for (const auto& [state, summary] : {std::pair{6, u"2 of 9"}, std::pair{5, u"kept"}}) {
    put_wide(kSummary, u"kept");
    draw(state);
    EXPECT_EQ(wide(kSummary), summary) << state;
  }
}

// Localised texts longer than a prompt buffer are cut there and terminated:
// the start prompt and the raise summary hold 64 units, the turn prompt 128,
// and each piece of the turn prompt is cut on the stack inside the overlay's
// frame. The words just past every buffer (and the caller's stack) stay.
TEST_F(CardTableOverlayTest, LongTextsAreCutAtTheirBuffers) {
  constexpr uint32_t kLong = 0x83E20000, kGuard = 0x5A5A5A5Au;
  auto long_message = [&](int32_t row, uint32_t at, std::u16string_view text) {
    put_wide(at, text);
    put_u32(0x82E55B08 + 36 * row + 4 * kLanguage, at);
  };
  long_message(1101, kLong, std::u16string(100, u'D'));
  long_message(1103, kLong + 0x1000, std::u16string(300, u'S'));
  long_message(1136, kLong + 0x2000, std::u16string(100, u'x') + u"%d");
  const uint32_t stack = guest::r32(ctx.r1);
  auto guard = [&](uint32_t past) {
    put_u32(past, kGuard);
    for (uint32_t k = 0; k < 16; ++k) put_u32(stack + 4 * k, kGuard + k);
  };
  auto guards_kept = [&](uint32_t past) {
    EXPECT_EQ(u32(past), kGuard) << std::hex << past;
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(u32(stack + 4 * k), kGuard + k) << k;
  };

  guard(kStartPrompt + 128);
  put_u32(kOverride, 1);
  redraw(2);
  EXPECT_EQ(wide(kStartPrompt), u"Quit+" + std::u16string(58, u'D'));
  guards_kept(kStartPrompt + 128);

  guard(kTurnPrompt + 256);
  table().seats[0].card_count = 0;
  redraw(5);
  EXPECT_EQ(wide(kTurnPrompt), u"<" + std::u16string(126, u'S')) << "no room left for (All)";
  guards_kept(kTurnPrompt + 256);

  guard(kSummary + 128);
  table().bet_cap = 10;
  redraw(4);
  EXPECT_EQ(wide(kSummary), std::u16string(63, u'x'));
  guards_kept(kSummary + 128);
}

// Seat 2 shows no amount; a raising current seat shows bet + raise units.
TEST_F(CardTableOverlayTest, SeatAmountsSkipSeatTwoAndFollowTheRaise) {
  for (uint32_t p = 0; p < 4; ++p) table().seats[p].round_bet = static_cast<int32_t>(p + 1);
  table().seat_players[0] = 3;
  table().seat_players[3] = 0;
  table().seats[3].user_flag = 1;
  table().current_seat = 1;
  table().current_bet = 3;
  table().raise_amount = 2;
  draw(7);
  EXPECT_EQ(u32(kCounters + 0), 400u) << "player 3 at seat 0";
  EXPECT_EQ(u32(kCounters + 12), 500u) << "the raising seat";
  EXPECT_EQ(u32(kCounters + 24), 0u) << "seat 2";
  EXPECT_EQ(u32(kCounters + 36), 100u);
  EXPECT_EQ(drawn_strings(base).size(), 3u);

  table().raise_amount = 0;
  table().seat_players[1] = 4;  // an empty seat shows nothing
  set_up_item_quad_probe_list(base);
  put_u32(kCounters, 0);
  draw(7);
  EXPECT_EQ(u32(kCounters + 0), 400u);
  EXPECT_EQ(drawn_strings(base).size(), 2u);
}

// Seat 1 has label kind 2, seat 3 kind 3; both show their hand (a pair).
// Seat 0 is the human: no label or name. The amounts come first per seat.
TEST_F(CardTableOverlayTest, HandNamesInTheShowdownWaitStatusLabelsWhileTheHandRuns) {
  for (uint32_t p : {1u, 3u}) {
    table().seats[p].shown = 1;
    table().seats[p].category = 2;
  }
  table().seats[1].action_copy = 2;
  table().seats[3].action_copy = 3;
  table().seats[2].action_copy = 2;
  table().seats[2].folded = 1;  // a folded hand has no name, but a label
  using S = std::vector<std::u16string>;
  struct Case {
    int32_t state;
    uint32_t wait;
    S drawn;
    bool reset;
  } cases[] = {
      {3, 0, S{u"0", u"0", u"0"}, true},
      {4, 0, S{u"0", u"0", u"Wait", u"Wait", u"0", u"Out"}, true},
      {8, 0, S{u"0", u"0", u"Wait", u"Wait", u"0", u"Out"}, true},
      {9, 0, S{u"0", u"0", u"Pair", u"0", u"Pair"}, false},
      {10, 0, S{u"0", u"0", u"Wait", u"Wait", u"0", u"Out"}, false},
      {10, 2, S{u"0", u"0", u"Wait", u"Wait", u"0", u"Out"}, true},
      {11, 0, S{}, false},
      {2, 0, S{u"1:Deal"}, false},
  };
  table().deal_wait = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " wait " << c.wait);
    table().wait = c.wait;
    put_u32(kDialogueState, 3);
    redraw(c.state);
    EXPECT_EQ(drawn_strings(base), c.drawn);
    EXPECT_EQ(u32(kDialogueState), c.reset ? 7u : 3u);
  }
}

}  // namespace
}  // namespace velra::test
