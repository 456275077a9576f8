// The water's simulation step of one surface, shared by the workers' regular
// step and the water task's extra sub-steps.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::water {

// The four wave-kernel calls of one step on the surface record at `surface`:
// strip reset, lattice step, small-value guard, strip reset; then one more in
// the surface's step counter. Each kernel goes through its table entry, so the
// port's replay wrapper applies.
void step_surface(PPCContext& ctx, uint8_t* base, uint32_t surface);

}  // namespace velra::game::water
