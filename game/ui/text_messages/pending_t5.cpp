/*
 * Reports calls to two untranslated routines, sub_824D5D00 with float result 0.0.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824D2F70) { velra::game::unbuilt_routine(ctx, base, 0x824D2F70); }
PPC_FUNC_IMPL(__imp__sub_824D5D00) {
  velra::game::unbuilt_routine_float(ctx, base, 0x824D5D00, 0.0);
}
