// Binding of a rig's sub-objects to the rig's loaded model asset. Not
// translated yet: reports its call and answers 0 (the asset is not loaded).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Binds the 18 sub-objects from r3 to asset 0x306; r3 = 1 when bound, 0 when
// the asset is not loaded.
PPC_FUNC_IMPL(__imp__sub_82619400) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82619400, 0);
}
