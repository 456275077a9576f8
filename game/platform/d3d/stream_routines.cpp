// Vertex-stream binding of the Direct3D runtime. Not built yet: it reports its
// call and binds nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = device, r4 = stream, r5 = vertex buffer, r6 = offset, r7 = stride,
// r8 = the device's dirty bit for the stream.
PPC_FUNC_IMPL(__imp__sub_82703288) { unbuilt_routine(ctx, base, 0x82703288); }
