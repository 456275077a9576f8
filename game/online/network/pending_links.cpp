// Routines of the network layer that the start-up, the per-frame update, the
// session leave and the Matchmaker's construction call, and whose bodies are
// written elsewhere. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_82525C78) { unbuilt_routine(ctx, base, 0x82525C78); }
PPC_FUNC_IMPL(__imp__sub_8252E720) { unbuilt_routine(ctx, base, 0x8252E720); }
PPC_FUNC_IMPL(__imp__sub_82527CB8) { unbuilt_routine(ctx, base, 0x82527CB8); }
PPC_FUNC_IMPL(__imp__sub_8252B3F8) { unbuilt_routine(ctx, base, 0x8252B3F8); }
PPC_FUNC_IMPL(__imp__sub_82521BD0) { unbuilt_routine(ctx, base, 0x82521BD0); }
PPC_FUNC_IMPL(__imp__sub_8252FED8) { unbuilt_routine(ctx, base, 0x8252FED8); }
PPC_FUNC_IMPL(__imp__sub_825243D0) { unbuilt_routine(ctx, base, 0x825243D0); }
PPC_FUNC_IMPL(__imp__sub_82525238) { unbuilt_routine(ctx, base, 0x82525238); }
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine_result(ctx, base, 0x82525778, 1); }
PPC_FUNC_IMPL(__imp__sub_825278E0) { unbuilt_routine(ctx, base, 0x825278E0); }
PPC_FUNC_IMPL(__imp__sub_8252FB58) { unbuilt_routine(ctx, base, 0x8252FB58); }
PPC_FUNC_IMPL(__imp__sub_82522F40) { unbuilt_routine(ctx, base, 0x82522F40); }
PPC_FUNC_IMPL(__imp__sub_8252A6E8) { unbuilt_routine_result(ctx, base, 0x8252A6E8, 0); }
PPC_FUNC_IMPL(__imp__sub_825268C8) { unbuilt_routine(ctx, base, 0x825268C8); }
PPC_FUNC_IMPL(__imp__sub_825257D8) { unbuilt_routine(ctx, base, 0x825257D8); }
