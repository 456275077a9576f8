// Routines of the network layer that this branch calls and that are built
// elsewhere. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Host migration: set its state (r3 = record, r4 = state) and its step.
PPC_FUNC_IMPL(__imp__sub_825282F0) { velra::game::unbuilt_routine(ctx, base, 0x825282F0); }
PPC_FUNC_IMPL(__imp__sub_82528358) { velra::game::unbuilt_routine(ctx, base, 0x82528358); }
// Creates the platform session as the new host (Matchmaker r3).
PPC_FUNC_IMPL(__imp__sub_82528A60) { velra::game::unbuilt_routine(ctx, base, 0x82528A60); }
// Client create of the Matchmaker r3 from session information r4, slots r5,
// description r6 and private flag r7.
PPC_FUNC_IMPL(__imp__sub_82528D98) { velra::game::unbuilt_routine(ctx, base, 0x82528D98); }
// The IPv4 address r5 of the host network address r4 in the session of the
// Matchmaker r3.
PPC_FUNC_IMPL(__imp__sub_8252A650) { velra::game::unbuilt_routine(ctx, base, 0x8252A650); }
// Clear of the three-id inline list (r3 = the list).
// Starts the check of a text (r3 the check object, r4 the text).
PPC_FUNC_IMPL(__imp__sub_8252B198) { velra::game::unbuilt_routine(ctx, base, 0x8252B198); }
PPC_FUNC_IMPL(__imp__sub_82525090) { velra::game::unbuilt_routine(ctx, base, 0x82525090); }
PPC_FUNC_IMPL(__imp__sub_82525A00) { velra::game::unbuilt_routine(ctx, base, 0x82525A00); }
PPC_FUNC_IMPL(__imp__sub_8252E698) { velra::game::unbuilt_routine(ctx, base, 0x8252E698); }
// Starts the listing of the item named in the storage transfer r3 (r4 = 1).
PPC_FUNC_IMPL(__imp__sub_82523C40) { velra::game::unbuilt_routine(ctx, base, 0x82523C40); }
// Polls the storage transfer r3: r3 = its state (7 = failed).
PPC_FUNC_IMPL(__imp__sub_82524010) { velra::game::unbuilt_routine_result(ctx, base, 0x82524010, 7); }
PPC_FUNC_IMPL(__imp__sub_8252E720) { velra::game::unbuilt_routine(ctx, base, 0x8252E720); }
PPC_FUNC_IMPL(__imp__sub_82525238) { velra::game::unbuilt_routine(ctx, base, 0x82525238); }
