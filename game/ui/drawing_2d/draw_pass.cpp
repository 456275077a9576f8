// 2D drawing layer: the frame's draw pass and the list reset.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the Draw2DList r3: every layer empty, node and command pointers at
// their bases.
PPC_FUNC_IMPL(__imp__sub_824DD890) { velra::game::unbuilt_routine(ctx, base, 0x824DD890); }
PPC_FUNC_IMPL(__imp__sub_824DD9A8) { velra::game::unbuilt_routine(ctx, base, 0x824DD9A8); }
