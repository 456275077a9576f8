// The stance and facing steps of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Stance follow-up of player r3.
PPC_FUNC_IMPL(__imp__sub_826792A0) { velra::game::unbuilt_routine(ctx, base, 0x826792A0); }
// Turns player r3 toward its script's angle.
PPC_FUNC_IMPL(__imp__sub_82679438) { velra::game::unbuilt_routine(ctx, base, 0x82679438); }
// Idle turn of player r3.
PPC_FUNC_IMPL(__imp__sub_82679518) { velra::game::unbuilt_routine(ctx, base, 0x82679518); }
// Stance variant r4 for the character record at r3.
PPC_FUNC_IMPL(__imp__sub_826796F8) { velra::game::unbuilt_routine(ctx, base, 0x826796F8); }
PPC_FUNC_IMPL(__imp__sub_82679128) { velra::game::unbuilt_routine(ctx, base, 0x82679128); }
