// Who sits at the poker table: adding a player for a girl, giving a player
// record to another girl, and dealing the seats at random. Not translated
// yet: each routine reports its call and does nothing; adding a player
// answers 0, as a full table does.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = poker table, r4 = girl; r3 = 1 when a player was added, 0 when
// four sit already.
PPC_FUNC_IMPL(__imp__sub_8245ED70) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245ED70, 0);
}
// ---- r3 = poker table, r4 = player record, r5 = girl: sets that record up
// again for the girl.
PPC_FUNC_IMPL(__imp__sub_8245EE18) { velra::game::unbuilt_routine(ctx, base, 0x8245EE18); }
// ---- r3 = poker table: deals the seats of its players at random and
// records the girls' seats in the casino block.
PPC_FUNC_IMPL(__imp__sub_8245EE80) { velra::game::unbuilt_routine(ctx, base, 0x8245EE80); }
