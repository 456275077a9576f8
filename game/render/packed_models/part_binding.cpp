// Binding of a model part to its GPU resources: mesh vertex and index
// buffers, vertex declarations, draw-batch meshes and texture objects.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Bind a ModelPart: r3 = part, r4 = RenderContext, r5/r6/r7 = texture,
// vertex-buffer and index-buffer resolvers. Not built yet.
PPC_FUNC_IMPL(__imp__sub_82759DA0) { velra::game::unbuilt_routine(ctx, base, 0x82759DA0); }
