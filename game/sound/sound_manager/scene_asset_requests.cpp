// Asset requests of scripted scenes: character, item, location and group
// assets of the streaming manager, and the queries about them.
// Not translated yet: each reports its call and does nothing; queries find
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Entry of group r3 for id r4.
PPC_FUNC_IMPL(__imp__sub_8266FD80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266FD80, 0);
}
// Group asset of the four codes at r3.
PPC_FUNC_IMPL(__imp__sub_82670570) { velra::game::unbuilt_routine(ctx, base, 0x82670570); }
// Group-5 record of location r3.
PPC_FUNC_IMPL(__imp__sub_82670880) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82670880, 0);
}
// r3 = 1 when the group-5 entry of code r3 resolves.
PPC_FUNC_IMPL(__imp__sub_826709A0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826709A0, 0);
}
// Record of group r3 for code r4.
PPC_FUNC_IMPL(__imp__sub_826703A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826703A8, 0xFFFFFFFFFFFFFFFFull);
}
