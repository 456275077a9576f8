// Network layer calls of the online screens: the local player's place in the
// session, the member count and walk, the request and data exchanges, session
// data broadcast and datagrams. Not translated yet: each reports
// its call; the queries answer "nothing there" (not first, no members, no
// slot) and the exchange completion queries answer "done".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82522B98) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82522B98, 0);
}
PPC_FUNC_IMPL(__imp__sub_82522FD0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82522FD0, 0);
}
PPC_FUNC_IMPL(__imp__sub_82523298) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82523298, 0xFFFFFFFFFFFFFFFFull);
}
PPC_FUNC_IMPL(__imp__sub_82521008) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82521008, 0);
}
PPC_FUNC_IMPL(__imp__sub_825213C0) { velra::game::unbuilt_routine(ctx, base, 0x825213C0); }
PPC_FUNC_IMPL(__imp__sub_82521508) { velra::game::unbuilt_routine(ctx, base, 0x82521508); }
PPC_FUNC_IMPL(__imp__sub_825215E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825215E0, 1);
}
PPC_FUNC_IMPL(__imp__sub_825216C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825216C8, 1);
}
PPC_FUNC_IMPL(__imp__sub_82520F78) { velra::game::unbuilt_routine(ctx, base, 0x82520F78); }
PPC_FUNC_IMPL(__imp__sub_82525BC8) { velra::game::unbuilt_routine(ctx, base, 0x82525BC8); }
PPC_FUNC_IMPL(__imp__sub_8252B980) { velra::game::unbuilt_routine(ctx, base, 0x8252B980); }
// r3 = 1 when the local player is the session host.
PPC_FUNC_IMPL(__imp__sub_825222C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825222C0, 0);
}
// r3 = the session record: the machine that became host stores and sends the
// member list and the settings in their reliable slots.
PPC_FUNC_IMPL(__imp__sub_82520A68) { velra::game::unbuilt_routine(ctx, base, 0x82520A68); }
