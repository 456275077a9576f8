// Binding of a rig's 18 sub-objects to the rig's model asset.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Binds the 18 sub-objects from r3 to the loaded model asset 0x306; r3 = 1, or
// 0 when the asset is not loaded (nothing touched).
PPC_FUNC_IMPL(__imp__sub_82619400) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82619400, 0);
}
