// The indicator images of the vacation screens: a pair of sprite images set
// up around a centre and drawn with the record's opacity. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Set-up: r3 = record, r6 = variant, f1 = spread, v1 = centre (x, y).
PPC_FUNC_IMPL(__imp__sub_826C8CB0) { velra::game::unbuilt_routine(ctx, base, 0x826C8CB0); }

// Drawing: r3 = record (fade word +0x84).
PPC_FUNC_IMPL(__imp__sub_826C8E40) { velra::game::unbuilt_routine(ctx, base, 0x826C8E40); }
