// Mesh work records of a model instance: the working vertex streams of one
// mesh, taken from and given back to the shared buffer pool. Not translated
// yet: the builder reports its call and builds no record (count 0), the
// release reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_824B5608) { unbuilt_routine_result(ctx, base, 0x824B5608, 0); }
PPC_FUNC_IMPL(__imp__sub_824B5A40) { unbuilt_routine(ctx, base, 0x824B5A40); }
