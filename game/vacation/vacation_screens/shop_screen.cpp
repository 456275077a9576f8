// The shop screen of the vacation mode: the page the screen shows.
#include "core/main_loop/main_loop.h"

// The shop page on show (byte 0x82E5404C).
PPC_FUNC_IMPL(__imp__sub_826D7A80) { ctx.r3 = guest::load_u8(base, 0x82E5404C); }
