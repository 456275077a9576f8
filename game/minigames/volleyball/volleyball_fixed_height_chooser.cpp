// The fixed-height action chooser of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Action for player r3 at a fixed contact height; 500 when no option fits.
PPC_FUNC_IMPL(__imp__sub_82678898) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82678898, 500);
}
