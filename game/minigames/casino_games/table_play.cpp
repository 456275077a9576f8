// The calls the insurance phase and the seats' turns make for the seat under
// decision (see table_play.h).
#include "minigames/casino_games/table_play.h"

#include "velra_pch.h"

namespace velra::game::casino_games {

uint32_t start_display(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t selector) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = selector;
  sub_82437FC0(ctx, base);
  return guest::r32(ctx.r3);
}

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

void say_comment(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat, int32_t kind,
                 uint32_t position) {
  ctx.r3 = table;
  ctx.r4 = seat;
  ctx.r5 = guest::sign_extend(kind);
  sub_82437118(ctx, base);
  const uint32_t comment = guest::r32(ctx.r3);
  ctx.r3 = table;
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(comment));
  ctx.r5 = position;
  sub_82437250(ctx, base);
}

}  // namespace velra::game::casino_games
