// Storage and profile service steps of the frame and the buffer pool steps
// (the storage work block 0x83296CA0, the buffer pool 0x83C9B828). Not
// translated yet: each reports its call and does nothing.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82412EA0) { unbuilt_routine(ctx, base, 0x82412EA0); }
