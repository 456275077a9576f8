// The photo mode's camera helpers: the view of camera item 627, the overlay
// update at the shutter release, the focus mark position, the two camera
// settings' table values and the overlay animation curve.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Live view of camera 627: r3 = the photo mode object, r4 = shutter allowed.
PPC_FUNC_IMPL(__imp__sub_825014A0) { velra::game::unbuilt_routine(ctx, base, 0x825014A0); }
// Overlay update at the shutter release: r3 = the photo mode object.
PPC_FUNC_IMPL(__imp__sub_82501BF0) { velra::game::unbuilt_routine(ctx, base, 0x82501BF0); }
// Focus mark position of the current focus point: r3 = the photo mode object.
PPC_FUNC_IMPL(__imp__sub_82501CC0) { velra::game::unbuilt_routine(ctx, base, 0x82501CC0); }
// Table value of the first setting: r3 = the photo mode object.
PPC_FUNC_IMPL(__imp__sub_82501DA8) { velra::game::unbuilt_routine(ctx, base, 0x82501DA8); }
// Shutter table value of the second setting: r3 = the photo mode object.
PPC_FUNC_IMPL(__imp__sub_82501E08) { velra::game::unbuilt_routine(ctx, base, 0x82501E08); }
// Overlay animation value of frame r4 in f1: r3 = the photo mode object.
PPC_FUNC_IMPL(__imp__sub_82501E70) { velra::game::unbuilt_routine(ctx, base, 0x82501E70); }
