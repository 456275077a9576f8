// Patched draws of anchored point sets: the set's points, mapped by a local
// copy of the set's matrix of the second set, written into the mesh's work
// records through the description's patch list. They use only their own
// stack and the record pool, so the direct road and the geometry workers may
// run them at the same time on different sets.
#include "render/models/patched_draws.h"
#include "velra_pch.h"

using velra::game::model_slots::patched_draw;
using velra::game::model_slots::run_patched_draw;

// Simple anchored-point draw: r3 = the AnchoredPointSet. Every point, mapped
// by the set's matrix, is written with one patch group. A set whose
// description has no patch list is not drawn.
PPC_FUNC_IMPL(__imp__sub_82482E88) { run_patched_draw(ctx, base, patched_draw(0x82482E88)); }

// Anchored-point draw with offsets: r3 = the AnchoredPointSet. Per point,
// each offset of its group in the description's offset list is added to the
// mapped point and written with its own patch group.
PPC_FUNC_IMPL(__imp__sub_82483088) { run_patched_draw(ctx, base, patched_draw(0x82483088)); }
