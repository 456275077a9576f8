// Static initialiser of the presentation parameters at 0x83DC8680: the record
// the device is created from, read by code of many areas as the display size.
#include "core/engine/render_context.h"
#include "velra_pch.h"

// Constructs the record in place (r3 = its address); nothing is registered
// for exit.
PPC_FUNC_IMPL(__imp__sub_82A70B50) {
  ctx.r3 = velra::game::engine::kPresentParams;
  sub_827549F0(ctx, base);
}
