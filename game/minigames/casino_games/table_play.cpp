// The calls the insurance phase and the seats' turns make for the seat under
// decision (see table_play.h).
#include "minigames/casino_games/table_play.h"

#include "velra_pch.h"

namespace velra::game::casino_games {

int32_t store_option(PPCContext& ctx, uint8_t* base, uint32_t table) {
  ctx.r3 = table;
  sub_82434838(ctx, base);
  const auto option = static_cast<int32_t>(guest::r32(ctx.r3));
  guest::at<CasinoTableState>(base, table).option = option;
  return option;
}

int32_t player_decision(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat) {
  ctx.r3 = table;
  ctx.r4 = seat;
  sub_82434900(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

int32_t computer_decision(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat) {
  ctx.r3 = table;
  ctx.r4 = seat;
  sub_82434C38(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

}  // namespace velra::game::casino_games
