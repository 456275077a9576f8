// Settlement of the finished hands against the dealer's: every open hand is
// lost, pushed or won, wins and pushes are paid into the seats' chips and the
// player's money, each seat's mood follows its results, one computer seat
// comments on its own and the player's result banner comes up. Hands that
// ended earlier (natural, even money, surrender, insurance, bust) keep their
// result and are not paid again; only their mood counts.
#include <algorithm>

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/money_rules.h"
#include "minigames/casino_games/table_hands.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

// Multiples of the bet paid for a win, a doubled win and a doubled push.
constexpr uint32_t kWinFactor = 0x821CE4A4;
constexpr uint32_t kDoubledWinFactor = 0x821CE5A0;

constexpr int32_t kSettleWait = 100;
constexpr uint32_t kScatterDisplay = 3;  // display selector of a lost hand
constexpr int32_t kNoBannerCharacter = 9;

// Comment kinds of the settlement.
enum : int32_t {
  kCommentNone = 0,
  kCommentLostLow = 7,   // lost below 19
  kCommentLostHigh = 8,  // lost with 19 or more
  kCommentPush = 9,
  kCommentPush21 = 10,
  kCommentWon = 11,
};

bool ended_before_settling(int32_t result) {
  return result == kHandNatural || result == kHandEvenMoney || result == kHandSurrendered ||
         result == kHandInsurancePaid;
}

uint32_t hands_of(const CasinoSeat& seat) {
  return std::min<uint32_t>(static_cast<uint32_t>(seat.hands_in_play.get()), kHandsPerSeat);
}

// The outcome of an open hand against the dealer's.
int32_t outcome(const CasinoHand& hand, const CasinoHand& dealer) {
  const int32_t p = soft_total(hand), d = soft_total(dealer);
  if (p > kBlackjack) return kHandLost;
  if (d > kBlackjack) return kHandWon;
  if (p < d) return kHandLost;
  if (p > d) return kHandWon;
  // A dealer's two-card 21 beats every 21 but another two-card one.
  if (d == kBlackjack && dealer.card_count == 2 && hand.card_count != 2) return kHandLost;
  return kHandPush;
}

// A computer seat with an open hand, drawn at random among them; -1 when
// only the player sits or no computer seat has one.
int32_t draw_commenting_seat(PPCContext& ctx, uint8_t* base, const CasinoTableState& table) {
  const uint32_t seats = std::min<uint32_t>(table.seats_in_use, kSeatCount);
  if (seats < 2) return -1;
  int32_t candidates[kSeatCount];
  uint32_t count = 0;
  for (uint32_t s = 1; s < seats; ++s) {
    const CasinoSeat& seat = table.seats[s];
    for (uint32_t j = 0; j < hands_of(seat); ++j) {
      if (seat.hands[j].result == kHandOpen) {
        candidates[count++] = static_cast<int32_t>(s);
        break;
      }
    }
  }
  if (count == 0) return -1;
  guest::Frame frame(ctx, base, 112);
  const uint32_t bound = frame.local(80);
  guest::store_u32(base, bound, count);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return candidates[std::min<uint32_t>(r32(ctx.r3), count - 1)];
}

// The comment kind of a seat's results.
int32_t comment_kind(const CasinoSeat& seat) {
  const uint32_t hands = hands_of(seat);
  if (hands == 1) {
    const CasinoHand& hand = seat.hands[0];
    switch (hand.result.get()) {
      case kHandLost: return soft_total(hand) < 19 ? kCommentLostLow : kCommentLostHigh;
      case kHandPush: return soft_total(hand) == kBlackjack ? kCommentPush21 : kCommentPush;
      case kHandWon: return kCommentWon;
      default: return kCommentNone;
    }
  }
  int32_t net = 0;
  for (uint32_t j = 0; j < hands; ++j) {
    const CasinoHand& hand = seat.hands[j];
    const int32_t weight = hand.doubled != 0 ? 2 : 1;
    if (hand.result == kHandLost) net -= weight;
    if (hand.result == kHandWon) net += weight;
  }
  return net > 0 ? kCommentWon : net == 0 ? kCommentPush : kCommentLostLow;
}

int32_t mood_change(const CasinoHand& hand) {
  switch (hand.result.get()) {
    case kHandLost: return -1;
    case kHandWon: return hand.doubled != 0 ? 2 : 1;
    case kHandNatural: return 2;
    default: return 0;
  }
}

// Settles open hand j of seat t at position p and pays it. A lost hand pays
// nothing and leaves the displays alone.
void settle_hand(PPCContext& ctx, uint8_t* base, uint32_t table_address, uint32_t p, int32_t t,
                 uint32_t j) {
  auto& table = guest::at<CasinoTableState>(base, table_address);
  CasinoSeat& seat = table.seats[t];
  CasinoHand& hand = seat.hands[j];
  const int32_t result = outcome(hand, table.dealer);
  hand.result = result;
  if (result == kHandLost) {
    hand.display = display_handle(ctx, base, p, j, kScatterDisplay);
    return;
  }
  int32_t payout = bet_amount(ctx, base, table_address);
  if (result == kHandWon)
    payout =
        scaled_amount(ctx, base, table_address, hand.doubled != 0 ? kDoubledWinFactor : kWinFactor);
  else if (hand.doubled != 0)
    payout = scaled_amount(ctx, base, table_address, kWinFactor);
  seat.chips = seat.chips + payout;
  if (t != 0) return;
  if (kPlayedWithoutMoney(base) == 0) add_money_in_place(base, payout);
  show_payout(ctx, base, table_address, t, payout);
}

// The player's result banner, from seat 0's hands.
void show_banner(PPCContext& ctx, uint8_t* base, const CasinoTableState& table) {
  const CasinoSeat& player = table.seats[0];
  int32_t count = 0;
  for (uint32_t j = 0; j < hands_of(player); ++j) {
    const int32_t result = player.hands[j].result;
    if (result == kHandLost) --count;
    if (result == kHandWon || result == kHandNatural) ++count;
  }
  switch (player.hands[0].result.get()) {
    case kHandInsurancePaid: sub_82445BC8(ctx, base); return;
    case kHandSurrendered: sub_82445AF8(ctx, base); return;
    case kHandEvenMoney:
      count = 1;  // even money shows as a win
      break;
    default: break;
  }
  if (count > 0) {
    ctx.r3 = kNoBannerCharacter;
    sub_824457E8(ctx, base);
  } else if (count < 0) {
    sub_82445958(ctx, base);
  } else {
    sub_82445A28(ctx, base);
  }
}

}  // namespace

// r3 = table. Runs once the dealer has finished, or at once on a dealer
// blackjack; the state word is already 7. Ends with a wait of 100 frames.
PPC_FUNC_IMPL(__imp__sub_82435360) {
  const uint32_t table_address = r32(ctx.r3);
  auto& table = guest::at<CasinoTableState>(base, table_address);
  auto& counter = guest::at<MoneyPanel>(base, kMoneyPanel);

  if (!ended_before_settling(table.seats[0].hands[0].result)) {
    ctx.r3 = kMoneyPanel;
    ctx.r4 = guest::sign_extend(-counter.first.target.get());
    sub_82444E08(ctx, base);
  }

  const int32_t commenter = draw_commenting_seat(ctx, base, table);

  for (uint32_t p = 0; p < kPositionCount; ++p) {
    const int32_t t = table.positions[p];
    if (t < 0 || t >= static_cast<int32_t>(kSeatCount)) continue;
    CasinoSeat& seat = table.seats[t];
    for (uint32_t j = 0; j < hands_of(seat); ++j) {
      if (seat.hands[j].result == kHandOpen) settle_hand(ctx, base, table_address, p, t, j);
      seat.mood = seat.mood + mood_change(seat.hands[j]);
    }
  }

  if (commenter >= 0)
    seat_comment(ctx, base, table_address, commenter, comment_kind(table.seats[commenter]),
                 position_of_seat(table, commenter));

  show_banner(ctx, base, table);
  table.wait = kSettleWait;
}
