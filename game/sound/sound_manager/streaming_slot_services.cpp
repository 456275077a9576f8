// Services of the asset streaming manager that its slot families call: the
// loaded-table sort, the read stop, the character-side set-up, the creation
// ring's queue, test and clear, the motion data entries and slot tests, and
// the stops of the bundle and sound bank records, and the second sound bank
// object's release. Not translated yet: each reports its call; the ring
// queue answers -1 (full), the ring test 1 (nothing pending), the tests 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Sets the character, motion data, character model and common slots idle.
PPC_FUNC_IMPL(__imp__sub_8266BEC8) { unbuilt_routine(ctx, base, 0x8266BEC8); }
// Queues the creation of holder r3 from buffer r4: the ring entry, -1 full.
PPC_FUNC_IMPL(__imp__sub_8266EE38) { unbuilt_routine_result(ctx, base, 0x8266EE38, ~uint64_t{0}); }
// Ring entry r3: 1 (and cleared) when created, 1 when free, else 0.
PPC_FUNC_IMPL(__imp__sub_8266EEA8) { unbuilt_routine_result(ctx, base, 0x8266EEA8, 1); }
// Clears ring entry r3 (-1 nothing) when it is queued or created.
PPC_FUNC_IMPL(__imp__sub_8266EF00) { unbuilt_routine(ctx, base, 0x8266EF00); }
// The motion data entry {file-1 id, file-2 id} of asset r3, variant r4.
PPC_FUNC_IMPL(__imp__sub_8266D6F0) { unbuilt_routine_result(ctx, base, 0x8266D6F0, 0); }
// Motion data slot r3 holds asset r4 with variant r5 (0xFF any): 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8266D150) { unbuilt_routine_result(ctx, base, 0x8266D150, 0); }
// Character model slot r3 is idle with a current model: 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8266DB58) { unbuilt_routine_result(ctx, base, 0x8266DB58, 0); }
// Stops bundle slot r3 (r4 = wait flag).
PPC_FUNC_IMPL(__imp__sub_8266B958) { unbuilt_routine(ctx, base, 0x8266B958); }
// Cancels sound bank record r4 of group r3 and makes it idle.
PPC_FUNC_IMPL(__imp__sub_82670138) { unbuilt_routine(ctx, base, 0x82670138); }
// Detaches and destroys the second sound bank object r3.
PPC_FUNC_IMPL(__imp__sub_8265F040) { unbuilt_routine(ctx, base, 0x8265F040); }
