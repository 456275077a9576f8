// Court limits and player movement bounds of the volleyball match.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82690DD8) { velra::game::unbuilt_routine(ctx, base, 0x82690DD8); }
PPC_FUNC_IMPL(__imp__sub_826912B8) { velra::game::unbuilt_routine(ctx, base, 0x826912B8); }
// r3 = the facing (angle units) along player r3's approach path.
PPC_FUNC_IMPL(__imp__sub_82690F48) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82690F48, 0);
}
PPC_FUNC_IMPL(__imp__sub_82690970) { velra::game::unbuilt_routine(ctx, base, 0x82690970); }
PPC_FUNC_IMPL(__imp__sub_82690E58) { velra::game::unbuilt_routine(ctx, base, 0x82690E58); }
