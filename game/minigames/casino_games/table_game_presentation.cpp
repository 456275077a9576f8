// Per-frame presentation steps of the table game. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Presentation step of the record 0x833539A0; no arguments.
PPC_FUNC_IMPL(__imp__sub_824528D0) { velra::game::unbuilt_routine(ctx, base, 0x824528D0); }

// ---- Presentation step of the record 0x83353960 (reads the marker flag
// 0x83353991); no arguments.
PPC_FUNC_IMPL(__imp__sub_824545A8) { velra::game::unbuilt_routine(ctx, base, 0x824545A8); }

// ---- Copies the table game's byte state into its display records; no
// arguments.
PPC_FUNC_IMPL(__imp__sub_824544E0) { velra::game::unbuilt_routine(ctx, base, 0x824544E0); }
