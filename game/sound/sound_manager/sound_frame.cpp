// The game sound manager's initialisation and per-frame steps and the sound
// channel tables. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8265E328) { unbuilt_routine(ctx, base, 0x8265E328); }
PPC_FUNC_IMPL(__imp__sub_8265E7B8) { unbuilt_routine(ctx, base, 0x8265E7B8); }
PPC_FUNC_IMPL(__imp__sub_82669C10) { unbuilt_routine(ctx, base, 0x82669C10); }
PPC_FUNC_IMPL(__imp__sub_82669CF8) { unbuilt_routine(ctx, base, 0x82669CF8); }
PPC_FUNC_IMPL(__imp__sub_8266E418) { unbuilt_routine(ctx, base, 0x8266E418); }
PPC_FUNC_IMPL(__imp__sub_8266E618) { unbuilt_routine(ctx, base, 0x8266E618); }
