// The card facing matrix shared by the dealer-hand draws and the card rows.
#include "minigames/casino_games/card_facing.h"

#include "velra_pch.h"

namespace velra::game::casino {

void write_card_facing(PPCContext& ctx, uint8_t* base, uint32_t out) {
  ctx.v[1] = guest::load_v128(base, kFacingScreenPoint);
  sub_82445558(ctx, base);
  ctx.v[2] = ctx.v[1];
  ctx.v[1] = guest::load_v128(base, kCameraEye);
  ctx.r3 = out;
  sub_82742AF8(ctx, base);
}

}  // namespace velra::game::casino

// Card facing matrix: r3 = 64-byte output.
PPC_FUNC_IMPL(__imp__sub_82437E98) {
  const uint32_t out = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  velra::game::casino::write_card_facing(ctx, base, out);
}
