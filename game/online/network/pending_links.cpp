// Routines of the network layer that this branch calls and that are built
// elsewhere. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Host migration: set its state (r3 = record, r4 = state) and its step.
PPC_FUNC_IMPL(__imp__sub_825282F0) { unbuilt_routine(ctx, base, 0x825282F0); }
PPC_FUNC_IMPL(__imp__sub_82528358) { unbuilt_routine(ctx, base, 0x82528358); }
// Clears the five search properties (r3 = array).
PPC_FUNC_IMPL(__imp__sub_825235E8) { unbuilt_routine(ctx, base, 0x825235E8); }
// Fills member record r3 from the local player's record r4.
PPC_FUNC_IMPL(__imp__sub_82526680) { unbuilt_routine(ctx, base, 0x82526680); }
// The local player r3 becomes the session layer's only peer.
PPC_FUNC_IMPL(__imp__sub_82522398) { unbuilt_routine(ctx, base, 0x82522398); }
// Closes the handle in word r3 and stores -1; 1 when it held -1.
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine_result(ctx, base, 0x82525778, 1); }
// Fills the search context list r4 from the criteria r3.
PPC_FUNC_IMPL(__imp__sub_825212A8) { unbuilt_routine(ctx, base, 0x825212A8); }
// Probes every peer that is not the local player.
PPC_FUNC_IMPL(__imp__sub_82522E28) { unbuilt_routine(ctx, base, 0x82522E28); }
// Releases the probe results of every peer.
PPC_FUNC_IMPL(__imp__sub_82522EA0) { unbuilt_routine(ctx, base, 0x82522EA0); }
// Creates the platform session as the new host (Matchmaker r3).
PPC_FUNC_IMPL(__imp__sub_82528A60) { unbuilt_routine(ctx, base, 0x82528A60); }
// Client create of the Matchmaker r3 from session information r4, slots r5,
// description r6 and private flag r7.
PPC_FUNC_IMPL(__imp__sub_82528D98) { unbuilt_routine(ctx, base, 0x82528D98); }
// The IPv4 address r5 of the host network address r4 in the session of the
// Matchmaker r3.
PPC_FUNC_IMPL(__imp__sub_8252A650) { unbuilt_routine(ctx, base, 0x8252A650); }
// Routines of the network layer that its session step calls before they are
// built. Each reports its call and does nothing.
// The session-information sender's step (r3 = its record).
PPC_FUNC_IMPL(__imp__sub_825218E0) { unbuilt_routine(ctx, base, 0x825218E0); }
