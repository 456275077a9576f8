// Curve binders of the model object library: they build a curve of one shape
// into a curve record. Not translated yet; each refuses, which leaves the
// record with the default curve.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Keyed curve binder: r3 = record, r4 = first key, f1 = window start,
// f2 = window length; r3 = 1 when bound.
PPC_FUNC_IMPL(__imp__sub_82760B80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82760B80, 0);
}

// Ramp binder: r3 = record, f1 = from, f2 = to, f3 = duration; r3 = 1 when
// bound.
PPC_FUNC_IMPL(__imp__sub_82760C30) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82760C30, 0);
}

// Transition binder: r3 = record, f1 = from, f2 = to, f3 = duration,
// r7 = first key, f4 = window start, f5 = window length; r3 = 1 when bound.
PPC_FUNC_IMPL(__imp__sub_82760D10) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82760D10, 0);
}
