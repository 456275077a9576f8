// Steps of a poker hand that several of the table's state routines share.
#include "minigames/casino_games/poker_turn_services.h"

#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

constexpr uint32_t kFreePlay = 0x833B7458;

}  // namespace

void change_girls_money(PPCContext& ctx, uint8_t* base, uint32_t change) {
  // A nonzero word returns before the money is read, so gains and losses are both skipped.
  if (guest::load_u32(base, kFreePlay) != 0) return;
  sub_826ED880(ctx, base);
  const uint32_t held = guest::load_u32(base, guest::r32(ctx.r3));
  // A loss arrives as a wrapped unsigned value: 500 held plus 0xFFFFFF38 (-200) gives 300. A loss
  // larger than the money held gives a negative sum, which the sign extension preserves.
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(held + change));
  sub_826CAA50(ctx, base);
}

void count_down_poker_labels(PokerTable& table) {
  const uint32_t countdown = table.display_countdown.get();
  // Stopping at zero keeps the decrement below from wrapping.
  if (countdown == 0) return;
  table.display_countdown = countdown - 1;
  // Only the step from 1 to 0 clears the labels, so a countdown of 3 clears them on the third
  // call.
  if (countdown != 1) return;
  for (uint32_t p = 0; p < poker_players(table); ++p) table.seats[p].action_copy = 0;
}

bool say_poker_line(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t p, uint32_t kind,
                    uint32_t slot) {
  ctx.r3 = table;
  ctx.r4 = p;
  ctx.r5 = kind;
  sub_82460180(ctx, base);
  // The picked line comes back in r3 and must be moved before r3 is reloaded with the table.
  ctx.r4 = ctx.r3;
  ctx.r3 = table;
  ctx.r5 = slot;
  sub_824602B8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

uint32_t start_poker_presentation(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t kind,
                                  uint32_t slot, uint32_t p, uint32_t parameter) {
  ctx.r3 = table + sizeof(PokerTable);
  ctx.r4 = kind;
  ctx.r5 = slot;
  ctx.r6 = poker_seat_address(table, p);
  ctx.r7 = parameter;
  sub_82461620(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace velra::game::casino_games
