// Per-frame presentation steps of the table game. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Copies the table game's byte state into its display records; no
// arguments.
PPC_FUNC_IMPL(__imp__sub_824544E0) { velra::game::unbuilt_routine(ctx, base, 0x824544E0); }

// ---- Queues the draw of the shared quad-node pools: r3 = 0x83A20490.
PPC_FUNC_IMPL(__imp__sub_82444410) { velra::game::unbuilt_routine(ctx, base, 0x82444410); }

// ---- Writes four 24-byte vertices per used node of a quad-node pool:
// r3 = the pool, r4 = the vertex block.
PPC_FUNC_IMPL(__imp__sub_82446F58) { velra::game::unbuilt_routine(ctx, base, 0x82446F58); }
