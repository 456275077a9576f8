// Distances between racers for the race sounds.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_float;

// r3, r4 = racer indices; f1 = the distance between their body positions
// (the zero constant for a negative index).
PPC_FUNC_IMPL(__imp__sub_8264BC80) {
  unbuilt_routine_float(ctx, base, 0x8264BC80, guest::load_f32(base, 0x823E9434));
}
