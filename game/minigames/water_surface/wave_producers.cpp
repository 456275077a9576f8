// The racers' wave producers that feed the bow-wave and wake lists. Not
// translated yet: each reports its call and emits nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Bow-wave producer step: r3 = producer (32-byte records at 0x834F48A8).
PPC_FUNC_IMPL(__imp__sub_826580F0) { velra::game::unbuilt_routine(ctx, base, 0x826580F0); }

// Wake producer step: r3 = producer (28-byte records at 0x834F7D98).
PPC_FUNC_IMPL(__imp__sub_82658740) { velra::game::unbuilt_routine(ctx, base, 0x82658740); }
