// Resets of the poker table's player records: the whole table at start-up
// and for a new vacation, the emptying before the casino seats its girls,
// the per-hand reset of one player, the clearing of a hand and the reset of
// one of a player's nine entries.
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kEntryScale = 0x823E9434;  // float both entry scales start at

// The words a table reset gives every player besides the per-hand reset.
void clear_seating(PokerSeat& seat) {
  seat.user_flag = 0;
  seat.girl_code = kPokerNoGirl;
  seat.money = 0;
  seat.chips = 0;
  seat.word208 = 0;
  seat.loss_limit = 0;
  seat.hands_over_limit = 0;
}

uint32_t seat_address(uint32_t table, uint32_t player) {
  return table + offsetof(PokerTable, seats) + sizeof(PokerSeat) * player;
}

void reset_player(PPCContext& ctx, uint8_t* base, uint32_t seat) {
  ctx.r3 = seat;
  sub_82440F40(ctx, base);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Hand clearing: the 36 words from r3 become 0 (a player's hand, card
// count, category, key and fold marker).
PPC_FUNC_IMPL(__imp__sub_82440CA8) {
  const uint32_t first = r32(ctx.r3);
  for (uint32_t k = 0; k < 36; ++k) guest::store_u32(base, first + 4 * k, 0);
}

// Entry reset: r3 = one 416-byte entry; its words become 0 and its two
// scales the image's start value.
PPC_FUNC_IMPL(__imp__sub_82440D60) {
  const uint32_t address = r32(ctx.r3);
  guest::fill_guest(base, address, 0, offsetof(PokerOpponentModel, overbet));
  auto& entry = guest::at<PokerOpponentModel>(base, address);
  const float scale = guest::load_f32(base, kEntryScale);
  entry.overbet = scale;
  entry.overbet_style6 = scale;
}

// Player reset for a new hand: r3 = the player's seat record (player + 32).
PPC_FUNC_IMPL(__imp__sub_82440F40) {
  const uint32_t address = r32(ctx.r3);
  sub_82440CA8(ctx, base);
  auto& seat = guest::at<PokerSeat>(base, address);
  seat.folded = 0;
  seat.acted = 0;
  seat.round_bet = 0;
  seat.raise_sum = 0;
  seat.largest_raise = 0;
  seat.turn_order = -1;
  seat.word180 = 0;
  seat.moved_chips = 0;
  seat.amount_handle = 0;
  seat.shown = 0;
  seat.card_cursor = 5;
  seat.raise_marker = 0;
  seat.action = 0;
  seat.action_copy = 0;
  seat.decision_raises = 0;
  seat.raise_reaction = 0;
  seat.hand_reaction = 0;
  seat.comparison = 0;
}

// Empties the table before the casino seats its girls (r3 = the table):
// no players, every record without a girl; the entries keep their contents.
PPC_FUNC_IMPL(__imp__sub_82441040) {
  const uint32_t table = r32(ctx.r3);
  guest::at<PokerTable>(base, table).player_count = 0;
  for (uint32_t p = 0; p < kPokerSeatCount; ++p) {
    clear_seating(guest::at<PokerSeat>(base, seat_address(table, p)));
    reset_player(ctx, base, seat_address(table, p));
  }
}

// Whole-table reset at start-up and for a new vacation (r3 = the table):
// every player's entries, seating and hand; the player count is kept.
PPC_FUNC_IMPL(__imp__sub_82440FC0) {
  const uint32_t table = r32(ctx.r3);
  for (uint32_t p = 0; p < kPokerSeatCount; ++p) {
    const uint32_t seat = seat_address(table, p);
    for (uint32_t j = 0; j < kPokerSeatEntries; ++j) {
      ctx.r3 = seat + offsetof(PokerSeat, models) + sizeof(PokerOpponentModel) * j;
      sub_82440D60(ctx, base);
    }
    clear_seating(guest::at<PokerSeat>(base, seat));
    reset_player(ctx, base, seat);
  }
  guest::at<PokerTable>(base, table).balance = 0;
}
