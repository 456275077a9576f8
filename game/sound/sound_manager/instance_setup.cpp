// Preset writer of a started voice and the emptying of its lists: not
// translated yet. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Writes the presets of the voice r3.
PPC_FUNC_IMPL(__imp__sub_82662168) { velra::game::unbuilt_routine(ctx, base, 0x82662168); }
// Releases every instance node of the list r3 and leaves it empty.
PPC_FUNC_IMPL(__imp__sub_82663108) { velra::game::unbuilt_routine(ctx, base, 0x82663108); }
// Frees the block of every node of the list r3 and leaves it empty.
PPC_FUNC_IMPL(__imp__sub_82663188) { velra::game::unbuilt_routine(ctx, base, 0x82663188); }
