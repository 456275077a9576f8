// The item status display of the vacation item screens: a picture display
// element set up from one of its 228-byte templates and drawn with its
// value record. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Set-up: r3 = display element, r4 = template index, f1 = x, f2 = y.
PPC_FUNC_IMPL(__imp__sub_824F8F80) { velra::game::unbuilt_routine(ctx, base, 0x824F8F80); }

// Drawing: r3 = display element (opacity float +2124), r4 = 44-byte value
// record.
PPC_FUNC_IMPL(__imp__sub_824F9248) { velra::game::unbuilt_routine(ctx, base, 0x824F9248); }
