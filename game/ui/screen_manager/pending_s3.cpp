/*
 * Seven entry points hand their call state to a shared handler, four plainly and three with an
 * explicit result argument; each literal repeats the address in its symbol, so the two must change
 * together.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825993E8) { velra::game::unbuilt_routine(ctx, base, 0x825993E8); }
PPC_FUNC_IMPL(__imp__sub_82599EC8) { velra::game::unbuilt_routine(ctx, base, 0x82599EC8); }
PPC_FUNC_IMPL(__imp__sub_825992E0) { velra::game::unbuilt_routine(ctx, base, 0x825992E0); }
PPC_FUNC_IMPL(__imp__sub_82599D38) { velra::game::unbuilt_routine(ctx, base, 0x82599D38); }
// The trailing 0 is the result argument, which the plain form lacks.
PPC_FUNC_IMPL(__imp__sub_825979B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825979B0, 0);
}
PPC_FUNC_IMPL(__imp__sub_825A3A80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A3A80, 0);
}
PPC_FUNC_IMPL(__imp__sub_82597C18) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82597C18, 0);
}
