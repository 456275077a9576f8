// The streaming library's server step. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// One server pass: file devices, stream readers and file handles.
PPC_FUNC_IMPL(__imp__sub_829B0900) { velra::game::unbuilt_routine(ctx, base, 0x829B0900); }
