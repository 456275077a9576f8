// The shop screen of the vacation mode: the page the screen shows, and the
// name and price of the item at a position of that page.
#include "core/main_loop/main_loop.h"
#include "ppc/unbuilt_routine.h"

// The shop page on show (byte 0x82E5404C).
PPC_FUNC_IMPL(__imp__sub_826D7A80) { ctx.r3 = guest::load_u8(base, 0x82E5404C); }

// r3 = position: the name text of the item there. Not translated yet: the
// empty text.
PPC_FUNC_IMPL(__imp__sub_826E3C58) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E3C58, 0x822A761C);
}

// r3 = position: the price word (+8) of the item's definition. Not
// translated yet: 0.
PPC_FUNC_IMPL(__imp__sub_826E3CE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E3CE8, 0);
}
