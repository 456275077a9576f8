// The seats' turns: every frame of state 5 takes at most one step of the
// current hand (+7504) of the seat at the current table position (+7500): a
// natural's payout, a bust, the second card of a freshly split hand, or one
// decision of the player or of a computer character. A hand ends by a result,
// by standing, by its one doubled card or at a hard 21; after the last
// position the dealer plays (state 6). The winnings multiplier wraps this
// routine through the function table, so it stays a routine of its own.
#include "minigames/casino_games/money_rules.h"
#include "minigames/casino_games/table_decisions.h"
#include "minigames/casino_games/table_play.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

constexpr uint32_t kNaturalPayout = 0x821CE10C;    // the natural's payout, times the bet
constexpr uint32_t kSurrenderRefund = 0x820BD90C;  // the surrender's refund, times the bet

constexpr uint32_t kPlayerPosition = 2;     // the player's table position
constexpr uint32_t kNeighbourPosition = 4;  // who may remark on the player's bust
constexpr int32_t kNeighbourFondness = 49;  // relation bytes up to this allow the remark

constexpr int32_t kDealerTurnWait = 10, kCardWait = 10, kSplitWait = 20;
constexpr int32_t kFirstSplitCardWait = 30, kSecondSplitCardWait = 10;
constexpr int32_t kAfterRemarkWait = 10;

// Comment kinds of the turns.
constexpr int32_t kCommentHits = 2;
constexpr int32_t kCommentBusts = 6;
constexpr int32_t kCommentDoubles = 14;
constexpr int32_t kCommentSplits = 15;
constexpr int32_t kCommentPlayerBust = 16;  // a neighbour's remark on the player's bust
constexpr int32_t kCommentSurrenders = 17;

void next_hand(PPCContext& ctx, uint8_t* base, uint32_t table) {
  ctx.r3 = table;
  sub_82437028(ctx, base);
}

void rearm_idle_talk(PPCContext& ctx, uint8_t* base, uint32_t table) {
  ctx.r3 = table;
  ctx.r4 = 0;
  sub_82436408(ctx, base);
}

constexpr uint32_t kLastCard = ~0u;

// Deals the next card into hand h of seat s at position p, shows its deal in
// card slot `slot` (kLastCard: the slot just filled) and updates the seat's
// mood; `doubled` marks the one card of a double. The deal's r3 is not looked
// at: one deal cannot empty the freshly shuffled shoe.
void draw_card(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t p, uint32_t s, uint32_t h,
               bool doubled, uint32_t slot = kLastCard) {
  const uint32_t hand_at = hand_address(seat_address(table, s), h);
  ctx.r3 = table;
  ctx.r4 = hand_at;
  sub_82436AB8(ctx, base);
  auto& hand = guest::at<CasinoHand>(base, hand_at);
  // A hand still without cards has no slot to show the deal in.
  if (slot == kLastCard) slot = static_cast<uint32_t>(hand.card_count.get()) - 1;
  if (slot < kHandCardSlots)
    hand.cards[slot].display = display_handle(ctx, base, p, h, kShowDealtCard);
  ctx.r3 = table;
  ctx.r4 = s;
  ctx.r5 = hand_at;
  ctx.r6 = doubled ? 1 : 0;
  sub_82436968(ctx, base);
}

// After the player's bust the computer character at position 4 may remark
// on it: only with money at stake, when she is not fond of the player's
// character, the bust was a wide one and her own first hand is low.
void neighbour_remark(PPCContext& ctx, uint8_t* base, uint32_t table, const CasinoHand& busted) {
  auto& t = table_at(base, table);
  const auto u = static_cast<uint32_t>(t.positions[kNeighbourPosition].get());
  if (u >= kSeatCount || kPlayedWithoutMoney(base).get() != 0) return;
  sub_826CA8B0(ctx, base);
  ctx.r4 = r32(ctx.r3);
  ctx.r3 = guest::sign_extend(t.seats[u].character.get());
  sub_826B9F98(ctx, base);
  const int32_t relation = static_cast<uint8_t>(r32(ctx.r3));
  if (relation > kNeighbourFondness) return;
  if (soft_total(busted) <= 24 || soft_total(t.seats[u].hands[0]) >= 13) return;
  seat_comment(ctx, base, table, u, kCommentPlayerBust, kNeighbourPosition);
}

// The two hands of a split: hand h keeps its first card, hand h + 1 (the
// later hands moved one place on) takes the second. `n` is below 3, so the
// moved hands stay within the seat's three.
void split_hand(CasinoSeat& seat, uint32_t h, uint32_t n) {
  for (uint32_t k = n; k-- > h + 1;) seat.hands[k + 1] = seat.hands[k];
  CasinoHand& first = seat.hands[h];
  CasinoHand& second = seat.hands[h + 1];
  second.cards[0] = first.cards[1];
  const int32_t value = first.cards[0].points;
  const int32_t ace = value == 1 ? 1 : 0;
  first.hard_total = value;
  first.has_ace = ace;
  first.cards[1].rank = 0;
  first.cards[1].points = 0;
  first.cards[1].display = 0u;
  first.card_count = 1;
  second.hard_total = second.cards[0].points.get();
  second.card_count = 1;
  second.has_ace = ace;
}

// Acts on decision `d` under option `y` for hand h of seat s at position p.
void act(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t p, uint32_t s, uint32_t h,
         int32_t y, int32_t d) {
  auto& t = table_at(base, table);
  CasinoSeat& seat = t.seats[s];
  CasinoHand& hand = seat.hands[h];
  const bool plays = y >= kOptionFirstCards && y <= kOptionHitStand;
  if (plays && d == kActionHit) {
    draw_card(ctx, base, table, p, s, h, false);
    t.wait = kCardWait;
    rearm_idle_talk(ctx, base, table);
    seat.decision = 0;
  } else if (plays && d == kActionStand) {
    next_hand(ctx, base, table);
    rearm_idle_talk(ctx, base, table);
    seat.decision = 0;
  } else if (plays && d == kActionDouble) {
    draw_card(ctx, base, table, p, s, h, true);
    hand.doubled = 1;
    const int32_t bet = bet_amount(ctx, base, table);
    take_chips(seat, bet);
    change_player_money(ctx, base, table, static_cast<int32_t>(s), -bet, true);
    show_stake(ctx, base, table, static_cast<int32_t>(s), bet);
    rearm_idle_talk(ctx, base, table);
  } else if (plays && d == kActionSurrender) {
    hand.result = kHandSurrendered;
    hand.display = display_handle(ctx, base, p, h, kShowScatter);
    const int32_t refund = scaled_amount(ctx, base, table, kSurrenderRefund);
    add_chips(seat, refund);
    change_player_money(ctx, base, table, static_cast<int32_t>(s), refund, false);
    show_payout(ctx, base, table, static_cast<int32_t>(s), refund);
    seat_comment(ctx, base, table, s, kCommentSurrenders, p);
    rearm_idle_talk(ctx, base, table);
    t.next_hand_ready = 0;
    t.split_deals = 0;
    t.hand = 0;
    t.position = static_cast<int32_t>(p + 1);
  } else if (y == kOptionPair && d == kActionSplit) {
    // The pair option is offered only below three hands; a seat that
    // already has three keeps them rather than moving one past its record.
    const auto n = static_cast<uint32_t>(seat.hands_in_play.get());
    if (n >= kHandsPerSeat) return;
    split_hand(seat, h, n);
    seat.hands[h + 1].display = display_handle(ctx, base, p, h + 1, kShowSplitSlide);
    t.split_deals = 2;
    seat_comment(ctx, base, table, s, kCommentSplits, p);
    t.wait = kSplitWait;
    seat.decision = 0;
    const int32_t bet = bet_amount(ctx, base, table);
    take_chips(seat, bet);
    change_player_money(ctx, base, table, static_cast<int32_t>(s), -bet, true);
    show_stake(ctx, base, table, static_cast<int32_t>(s), bet);
    seat.hands_in_play = seat.hands_in_play + 1;
    rearm_idle_talk(ctx, base, table);
  } else if (y == kOptionPair && d == kActionDecline) {
    hand.split_declined = 1;
    seat.decision = 0;
    rearm_idle_talk(ctx, base, table);
  }
}

}  // namespace

// The seats' turns: r3 = table. No result. Called every frame in state 5.
PPC_FUNC_IMPL(__imp__sub_82433CD0) {
  const uint32_t table = r32(ctx.r3);
  auto& t = table_at(base, table);
  if (t.wait != 0) return;

  // Position 5 is the end of the positions; a larger word names none either.
  const auto p = static_cast<uint32_t>(t.position.get());
  if (p >= kPositionCount) {
    t.state = kTableDealerTurn;
    t.wait = kDealerTurnWait;
    return;
  }
  const auto s = static_cast<uint32_t>(t.positions[p].get());
  if (s >= kSeatCount) {  // empty
    t.position = static_cast<int32_t>(p + 1);
    return;
  }
  CasinoSeat& seat = t.seats[s];
  const bool player = seat.is_player != 0;
  const int32_t h = t.hand;

  if (t.next_hand_ready != 0) {
    t.next_hand_ready = 0;
    if (p == kPlayerPosition) {
      ctx.r3 = guest::sign_extend(h);
      sub_824386F0(ctx, base);
      // The hand played last fades out of the player's highlight.
      const auto last = static_cast<uint32_t>(h - 1);
      if (h > 0 && last < kHandsPerSeat && seat.hands[last].display == 0u)
        seat.hands[last].display = display_handle(ctx, base, kPlayerPosition, last, kShowFade);
    }
  }

  // Past the seat's last hand (or past its three records) the next position
  // follows.
  const auto hu = static_cast<uint32_t>(h);
  if (h >= seat.hands_in_play.get() || hu >= kHandsPerSeat) {
    t.split_deals = 0;
    t.hand = 0;
    t.position = static_cast<int32_t>(p + 1);
    return;
  }
  CasinoHand& hand = seat.hands[hu];
  if (hand.result != kHandOpen) {
    next_hand(ctx, base, table);
    return;
  }

  // A natural: two cards of the seat's only hand making 21.
  if (hu == 0 && seat.hands_in_play == 1 && hand.card_count == 2 && soft_total(hand) == 21) {
    hand.result = kHandNatural;
    const int32_t payout = scaled_amount(ctx, base, table, kNaturalPayout);
    add_chips(seat, payout);
    change_player_money(ctx, base, table, static_cast<int32_t>(s), payout, false);
    show_payout(ctx, base, table, static_cast<int32_t>(s), payout);
    t.position = static_cast<int32_t>(p + 1);
    if (player) seat.hands[0].display = display_handle(ctx, base, p + 1, hu, kShowFade);
    return;
  }

  if (soft_total(hand) > 21) {
    hand.result = kHandLost;
    hand.display = display_handle(ctx, base, p, hu, kShowScatter);
    if (!player) {
      seat_comment(ctx, base, table, s, kCommentBusts, p);
    } else {
      neighbour_remark(ctx, base, table, hand);
    }
    t.after_speech_wait = kAfterRemarkWait;
    next_hand(ctx, base, table);
    return;
  }

  // A doubled hand has its one card; a hard 21 needs no decision. A soft 21
  // still does.
  if (hand.doubled != 0 || hand.hard_total == 21) {
    next_hand(ctx, base, table);
    return;
  }

  // After a split the two hands first take their second cards.
  if (t.split_deals != 0) {
    const bool first = t.split_deals == 2;
    const uint32_t target = first ? hu : hu + 1;
    // Only the hands of a seat take cards; a stray count still runs down.
    if (target < kHandsPerSeat) draw_card(ctx, base, table, p, s, target, false, 1);
    t.wait = first ? kFirstSplitCardWait : kSecondSplitCardWait;
    t.split_deals = t.split_deals - 1;
    return;
  }

  const int32_t y = store_option(ctx, base, table);
  int32_t d = 0;
  if (player) {
    d = player_decision(ctx, base, table, s);
    seat.decision = d;
    ctx.r3 = table;
    sub_82436498(ctx, base);
  } else if (seat.decision == 0) {
    // A computer choice is shown first and acted on in the next frame.
    d = computer_decision(ctx, base, table, s);
    seat.decision = d;
    if (d == kActionHit) {
      seat_comment(ctx, base, table, s, kCommentHits, p);
    } else if (d == kActionDouble) {
      seat_comment(ctx, base, table, s, kCommentDoubles, p);
    }
    t.after_speech_wait = kAfterRemarkWait;
    return;
  } else {
    d = seat.decision;
  }
  act(ctx, base, table, p, s, hu, y, d);
}
