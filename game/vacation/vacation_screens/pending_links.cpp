// Routines of the vacation screens that are being built elsewhere: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Vacation menu state entry: r3 = record, r4 = new state, r5 = 1 after a
// finished message. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DC568) { unbuilt_routine_result(ctx, base, 0x826DC568, 1); }
// Vacation menu message with text r5 and return state r4.
PPC_FUNC_IMPL(__imp__sub_826DD388) { unbuilt_routine(ctx, base, 0x826DD388); }
// Vacation menu line r5 of the current girl with return state r4.
PPC_FUNC_IMPL(__imp__sub_826DD3F0) { unbuilt_routine(ctx, base, 0x826DD3F0); }
// Vacation menu return state r4 with the flags of message sequence 0.
PPC_FUNC_IMPL(__imp__sub_826DD4A8) { unbuilt_routine(ctx, base, 0x826DD4A8); }
// Vacation menu closing message with return state 0x101.
PPC_FUNC_IMPL(__imp__sub_826DD520) { unbuilt_routine(ctx, base, 0x826DD520); }
// Vacation menu per-frame handler of the states 0x101-0x118. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DD590) { unbuilt_routine_result(ctx, base, 0x826DD590, 1); }
// Vacation menu draw step: r3 = ScreenManager, r4 = record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DFEA0) { unbuilt_routine_result(ctx, base, 0x826DFEA0, 1); }
// Restores the brightness and the gamma after the movie screen.
PPC_FUNC_IMPL(__imp__sub_826E1FE8) { unbuilt_routine(ctx, base, 0x826E1FE8); }
// Builds the menu's command list: r3 = VacationScreenRecord, r4 = 1.
PPC_FUNC_IMPL(__imp__sub_826DFA58) { unbuilt_routine(ctx, base, 0x826DFA58); }
