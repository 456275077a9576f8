// The computer characters' decisions from the strategy tables.
//
// Four basic-strategy tables in the image's data give a code for the hand
// under decision and the dealer's up card; every table is read by the one
// look-up below. A character follows a table only as far as its adherence
// words allow (0 never, 10 always), and the deviation rules may still turn
// the code into another one before it becomes an action.
#include "minigames/casino_games/table_decisions.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

namespace {

// A strategy table: rows of 11 words, the row key then the codes for a
// dealer's up card of point value 1 (ace) to 10.
struct StrategyTable {
  uint32_t address;
  uint32_t rows;
  int32_t missing;  // the code when no row has the key or the up card is not 1 to 10
};

constexpr uint32_t kRowSize = 44;
constexpr StrategyTable kSurrenderTable{0x82D715A0, 9, 0};          // by the soft-counted total
constexpr StrategyTable kSplitTable{0x82D71740, 10, kCodeNoSplit};  // by the paired card's value
constexpr StrategyTable kSoftTable{0x82D718F8, 8, kCodeStand};  // by the hard total of a soft hand
constexpr StrategyTable kHardTable{0x82D71A58, 9, kCodeHit};    // by the hard total of a hard hand

// Surrender codes of the surrender table.
constexpr int32_t kSurrenderIfNotPair = 2;
constexpr int32_t kSurrenderAlways = 1;

int32_t strategy_code(uint8_t* base, const StrategyTable& table, int32_t key, int32_t up) {
  if (up < 1 || up > 10) return table.missing;
  for (uint32_t row = 0; row < table.rows; ++row) {
    const uint32_t at = table.address + kRowSize * row;
    if (static_cast<int32_t>(guest::load_u32(base, at)) == key)
      return static_cast<int32_t>(guest::load_u32(base, at + 4 * static_cast<uint32_t>(up)));
  }
  return table.missing;
}

int32_t dealer_up(uint8_t* base, uint32_t table) {
  return static_cast<int32_t>(guest::load_u32(base, table + kDealerUpValue));
}

// An adherence test: a draw r passes when it is at least 10 - s.
bool follows(PPCContext& ctx, uint8_t* base, int32_t adherence) {
  return draw_tenth(ctx, base) >= 10 - adherence;
}

// The code the character acts on, after the deviation rules.
int32_t deviated(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t code) {
  ctx.r3 = table;
  ctx.r4 = guest::sign_extend(code);
  sub_82436D50(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

void decide_surrender(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat) {
  ctx.r3 = table;
  ctx.r4 = seat;
  sub_82434EA0(ctx, base);
}

int32_t play(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat, bool may_double) {
  ctx.r3 = table;
  ctx.r4 = seat;
  ctx.r5 = may_double ? 1 : 0;
  sub_82434FF8(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

}  // namespace

// Decision entry of a computer seat: r3 = table, r4 = seat index of the
// current position. r3 = the action for the option code at table +7508; 0
// for an option outside 1 to 6, or when the position holds no hand.
PPC_FUNC_IMPL(__imp__sub_82434C38) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t seat_index = guest::r32(ctx.r4);
  const uint32_t seat_at = seat_record(table, seat_index);
  const uint32_t hand_at = current_hand(base, table);
  if (seat_at == 0 || hand_at == 0) {
    ctx.r3 = kActionNone;
    return;
  }
  auto& seat = guest::at<CasinoSeat>(base, seat_at);
  const int32_t option = guest::at<CasinoTableState>(base, table).option;
  int32_t action = kActionNone;
  switch (option) {
    case kOptionFirstCards:
      if (seat.surrender_choice.get() == kSurrenderUndecided)
        decide_surrender(ctx, base, table, seat_index);
      action = seat.surrender_choice.get() == kSurrenderYes
                   ? kActionSurrender
                   : play(ctx, base, table, seat_index, true);
      break;
    case kOptionSplitCards: action = play(ctx, base, table, seat_index, true); break;
    case kOptionHitStand: action = play(ctx, base, table, seat_index, false); break;
    case kOptionPair: {
      if (seat.surrender_choice.get() == kSurrenderUndecided)
        decide_surrender(ctx, base, table, seat_index);
      if (seat.surrender_choice.get() == kSurrenderYes) {
        action = kActionDecline;
        break;
      }
      const auto& hand = guest::at<CasinoHand>(base, hand_at);
      const int32_t code =
          strategy_code(base, kSplitTable, hand.cards[0].points, dealer_up(base, table));
      if (!follows(ctx, base, character_word(base, seat.character, kSplitAdherence))) {
        action = kActionDecline;
        break;
      }
      action = deviated(ctx, base, table, code) == kCodeSplit ? kActionSplit : kActionDecline;
      break;
    }
    case kOptionInsurance:
      action = draw_tenth(ctx, base) < character_word(base, seat.character, kInsuranceAdherence)
                   ? kActionInsurance
                   : kActionDecline;
      break;
    case kOptionEvenMoney:
      action = draw_tenth(ctx, base) < character_word(base, seat.character, kEvenMoneyAdherence)
                   ? kActionEvenMoney
                   : kActionDecline;
      break;
    default: break;
  }
  ctx.r3 = static_cast<uint32_t>(action);
}

// Surrender decision: r3 = table, r4 = seat index. Sets seat word +1028 to
// 1 (no) or 2 (yes) from the surrender table and the character's adherence;
// nothing without a seat or a hand.
PPC_FUNC_IMPL(__imp__sub_82434EA0) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t seat_at = seat_record(table, guest::r32(ctx.r4));
  const uint32_t hand_at = current_hand(base, table);
  if (seat_at == 0 || hand_at == 0) return;
  auto& seat = guest::at<CasinoSeat>(base, seat_at);
  const int32_t code =
      strategy_code(base, kSurrenderTable, soft_total(guest::at<CasinoHand>(base, hand_at)),
                    dealer_up(base, table));
  int32_t choice = kSurrenderNo;
  if (follows(ctx, base, character_word(base, seat.character, kSurrenderAdherence))) {
    const CasinoHand& first = seat.hands[0];
    const bool pair = first.cards[0].points.get() == first.cards[1].points.get();
    if (code == kSurrenderAlways || (code == kSurrenderIfNotPair && !pair)) choice = kSurrenderYes;
  }
  seat.surrender_choice = choice;
}

// Hit, stand or double: r3 = table, r4 = seat index, r5 = 1 when doubling is
// allowed. r3 = 1 hit, 2 stand, 3 double, 0 none. The draw of a double code
// is made whether doubling is allowed or not.
PPC_FUNC_IMPL(__imp__sub_82434FF8) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t seat_at = seat_record(table, guest::r32(ctx.r4));
  const bool may_double = guest::r32(ctx.r5) != 0;
  const uint32_t hand_at = current_hand(base, table);
  if (seat_at == 0 || hand_at == 0) {
    ctx.r3 = kActionNone;
    return;
  }
  const int32_t character = guest::at<CasinoSeat>(base, seat_at).character;
  const auto& hand = guest::at<CasinoHand>(base, hand_at);
  const int32_t hard = hand.hard_total;
  const int32_t up = dealer_up(base, table);
  int32_t code;
  if (soft_total(hand) != hard) {
    code = strategy_code(base, kSoftTable, hard, up);
  } else if (static_cast<uint32_t>(hard) > guest::load_u32(base, kHardTable.address)) {
    code = kCodeStand;  // above the highest total the hard table covers
  } else {
    code = strategy_code(base, kHardTable, hard, up);
  }
  int32_t action = kActionNone;
  switch (deviated(ctx, base, table, code)) {
    case kCodeStand: action = kActionStand; break;
    case kCodeHit: action = kActionHit; break;
    case kCodeDoubleOrHit:
      action = follows(ctx, base, character_word(base, character, kDoubleAdherence)) && may_double
                   ? kActionDouble
                   : kActionHit;
      break;
    case kCodeDoubleOrStand:
      action = follows(ctx, base, character_word(base, character, kDoubleAdherence)) && may_double
                   ? kActionDouble
                   : kActionStand;
      break;
    default: break;
  }
  ctx.r3 = static_cast<uint32_t>(action);
}
