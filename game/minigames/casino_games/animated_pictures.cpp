// The casino's animated pictures: 80-byte records whose picture springs in
// size by their mode (the portraits of the characters at the tables).
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Steps the picture record r3 once by its mode.
PPC_FUNC_IMPL(__imp__sub_824451A0) { velra::game::unbuilt_routine(ctx, base, 0x824451A0); }

// ---- Draws the picture record r3 while its shown byte (+60) is set.
PPC_FUNC_IMPL(__imp__sub_82445390) { velra::game::unbuilt_routine(ctx, base, 0x82445390); }
