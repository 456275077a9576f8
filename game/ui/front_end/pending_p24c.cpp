#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824B8D58) { velra::game::unbuilt_routine(ctx, base, 0x824B8D58); }
PPC_FUNC_IMPL(__imp__sub_824BFA58) { velra::game::unbuilt_routine(ctx, base, 0x824BFA58); }
PPC_FUNC_IMPL(__imp__sub_824C02C8) { velra::game::unbuilt_routine(ctx, base, 0x824C02C8); }
PPC_FUNC_IMPL(__imp__sub_824BBED0) { velra::game::unbuilt_routine(ctx, base, 0x824BBED0); }
