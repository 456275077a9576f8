// The sound manager's requests to the background-music controller: playlist
// set-up of a slot, the next slot, and the current track's texts.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Select the next playlist slot: r3 = address of a word holding the slot.
// Not built yet: the controller keeps its slot.
PPC_FUNC_IMPL(__imp__sub_8265E118) { velra::game::unbuilt_routine(ctx, base, 0x8265E118); }

// Set up playlist slot r3 from the track list r4 (ends with -1) and the value
// r5. Not built yet: the slot keeps its list.
PPC_FUNC_IMPL(__imp__sub_8265E168) { velra::game::unbuilt_routine(ctx, base, 0x8265E168); }

// Current track's texts into the five 40-character buffers at r3 (80 bytes
// apart). Not built yet: the buffers keep what they hold.
PPC_FUNC_IMPL(__imp__sub_8265E1D8) { velra::game::unbuilt_routine(ctx, base, 0x8265E1D8); }

// Set up playlist slot r3 from the 144-byte track table r4 and the value r5.
// Not built yet: the slot keeps its list.
PPC_FUNC_IMPL(__imp__sub_8265F480) { velra::game::unbuilt_routine(ctx, base, 0x8265F480); }
