// Steps of the motion layers, the replay playback and the script executor
// that the motion pipeline calls and that are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Reset of a motion layer: r3 = slot, r4 = layer.
PPC_FUNC_IMPL(__imp__sub_8250FA38) { unbuilt_routine(ctx, base, 0x8250FA38); }
// Motion commands of a layer for the frame: r3 = slot, r4 = layer.
PPC_FUNC_IMPL(__imp__sub_8250FB18) { unbuilt_routine(ctx, base, 0x8250FB18); }
// Motion start and sampling of a layer: r3 = slot, r4 = layer.
PPC_FUNC_IMPL(__imp__sub_8250FBB0) { unbuilt_routine(ctx, base, 0x8250FBB0); }
// End-of-frame playback clock of a layer: r3 = slot, r4 = layer.
PPC_FUNC_IMPL(__imp__sub_8250FE28) { unbuilt_routine(ctx, base, 0x8250FE28); }
// Start of a layer on its motion number: r3 = slot, r4 = r5 = layer.
PPC_FUNC_IMPL(__imp__sub_8250FC50) { unbuilt_routine(ctx, base, 0x8250FC50); }
