// Per-frame update, rebuild and draw routines of the graphics and model
// layer's records in a model slot (effect records of types 9 and 14, 16-,
// 20-, 96- and 240-byte records, chain sets and the chain records of the
// second kind), as the slot frame update calls them. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_824817D0) { unbuilt_routine(ctx, base, 0x824817D0); }
PPC_FUNC_IMPL(__imp__sub_82482220) { unbuilt_routine(ctx, base, 0x82482220); }
PPC_FUNC_IMPL(__imp__sub_824827D0) { unbuilt_routine(ctx, base, 0x824827D0); }
PPC_FUNC_IMPL(__imp__sub_82483748) { unbuilt_routine(ctx, base, 0x82483748); }
PPC_FUNC_IMPL(__imp__sub_82484140) { unbuilt_routine(ctx, base, 0x82484140); }
PPC_FUNC_IMPL(__imp__sub_8247CC50) { unbuilt_routine(ctx, base, 0x8247CC50); }
PPC_FUNC_IMPL(__imp__sub_8247DD50) { unbuilt_routine(ctx, base, 0x8247DD50); }
PPC_FUNC_IMPL(__imp__sub_82487500) { unbuilt_routine(ctx, base, 0x82487500); }
PPC_FUNC_IMPL(__imp__sub_82487860) { unbuilt_routine(ctx, base, 0x82487860); }
PPC_FUNC_IMPL(__imp__sub_82488788) { unbuilt_routine(ctx, base, 0x82488788); }
// Sub-entry update of a 96-byte slot record.
PPC_FUNC_IMPL(__imp__sub_82483918) { unbuilt_routine(ctx, base, 0x82483918); }
