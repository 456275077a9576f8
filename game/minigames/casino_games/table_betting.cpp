// Betting, the start of a deal, the initial deal, the entry into the seats'
// turns and the dealer's turn of the blackjack table. Each handler runs once
// per frame from the table's state machine and does at most one step; the
// wait counter paces the cards (10 frames between them).
#include <algorithm>

#include "minigames/casino_games/table_talk.h"
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/money_rules.h"
#include "minigames/casino_games/table_hands.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

constexpr int32_t kMaxBetUnits = 10;
constexpr int32_t kCardWait = 10;
constexpr uint32_t kDealerPosition = 5;  // position argument of the dealer's displays
constexpr uint32_t kAllPositionsDone = 5;

// Display selectors of a card's handle.
constexpr uint32_t kDealtCardDisplay = 0, kHoleCardReveal = 2;

// Button words of the player's pad record and the bits the betting reads.
constexpr uint32_t kButtonsPressed = 8, kButtonsHeld = 16;
constexpr uint32_t kRaiseButtons = 0x10 | 0x100;
constexpr uint32_t kDealButton = 0x40;
constexpr uint32_t kLeaveButtons = 0x20 | 0x200;

constexpr Global<be<uint32_t>> kSoundManagerWord{0x83986698};
constexpr uint32_t kDealSoundOffset = 0x158;  // in the sound-id table
constexpr uint32_t kDefaultVolume = 0x82063DE0;

constexpr uint32_t kIdleTalkBound = 0x8228B95C;
constexpr int32_t kIdleTalkBase = 150;
constexpr int32_t kDealComment = 3;

uint32_t seats_in_use(const CasinoTableState& table) {
  return std::min<uint32_t>(table.seats_in_use, kSeatCount);
}

// The seat at position p, or -1 when the position is empty (or names no seat).
int32_t seat_at(const CasinoTableState& table, uint32_t p) {
  const int32_t t = table.positions[p];
  return t >= 0 && t < static_cast<int32_t>(kSeatCount) ? t : -1;
}

// Deals the shoe's next card into the hand; false when the shoe is used up.
bool deal_card(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t hand) {
  ctx.r3 = table;
  ctx.r4 = hand;
  sub_82436AB8(ctx, base);
  return r32(ctx.r3) != 0;
}

void play_deal_sound(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSoundManagerWord(base);
  ctx.r4 = guest::load_u32(base, kSoundIdTable(base) + kDealSoundOffset);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kDefaultVolume);
  sub_82666EB0(ctx, base);
}

// Draws from the engine generator with the bound word at `bound_address`.
uint32_t draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound_address) {
  ctx.r3 = bound_address;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

// The dealer's cards are dealt and, with an ace showing, insurance is
// offered first; otherwise the seats play.
void after_dealer_cards(PPCContext& ctx, uint8_t* base, uint32_t table_address) {
  auto& table = guest::at<CasinoTableState>(base, table_address);
  if (table.dealer.cards[0].points == 1) {
    table.state = kTableInsurance;
    table.wait = kCardWait;
    table.position = 0;
    table.hand = 0;
    table.next_hand_ready = 0;
    table.option = 0;
    for (uint32_t s = 0; s < seats_in_use(table); ++s) table.seats[s].decision = 0;
    return;
  }
  table.state = kTableSeatTurns;
  ctx.r3 = table_address;
  sub_82433C08(ctx, base);
}

}  // namespace

// State 2, r3 = table: one unit more per raise press (up to 10 units, while
// the money covers it), the deal on the deal button or at the tenth unit,
// and r3 = 1 when the player leaves the table without a bet.
PPC_FUNC_IMPL(__imp__sub_82433138) {
  const uint32_t table_address = r32(ctx.r3);
  auto& table = guest::at<CasinoTableState>(base, table_address);
  table.prompt_waiting = 1;
  ctx.r3 = static_cast<uint32_t>(table.pad_slot.get());
  sub_824FFF20(ctx, base);
  const uint32_t pad = r32(ctx.r3);
  const uint32_t pressed = guest::load_u32(base, pad + kButtonsPressed);
  const uint32_t held = guest::load_u32(base, pad + kButtonsHeld);

  bool deal = false;
  if (held & kRaiseButtons) {
    if (table.bet_units < kMaxBetUnits) {
      table.bet_units = table.bet_units + 1;
      bool affordable = true;
      if (kPlayedWithoutMoney(base) == 0) {
        sub_826ED880(ctx, base);
        const int32_t money = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3)));
        affordable = money >= bet_amount(ctx, base, table_address);
      }
      if (!affordable) {
        table.bet_units = table.bet_units - 1;
      } else {
        show_stake(ctx, base, table_address, 0, table.unit_stake);
        deal = table.bet_units == kMaxBetUnits;
      }
    }
  } else if (pressed & kDealButton) {
    deal = table.bet_units != 0;
  } else if ((pressed & kLeaveButtons) && table.bet_units == 0) {
    ctx.r3 = 1;
    return;
  }

  if (deal) {
    play_deal_sound(ctx, base);
    table.state = kTableDeal;
    ctx.r3 = table_address;
    sub_824332E8(ctx, base);
  }
  ctx.r3 = kPresentation;
  sub_82438648(ctx, base);
  ctx.r3 = 0;
}

// Start of a deal, r3 = table: a fresh shoe and hands, every seated seat's
// stake taken from its chips (the player's from the money word as well; the
// displays already show it), and one computer seat's comment on the deal.
PPC_FUNC_IMPL(__imp__sub_824332E8) {
  const uint32_t table_address = r32(ctx.r3);
  auto& table = guest::at<CasinoTableState>(base, table_address);
  ctx.r3 = table_address;
  sub_82436C80(ctx, base);
  clear_hand(table.dealer);
  table.hole_card_hidden = 1;
  const uint32_t seats = seats_in_use(table);
  for (uint32_t s = 0; s < seats; ++s) {
    ctx.r3 = seat_address(table_address, s);
    sub_82432798(ctx, base);
  }

  const int32_t bet = bet_amount(ctx, base, table_address);
  for (uint32_t p = 0; p < kPositionCount; ++p) {
    const int32_t t = seat_at(table, p);
    if (t < 0) continue;
    table.seats[t].chips = table.seats[t].chips - bet;
    if (t == 0 && kPlayedWithoutMoney(base) == 0) {
      add_money_in_place(base, -static_cast<int64_t>(bet));
      ctx.r3 = kCasinoBlock;
      sub_82442290(ctx, base);
    }
  }

  table.seats[0].is_player = 1;
  table.position = 0;
  table.wait = 0;
  table.after_speech_wait = 0;
  table.speaking = 0;
  table.pending_comment = kNoComment;

  if (seats > 1) {
    guest::Frame frame(ctx, base, 128);
    const uint32_t bound = frame.local(80);
    guest::store_u32(base, bound, seats - 1);
    const int32_t s = static_cast<int32_t>(draw_below(ctx, base, bound) + 1);
    seat_comment(ctx, base, table_address, s, kDealComment, position_of_seat(table, s));
    table.speaking = 0;
  }
}

// State 3, r3 = table: one card per step, both cards of a position before
// the next, then the dealer's two; ends in the insurance phase when the
// dealer's first card is an ace, else in the seats' turns. A card that the
// shoe cannot give moves the deal on rather than asking again forever.
PPC_FUNC_IMPL(__imp__sub_82433598) {
  const uint32_t table_address = r32(ctx.r3);
  auto& table = guest::at<CasinoTableState>(base, table_address);
  if (table.wait != 0 || table.pending_comment != kNoComment) return;
  const uint32_t p = static_cast<uint32_t>(table.position.get());

  if (p < kAllPositionsDone) {
    const int32_t t = seat_at(table, p);
    if (t < 0) {
      table.position = p + 1;
      return;
    }
    CasinoSeat& seat = table.seats[t];
    seat.hands_in_play = 1;
    CasinoHand& hand = seat.hands[0];
    if (hand.card_count >= 2) {
      table.position = p + 1;
      return;
    }
    const uint32_t hand0 = hand_address(seat_address(table_address, t), 0);
    if (!deal_card(ctx, base, table_address, hand0)) {
      table.position = p + 1;
      return;
    }
    const uint32_t handle = display_handle(ctx, base, p, 0, kDealtCardDisplay);
    const uint32_t slot = static_cast<uint32_t>(hand.card_count.get()) - 1;
    if (slot < kHandCardSlots) hand.cards[slot].display = handle;
    ctx.r3 = table_address;
    ctx.r4 = static_cast<uint32_t>(t);
    ctx.r5 = hand0;
    ctx.r6 = 0;
    sub_82436968(ctx, base);
    table.wait = kCardWait;
    return;
  }
  if (p != kAllPositionsDone) return;

  if (table.dealer.card_count < 2) {
    if (!deal_card(ctx, base, table_address, table_address + offsetof(CasinoTableState, dealer))) {
      after_dealer_cards(ctx, base, table_address);
      return;
    }
    table.dealer.display = display_handle(ctx, base, kDealerPosition, 0, kDealtCardDisplay);
    table.wait = kCardWait;
    return;
  }
  after_dealer_cards(ctx, base, table_address);
}

// Start of the seats' turns, r3 = table: position 0, hand 0, no decisions
// yet, the idle talk armed, and the speech flag set while a comment voice
// still plays.
PPC_FUNC_IMPL(__imp__sub_82433C08) {
  auto& table = guest::at<CasinoTableState>(base, r32(ctx.r3));
  table.position = 0;
  table.hand = 0;
  table.next_hand_ready = 0;
  table.option = 0;
  table.split_deals = 0;
  for (uint32_t s = 0; s < seats_in_use(table); ++s) table.seats[s].decision = 0;
  table.idle_frames = 0;
  table.last_idle_talker = static_cast<int32_t>(kSeatCount);
  ctx.r3 = kIdleTalkBound;
  sub_8273FAB8(ctx, base);
  table.idle_deadline = kIdleTalkBase + static_cast<int32_t>(r32(ctx.r3));
  if (table_voices(ctx, base) > 0) table.speaking = 1;
}

// State 6, r3 = table: the hole card is turned first; then the dealer draws
// below 17 (a soft 17 stands) and hands over to the settlement. A shoe that
// cannot give a card ends the dealer's turn with what the dealer holds.
PPC_FUNC_IMPL(__imp__sub_82435280) {
  const uint32_t table_address = r32(ctx.r3);
  auto& table = guest::at<CasinoTableState>(base, table_address);
  if (table.wait != 0) return;
  if (table.hole_card_hidden != 0) {
    table.hole_card_hidden = 0;
    table.dealer.display = display_handle(ctx, base, kDealerPosition, 0, kHoleCardReveal);
    return;
  }
  if (soft_total(table.dealer) < kDealerStands &&
      deal_card(ctx, base, table_address, table_address + offsetof(CasinoTableState, dealer))) {
    table.dealer.display = display_handle(ctx, base, kDealerPosition, 0, kDealtCardDisplay);
    table.wait = kCardWait;
    return;
  }
  table.state = kTableCollect;
  ctx.r3 = table_address;
  sub_82435360(ctx, base);
}
