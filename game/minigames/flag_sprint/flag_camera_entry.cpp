// The flag sprint's camera entry index.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the camera record 0x8398A4A0: r3 = the index of its current entry
// group, computed from the vectors of its entries (its word +0x20).
PPC_FUNC_IMPL(__imp__sub_826ACA88) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826ACA88, 0);
}
