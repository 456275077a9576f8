// Per-frame presentation steps of the table game. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Copies the table game's byte state into its display records; no
// arguments.
PPC_FUNC_IMPL(__imp__sub_824544E0) { velra::game::unbuilt_routine(ctx, base, 0x824544E0); }
