// The table's per-frame draw entry and its display handles.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824360B8) { velra::game::unbuilt_routine(ctx, base, 0x824360B8); }
PPC_FUNC_IMPL(__imp__sub_82437FC0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82437FC0, 0);
}
PPC_FUNC_IMPL(__imp__sub_82438460) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82438460, 0);
}
