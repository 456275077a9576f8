// Steps of the motion pipeline that the motion task calls and that are not
// translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Character motion update of the four slots, once per frame.
PPC_FUNC_IMPL(__imp__sub_8250D530) { unbuilt_routine(ctx, base, 0x8250D530); }
// Slot reset of the motion controller and players: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8250D470) { unbuilt_routine(ctx, base, 0x8250D470); }
// Replay recording or playback step of a slot: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8250EAB0) { unbuilt_routine(ctx, base, 0x8250EAB0); }
// Contact sounds of a slot: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8250E260) { unbuilt_routine(ctx, base, 0x8250E260); }
// Volleyball attachment to a character's hand point.
PPC_FUNC_IMPL(__imp__sub_8250F890) { unbuilt_routine(ctx, base, 0x8250F890); }
// Root-motion step of a slot: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82510218) { unbuilt_routine(ctx, base, 0x82510218); }
// Bone point history of a slot: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82510320) { unbuilt_routine(ctx, base, 0x82510320); }
// Partner separation of slots r3 and r4.
PPC_FUNC_IMPL(__imp__sub_825103C0) { unbuilt_routine(ctx, base, 0x825103C0); }
