// Who sits at the poker table: adding a seat for a girl, giving a seat to
// another girl, dealing the seats over the four table slots at random, and
// drawing an opponent's loss limit.
#include <algorithm>
#include <vector>

#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/poker_opponents.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kHumanSlot = 2;  // seat 0 always sits in slot 2
constexpr uint32_t kCharacters = 9;
constexpr uint32_t kLimitSteps = 4;  // each of the two draws: 0..4 steps of 5 %

uint32_t seat_address(uint32_t table, uint32_t seat) {
  return table + offsetof(PokerTable, seats) + sizeof(PokerSeat) * seat;
}

// Clears the seat for a newcomer, resets it for a hand, gives it the
// character and draws its loss limit.
void seat_character(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat,
                    uint32_t character) {
  const uint32_t address = seat_address(table, seat);
  auto s = [&]() -> PokerSeat& { return guest::at<PokerSeat>(base, address); };
  s().user_flag = 0;
  s().girl_code = kPokerNoGirl;
  s().money = 0;
  s().chips = 0;
  s().word208 = 0;
  s().loss_limit = 0;
  s().hands_over_limit = 0;
  ctx.r3 = address;
  sub_82440F40(ctx, base);
  s().girl_code = character;
  ctx.r3 = table;
  ctx.r4 = seat;
  sub_824604E8(ctx, base);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// r3 = table, r4 = character: seats her at the next seat; r3 = 1, or 0 when
// four seats are in use already.
PPC_FUNC_IMPL(__imp__sub_8245ED70) {
  const uint32_t table = r32(ctx.r3), character = r32(ctx.r4);
  const uint32_t seat = guest::at<PokerTable>(base, table).player_count.get();
  if (seat > 3) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  seat_character(ctx, base, table, seat, character);
  auto& t = guest::at<PokerTable>(base, table);
  t.player_count = t.player_count.get() + 1;
  ctx.r3 = 1;
}

// r3 = table, r4 = seat, r5 = character: the seat goes to her. A seat past
// the four records is left alone.
PPC_FUNC_IMPL(__imp__sub_8245EE18) {
  const uint32_t table = r32(ctx.r3), seat = r32(ctx.r4), character = r32(ctx.r5);
  if (seat >= kPokerSeatCount) return;
  guest::Frame frame(ctx, base, 112);
  seat_character(ctx, base, table, seat, character);
}

// r3 = table: seat 0 in slot 2, a random other seat in slot 0, the rest at
// random over slots 1 and 3; each girl's slot goes into the casino block.
PPC_FUNC_IMPL(__imp__sub_8245EE80) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  const uint32_t bound = frame.local(0x50);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  for (auto& slot : t().seat_players) slot = kEmptySeat;
  t().seat_players[kHumanSlot] = 0;
  const uint32_t n = std::min(t().player_count.get(), kPokerSeatCount);
  if (n > 1) {
    std::vector<uint32_t> seats;
    for (uint32_t s = 1; s < n; ++s) seats.push_back(s);
    std::vector<uint32_t> slots{1, 3};
    auto take = [](std::vector<uint32_t>& list, uint32_t i) {
      const uint32_t v = list[i];
      list[i] = list.back();
      list.pop_back();
      return v;
    };
    uint32_t r = poker_draw_below(ctx, base, bound, n - 1);
    t().seat_players[0] = take(seats, std::min<uint32_t>(r, seats.size() - 1));
    while (!seats.empty()) {
      r = poker_draw_below(ctx, base, bound, static_cast<uint32_t>(seats.size()));
      const uint32_t seat = take(seats, std::min<uint32_t>(r, seats.size() - 1));
      r = poker_draw_below(ctx, base, bound, static_cast<uint32_t>(slots.size()));
      const uint32_t slot = take(slots, std::min<uint32_t>(r, slots.size() - 1));
      t().seat_players[slot] = seat;
    }
  }
  // A seat without a character (9) has no word in the block.
  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t seat = t().seat_players[k].get();
    if (seat >= kPokerSeatCount) continue;
    const uint32_t character = t().seats[seat].girl_code.get();
    if (character < kCharacters) casino_block(base).girl_seat[character] = static_cast<int32_t>(k);
  }
}

// r3 = table, r4 = seat: an opponent's loss limit, 80 % to 120 % of her
// character's base in steps of 5 % (two draws 0-4); 0 for a base of 0.
// Seat 0 keeps its word.
PPC_FUNC_IMPL(__imp__sub_824604E8) {
  const uint32_t table = r32(ctx.r3), seat = r32(ctx.r4);
  if (seat == 0 || seat >= kPokerSeatCount) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t character = guest::at<PokerTable>(base, table).seats[seat].girl_code.get();
  const int32_t limit_base = character_params(base, character).loss_limit_base.get();
  int32_t limit = 0;
  if (limit_base != 0) {
    const auto a = static_cast<int32_t>(poker_draw_upto(ctx, base, frame.local(0x50), kLimitSteps));
    const auto b = static_cast<int32_t>(poker_draw_upto(ctx, base, frame.local(0x54), kLimitSteps));
    limit = limit_base * (a + b + 16) / 20;
  }
  guest::at<PokerTable>(base, table).seats[seat].loss_limit = limit;
}
