// Asset requests of scripted scenes: character, item, location and group
// assets of the streaming manager, and the queries about them.
// Not translated yet: each reports its call and does nothing; queries find
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Model asset r3 with variant r4.
PPC_FUNC_IMPL(__imp__sub_8266DED0) { velra::game::unbuilt_routine(ctx, base, 0x8266DED0); }
// Asset choice of code r3 from the item list r4 (r5 ids) or item r6.
PPC_FUNC_IMPL(__imp__sub_8266E2E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266E2E0, 0);
}
