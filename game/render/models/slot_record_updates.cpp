// Per-frame update, rebuild and draw routines of the graphics and model
// layer's records in a model slot (effect records of types 9 and 14, 16-,
// 20-, 96- and 240-byte records, chain sets and the chain records of the
// second kind), as the slot frame update calls them. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_824829B8) { unbuilt_routine(ctx, base, 0x824829B8); }
// Hand-off of one model slot to the mesh deformation front-end (character,
// slot number, the 12-byte block, the counter).
PPC_FUNC_IMPL(__imp__sub_82489538) { unbuilt_routine(ctx, base, 0x82489538); }
// Consumer of the slot hand-off queue.
PPC_FUNC_IMPL(__imp__sub_82489700) { unbuilt_routine(ctx, base, 0x82489700); }
