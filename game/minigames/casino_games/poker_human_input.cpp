// The human player's pad at the poker table during her turn: in the draw a
// cursor over the five cards and their hold marks, in the betting rounds
// raise steps, call and drop, with the money panel showing the amount at
// stake. The decision goes back to the turn routines.
#include "minigames/casino_games/money_panel.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;

// Pad record words: +0 layout bits, +8 buttons, +16 directions.
constexpr uint32_t kAlternateLayout = 0xF0000;
constexpr uint32_t kLeft = 0x4, kLeftAlternate = 0x40000;
constexpr uint32_t kRight = 0x8, kRightAlternate = 0x80000;
constexpr uint32_t kRaiseStep = 0x80;
constexpr uint32_t kHold = 0x10 | 0x100;  // also confirms a raise
constexpr uint32_t kFinish = 0x40;        // ends the holds; calls
constexpr uint32_t kDrop = 0x20 | 0x200;

// Sound id table offsets.
constexpr uint32_t kCursorSound = 0x16C, kReleaseSound = 0x174, kHoldSound = 0x178;
constexpr uint32_t kFinishSound = 0x17C, kRaiseSound = 0x13C, kCallSound = 0x184;

constexpr uint32_t kLastCard = kPokerHandCards - 1;

enum Decision : uint32_t {
  kNone = 0,
  kHoldsDone = 1,
  kCallDecision = 2,
  kRaiseDecision = 3,
  kDropDecision = 4
};

uint32_t pad_record(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_824FFF20(ctx, base);
  return r32(ctx.r3);
}

bool can_pay(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat, uint32_t units) {
  ctx.r3 = table;
  ctx.r4 = seat;
  ctx.r5 = units;
  sub_8245F1A0(ctx, base);
  return r32(ctx.r3) != 0;
}

// Shows stake unit x (raise steps + bet level) at stake: the difference
// moves from the girl's money to the table side.
void show_stake(PPCContext& ctx, uint8_t* base, const PokerTable& t) {
  auto& panel = guest::at<MoneyPanel>(base, kMoneyPanel);
  panel.label = 0;
  const uint32_t amount = t.bet_unit.get() * (t.raise_amount.get() + t.current_bet.get()) -
                          static_cast<uint32_t>(panel.first.target.get());
  ctx.r3 = kMoneyPanel;
  ctx.r4 = amount;
  sub_82444E08(ctx, base);
  ctx.r3 = kMoneyPanel;
  ctx.r4 = 0u - amount;
  sub_82444D90(ctx, base);
}

// The draw: cursor moves, hold flips and the finish, in this order, each
// reading the pad afresh. The cursor stays on the five cards: from anywhere
// past the last card left goes to the last card and right to the first.
uint32_t draw_input(PPCContext& ctx, uint8_t* base, uint32_t table) {
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  const uint32_t seat = seat_player(t(), t().current_seat.get());
  if (seat == kEmptySeat) return kNone;
  auto s = [&]() -> PokerSeat& { return t().seats[seat]; };
  auto pad = [&](uint32_t word) {
    return load_u32(base, pad_record(ctx, base, t().input_slot.get()) + word);
  };
  const bool alternate = (pad(0) & kAlternateLayout) != 0;
  const uint32_t left = alternate ? kLeftAlternate : kLeft;
  const uint32_t right = alternate ? kRightAlternate : kRight;
  uint32_t decision = kNone;
  if (pad(16) & left) {
    const uint32_t c = s().card_cursor.get();
    s().card_cursor = c == 0 || c > kLastCard ? kLastCard : c - 1;
    play_poker_sound(ctx, base, kCursorSound);
  }
  if (pad(16) & right) {
    const uint32_t c = s().card_cursor.get();
    s().card_cursor = c >= kLastCard ? 0 : c + 1;
    play_poker_sound(ctx, base, kCursorSound);
  }
  if ((pad(8) & kHold) && s().card_cursor.get() <= kLastCard) {
    PokerCard& card = s().hand[s().card_cursor.get()];
    const bool held = card.hold.get() != 0;
    play_poker_sound(ctx, base, held ? kReleaseSound : kHoldSound);
    s().hand[s().card_cursor.get()].hold = held ? 0 : 1;
  }
  if (pad(8) & kFinish) {
    decision = kHoldsDone;
    play_poker_sound(ctx, base, kFinishSound);
  }
  return decision;
}

uint32_t betting_input(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat) {
  if (seat >= kPokerSeatCount) return kNone;
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  auto pad = [&](uint32_t word) {
    return load_u32(base, pad_record(ctx, base, t().input_slot.get()) + word);
  };
  uint32_t decision = kNone;
  if (pad(16) & kRaiseStep) {
    if (t().raise_amount.get() < t().bet_cap.get() - t().current_bet.get() &&
        can_pay(
            ctx, base, table, seat,
            t().current_bet.get() +
                (t().raise_amount.get() - static_cast<uint32_t>(t().seats[seat].round_bet.get())) +
                1)) {
      t().chatter_counter = 0;
      t().raise_amount = t().raise_amount.get() + 1;
      show_stake(ctx, base, t());
    }
  }
  if (t().raise_amount.get() != 0) {
    if (pad(8) & (kHold | kFinish)) {
      t().user_action_word = static_cast<int32_t>(t().raise_amount.get());
      decision = kRaiseDecision;
      play_poker_sound(ctx, base, kRaiseSound);
    }
    return decision;
  }
  if (pad(8) & kDrop) {
    decision = kDropDecision;
    t().user_action_word = 0;
  }
  if ((pad(8) & kFinish) &&
      can_pay(ctx, base, table, seat,
              t().current_bet.get() - static_cast<uint32_t>(t().seats[seat].round_bet.get()))) {
    t().user_action_word = 0;
    decision = kCallDecision;
    play_poker_sound(ctx, base, kCallSound);
    show_stake(ctx, base, t());
  }
  return decision;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// r3 = table, r4 = acting seat; r3 = 0 nothing yet, 1 holds done, 2 call
// (at once when only one seat is left in the hand), 3 raise (+0x4560 the
// steps), 4 drop.
PPC_FUNC_IMPL(__imp__sub_82459D38) {
  const uint32_t table = r32(ctx.r3), seat = r32(ctx.r4);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (t().player_count.get() - t().fold_count.get() - 1 == 0) {
    ctx.r3 = 2;
    return;
  }
  t().deal_wait = 1;
  guest::Frame frame(ctx, base, 128);
  uint32_t decision = 0;
  switch (t().phase.get()) {
    case kPhaseDraw: decision = draw_input(ctx, base, table); break;
    case kPhaseFirstRound:
    case kPhaseSecondRound: decision = betting_input(ctx, base, table, seat); break;
    default: break;
  }
  ctx.r3 = decision;
}
