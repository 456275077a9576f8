// Stand-ins for routines the depth-of-field passes call that are built
// elsewhere: the separable blur passes and the focus-sample comparator.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8253EFE8) { velra::game::unbuilt_routine(ctx, base, 0x8253EFE8); }
PPC_FUNC_IMPL(__imp__sub_8253F238) { velra::game::unbuilt_routine(ctx, base, 0x8253F238); }
PPC_FUNC_IMPL(__imp__sub_82538628) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82538628, 1);
}
PPC_FUNC_IMPL(__imp__sub_826F8610) { velra::game::unbuilt_routine(ctx, base, 0x826F8610); }
