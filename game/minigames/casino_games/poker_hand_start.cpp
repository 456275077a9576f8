// The start of a poker hand: the table record's initialisation when the
// table opens, the preparation of the next hand (dealer, opponent mode,
// seat resets, money panel), the antes with the shuffle and the turn order,
// the deal of one card every three frames round the table and the opening of
// the first betting round. Only the ante moves the girl's money.
#include <algorithm>
#include <array>

#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/money_panel.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "minigames/casino_games/table_hands.h"
#include "ui/text_messages/dialogue.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kAnteUnits = 10;  // an ante is ten stake units, into the pot
constexpr int32_t kBalanceLimit = 5000000;
constexpr uint32_t kModeTableFull = 0x82D66928;   // {bound, percent} x 10 for four seats
constexpr uint32_t kModeTableSmall = 0x82D66978;  // the same for fewer seats
constexpr uint32_t kModeRows = 10;
constexpr uint32_t kModeRoll = 99;
constexpr uint32_t kSafeStyle = 1, kBoldStyle = 2;
constexpr uint32_t kDealPause = 3;  // frames between two cards
constexpr uint32_t kPanelCounting = 2;

// Presentation kinds the hand start asks for.
constexpr uint32_t kCardKind = 1;
constexpr uint32_t kHandKind = 5;
constexpr uint32_t kAnteChipsKind = 8;

constexpr uint32_t kHubCursor = 0x82E2254C;     // round result record +12: the game
constexpr uint32_t kStakeOptions = 0x82E22558;  // word per game
constexpr uint32_t kStakeLists = 0x82D711F0;    // per game: its list of stake ids
constexpr uint32_t kStakeAmounts = 0x82D711A0;  // per stake id: money per unit

// The dialogue window's place at the card table, unless a dialogue runs.
constexpr uint32_t kDialogueMode = 0x833BC450;
constexpr uint32_t kLineHeightUnits = 0x833BE2D8;  // s32
constexpr uint32_t kLineHeightScale = 0x82BF6D94;  // float
constexpr int16_t kDialogueX = 99, kDialogueY = 640;
constexpr int16_t kDialogueMargin = 3;
constexpr uint32_t kPanelFlag = 0x83323BAC;  // byte, with the two words after it
constexpr uint32_t kPanelWordA = 0x83323BB0, kPanelWordB = 0x83323BB4;

PokerTable& poker_at(uint8_t* base, uint32_t table) { return guest::at<PokerTable>(base, table); }

uint32_t seat_record(uint32_t table, uint32_t seat) {
  return table + static_cast<uint32_t>(offsetof(PokerTable, seats)) +
         seat * static_cast<uint32_t>(sizeof(PokerSeat));
}

uint32_t seats_in_play(const PokerTable& t) {
  return std::min(t.player_count.get(), kPokerSeatCount);
}

uint32_t first_to_act(const PokerTable& t) { return (t.dealer_seat.get() + 1) & 3; }

void reset_seats(PPCContext& ctx, uint8_t* base, uint32_t table) {
  for (uint32_t s = 0, n = seats_in_play(poker_at(base, table)); s < n; ++s) {
    ctx.r3 = seat_record(table, s);
    sub_82440F40(ctx, base);
  }
}

uint32_t present(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t slot, uint32_t seat,
                 uint32_t card) {
  ctx.r3 = kPokerPresentation;
  ctx.r4 = kind;
  ctx.r5 = slot;
  ctx.r6 = seat;
  ctx.r7 = card;
  sub_82461620(ctx, base);
  return r32(ctx.r3);
}

// The money panel counting from the table's ten units and the girl's money.
void set_up_panel(uint8_t* base, int32_t table_amount, int32_t money) {
  auto& panel = guest::at<MoneyPanel>(base, kMoneyPanel);
  panel.label = kPanelCounting;
  panel.first.target = table_amount;
  panel.first.current = table_amount;
  panel.first.step = 0;
  panel.second.target = money;
  panel.second.current = money;
  panel.second.step = 0;
}

// The mode of the table's opponents for this hand, from seat 0's balance in
// stake units: the first row bound above it gives the chance of the safe
// mode (a 0 percent, or no row, takes the last row's).
uint32_t roll_opponent_mode(PPCContext& ctx, uint8_t* base, guest::Frame& frame, uint32_t table) {
  const PokerTable& t = poker_at(base, table);
  const uint32_t q = guest::divwu(static_cast<uint32_t>(t.balance.get()), t.bet_unit.get());
  const uint32_t rows = t.player_count.get() == kPokerSeatCount ? kModeTableFull : kModeTableSmall;
  const uint32_t last = load_u32(base, rows + 8 * (kModeRows - 1) + 4);
  uint32_t percent = last;
  for (uint32_t r = 0; r < kModeRows; ++r) {
    if (static_cast<int32_t>(load_u32(base, rows + 8 * r)) > static_cast<int32_t>(q)) {
      percent = load_u32(base, rows + 8 * r + 4);
      if (percent == 0) percent = last;
      break;
    }
  }
  const uint32_t roll = poker_draw_upto(ctx, base, frame.local(0x50), kModeRoll);
  return percent > roll ? kSafeStyle : kBoldStyle;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Table initialisation (r3 = table): the state and per-hand words cleared,
// the advanced opponents on, seat 0's balance clamped to +-5,000,000 (0 in
// free play), the dialogue window placed for the table and the money panel
// counting from ten units of the chosen stake and the girl's money.
PPC_FUNC_IMPL(__imp__sub_82458410) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return poker_at(base, table); };
  t().word4 = 0;
  for (auto& w : t().hand_words) w = 0;
  t().input_slot = 0;
  t().state = 0;
  t().table_mode = 1;
  t().style = 0;
  if (load_u32(base, kMoneyOverrideWord) == 0)
    t().balance = std::clamp(t().balance.get(), -kBalanceLimit, kBalanceLimit);
  else
    t().balance = 0;
  t().seat_of_interest = 0;

  const uint32_t mode = load_u32(base, kDialogueMode);
  if (mode != 1 && mode != 2) {
    auto& ds = velra::game::ui_text::dialogue_stack(base);
    ds.max_lines = 1;
    ds.x = kDialogueX;
    ds.y = kDialogueY;
    ds.width = int16_t{ds.width_plain};
    ds.right = static_cast<int16_t>(int16_t{ds.width_plain} + kDialogueX);
    ds.text_y = kDialogueY;
    const auto units = static_cast<int32_t>(load_u32(base, kLineHeightUnits));
    const float height = static_cast<float>(units) * guest::load_f32(base, kLineHeightScale);
    ds.height = static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint32_t>(guest::to_s32(height)) + kDialogueMargin));
  }

  guest::store_u8(base, kPanelFlag, 1);
  store_u32(base, kPanelWordA, 0);
  store_u32(base, kPanelWordB, 0);
  const uint32_t game = load_u32(base, kHubCursor);
  const uint32_t option = load_u32(base, kStakeOptions + 4 * game);
  const uint32_t id = load_u32(base, load_u32(base, kStakeLists + 4 * game) + 4 * option);
  const uint32_t stake = load_u32(base, kStakeAmounts + 4 * id);
  sub_826ED880(ctx, base);
  const auto money = static_cast<int32_t>(load_u32(base, r32(ctx.r3)));
  set_up_panel(base, static_cast<int32_t>(kAnteUnits * stake), money);
  guest::at<MoneyPanel>(base, kMoneyPanel).visible = 1;
}

// Next hand (r3 = table): the dealer moves on, the opponent mode is rolled
// while the advanced opponents play, the seats and the presentation are
// reset and the money panel shows ten units and the girl's money.
PPC_FUNC_IMPL(__imp__sub_82458CE8) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return poker_at(base, table); };
  t().word4 = 0;
  for (auto& w : t().hand_words) w = 0;
  t().pot = 0;
  t().dealer_seat = (t().dealer_seat.get() + 1) & 3;
  if (t().table_mode.get() != 0) t().style = roll_opponent_mode(ctx, base, frame, table);
  t().second_round_mode = 0;
  t().user_best = 0;
  reset_seats(ctx, base, table);
  ctx.r3 = kPokerPresentation;
  sub_82461528(ctx, base);
  const auto money = static_cast<int32_t>(load_u32(base, current_money_word(base)));
  set_up_panel(base, static_cast<int32_t>(kAnteUnits * t().bet_unit.get()), money);
}

// Antes and shuffle (r3 = table): the deck is drawn without replacement from
// the shared generator, every seated slot pays ten units into the pot (the
// girl's money word debited for seat 0 unless in free play), the new hand's
// first line is said and the turn order numbered from the slot after the
// dealer.
PPC_FUNC_IMPL(__imp__sub_82459010) {
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return poker_at(base, table); };

  const uint32_t deck = frame.local(0x60);
  for (uint32_t c = 0; c < kPokerDeckCards; ++c) store_u32(base, deck + 4 * c, c);
  for (uint32_t i = 0; i < kPokerDeckCards; ++i) {
    const uint32_t left = kPokerDeckCards - i;
    // A draw of the generator's very top word can reach `left` itself: the
    // last card left stands in for it rather than a word past the cards.
    const uint32_t r = std::min(poker_draw_below(ctx, base, frame.local(0x50), left), left - 1);
    t().deal_order[i] = load_u32(base, deck + 4 * r);
    if (r != left - 1) store_u32(base, deck + 4 * r, load_u32(base, deck + 4 * (left - 1)));
  }

  t().hand_counter = t().hand_counter.get() + 1;
  t().next_card = 0;
  reset_seats(ctx, base, table);
  t().fold_count = 0;
  t().raise_count = 0;
  t().current_bet = kAnteUnits;

  const bool free_play = load_u32(base, kMoneyOverrideWord) != 0;
  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t s = seat_player(t(), k);
    if (s == kEmptySeat) continue;
    const uint32_t unit = t().bet_unit;
    const int32_t ante = static_cast<int32_t>(kAnteUnits * unit);
    t().pot = t().pot.get() + kAnteUnits;
    t().seats[s].money = t().seats[s].money.get() - ante;
    t().seats[s].chips = t().seats[s].chips.get() - static_cast<int32_t>(kAnteUnits);
    if (s == 0) {
      if (!free_play) {
        add_money_in_place(base, -int64_t{ante});
        ctx.r3 = kCasinoBlockAddress;
        sub_82442290(ctx, base);
      }
      ctx.r3 = kMoneyPanel;
      ctx.r4 = guest::sign_extend(-ante);
      sub_82444D90(ctx, base);
    }
    t().seats[s].moved_chips = kAnteUnits;
    t().seats[s].amount_handle = present(ctx, base, kAnteChipsKind, k, seat_record(table, s), 0);
    t().seats[s].round_bet = static_cast<int32_t>(t().current_bet.get());
  }

  const uint32_t speaker_slot = t().seat_of_interest;
  ctx.r3 = table;
  ctx.r4 = seat_player(t(), speaker_slot);
  ctx.r5 = 0;
  sub_82460180(ctx, base);
  ctx.r4 = ctx.r3;
  ctx.r3 = table;
  ctx.r5 = speaker_slot;
  sub_824602B8(ctx, base);

  t().wait = 0;
  t().voice_busy = 0;
  t().follow_up_wait = 0;
  t().display_countdown = 0;
  t().seats[0].user_flag = 1;
  t().current_seat = first_to_act(t());

  // Numbers the seated slots from the one after the dealer until a seat
  // already numbered comes round again; at most the four slots, so a table
  // with nobody seated ends too.
  int32_t next = 0;
  for (uint32_t n = 0, k = first_to_act(t()); n < kPokerSeatCount; ++n, k = (k + 1) & 3) {
    const uint32_t s = seat_player(t(), k);
    if (s == kEmptySeat) continue;
    if (t().seats[s].turn_order.get() >= 0) break;
    t().seats[s].turn_order = next++;
  }
}

// One deal step (r3 = table), while the wait is over: a card to the slot
// whose turn it is when its seat holds fewer than five, with its
// presentation, and a pause of three frames; the turn moves on. Once every
// seat holds five the hands are presented and the first betting round
// opens (state 4).
PPC_FUNC_IMPL(__imp__sub_824593E0) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return poker_at(base, table); };
  if (t().wait.get() != 0) return;

  const uint32_t k = t().current_seat;
  if (const uint32_t s = seat_player(t(), k);
      s != kEmptySeat && t().seats[s].card_count.get() < 5) {
    const uint32_t record = seat_record(table, s);
    ctx.r3 = table;
    ctx.r4 = record;
    sub_8245F080(ctx, base);
    const auto dealt = static_cast<int32_t>(r32(ctx.r3));
    if (dealt >= 0 && dealt < static_cast<int32_t>(kPokerHandCards)) {
      const uint32_t handle =
          present(ctx, base, kCardKind, k, record, t().seats[s].card_count.get() - 1);
      t().seats[s].hand[dealt].handle = handle;
    }
    t().wait = kDealPause;
  }

  t().current_seat = k + 1;
  for (uint32_t s = 0, n = seats_in_play(t()); s < n; ++s) {
    if (t().seats[s].card_count.get() < 5) {
      if (t().current_seat.get() >= kPokerSeatCount) t().current_seat = 0;
      return;
    }
  }
  if (t().wait.get() != 0) return;

  for (uint32_t slot = 0; slot < kPokerSeatCount; ++slot) {
    const uint32_t s = seat_player(t(), slot);
    if (s == kEmptySeat || t().seats[s].folded.get() != 0) continue;
    t().seats[s].fold_marker = present(ctx, base, kHandKind, slot, seat_record(table, s), 0);
  }
  t().state = kPokerFirstBetting;
  ctx.r3 = table;
  sub_82459568(ctx, base);
  t().current_seat = first_to_act(t());
}

// Opens the first betting round (r3 = table): the bet level raised by one
// below the cap, the idle talk restarted, every seated hand valued and
// arranged (face up for the human seat) and, with the advanced opponents,
// each opponent's hand compared with seat 0's.
PPC_FUNC_IMPL(__imp__sub_82459568) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return poker_at(base, table); };
  if (t().current_bet.get() < t().bet_cap.get()) t().current_bet = t().current_bet.get() + 1;
  t().phase = kPhaseFirstRound;
  t().round_start_bet = t().current_bet.get();
  t().opener = kNobody;
  t().user_action_word = 0;
  t().current_seat = first_to_act(t());
  ctx.r3 = table;
  ctx.r4 = 1;
  sub_82460370(ctx, base);

  for (uint32_t slot = 0; slot < kPokerSeatCount; ++slot) {
    const uint32_t s = seat_player(t(), slot);
    if (s == kEmptySeat) continue;
    t().seats[s].acted = 0;
    t().seats[s].action = 0;
    t().seats[s].action_copy = 0;
    ctx.r3 = table;
    ctx.r4 = s;
    sub_8245F1F8(ctx, base);
    t().seats[s].category = r32(ctx.r3);
    ctx.r3 = table;
    ctx.r4 = s;
    ctx.r5 = t().seats[s].user_flag.get() != 0 ? 1 : 0;
    sub_8245F8B8(ctx, base);
  }

  if (t().table_mode.get() != 0) {
    t().user_best = 1;
    for (uint32_t i = 1, n = seats_in_play(t()); i < n; ++i) {
      ctx.r3 = table;
      ctx.r4 = i;
      ctx.r5 = 0;
      sub_8245F458(ctx, base);
      const auto result = static_cast<int32_t>(r32(ctx.r3));
      t().seats[i].comparison = result;
      if (result > 0) t().user_best = 0;
    }
  }
}
