// Routines of this layer that are built elsewhere and not merged yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Closes the handle in the word r3 and stores -1 there (1 when it held -1).
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine(ctx, base, 0x82525778); }
// Fills the search context list r4 from the criteria r3.
PPC_FUNC_IMPL(__imp__sub_825212A8) { unbuilt_routine(ctx, base, 0x825212A8); }
// Probes every peer that is not the local player.
PPC_FUNC_IMPL(__imp__sub_82522E28) { unbuilt_routine(ctx, base, 0x82522E28); }
// Releases the probe results of every peer.
PPC_FUNC_IMPL(__imp__sub_82522EA0) { unbuilt_routine(ctx, base, 0x82522EA0); }
// Queues player id r4 with private flag r5 for adding to the platform session.
PPC_FUNC_IMPL(__imp__sub_82529658) { unbuilt_routine(ctx, base, 0x82529658); }
// Queues player id r4 for removal from the platform session.
PPC_FUNC_IMPL(__imp__sub_825298C0) { unbuilt_routine(ctx, base, 0x825298C0); }
// Creates the platform session as the new host (Matchmaker r3).
PPC_FUNC_IMPL(__imp__sub_82528A60) { unbuilt_routine(ctx, base, 0x82528A60); }
// Client create of the Matchmaker r3 from session information r4, slots r5,
// description r6 and private flag r7.
PPC_FUNC_IMPL(__imp__sub_82528D98) { unbuilt_routine(ctx, base, 0x82528D98); }
// The IPv4 address r5 of the host network address r4 in the session of the
// Matchmaker r3.
PPC_FUNC_IMPL(__imp__sub_8252A650) { unbuilt_routine(ctx, base, 0x8252A650); }
