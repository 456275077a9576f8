// The pad directions of the active online user as the online screens read
// them.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Vertical direction: r3 = 1 down, -1 up, 0 none. Not built yet: answers 0.
PPC_FUNC_IMPL(__imp__sub_8255B1E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8255B1E0, 0);
}
