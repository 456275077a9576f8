// Routines of this layer that are built elsewhere and not merged yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Closes the handle in the word r3 and stores -1 there (1 when it held -1).
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine(ctx, base, 0x82525778); }
// Fills the 62-byte member record r3 of the local player from the record r4.
PPC_FUNC_IMPL(__imp__sub_82526680) { unbuilt_routine(ctx, base, 0x82526680); }
// Brings the session link r3 up for the 8-byte session id r5 (r4 unused).
PPC_FUNC_IMPL(__imp__sub_82526EA8) { unbuilt_routine(ctx, base, 0x82526EA8); }
// Deletes the platform session in the handle word r4 of the Matchmaker r3.
PPC_FUNC_IMPL(__imp__sub_825288E8) { unbuilt_routine(ctx, base, 0x825288E8); }
// Adds player id r3 (private-slot flag r4) to the platform session.
PPC_FUNC_IMPL(__imp__sub_8252BB78) { unbuilt_routine(ctx, base, 0x8252BB78); }
// Converts every peer's platform address into its IPv4 address word.
PPC_FUNC_IMPL(__imp__sub_82522CE8) { unbuilt_routine(ctx, base, 0x82522CE8); }
// Builds SessionSettings r3 from slot words r4..r6 and the description r7.
PPC_FUNC_IMPL(__imp__sub_825256E8) { unbuilt_routine(ctx, base, 0x825256E8); }
// Initialises the host-migration record r3.
PPC_FUNC_IMPL(__imp__sub_825257D8) { unbuilt_routine(ctx, base, 0x825257D8); }
// Host create of the Matchmaker r3 from the SessionSettings r4.
PPC_FUNC_IMPL(__imp__sub_82528428) { unbuilt_routine(ctx, base, 0x82528428); }
