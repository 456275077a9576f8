// The roulette's computer players, not translated yet: each routine reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Strategy choice of a seat: r3 = the roulette record, r4 = the seat.
PPC_FUNC_IMPL(__imp__sub_8244D240) { velra::game::unbuilt_routine(ctx, base, 0x8244D240); }

// ---- Betting step of a seat: r3 = the roulette record, r4 = the seat.
PPC_FUNC_IMPL(__imp__sub_8244D3C0) { velra::game::unbuilt_routine(ctx, base, 0x8244D3C0); }
