// The update kernels of the simulation entries of a deformation block: they
// pose, solve and write the entries into the mesh buffers. The kernels
// themselves are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "render/model_instances/model_instances.h"

using namespace velra::game::model_instances;
using guest::r32;
using velra::game::unbuilt_routine;

// Posing kernel: r3 = entry, r4 = bone matrices, then the world matrix by value.
PPC_FUNC_IMPL(__imp__sub_82493398) { unbuilt_routine(ctx, base, 0x82493398); }

// Parameter pass of entry r3 with the instance's update parameters r4, r5:
// the buffer kernel runs for a valid entry.
PPC_FUNC_IMPL(__imp__sub_824938B0) {
  if (valid_entry(base, r32(ctx.r3))) sub_82496F88(ctx, base);
}

// Solving kernel: r3 = entry, r4 = solver word, r5 = bone matrices, then the
// world matrix by value.
PPC_FUNC_IMPL(__imp__sub_82493920) { unbuilt_routine(ctx, base, 0x82493920); }

// Update kernel: r3 = entry, r4, r5 = update parameters; writes the mesh buffers.
PPC_FUNC_IMPL(__imp__sub_824969F0) { unbuilt_routine(ctx, base, 0x824969F0); }

// Buffer kernel: r3 = entry, r4, r5 = update parameters.
PPC_FUNC_IMPL(__imp__sub_82496F88) { unbuilt_routine(ctx, base, 0x82496F88); }

// Parameter-update kernel: r3 = entry, r4 = first parameter, r5 = bone
// matrices, then the world matrix by value and the second parameter.
PPC_FUNC_IMPL(__imp__sub_824974F8) { unbuilt_routine(ctx, base, 0x824974F8); }
