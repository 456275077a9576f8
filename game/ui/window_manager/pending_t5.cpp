/*
 * Reports each call of one unbuilt routine and answers 0.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824C7508) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C7508, 0);
}
