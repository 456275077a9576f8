// Routines of the network layer that this branch calls and that are built
// elsewhere. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Host migration: set its state (r3 = record, r4 = state) and its step.
PPC_FUNC_IMPL(__imp__sub_825282F0) { unbuilt_routine(ctx, base, 0x825282F0); }
PPC_FUNC_IMPL(__imp__sub_82528358) { unbuilt_routine(ctx, base, 0x82528358); }
// Per-frame session step.
PPC_FUNC_IMPL(__imp__sub_82521F98) { unbuilt_routine(ctx, base, 0x82521F98); }
// Search list: empty it (r3 = list); drop the results the QoS rating rejects.
PPC_FUNC_IMPL(__imp__sub_825268C8) { unbuilt_routine(ctx, base, 0x825268C8); }
PPC_FUNC_IMPL(__imp__sub_82526AF8) { unbuilt_routine(ctx, base, 0x82526AF8); }
// Ordering of two search results (r3, r4): 1 when r3 comes first.
PPC_FUNC_IMPL(__imp__sub_825267D0) { unbuilt_routine_result(ctx, base, 0x825267D0, 0); }
// Clears the five search properties (r3 = array).
PPC_FUNC_IMPL(__imp__sub_825235E8) { unbuilt_routine(ctx, base, 0x825235E8); }
// Brings the network link r3 up for the session id r5.
PPC_FUNC_IMPL(__imp__sub_82526EA8) { unbuilt_routine(ctx, base, 0x82526EA8); }
// Fills member record r3 from the local player's record r4.
PPC_FUNC_IMPL(__imp__sub_82526680) { unbuilt_routine(ctx, base, 0x82526680); }
// The local player r3 becomes the session layer's only peer.
PPC_FUNC_IMPL(__imp__sub_82522398) { unbuilt_routine(ctx, base, 0x82522398); }
// Closes the handle in word r3 and stores -1; 1 when it held -1.
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine_result(ctx, base, 0x82525778, 1); }
