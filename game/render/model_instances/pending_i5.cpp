// Progress timers and key sequence players of the shape layers, until their
// own translation lands.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824B2998) { velra::game::unbuilt_routine(ctx, base, 0x824B2998); }
PPC_FUNC_IMPL(__imp__sub_824B28C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824B28C0, 0);
}
PPC_FUNC_IMPL(__imp__sub_824B2A80) { velra::game::unbuilt_routine(ctx, base, 0x824B2A80); }
PPC_FUNC_IMPL(__imp__sub_824B2AF0) { velra::game::unbuilt_routine(ctx, base, 0x824B2AF0); }
PPC_FUNC_IMPL(__imp__sub_824B2C18) { velra::game::unbuilt_routine(ctx, base, 0x824B2C18); }
